// The minimum window's texts.
#include "console/screen/WindowSize.h"

namespace zorbix::console {
namespace {

// Both messages below format their sizes here, columns first, so 75 and 24 read "75x24".
std::string sizeText(int columns, int rows) { return std::to_string(columns) + "x" + std::to_string(rows); }

}  // namespace

// Both limits are inclusive and must hold together: 75x24 fits, 200x23 does not.
bool fitsPanel(int columns, int rows) { return columns >= kMinWindowColumns && rows >= kMinWindowRows; }

std::string tooSmallToStart(std::string_view window, int columns, int rows) {
  // The view is copied into a std::string first, which the chain of + then extends.
  return std::string(window) + " too small: " + sizeText(kMinWindowColumns, kMinWindowRows) +
         " needed, this one is " + sizeText(columns, rows);
}

std::string windowTooSmallMessage(int minColumns, int minRows) {
  return "zorbix: window too small, " + sizeText(minColumns, minRows) + " needed";
}

}  // namespace zorbix::console
