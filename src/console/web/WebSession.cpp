// The web page's console: keys queued by the page, frames packed for it.
#include "console/web/WebSession.h"

#include <cstddef>

#include "console/web/WebCells.h"

namespace zorbix::console {

namespace {
constexpr int kRows = 25;
constexpr std::uint64_t kNeverPacked = ~std::uint64_t{0};
}  // namespace

bool WebKeys::poll(Key& key) {
  if (queued_.empty()) return false;
  key = queued_.front();
  queued_.pop_front();
  return true;
}

WebSession::WebSession()
    : screen_(kRows, 1, 1),
      console_(screen_, [this] { present(); }),
      cells_(static_cast<std::size_t>(kRows) * ScreenModel::kColumns * web::kWordsPerCell),
      changed_(kRows, 0),
      stamps_(kRows, kNeverPacked) {}

bool WebSession::waitAside(int) { return true; }

int WebSession::finish(int status) {
  present();
  return status;
}

void WebSession::present() {
  for (int row = 1; row <= screen_.rows(); ++row) {
    const std::size_t i = static_cast<std::size_t>(row - 1);
    if (stamps_[i] == screen_.rowStamp(row)) continue;
    stamps_[i] = screen_.rowStamp(row);
    web::packRow(screen_, row, &cells_[i * ScreenModel::kColumns * web::kWordsPerCell]);
    changed_[i] = 1;
  }
}

}  // namespace zorbix::console
