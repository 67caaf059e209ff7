// Printing the software real for test messages.
#include "support/RealForTests.h"

#include <cstdio>
#include <ostream>

namespace zorbix {

std::ostream& operator<<(std::ostream& out, SoftReal v) {
  char bits[32];
  std::snprintf(bits, sizeof bits, " [%04X:%016llX]", v.bits().signExponent,
                static_cast<unsigned long long>(v.bits().significand));
  return out << static_cast<double>(v) << bits;
}

}  // namespace zorbix
