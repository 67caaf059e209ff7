// The least window the panel needs, and what the user reads when a window is smaller: at
// the start (the program does not run) and while it runs (the message instead of the panel).
#pragma once

#include <string>
#include <string_view>

namespace zorbix::console {

// The panel's 75 columns, and its 23 rows with the line below it.
constexpr int kMinWindowColumns = 75;
constexpr int kMinWindowRows = 24;
// The columns taken for a window whose size is not known, with kMinWindowRows rows.
constexpr int kAssumedColumns = 80;

bool fitsPanel(int columns, int rows);

// The reason the program does not start in a window of columns x rows; `window` names it
// ("terminal", "console window"): "<window> too small: 75x24 needed, this one is CxR".
std::string tooSmallToStart(std::string_view window, int columns, int rows);

// What a window smaller than minColumns x minRows shows while the program runs.
std::string windowTooSmallMessage(int minColumns = kMinWindowColumns, int minRows = kMinWindowRows);

}  // namespace zorbix::console
