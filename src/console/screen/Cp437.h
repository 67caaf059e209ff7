// Code page 437: the glyph of every code as Unicode, and back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorbix::console {

// The code page 437 code showing code point u, or -1 where it has none.
int unicodeToCp437(char32_t u);

// The glyph of code c as a code point, always in the Basic Multilingual Plane (code 0 shows
// as a blank).
char32_t cp437ToUnicode(std::uint8_t c);

// The UTF-8 bytes of the glyph of code c (code 0 shows as a blank).
std::string_view cp437ToUtf8(std::uint8_t c);
// A code page 437 text (cells read off the screen) as UTF-8.
std::string cp437ToUtf8(std::string_view cp437);

// The UTF-8 character at p (n bytes available): its length with cp set, 0 if it is cut off
// by the end of the bytes, or -1 if p[0] cannot start a character (a bad lead or continuation
// byte, an overlong form, a surrogate, beyond U+10FFFF). ASCII bytes are no lead bytes here.
int decodeUtf8(const unsigned char* p, std::size_t n, char32_t& cp);

// A UTF-8 text (such as a string literal of this program) as code page 437 bytes; a
// character without a code becomes "?".
std::string utf8ToCp437(std::string_view utf8);

}  // namespace zorbix::console
