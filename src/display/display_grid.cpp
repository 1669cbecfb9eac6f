/*
 * Holds the grid's cells as a vector of columns, each with one cell per row, alongside column
 * widths and row heights whose lengths follow the counts. Each content, shape or size change goes
 * through Changed, which calls the change callback at once or, while BeginUpdate calls are open,
 * only notes a pending change that the last EndUpdate reports once. Column and block selection use
 * a separate selection callback and never pass through Changed. Reads outside the grid return a
 * shared empty cell rather than failing, and writes outside it are dropped.
 */
#include "display/display_grid.h"

#include <algorithm>

namespace {

// Returned for every out-of-range read, so it must stay a default cell: callers read its unset
// colours as the grid defaults.
const TGridCell kEmptyCell{};
constexpr int kCellPadding = 8;
constexpr int kFallbackCharWidth = 7;

}  // namespace

TDisplayGrid::TDisplayGrid() {
  // Sized from the 5x5 default counts of the member initialisers; cells_ is indexed [col][row].
  cells_.assign(static_cast<size_t>(col_count_), std::vector<TGridCell>(static_cast<size_t>(row_count_)));
  col_widths_.assign(static_cast<size_t>(col_count_), kDefaultColWidth);
  row_heights_.assign(static_cast<size_t>(row_count_), kDefaultRowHeight);
}

void TDisplayGrid::SetColCount(int count) {
  count = std::max(count, 0);
  col_count_ = count;
  // New columns get row_count_ empty cells so that all columns keep the same length. Selected
  // indexes past the new end are erased so SelectedCols never names a missing column.
  cells_.resize(static_cast<size_t>(count), std::vector<TGridCell>(static_cast<size_t>(row_count_)));
  col_widths_.resize(static_cast<size_t>(count), kDefaultColWidth);
  std::erase_if(selected_cols_, [count](int col) { return col >= count; });
  Changed();
}

void TDisplayGrid::SetRowCount(int count) {
  count = std::max(count, 0);
  row_count_ = count;
  // Every column is resized so that its cells stay aligned with row_heights_.
  for (auto& column : cells_) column.resize(static_cast<size_t>(count));
  row_heights_.resize(static_cast<size_t>(count), kDefaultRowHeight);
  Changed();
}

const TGridCell& TDisplayGrid::Cell(int col, int row) const {
  if (col < 0 || row < 0 || col >= col_count_ || row >= row_count_) return kEmptyCell;
  return cells_[static_cast<size_t>(col)][static_cast<size_t>(row)];
}

TColor TDisplayGrid::BackgroundOf(int col, int row) const {
  const TGridCell& cell = Cell(col, row);
  // A cell's own colour wins even in the fixed area; only unset cells fall back to the fixed or
  // data default.
  if (cell.Color) return *cell.Color;
  return IsFixed(col, row) ? kFixedCellColor : kCellColor;
}

TColor TDisplayGrid::FontColorOf(int col, int row) const {
  return Cell(col, row).FontColor.value_or(kCellFontColor);
}

TGridCell* TDisplayGrid::MutableCell(int col, int row) {
  if (col < 0 || row < 0 || col >= col_count_ || row >= row_count_) return nullptr;
  // Any in-range request counts as a change, whether or not the caller then writes through the
  // pointer.
  Changed();
  return &cells_[static_cast<size_t>(col)][static_cast<size_t>(row)];
}

void TDisplayGrid::SetText(int col, int row, const std::string& text) {
  if (TGridCell* cell = MutableCell(col, row)) cell->Text = text;
}

void TDisplayGrid::ClearAll() {
  for (auto& column : cells_)
    for (TGridCell& cell : column) cell = TGridCell{};
  Changed();
}

void TDisplayGrid::SwapRows(int row_a, int row_b) {
  // Out-of-range rows, or a row swapped with itself, do nothing and report no change.
  if (row_a < 0 || row_b < 0 || row_a >= row_count_ || row_b >= row_count_ || row_a == row_b)
    return;
  for (auto& column : cells_)
    std::swap(column[static_cast<size_t>(row_a)], column[static_cast<size_t>(row_b)]);
  std::swap(row_heights_[static_cast<size_t>(row_a)], row_heights_[static_cast<size_t>(row_b)]);
  Changed();
}

int TDisplayGrid::ColWidth(int col) const {
  return col >= 0 && col < col_count_ ? col_widths_[static_cast<size_t>(col)] : 0;
}

int TDisplayGrid::RowHeight(int row) const {
  return row >= 0 && row < row_count_ ? row_heights_[static_cast<size_t>(row)] : 0;
}

void TDisplayGrid::SetColWidth(int col, int width) {
  if (col < 0 || col >= col_count_) return;
  // Negative sizes are clamped to 0.
  col_widths_[static_cast<size_t>(col)] = std::max(width, 0);
  Changed();
}

