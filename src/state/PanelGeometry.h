// Where things stand on the panel: the one place that gives its columns and rows, for the
// panel, the display routines and the tests. Rows are counted from the display line, the
// panel's fourth row, whose screen row the state keeps (CalcState::displayRow).
#pragma once

#include <array>

namespace zorbix {

// The panel: 23 rows of 75 columns, drawn from the cursor down.
constexpr int kPanelRows = 23;
constexpr int kPanelColumns = 75;
constexpr int kDisplayPanelRow = 4;     // the display line's row in the panel
constexpr int kDisplayRowFromEnd = 21;  // the cursor's row after the panel is drawn, minus the display row

// The display field: columns 9 to 71 of the display line, its text right-aligned; the
// cursor rests in the column after it. The error line starts in its first column.
constexpr int kFieldFirstColumn = 9;
constexpr int kFieldWidth = 63;
constexpr int kFieldLastColumn = kFieldFirstColumn + kFieldWidth - 1;  // 71

// Rows below the display line.
constexpr int kMarkerRowOffset = 3;    // the selection markers
constexpr int kMemoryRowOffset = 5;    // the M indicator
constexpr int kBelowPanelOffset = 20;  // the line below the panel, where the prompt returns

constexpr int kMemoryColumn = 71;      // the M indicator's column

// The selection markers' cells: cell n is column n + kMarkerBaseColumn of the marker row.
constexpr int kMarkerBaseColumn = 9;
constexpr std::array<int, 4> kModeCells = {9, 0, 18, 27};  // by NumberMode: Dez, Bin, Hex, Time
constexpr std::array<int, 3> kAngleCells = {37, 46, 55};   // by AngleUnit: Rad, Deg, Grd

}  // namespace zorbix
