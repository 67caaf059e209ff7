// The charset from the locale: the codeset of an installed locale, else the name of one
// that is named but not installed.
#include "console/posix/LocaleCharset.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

using zorbix::console::Charset;
using zorbix::console::localeCharset;

// The three variables as a case sets them, and back as they were afterwards.
class LocaleVariables {
 public:
  // A variable that is unset leaves its slot empty, so the destructor can tell it from one set to
  // "" and unset it again.
  LocaleVariables() {
    for (std::size_t i = 0; i < 3; ++i) {
      const char* value = std::getenv(kNames[i]);
      // Copied into a string, because a later setenv or unsetenv may invalidate the pointer getenv
      // returned.
      if (value != nullptr) saved_[i] = value;
    }
  }
  ~LocaleVariables() {
    for (std::size_t i = 0; i < 3; ++i) put(kNames[i], saved_[i]);
  }
  // A null argument unsets the variable, while "" sets it to an empty value; the cases need both.
  void set(const char* all, const char* ctype, const char* lang) {
    put("LC_ALL", all);
    put("LC_CTYPE", ctype);
    put("LANG", lang);
  }

 private:
  static void put(const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  // Null becomes nullopt here, since a std::string must not be built from a null pointer. The
  // optional argument then selects the other overload, so this does not recurse.
  static void put(const char* name, const char* value) {
    put(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
  }
  // The index ties each name to its slot in saved_.
  static constexpr const char* kNames[3] = {"LC_ALL", "LC_CTYPE", "LANG"};
  std::optional<std::string> saved_[3];
};

TEST(LocaleCharset, InstalledAndNamedButNotInstalledLocales) {
  struct Case {
    const char* name;
    const char* all;
    const char* ctype;
    const char* lang;
    Charset charset;
  };
  const Case cases[] = {
      {"C.UTF-8, installed", "C.UTF-8", nullptr, nullptr, Charset::Utf8},
      {"C", "C", nullptr, nullptr, Charset::DecGraphics},
      {"nothing set", nullptr, nullptr, nullptr, Charset::DecGraphics},
      {"LANG alone", nullptr, nullptr, "C.UTF-8", Charset::Utf8},
      {"UTF-8, not installed", "xx_ZZ.UTF-8", nullptr, nullptr, Charset::Utf8},
      {"utf8 spelt short, not installed", "xx_ZZ.utf8", nullptr, nullptr, Charset::Utf8},
      {"Latin-1, not installed", "xx_ZZ.ISO-8859-1", nullptr, nullptr, Charset::DecGraphics},
      {"no codeset, not installed", "xx_ZZ", nullptr, nullptr, Charset::DecGraphics},
      {"LC_CTYPE not installed, LANG says UTF-8", nullptr, "xx_ZZ.ISO-8859-1", "xx_ZZ.UTF-8",
       Charset::DecGraphics},
      {"LC_ALL not installed comes first", "xx_ZZ.UTF-8", "C", "C", Charset::Utf8},
      {"an empty LC_ALL is passed over", "", "xx_ZZ.UTF-8", nullptr, Charset::Utf8},
  };
  // A null locale only queries. The result is copied because later setlocale calls may overwrite
  // the string it points to.
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  for (const Case& c : cases) {
    // Scoped to one pass of the loop, so the variables are restored before the next case, even
    // after a failed expectation.
    LocaleVariables variables;
    variables.set(c.all, c.ctype, c.lang);
    EXPECT_EQ(localeCharset(), c.charset) << c.name;
    EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), before) << c.name << ": the process locale changed";
  }
}

}  // namespace