void TDisplayGrid::SetRowHeight(int row, int height) {
  if (row < 0 || row >= row_count_) return;
  row_heights_[static_cast<size_t>(row)] = std::max(height, 0);
  Changed();
}

void TDisplayGrid::AutoSizeCol(int col, const std::function<bool(const TGridCell& cell)>& counts) {
  if (col < 0 || col >= col_count_) return;
  int widest = 0;
  for (int row = 0; row < row_count_; ++row) {
    const TGridCell& cell = Cell(col, row);
    // Without a filter every row is measured, fixed header rows included.
    if (counts && !counts(cell))
      continue;
    widest = std::max(widest, CellWidth(cell));
  }
  // A floor of 20 pixels, so a column whose texts are all empty is not collapsed.
  SetColWidth(col, std::max(widest, 20));
}

int TDisplayGrid::CellWidth(const TGridCell& cell) const {
  // Without a measure each byte counts 7 pixels: "Sales" gives 35, plus 8 padding is 43, and an
  // image adds 18 more for 61.
  int width = measure_ ? measure_(cell) : static_cast<int>(cell.Text.size()) * kFallbackCharWidth;
  if (cell.Image >= 0) width += 18;
  return width + kCellPadding;
}

void TDisplayGrid::SetColSelected(int col, bool selected) {
  // Asking for the state a column already has fires no callback.
  if (col < 0 || col >= col_count_ || IsColSelected(col) == selected) return;
  if (selected)
    selected_cols_.insert(col);
  else
    selected_cols_.erase(col);
  if (on_selection_changed_) on_selection_changed_();
}

void TDisplayGrid::ClearColSelect() {
  if (selected_cols_.empty()) return;
  selected_cols_.clear();
  if (on_selection_changed_) on_selection_changed_();
}

bool TDisplayGrid::TCellBlock::Contains(int col, int row) const {
  // Min and max make the block the same whichever corner is the anchor: anchor (3,5) to (1,2)
  // holds columns 1 to 3 and rows 2 to 5.
  return col >= std::min(AnchorCol, Col) && col <= std::max(AnchorCol, Col) &&
         row >= std::min(AnchorRow, Row) && row <= std::max(AnchorRow, Row);
}

void TDisplayGrid::SetSelectedBlock(std::optional<TCellBlock> block) {
  // Fires even when the block is unchanged or cleared.
  selected_block_ = block;
  if (on_selection_changed_) on_selection_changed_();
}

void TDisplayGrid::Changed() {
  if (updating_ > 0) {
    pending_change_ = true;
    return;
  }
  if (on_changed_) on_changed_();
}

void TDisplayGrid::EndUpdate() {
  // An unmatched EndUpdate leaves the counter at zero rather than below it.
  if (updating_ > 0) --updating_;
  if (updating_ == 0 && pending_change_) {
    pending_change_ = false;
    if (on_changed_) on_changed_();
  }
}

std::string TDisplayGrid::DumpText(const std::function<std::string(int, int)>& note) const {
  // Columns padded to their widest text; fixed cells separated from data by "|" and "-".
  auto shown = [this, &note](int c, int r) {
    const std::string annotation = note ? note(c, r) : std::string();
    return annotation.empty() ? Text(c, r) : Text(c, r) + "{" + annotation + "}";
  };
  // A first pass over every cell finds each column's width, so the note function is called twice
  // per cell.
  std::vector<size_t> widths(static_cast<size_t>(col_count_), 0);
  for (int c = 0; c < col_count_; ++c)
    for (int r = 0; r < row_count_; ++r)
      widths[static_cast<size_t>(c)] = std::max(widths[static_cast<size_t>(c)], shown(c, r).size());
  std::string out = "grid " + std::to_string(col_count_) + "x" + std::to_string(row_count_) +
                    ", fixed " + std::to_string(fixed_cols_) + " cols " +
                    std::to_string(fixed_rows_) + " rows\n";
  for (int r = 0; r < row_count_; ++r) {
    // The rule goes above the first data row and only when there are fixed rows; when every row is
    // fixed none is drawn.
    if (r == fixed_rows_ && r > 0) {
      // Its length is the column widths plus three per gap: widths 4 and 6 give 3 + 10 = 13
      // dashes.
      size_t rule = 3 * static_cast<size_t>(col_count_ - 1);
      for (const size_t width : widths) rule += width;
      out += std::string(rule, '-') + "\n";
    }
    for (int c = 0; c < col_count_; ++c) {
      const std::string text = shown(c, r);
      // " | " and the three-space gap are both three characters, which keeps the rule as wide as
      // the rows.
      out += (c == fixed_cols_ && c > 0) ? " | " : (c == 0 ? "" : "   ");
      out += text + std::string(widths[static_cast<size_t>(c)] - text.size(), ' ');
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    out += "\n";
  }
  return out;
}
