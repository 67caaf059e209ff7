// Cells for the page: the palette, the box lines of code page 437, and the packing.
#include "console/cells/WebCells.h"

#include <array>
#include <cstddef>

#include "console/screen/Cp437.h"
#include "console/screen/Glyphs.h"

namespace zorbix::console::web {
namespace {

constexpr std::array<std::uint32_t, 16> kPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Sides as written below: up, down, left, right, each 0, 1 (single) or 2 (double).
constexpr std::uint8_t lines(int up, int down, int left, int right) {
  return static_cast<std::uint8_t>(up << kUp | down << kDown | left << kLeft | right << kRight);
}

// Codes 0xB3 to 0xDA, the box characters of code page 437.
constexpr std::uint8_t kFirstBox = 0xB3;
constexpr std::array<std::uint8_t, 40> kBoxLines = {
    lines(1, 1, 0, 0),  // B3 │
    lines(1, 1, 1, 0),  // B4 ┤
    lines(1, 1, 2, 0),  // B5 ╡
    lines(2, 2, 1, 0),  // B6 ╢
    lines(0, 2, 1, 0),  // B7 ╖
    lines(0, 1, 2, 0),  // B8 ╕
    lines(2, 2, 2, 0),  // B9 ╣
    lines(2, 2, 0, 0),  // BA ║
    lines(0, 2, 2, 0),  // BB ╗
    lines(2, 0, 2, 0),  // BC ╝
    lines(2, 0, 1, 0),  // BD ╜
    lines(1, 0, 2, 0),  // BE ╛
    lines(0, 1, 1, 0),  // BF ┐
    lines(1, 0, 0, 1),  // C0 └
    lines(1, 0, 1, 1),  // C1 ┴
    lines(0, 1, 1, 1),  // C2 ┬
    lines(1, 1, 0, 1),  // C3 ├
    lines(0, 0, 1, 1),  // C4 ─
    lines(1, 1, 1, 1),  // C5 ┼
    lines(1, 1, 0, 2),  // C6 ╞
    lines(2, 2, 0, 1),  // C7 ╟
    lines(2, 0, 0, 2),  // C8 ╚
    lines(0, 2, 0, 2),  // C9 ╔
    lines(2, 0, 2, 2),  // CA ╩
    lines(0, 2, 2, 2),  // CB ╦
    lines(2, 2, 0, 2),  // CC ╠
    lines(0, 0, 2, 2),  // CD ═
    lines(2, 2, 2, 2),  // CE ╬
    lines(1, 0, 2, 2),  // CF ╧
    lines(2, 0, 1, 1),  // D0 ╨
    lines(0, 1, 2, 2),  // D1 ╤
    lines(0, 2, 1, 1),  // D2 ╥
    lines(2, 0, 0, 1),  // D3 ╙
    lines(1, 0, 0, 2),  // D4 ╘
    lines(0, 1, 0, 2),  // D5 ╒
    lines(0, 2, 0, 1),  // D6 ╓
    lines(2, 2, 1, 1),  // D7 ╫
    lines(1, 1, 2, 2),  // D8 ╪
    lines(1, 0, 1, 0),  // D9 ┘
    lines(0, 1, 0, 1),  // DA ┌
};

}  // namespace

std::uint32_t rgbOf(int colour) { return kPalette[static_cast<std::size_t>(colour & 15)]; }

std::uint8_t boxLines(std::uint8_t ch) {
  if (ch < kFirstBox || ch >= kFirstBox + kBoxLines.size()) return 0;
  return kBoxLines[ch - kFirstBox];
}

void packRow(const ScreenModel& model, int row, PageCell* out) {
  for (int col = 1; col <= model.columns(); ++col) {
    const Cell& cell = model.cell(col, row);
    const bool untouched = cell.colour == Cell::kUntouched;
    const std::uint8_t ch = untouched ? std::uint8_t{' '} : cell.ch;
    const std::uint8_t box = boxLines(ch);
    // A box character's glyph is drawn as its lines alone.
    const std::uint32_t glyph = box != 0 || isBlank(ch) ? 0x20 : cp437ToUnicode(ch);
    *out++ = {glyph | static_cast<std::uint32_t>(box) << 16, untouched ? kUntouchedBit : rgbOf(cell.colour)};
  }
}

}  // namespace zorbix::console::web
