// The decimal text conversions against the C library on the same inputs: formatReal with
// width 0 and 20 decimals against snprintf("%.17Le"), parseDecimal against strtold. The
// median row of each benchmark names its goal (or the goal it is the reference of) and
// whether the ratio of the median times met it; after the run one line per pair gives that
// ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "text/NumberText.h"

namespace {

using namespace zorbix;
using namespace zorbix::entry;

constexpr std::size_t kInputs = 4096;  // a power of two, walked round and round

// Values with a log-uniform magnitude between 10^lowest and 10^highest and either sign.
std::vector<Real> randomValues(std::uint32_t seed, int lowest, int highest) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> exponent(lowest, highest);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::vector<Real> values;
  for (std::size_t i = 0; i < kInputs; ++i) {
    // 17 digits of the mantissa as an integer (so that the software real is built the same way).
    const auto digits = static_cast<std::int64_t>(mantissa(random) * 1e16);
    Real v = scaleByPowerOfTen(static_cast<Real>(digits) / 3, static_cast<int>(exponent(random)) - 16);
    if (random() & 1) v = -v;
    values.push_back(v);
  }
  return values;
}

// The texts the calculator reads back: formatReal's own.
std::vector<std::string> textsOf(const std::vector<Real>& values) {
  std::vector<std::string> texts;
  for (const Real v : values) texts.push_back(formatReal(v, 0, 20));
  return texts;
}

struct InputSet {
  const char* name;
  std::vector<Real> values;
  std::vector<std::string> texts;
};

std::vector<InputSet> makeInputSets() {
  std::vector<InputSet> sets;
  // The calculator's everyday magnitudes, then the whole exponent range.
  sets.push_back({"everyday", randomValues(1, -20, 40), {}});
  sets.push_back({"fullrange", randomValues(2, -4930, 4930), {}});
  for (InputSet& set : sets) set.texts = textsOf(set.values);
  return sets;
}

void formatWithFormatReal(benchmark::State& state, const InputSet* set) {
  std::size_t i = 0;
  for (auto _ : state) {
    std::string text = formatReal(set->values[i++ % kInputs], 0, 20);
    benchmark::DoNotOptimize(text.data());
  }
}

// The C library's conversions are of long double: with the hardware extended real only.
#if !ZORBIX_REAL_IN_SOFTWARE
void formatWithSnprintf(benchmark::State& state, const InputSet* set) {
  std::size_t i = 0;
  char buffer[64];
  for (auto _ : state) {
    std::snprintf(buffer, sizeof buffer, "%.17Le", set->values[i++ % kInputs]);
    benchmark::DoNotOptimize(buffer);
  }
}

#endif

void parseWithParseDecimal(benchmark::State& state, const InputSet* set) {
  std::size_t i = 0;
  for (auto _ : state) {
    const Parsed<Real> parsed = parseDecimal(set->texts[i++ % kInputs]);
    benchmark::DoNotOptimize(parsed);
  }
}

#if !ZORBIX_REAL_IN_SOFTWARE
void parseWithStrtold(benchmark::State& state, const InputSet* set) {
  std::size_t i = 0;
  for (auto _ : state) {
    char* end = nullptr;
    const Real value = std::strtold(set->texts[i++ % kInputs].c_str(), &end);
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(end);
  }
}
#endif

// A goal: `ours` at least `factor` times as fast as `theirs`, by their median times.
struct Goal {
  std::string ours;
  std::string theirs;
  double factor;
  std::string text;
};

// Holds the rows until every benchmark has run (the interleaving finishes them in any
// order), keeps each benchmark's median time (or its single time when there are no
// repetitions), then shows the usual table with each row labelled by its goal.
class GoalReporter : public benchmark::ConsoleReporter {
 public:
  explicit GoalReporter(std::vector<Goal> goals) : goals_(std::move(goals)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      held_.push_back(run);
      const std::string name = run.run_name.function_name;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (median || (run.run_type == Run::RT_Iteration && medians_.count(name) == 0)) {
        times_[name] = run.GetAdjustedRealTime();
        if (median) medians_[name] = true;
      }
    }
  }

  void Finalize() override {
    // In the order the benchmarks were registered, each one's rows together.
    std::stable_sort(held_.begin(), held_.end(), [](const Run& a, const Run& b) {
      return a.family_index < b.family_index;
    });
    // The goals judge the medians: the median row (or a single run's) carries the verdict;
    // the mean and the spread rows (stddev, cv) show their figures alone.
    for (Run run : held_) {
      const bool judged = run.run_type == Run::RT_Iteration ? medians_.count(run.run_name.function_name) == 0
                                                            : run.aggregate_name == "median";
      run.report_label = judged ? labelOf(run.run_name.function_name) : "";
      ConsoleReporter::ReportRuns({run});
    }
    ConsoleReporter::Finalize();
  }

  // One line per goal: both median times, the ratio, the goal and whether it was met.
  void printGoals() const {
    for (const Goal& goal : goals_) {
      const auto a = times_.find(goal.ours), b = times_.find(goal.theirs);
      if (a == times_.end() || b == times_.end()) continue;
      std::printf("%-28s %8.1f ns   %-28s %8.1f ns   %s\n", goal.ours.c_str(), a->second,
                  goal.theirs.c_str(), b->second, verdict(goal).c_str());
    }
  }

 private:
  // "5.20x faster; goal 2x faster than snprintf: met".
  std::string verdict(const Goal& goal) const {
    const auto a = times_.find(goal.ours), b = times_.find(goal.theirs);
    if (a == times_.end() || b == times_.end() || a->second <= 0) return "goal " + goal.text + ": not measured";
    const double ratio = b->second / a->second;
    char text[160];
    std::snprintf(text, sizeof text, "%.2fx faster; goal %s: %s", ratio, goal.text.c_str(),
                  ratio >= goal.factor ? "met" : "NOT MET");
    return text;
  }

  std::string labelOf(const std::string& name) const {
    for (const Goal& goal : goals_) {
      if (name == goal.ours) return verdict(goal);
      if (name == goal.theirs) return "reference for " + goal.ours;
    }
    return "";
  }

  std::vector<Goal> goals_;
  std::vector<Run> held_;
  std::map<std::string, double> times_;
  std::map<std::string, bool> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<InputSet> sets = makeInputSets();
  for (const InputSet& set : sets) {
    const std::string suffix = std::string("/") + set.name;
    benchmark::RegisterBenchmark(("format/formatReal" + suffix).c_str(), formatWithFormatReal, &set);
    benchmark::RegisterBenchmark(("parse/parseDecimal" + suffix).c_str(), parseWithParseDecimal, &set);
#if !ZORBIX_REAL_IN_SOFTWARE
    benchmark::RegisterBenchmark(("format/snprintf" + suffix).c_str(), formatWithSnprintf, &set);
    benchmark::RegisterBenchmark(("parse/strtold" + suffix).c_str(), parseWithStrtold, &set);
#endif
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::vector<Goal> goals;
#if !ZORBIX_REAL_IN_SOFTWARE
  for (const InputSet& set : sets) {
    const std::string suffix = std::string("/") + set.name;
    goals.push_back({"format/formatReal" + suffix, "format/snprintf" + suffix, 2.0,
                     "2x faster than snprintf"});
    goals.push_back({"parse/parseDecimal" + suffix, "parse/strtold" + suffix, 1.0,
                     "not slower than strtold"});
  }
#endif
  GoalReporter reporter(goals);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\nMedian times per conversion against the C library:\n");
  reporter.printGoals();
  return 0;
}
