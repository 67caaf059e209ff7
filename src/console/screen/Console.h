// The console the calculator talks to: the text screen contract plus the key reader.
// Tests build one over an in-memory screen and a key script; the program over a terminal.
#pragma once

#include <string>
#include <string_view>

#include "console/screen/KeyInput.h"
#include "console/screen/ScreenModel.h"

namespace console {

// Colours by their text-mode numbers.
enum Colour : int {
  kBlack = 0, kLightGrey = 7, kLightBlue = 9, kLightGreen = 10, kLightCyan = 11,
  kLightRed = 12, kYellow = 14, kWhite = 15,
};

class Console {
 public:
  Console(ScreenModel& screen, KeyInput& keys) : screen_(screen), keys_(keys) {}

  void gotoXY(int col, int row) { if (live()) screen_.gotoXY(col, row); }
  int whereX() const { return screen_.whereX(); }
  int whereY() const { return screen_.whereY(); }
  void setColor(int colour) { if (live()) screen_.setColor(colour); }
  void write(std::string_view text) { if (live()) screen_.write(text); }
  void lineEnd() { if (live()) screen_.lineEnd(); }
  void writeRight(std::string_view text, int width) { if (live()) screen_.writeRight(text, width); }

  // Reads one key code: 0 to 255, an extended key as 0 and then its scan code. Ctrl+Break
  // writes "^C" and a line end and ends the program with status 255. Once the program is
  // ending, every read gives 3 (Ctrl+C), so the handler in progress finishes and the key
  // loop stops; the screen then no longer changes.
  int readKey();

  // Ends the program after the current key: status is the exit status, report an optional
  // one-line message for the user once the terminal is restored.
  void close(int status, std::string report = {});
  bool closed() const { return closed_; }
  int exitStatus() const { return status_; }
  const std::string& report() const { return report_; }

  ScreenModel& screen() { return screen_; }
  const ScreenModel& screen() const { return screen_; }

 private:
  bool live() const { return !closed_; }

  ScreenModel& screen_;
  KeyInput& keys_;
  bool closed_ = false;
  int status_ = 0;
  std::string report_;
};

}  // namespace console
