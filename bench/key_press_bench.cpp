// One key press through the whole calculator and the terminal renderer, in process: as the
// key loop does before it waits for a key, the screen model is rendered to the bytes a
// terminal would get, then the key is read and handled. Each benchmark repeats one kind
// of key (or a pair, where one key needs a second), chosen so that the calculator's state
// repeats and every press does the same work. Reported: nanoseconds per key, against the
// goal of at most 20 us per key in process, a fiftieth of a fast terminal's round trip.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/screen/Console.h"
#include "console/screen/KeyInput.h"
#include "console/screen/ScreenModel.h"
#include "console/terminal/TerminalRenderer.h"
#include "loop/KeyLoop.h"

namespace {

using namespace zorbix;

// Plays the same key codes round and round (an extended key as 0 and its scan code);
// counts the keys read. Each key comes only after a wait, as a typed key does: the key
// loop presents the screen before it.
class CyclingKeys : public console::KeyInput {
 public:
  explicit CyclingKeys(std::vector<int> codes) : codes_(std::move(codes)) {}
  bool poll(console::Key& key) override {
    if (!waited_) return false;
    waited_ = false;
    const int code = nextCode();
    key = code == 0 ? console::Key{console::Key::Kind::Extended, static_cast<std::uint8_t>(nextCode())}
                    : console::Key{console::Key::Kind::Char, static_cast<std::uint8_t>(code)};
    ++keys;
    return true;
  }
  void wait() override { waited_ = true; }
  long keys = 0;

 private:
  int nextCode() {
    const int code = codes_[next_];
    next_ = (next_ + 1) % codes_.size();
    return code;
  }

  std::vector<int> codes_;
  std::size_t next_ = 0;
  bool waited_ = false;
};

struct Bench {
  Bench(std::vector<int> setup, std::vector<int> cycle)
      : setupKeys(std::move(setup)), keys(std::move(cycle)),
        console(screen, [this] { if (rendering) bytes += renderer.render(screen).size(); }),
        calc(console), renderer(options()) {
    calc.resultsPath = "/dev/null";
    shell::startUp(calc, "");
    renderer.render(screen);
    if (!setupKeys.empty()) {
      CyclingKeys once(setupKeys);
      while (once.keys < static_cast<long>(countKeys(setupKeys))) shell::step(calc, once);
      renderer.render(screen);
    }
    keys.keys = 0;
    rendering = true;
  }
  static console::TerminalRenderer::Options options() {
    console::TerminalRenderer::Options o;
    o.rows = 25;
    o.columns = 80;
    o.cursorCol = 1;
    o.cursorRow = 1;
    return o;
  }
  static std::size_t countKeys(const std::vector<int>& codes) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < codes.size(); ++i, ++n) {
      if (codes[i] == 0) ++i;
    }
    return n;
  }

  std::vector<int> setupKeys;
  console::ScreenModel screen;
  CyclingKeys keys;
  console::Console console;
  Calculator calc;
  console::TerminalRenderer renderer;
  std::size_t bytes = 0;
  bool rendering = false;  // the set-up keys are not rendered one by one
};

std::vector<int> codes(const std::string& text) {
  std::vector<int> out;
  for (unsigned char c : text) out.push_back(c);
  return out;
}

constexpr int kF2 = 60, kF5 = 63, kF6 = 64, kDel = 83;

void pressKeys(benchmark::State& state, std::vector<int> setup, std::vector<int> cycle) {
  Bench bench(std::move(setup), std::move(cycle));
  for (auto _ : state) shell::step(bench.calc, bench.keys);
  benchmark::DoNotOptimize(bench.bytes);
  state.counters["ns/key"] = benchmark::Counter(static_cast<double>(bench.keys.keys),
                                                benchmark::Counter::kIsRate |
                                                    benchmark::Counter::kInvert);
}

// A digit into a full entry: the field is still redrawn.
void BM_Digit(benchmark::State& s) { pressKeys(s, codes(std::string(63, '1')), codes("7")); }
// "*" on 1 * 1: the pending product is completed and shown.
void BM_Operator(benchmark::State& s) { pressKeys(s, codes("1*"), codes("*")); }
// Cosine in degrees, which settles on its fixed point.
void BM_Function(benchmark::State& s) { pressKeys(s, codes("1"), codes("c")); }
// 1/x of 0: "DIV/0 Error", then the key that dismisses it.
void BM_ErrorAndDismissal(benchmark::State& s) { pressKeys(s, {}, codes("k5")); }
// M then + with x = 0.
void BM_MemoryCommand(benchmark::State& s) { pressKeys(s, {}, codes("m+")); }
void BM_ModeSwitch(benchmark::State& s) { pressKeys(s, codes("42"), {0, kF6, 0, kF5}); }
void BM_SaveToDevNull(benchmark::State& s) { pressKeys(s, codes("42"), {0, kF2}); }
void BM_Del(benchmark::State& s) { pressKeys(s, {}, {0, kDel}); }

BENCHMARK(BM_Digit);
BENCHMARK(BM_Operator);
BENCHMARK(BM_Function);
BENCHMARK(BM_ErrorAndDismissal);
BENCHMARK(BM_MemoryCommand);
BENCHMARK(BM_ModeSwitch);
BENCHMARK(BM_SaveToDevNull);
BENCHMARK(BM_Del);

}  // namespace

// The usual table, each time row (a single run, the mean, the median) labelled with the
// goal and whether its time per key met it; the spread rows (stddev, cv) show their figure
// alone, as a spread is no time per key.
class GoalReporter : public benchmark::ConsoleReporter {
 public:
  static constexpr double kGoalNs = 20000;

  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> labelled = runs;
    for (Run& run : labelled) {
      const bool time = run.run_type == Run::RT_Iteration || run.aggregate_name == "mean" ||
                        run.aggregate_name == "median";
      const auto perKey = run.counters.find("ns/key");
      if (!time) continue;
      if (perKey == run.counters.end()) continue;
      // The counter is a rate inverted: seconds per key.
      const double ns = perKey->second.value * 1e9;
      run.report_label = std::string("goal <= 20 us per key: ") + (ns <= kGoalNs ? "met" : "NOT MET");
    }
    ConsoleReporter::ReportRuns(labelled);
  }
};

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
