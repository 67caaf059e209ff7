// The keys the panel names and where their labels stand, read off the panel as drawn: a
// click or a tap on a label's cells gives its keys (the web page, which may have no
// keyboard with F-keys). A label moved or added on the panel moves or comes with it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "console/screen/KeyInput.h"
#include "state/Calculator.h"

namespace zorbix::shell {

struct PanelKey {
  int row = 0;         // the screen row of the label
  int firstCol = 0;    // its cells: the label, and the blanks up to the box lines around it
  int lastCol = 0;
  std::string label;   // as the panel shows it, UTF-8
  std::array<console::Key, 2> keys{};  // the keys in order: one, or two for the memory keys
  int count = 0;
  bool letter = false;  // a letter key: its small letter, the capital with Shift
};

// Every label of the panel drawn on calc's console that names a key, row by row.
std::vector<PanelKey> panelKeys(const Calculator& calc);

}  // namespace zorbix::shell
