// What an output shows of a ScreenModel, cell by cell, and which of the model's rows and
// scrolls it has not seen yet: the scan by difference that the terminal renderer and the
// Windows console's cells share. Shown is what the output holds in one cell, Shown{} a cell
// whose content is not known (never written, or no longer trusted).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/screen/ScreenModel.h"

namespace zorbix::console {

template <typename Shown>
class FrontGrid {
 public:
  // The output's size (at least 1x1); it shows at most the model's 80 columns.
  FrontGrid(int rows, int columns) { resize(rows, columns); }

  // A new size: no cell is known, and every row of the model is looked at again.
  void resize(int rows, int columns) {
    rows_ = std::max(rows, 1);
    columns_ = std::max(columns, 1);
    drawColumns_ = std::min(columns_, ScreenModel::kColumns);
    cells_.assign(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(drawColumns_), Shown{});
    forgetRows();
  }

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  int drawColumns() const { return drawColumns_; }
  // The rows of the model the output shows.
  int drawRows(const ScreenModel& model) const { return std::min(rows_, model.rows()); }

  // 1-based, within rows() x drawColumns().
  std::size_t index(int col, int row) const {
    return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(drawColumns_) +
           static_cast<std::size_t>(col - 1);
  }
  std::size_t size() const { return cells_.size(); }
  Shown& at(int col, int row) { return cells_[index(col, row)]; }
  const Shown& at(int col, int row) const { return cells_[index(col, row)]; }
  Shown& operator[](std::size_t i) { return cells_[i]; }
  const Shown& operator[](std::size_t i) const { return cells_[i]; }

  // No cell is known (the output was erased, or disturbed).
  void clear() { std::fill(cells_.begin(), cells_.end(), Shown{}); }
  // Every row of the model is looked at again at the next scan.
  void forgetRows() { lastModel_ = nullptr; }

  // The output's contents moved up by lines rows (at most rows()); those that come in at
  // the bottom are not known.
  void scrollUp(int lines) {
    const auto shift = static_cast<std::size_t>(lines) * static_cast<std::size_t>(drawColumns_);
    std::move(cells_.begin() + static_cast<std::ptrdiff_t>(shift), cells_.end(), cells_.begin());
    std::fill(cells_.end() - static_cast<std::ptrdiff_t>(shift), cells_.end(), Shown{});
  }

  // The model's scrolls since the last look; they count as seen from now on.
  std::uint64_t takeScrolls(const ScreenModel& model) {
    const std::uint64_t count = model.scrollCount() > scrolls_ ? model.scrollCount() - scrolls_ : 0;
    scrolls_ = model.scrollCount();
    return count;
  }

  // Calls changed(row) for each row the output shows that the model changed since the last
  // scan of the same model (every row, the first time or after forgetRows); the rows count
  // as seen from now on.
  template <typename Changed>
  void scanRows(const ScreenModel& model, Changed&& changed) {
    if (lastModel_ != &model) {
      lastModel_ = &model;
      seenStamps_.assign(static_cast<std::size_t>(model.rows()), ~std::uint64_t{0});
    }
    const int drawRows = this->drawRows(model);
    for (int row = 1; row <= drawRows; ++row) {
      std::uint64_t& seen = seenStamps_[static_cast<std::size_t>(row - 1)];
      if (seen == model.rowStamp(row)) continue;
      seen = model.rowStamp(row);
      changed(row);
    }
  }

 private:
  int rows_ = 1;
  int columns_ = 1;
  int drawColumns_ = 1;  // the output's columns, at most the model's 80
  std::vector<Shown> cells_;
  std::uint64_t scrolls_ = 0;  // the model's scroll count at the last look
  const ScreenModel* lastModel_ = nullptr;
  std::vector<std::uint64_t> seenStamps_;  // the rows' stamps at the last scan of lastModel_
};

}  // namespace zorbix::console
