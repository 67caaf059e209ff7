// Why an operation gave no result: the four messages of the error line. Math returns a
// value or one of these; only the handlers show the message.
#pragma once

#include <cstdint>
#include <string_view>

#include "number/Real.h"

namespace zorbix {

enum class Refusal : std::uint8_t {
  none,
  overflow,        // "OV Error": the result leaves the range
  divisionByZero,  // "DIV/0 Error"
  negative,        // "<0 Error": a root of a negative number
  invalid,         // "Error": outside the function's domain
};

constexpr std::string_view messageOf(Refusal refusal) {
  switch (refusal) {
    case Refusal::overflow: return "OV Error";
    case Refusal::divisionByZero: return "DIV/0 Error";
    case Refusal::negative: return "<0 Error";
    case Refusal::invalid: return "Error";
    case Refusal::none: break;
  }
  return {};
}

// A computed value, or the refusal that stands in for it.
template <typename T>
struct Checked {
  T value{};
  Refusal refusal = Refusal::none;
  bool refused() const { return refusal != Refusal::none; }
};

// The guard every real result passes: a value of the extended range is the result; an
// infinity or a not-a-number is refused with "OV Error" and `kept` stays instead, so that
// no register ever holds one.
inline Checked<Real> inExtendedRange(Real result, Real kept) {
  if (isFinite(result)) return {result};
  return {kept, Refusal::overflow};
}

}  // namespace zorbix
