// The charset the user's terminal speaks, from the locale.
#pragma once

#include <string_view>

#include "console/screen/Glyphs.h"

namespace zorbix::console {

// The charset for the user's locale: UTF-8 when the codeset of LC_CTYPE is UTF-8, else the
// DEC line-drawing set. A locale that is named (LC_ALL, LC_CTYPE or LANG, the first one
// set) but not installed is judged by its name. The process locale is left as it was.
Charset localeCharset();

// True when a codeset or locale name says UTF-8 ("UTF-8", "utf8", "en_US.UTF-8"...).
bool namesUtf8(std::string_view name);

}  // namespace zorbix::console
