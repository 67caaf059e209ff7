// Fuzz target: arbitrary terminal bytes through the key decoder and the whole key loop. The
// first byte chooses what the terminal was found to send (Alt unambiguous, the enhanced
// keyboard, st's Delete), the rest are the bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "support/ByteDriver.h"

namespace {

// Keys the calculator read over the whole run, reported when the fuzzer ends.
std::size_t totalKeys = 0;

void reportKeys() { std::fprintf(stderr, "keys handled by the calculator: %zu\n", totalKeys); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::atexit(reportKeys);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const zorbix::console::KeyTraits traits{.altUnambiguous = (data[0] & 1) != 0,
                                          .enhanced = (data[0] & 2) != 0,
                                          .csiPIsDelete = (data[0] & 4) != 0};
  const auto result = testing_support::driveBytes(
      std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), traits);
  totalKeys += result.keys;
  if (!result.failure.empty()) {
    std::fprintf(stderr, "check failed: %s\n", result.failure.c_str());
    std::abort();
  }
  return 0;
}
