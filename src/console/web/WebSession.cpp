// The web page's session: keys kept as the page hands them, frames packed for it.
#include "console/web/WebSession.h"

#include <cstddef>
#include <string_view>

namespace zorbix::console {

namespace {
constexpr int kRows = 25;
}  // namespace

WebSession::WebSession()
    : screen_(kRows, 1, 1),
      console_(screen_, [this] { present(); }),
      shown_(kRows, ScreenModel::kColumns),
      changed_(kRows, 0) {}

bool WebSession::waitAside(int) {
  keys_.hold();
  return true;
}

int WebSession::finish(int status) {
  present();
  // The page draws every frame itself: no write of the screen can fail here.
  return reportEnd(console_, status, 0, [this](std::string_view line) {
    if (!report_.empty()) report_ += ' ';
    report_ += line.substr(0, line.find_last_not_of('\n') + 1);
  });
}

void WebSession::present() {
  shown_.scanRows(screen_, [this](int row) {
    web::packRow(screen_, row, &shown_.at(1, row));
    changed_[static_cast<std::size_t>(row - 1)] = 1;
  });
}

}  // namespace zorbix::console
