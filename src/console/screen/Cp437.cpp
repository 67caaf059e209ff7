// Code page 437 tables.
#include "console/screen/Cp437.h"

#include <array>

namespace zorbix::console {
namespace {

// Converts between code page 437 codes, code points and UTF-8, with one glyph table behind both
// directions. Going out, a code indexes the table or a UTF-8 copy of it, built once on first use.
// Coming in, text is decoded one character at a time and the table is searched for the matching
// code. Input that cannot be converted ends as a question mark in the text conversion, while the
// single-character functions report it by their return value.
constexpr char32_t kGlyphs[256] = {
    U' ',    U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};

// Splits u into groups of six bits behind a lead byte that tells the length: U+2502 becomes E2 94
// 82.
void appendUtf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out.push_back(static_cast<char>(u));
  } else if (u < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (u >> 6)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else if (u < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (u >> 12)));
    out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (u >> 18)));
    out.push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  }
}

struct Utf8Table {
  std::array<std::string, 256> text;
  Utf8Table() {
    for (int c = 0; c < 256; ++c) appendUtf8(text[static_cast<std::size_t>(c)], kGlyphs[c]);
  }
};

// The table lives until static destruction, so the views cp437ToUtf8 hands out into its strings
// stay valid after the call.
const Utf8Table& utf8Table() {
  static const Utf8Table table;
  return table;
}

}  // namespace

// Control characters such as U+000A give -1, because the table holds pictures at codes 1 to 31.
int unicodeToCp437(char32_t u) {
  if (u >= 0x20 && u < 0x7F) return static_cast<int>(u);
  for (int c = 0x80; c < 256; ++c) {
    if (kGlyphs[c] == u) return c;
  }
  // Starts at 1 because code 0 also holds a blank; U+0020 has already returned as 0x20.
  for (int c = 1; c < 0x20; ++c) {
    if (kGlyphs[c] == u) return c;
  }
  if (u == U'⌂') return 0x7F;
  if (u == U'β') return 0xE1;  // the sharp s and beta share one glyph
  return -1;
}

char32_t cp437ToUnicode(std::uint8_t c) { return kGlyphs[c]; }

std::string_view cp437ToUtf8(std::uint8_t c) { return utf8Table().text[c]; }

// Needs n of at least 1, as p[0] is read unchecked. cp may hold partial bits when the result is 0
// or -1.
int decodeUtf8(const unsigned char* p, std::size_t n, char32_t& cp) {
  const unsigned char lead = p[0];
  int length = 0;
  unsigned char low = 0x80;  // the range of the second byte, narrowed against overlong forms,
  unsigned char high = 0xBF;  // surrogates and code points beyond U+10FFFF
  // C0 and C1 are left out: they could only spell code points below 0x80 in two bytes.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return -1;
  }
  for (int k = 1; k < length; ++k) {
    // Tested byte by byte, so a wrong byte before the cut wins: E2 94 alone gives 0, but E2 41
    // gives -1.
    if (static_cast<std::size_t>(k) >= n) return 0;
    const unsigned char c = p[k];
    if (c < low || c > high) return -1;
    // Only the second byte has a narrowed range; later ones take any continuation byte.
    low = 0x80;
    high = 0xBF;
    cp = (cp << 6) | (c & 0x3F);
  }
  return length;
}

std::string cp437ToUtf8(std::string_view cp437) {
  std::string text;
  for (char c : cp437) text += cp437ToUtf8(static_cast<std::uint8_t>(c));
  return text;
}

std::string utf8ToCp437(std::string_view utf8) {
  std::string out;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t u = p[i];
    int length = p[i] < 0x80 ? 1 : decodeUtf8(p + i, utf8.size() - i, u);
    // Steps one byte, since a length of 0 would never advance; a trailing E2 94 becomes two
    // question marks.
    if (length <= 0) {
      out.push_back('?');
      ++i;
      continue;
    }
    const int code = unicodeToCp437(u);
    // The sign is tested before the cast, which would turn -1 into 0xFF, a valid code.
    out.push_back(code < 0 ? '?' : static_cast<char>(code));
    i += static_cast<std::size_t>(length);
  }
  return out;
}

}  // namespace zorbix::console
