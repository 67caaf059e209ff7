// How the glyphs of code page 437 reach a display that cannot show them all: the
// charsets a back end may draw with, and the tables that map a code into each.
#pragma once

#include <cstdint>

namespace zorbix::console {

// How glyphs reach the display.
enum class Charset : std::uint8_t {
  Utf8,         // every code page 437 glyph as UTF-8
  DecGraphics,  // ASCII text, box characters from the DEC line-drawing set
};

// A cell whose glyph shows nothing: a blank, or code 0 (never written).
inline bool isBlank(std::uint8_t ch) { return ch == ' ' || ch == 0; }

// The DEC line-drawing letter showing code ch, or 0 where the set has none.
char decLetter(std::uint8_t ch);

// The ASCII character standing in for code ch where neither UTF-8 nor the line-drawing set
// is used for it: ch itself in 32..126, else the nearest likeness ('|', '-' and '+' for
// the box characters, '#' for shades and blocks).
char asciiStandIn(std::uint8_t ch);

}  // namespace zorbix::console
