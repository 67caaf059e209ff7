// The display text of a real.
#include "text/EntryText.h"

#include "text/NumberText.h"

namespace zorbix::entry {

std::string decimalDisplayText(Real v) {
  std::string text = formatReal(v, 0, 20);
  const bool exponentForm = text.find('E') != std::string::npos;
  // Exponent texts stay whole, since stripping would turn E+0040 into E+004; in fixed-point texts
  // 2.500 becomes 2.5 and 100.000 becomes 100.
  if (!exponentForm && text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    while (text.back() == '.') text.pop_back();
  }
  return text;
}

}  // namespace zorbix::entry
