// The glyph tables: code page 437's box characters by their arms, the DEC line-drawing
// letters and the ASCII stand-ins.
#include "console/screen/Glyphs.h"

#include <array>
#include <string_view>

namespace zorbix::console {
namespace {

// The box characters of code page 437, codes 179 to 218, by the arms they have.
enum Arm : std::uint8_t { kUp = 1, kDown = 2, kLeft = 4, kRight = 8 };
constexpr int kFirstBox = 179;
constexpr std::array<std::uint8_t, 40> kBoxArms = {
    kUp | kDown, kUp | kDown | kLeft, kUp | kDown | kLeft, kUp | kDown | kLeft,  // │ ┤ ╡ ╢
    kDown | kLeft, kDown | kLeft, kUp | kDown | kLeft, kUp | kDown,              // ╖ ╕ ╣ ║
    kDown | kLeft, kUp | kLeft, kUp | kLeft, kUp | kLeft,                        // ╗ ╝ ╜ ╛
    kDown | kLeft, kUp | kRight, kUp | kLeft | kRight, kDown | kLeft | kRight,   // ┐ └ ┴ ┬
    kUp | kDown | kRight, kLeft | kRight, 15, kUp | kDown | kRight,              // ├ ─ ┼ ╞
    kUp | kDown | kRight, kUp | kRight, kDown | kRight, kUp | kLeft | kRight,    // ╟ ╚ ╔ ╩
    kDown | kLeft | kRight, kUp | kDown | kRight, kLeft | kRight, 15,            // ╦ ╠ ═ ╬
    kUp | kLeft | kRight, kUp | kLeft | kRight, kDown | kLeft | kRight,          // ╧ ╨ ╤
    kDown | kLeft | kRight, kUp | kRight, kUp | kRight, kDown | kRight,          // ╥ ╙ ╘ ╒
    kDown | kRight, 15, 15, kUp | kLeft, kDown | kRight,                         // ╓ ╫ ╪ ┘ ┌
};

// The DEC line-drawing letter for a set of arms (0 where there is none).
constexpr std::array<char, 16> kDecByArms = {0,   0,   0,   'x', 0,   'j', 'k', 'u',
                                             0,   'm', 'l', 't', 'q', 'v', 'w', 'n'};

// ASCII stand-ins, outside UTF-8, for the codes outside 32..126 that the DEC line-drawing
// set has no glyph for, by ranges of code page 437.
constexpr std::string_view kAsciiLow = " ??????.?o?????*><|!PS_|^v><L-^v";             // 0..31
constexpr std::string_view kAsciiLatin = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--24!<>";  // 128..175
constexpr std::string_view kAsciiHigh = "aBGpSsmtFTOd8fen=+><||/~o..vn2# ";           // 224..255

bool isBox(std::uint8_t ch) { return ch >= kFirstBox && ch < kFirstBox + 40; }

}  // namespace

char asciiStandIn(std::uint8_t ch) {
  if (ch < 32) return kAsciiLow[ch];
  if (ch < 127) return static_cast<char>(ch);
  if (ch == 127) return '^';
  if (ch < 176) return kAsciiLatin[ch - 128u];
  if (isBox(ch)) {
    const std::uint8_t arms = kBoxArms[ch - kFirstBox];
    if (arms == (kUp | kDown)) return '|';
    if (arms == (kLeft | kRight)) return '-';
    return '+';
  }
  if (ch < 224) return '#';  // shades and blocks
  return kAsciiHigh[ch - 224u];
}

char decLetter(std::uint8_t ch) {
  if (isBox(ch)) return kDecByArms[kBoxArms[ch - kFirstBox]];
  switch (ch) {
    case 176: case 177: case 178: case 219: return 'a';  // shades: the checkerboard
    case 4: case 254: return '`';                        // ♦ ■: the diamond
    // No bullet: the set's "~" is a box in mlterm, which has no glyph for it outside
    // UTF-8; the bullets are ASCII full stops.
    case 248: return 'f';                                // °
    case 241: return 'g';                                // ±
    case 243: return 'y';                                // ≤
    case 242: return 'z';                                // ≥
    case 227: return '{';                                // π
    case 156: return '}';                                // £
    default: return 0;
  }
}

}  // namespace zorbix::console
