// The locale probe, on POSIX.
#include "console/posix/LocaleCharset.h"

#include <langinfo.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <string>

namespace zorbix::console {

// Switches LC_CTYPE to the user's locale just long enough to read its codeset. Names are compared
// without case, dashes or underscores, so "en_US.UTF-8" folds to "enus.utf8" and matches.
bool namesUtf8(std::string_view name) {
  std::string folded;
  for (const char c : name) {
    if (c != '-' && c != '_') folded.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return folded.find("utf8") != std::string::npos;
}

Charset localeCharset() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  // Copied, because the next setlocale call may overwrite the string behind the pointer, and the
  // restore at the end needs it.
  const std::string previous = current != nullptr ? current : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    utf8 = namesUtf8(nl_langinfo(CODESET));
  } else {
    // A locale named but not installed still tells what the terminal speaks.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      const char* value = std::getenv(name);
      if (value != nullptr && *value != '\0') {
        utf8 = namesUtf8(value);
        // The first non-empty variable decides, even when its name does not say UTF-8.
        break;
      }
    }
  }
  std::setlocale(LC_CTYPE, previous.c_str());
  return utf8 ? Charset::Utf8 : Charset::DecGraphics;
}

}  // namespace zorbix::console
