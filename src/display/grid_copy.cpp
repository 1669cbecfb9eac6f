/*
 * Builds the clipboard text of a display grid as tab-separated lines. Each header row and then
 * each chosen data row becomes one line. On each line, the header columns come first, then the
 * chosen data columns. Each field is trimmed, and its tabs and line breaks become spaces.
 */
#include "display/grid_copy.h"

#include <algorithm>
#include <vector>

#include "base/text.h"

namespace {

// One field of a line: tabs and line breaks would split the table.
std::string Field(const std::string& text) {
  std::string field = base::Trim(text);
  std::replace_if(field.begin(), field.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; },
                  ' ');
  return field;
}

// Every integer from from to to inclusive: Range(2, 4) gives 2, 3, 4, and the list is empty when
// to is below from, as for a grid with no data rows.
std::vector<int> Range(int from, int to) {
  std::vector<int> range;
  for (int i = from; i <= to; ++i) range.push_back(i);
  return range;
}

}  // namespace

std::string GridCopyText(const TDisplayGrid& grid) {
  const int fixed_cols = std::min(grid.FixedCols(), grid.ColCount());
  const int fixed_rows = std::min(grid.FixedRows(), grid.RowCount());
  std::vector<int> cols = Range(fixed_cols, grid.ColCount() - 1);
  std::vector<int> rows = Range(fixed_rows, grid.RowCount() - 1);
  if (const auto& block = grid.SelectedBlock()) {
    // A column stays when the block holds it on the block's own row, and a row stays when the
    // block holds it in the block's own column.
    std::erase_if(cols, [&](int col) { return !block->Contains(col, block->Row); });
    std::erase_if(rows, [&](int row) { return !block->Contains(block->Col, row); });
  } else if (!grid.SelectedCols().empty()) {
    cols.assign(grid.SelectedCols().begin(), grid.SelectedCols().end());
  }
  std::string text;
  auto line = [&](int row) {
    for (int col = 0; col < fixed_cols; ++col) text += Field(grid.Text(col, row)) + '\t';
    for (const int col : cols) text += Field(grid.Text(col, row)) + '\t';
    // Drops the tab after the last field; a line with no fields leaves the previous newline alone.
    if (!text.empty() && text.back() == '\t') text.pop_back();
    text += '\n';
  };
  for (int row = 0; row < fixed_rows; ++row) line(row);
  for (const int row : rows) line(row);
  return text;
}
