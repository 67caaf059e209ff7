// Fuzz target: arbitrary terminal bytes through the key decoder and the whole key loop.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "support/ByteDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto result = testing_support::driveBytes(
      std::string_view(reinterpret_cast<const char*>(data), size));
  if (!result.failure.empty()) {
    std::fprintf(stderr, "check failed: %s\n", result.failure.c_str());
    std::abort();
  }
  return 0;
}
