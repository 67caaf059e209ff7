// The console the calculator draws on: the text screen contract, and how the program ends.
// Tests build one over an in-memory screen; the program over a terminal. Keys do not come
// through here: only the key loop reads them, from a KeyInput of its own.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "console/screen/ScreenModel.h"

namespace zorbix::console {

// Colours by their text-mode numbers.
enum Colour : int {
  kBlack = 0, kLightGrey = 7, kLightBlue = 9, kLightGreen = 10, kLightCyan = 11,
  kLightRed = 12, kYellow = 14, kWhite = 15,
};

class Console {
 public:
  // present: brings what the user sees up to the screen model (a back end's renderer);
  // empty where nothing shows the model but the model itself.
  explicit Console(ScreenModel& screen, std::function<void()> present = {})
      : screen_(screen), present_(std::move(present)) {}

  // Shows the screen as it is now: the key loop calls it before it waits for a key.
  void present() {
    if (present_) present_();
  }

  // Once the program is ending the screen no longer changes.
  void gotoXY(int col, int row) { if (live()) screen_.gotoXY(col, row); }
  int whereX() const { return screen_.whereX(); }
  int whereY() const { return screen_.whereY(); }
  void setColor(int colour) { if (live()) screen_.setColor(colour); }
  void write(std::string_view text) { if (live()) screen_.write(text); }
  void lineEnd() { if (live()) screen_.lineEnd(); }
  void writeRight(std::string_view text, int width) { if (live()) screen_.writeRight(text, width); }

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
  std::function<void()> present_;
  bool closed_ = false;
  int status_ = 0;
  std::string report_;
};

}  // namespace zorbix::console
