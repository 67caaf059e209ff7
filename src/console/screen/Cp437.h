// Code page 437: the glyph of every code as Unicode, and back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace console {

// The Unicode code point of the glyph that code page 437 shows for code c.
char32_t cp437ToUnicode(std::uint8_t c);

// The code page 437 code showing code point u, or -1 where it has none.
int unicodeToCp437(char32_t u);

// The UTF-8 bytes of the glyph of code c (code 0 shows as a blank).
std::string_view cp437ToUtf8(std::uint8_t c);

// A UTF-8 text (such as a string literal of this program) as code page 437 bytes; a
// character without a code becomes "?".
std::string utf8ToCp437(std::string_view utf8);

}  // namespace console
