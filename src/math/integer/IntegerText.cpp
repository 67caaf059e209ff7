// Binary and hexadecimal texts of 32-bit integers, and reals saturated to 32 bits.
#include "math/integer/IntegerText.h"

#include <cstdint>

#include "text/NumberText.h"

namespace zorbix::integer {
namespace {

constexpr char kBinDigits[] = "01";
constexpr char kHexDigits[] = "0123456789ABCDEF";

// The hexadecimal text of a non-negative value: "0" for zero, else the digits of n mod 16
// put in front while n > 0.
std::string positiveHexText(std::int32_t n) {
  if (n == 0) return "0";
  char buffer[8];
  int first = 8;
  while (n > 0) {
    buffer[--first] = kHexDigits[n % 16];
    n /= 16;
  }
  return std::string(buffer + first, buffer + 8);
}

}  // namespace

std::string toBinText(std::int32_t n) {
  if (n == 0) return "0";
  char buffer[32];
  int first = 32;
  while (n > 0) {
    buffer[--first] = kBinDigits[n % 2];
    n /= 2;
  }
  if (n < 0) {
    // The whole pattern: bytes from the least significant, weights 1 .. 128 within each,
    // every bit put in front, so the top bit ends up first.
    const auto pattern = static_cast<std::uint32_t>(n);
    for (int byte = 0; byte < 4; ++byte) {
      const std::uint32_t value = (pattern >> (8 * byte)) & 0xFFu;
      for (std::uint32_t weight = 1; weight <= 128; weight <<= 1) {
        buffer[--first] = (value & weight) != 0 ? '1' : '0';
      }
    }
  }
  return std::string(buffer + first, buffer + 32);
}

std::string toHexText(std::int32_t n) {
  if (n >= 0) return positiveHexText(n);
  // Every byte from the most significant gives exactly two digits.
  const auto pattern = static_cast<std::uint32_t>(n);
  std::string text;
  text.reserve(8);
  for (int byte = 3; byte >= 0; --byte) {
    const auto value = static_cast<std::int32_t>((pattern >> (8 * byte)) & 0xFFu);
    if (value < 16) text += '0';
    text += positiveHexText(value);
  }
  return text;
}

std::int32_t binTextToInt(std::string_view s) {
  // Unsigned sums wrap modulo 2^32 like the 32-bit registers: the 32nd character from the
  // right weighs -2^31 and characters further left weigh nothing.
  std::uint32_t total = 0;
  std::uint32_t weight = 1;
  for (auto it = s.rbegin(); it != s.rend(); ++it) {
    if (static_cast<unsigned char>(*it) > static_cast<unsigned char>('0')) total += weight;
    weight += weight;
  }
  return static_cast<std::int32_t>(total);
}

std::int32_t hexTextToInt(std::string_view s, std::int16_t& valCode) {
  std::string text;
  text.reserve(s.size() + 1);
  text += '$';
  text += s;
  const entry::Parsed<std::int32_t> parsed = entry::parseInteger(text);
  valCode = parsed.errorPos;
  return parsed.value;
}

std::int32_t saturateToInt(Real v) {
  const ConversionFloatEnv env;
  pin(v);
  // A not-a-number fails both comparisons and gives the lower bound.
  std::int32_t result;
  if (v > kInt32Max) {
    result = INT32_MAX;
  } else if (!(v >= kInt32Min)) {
    result = INT32_MIN;
  } else {
    result = static_cast<std::int32_t>(v);  // truncated toward zero
  }
  pin(result);
  return result;
}

std::int32_t shiftLeftOne(std::int32_t n) {
  std::string text = toBinText(n);
  if (text.size() >= 32) text.erase(0, 1);
  text.push_back('0');
  return binTextToInt(text);
}

std::int32_t shiftRightOne(std::int32_t n) {
  std::string text = toBinText(n);
  text.pop_back();  // "0" loses its only digit and reads back as 0
  return binTextToInt(text);
}

}  // namespace zorbix::integer
