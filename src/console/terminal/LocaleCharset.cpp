// The charset for the user's locale, from the codeset of LC_CTYPE (POSIX: nl_langinfo).
#include "console/terminal/TerminalRenderer.h"

#include <langinfo.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <string>

namespace zorbix::console {
namespace {

bool codesetIsUtf8(const char* name) {
  std::string folded;
  for (const char* p = name; *p != '\0'; ++p) {
    if (*p != '-' && *p != '_') folded.push_back(static_cast<char>(std::tolower(*p)));
  }
  return folded.find("utf8") != std::string::npos;
}

}  // namespace

Charset localeCharset() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string previous = current != nullptr ? current : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    utf8 = codesetIsUtf8(nl_langinfo(CODESET));
  } else {
    // A locale named but not installed still tells what the terminal speaks.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      const char* value = std::getenv(name);
      if (value != nullptr && *value != '\0') {
        utf8 = codesetIsUtf8(value);
        break;
      }
    }
  }
  std::setlocale(LC_CTYPE, previous.c_str());
  return utf8 ? Charset::Utf8 : Charset::DecGraphics;
}

}  // namespace zorbix::console
