/*
 * Lays the query's cell set into the display grid and records a text identity for each grid cell.
 * Render reads the axis shape and sizes the grid. It then picks one of four layouts by which axes
 * carry dimensions: placeholders only, column headers with one data row, row headers only, or both
 * headers around a data block. Each writer styles its cells from the current theme. When the host
 * turns zero suppression on, all-zero positions drop out of headers and data alike, so grid lines
 * stop matching cell-set positions one to one. ApplyLineSizes reads the rendered texts to set
 * widths and heights.
 */
#include "display/mdx_display_manager.h"

#include <algorithm>
#include <vector>

#include "config/ravenel_config.h"
#include "display/cell_identity.h"
#include "metadata/hierarchy_naming.h"

namespace {

const TGridDisplayTheme& CurrentTheme() {
  static const TGridDisplayTheme kDefaultTheme;
  // Falls back to a default-constructed theme when there is no configuration or it has no theme;
  // the static outlives every caller, so the returned reference stays valid.
  return gConfig && gConfig->Theme ? *gConfig->Theme : kDefaultTheme;
}

TCellStyle DimensionStyle(const TGridDisplayTheme& theme) {
  return {theme.DimensionColor, theme.DimensionFontName, theme.DimensionFontColor,
          theme.DimensionFontSize, theme.DimensionFontBold};
}

TCellStyle DataStyle(const TGridDisplayTheme& theme) {
  return {theme.DataColor, theme.DataFontName, theme.DataFontColor, theme.DataFontSize,
          theme.DataFontBold};
}

void ApplyStyle(TGridCell& cell, const TCellStyle& style) {
  cell.Color = style.Color;
  cell.FontName = style.FontName;
  cell.FontColor = style.FontColor;
  cell.FontSize = style.FontSize;
  cell.FontBold = style.FontBold;
}

// The dimension part of a level's unique name: up to the "]" of its first "].".
std::string DimensionKeyOfLevel(const std::string& level_name) {
  // "[Time].[Year]" gives "[Time]"; a name with no "]." gives an empty key.
  const size_t end = level_name.find("].");
  return end == std::string::npos ? std::string() : level_name.substr(0, end + 1);
}

// True for 0 and -0, and also for NaN, since every comparison with NaN is false.
bool IsZero(double value) { return !(value > 0) && !(value < 0); }

size_t CharacterCount(const std::string& text) {
  // Counts UTF-8 code points by skipping continuation bytes of the form 10xxxxxx, so "é", which is
  // two bytes, counts as one.
  return static_cast<size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Appended to each dimension label's caption, ahead of the arrow image drawn at the cell's right.
constexpr const char* kLabelGap = "     ";

}  // namespace

TMDXDisplayManager::TMDXDisplayManager(TGridRendererHost& host) : host_(host) {}

std::shared_ptr<adomd::Axis> TMDXDisplayManager::AxisAt(int index) const {
  return cellset_->GetAxes()->Item(index);
}

std::shared_ptr<adomd::Member> TMDXDisplayManager::MemberOf(int axis, int position,
                                                            int dimension) const {
  return AxisAt(axis)->GetPositions()->Item(position)->GetMembers()->Item(dimension);
}

bool TMDXDisplayManager::ColumnSkipped(int column_position) const {
  // The zero test reads cell values, so it runs only when the host has suppression on.
  return host_.ZeroSuppressionOn() && IsZeroColumn(column_position);
}

bool TMDXDisplayManager::RowSkipped(int row_position) const {
  return host_.ZeroSuppressionOn() && IsZeroRow(row_position);
}

bool TMDXDisplayManager::Render() {
  TDisplayGrid& grid = *grid_;
  const TGridDisplayTheme& theme = CurrentTheme();
  // Hidden while filled: one change notification at the end.
  grid.BeginUpdate();
  // The guard ends the update on every exit, including an exception while reading the axes, which
  // Render passes on to its caller.
  struct EndUpdate {
    TDisplayGrid& grid;
    ~EndUpdate() { grid.EndUpdate(); }
  } end_update{grid};

  grid.ClearAll();
  grid.SelectionColor = theme.SelectionColor;
  grid.GridLineColor = theme.BorderColor;

  const std::shared_ptr<adomd::Axes> axes = cellset_->GetAxes();
  column_dimension_count_ = axes->Item(0)->DimensionCount();
  column_position_count_ = axes->Item(0)->GetPositions()->Count();
  // Axis 0 holds the columns and axis 1 the rows; a one-axis cell set has no row dimensions and no
  // row positions.
  if (axes->Count() < 2) {
    row_dimension_count_ = 0;
    row_position_count_ = 0;
  } else {
    row_dimension_count_ = axes->Item(1)->DimensionCount();
    row_position_count_ = axes->Item(1)->GetPositions()->Count();
  }

  grid.SetFixedRows(0);
  grid.SetFixedCols(0);
  grid.FixedColAlways = true;
  grid.FixedRowAlways = true;
  // With 2 column dimensions, 5 column positions and 1 row dimension, this gives max(2, 5, 1) +
  // max(1, 1) = 6 columns.
  grid.SetColCount(std::max({column_dimension_count_, column_position_count_, 1}) +
                   std::max(row_dimension_count_, 1));
  // Row headers start below their label row, which is row 1 even without column dimensions:
  // a grid one row shorter would lose the last row member of a rows-only result.
  const int header_rows = row_dimension_count_ > 0 ? std::max(column_dimension_count_, 1)
                                                   : column_dimension_count_;
  // With 1 row dimension, 10 row positions and 2 column dimensions, this gives 10 + 2 + 1 = 13
  // rows; the writers and the fixed-line step below may trim or grow it.
  grid.SetRowCount(std::max({row_dimension_count_, row_position_count_, 1}) + header_rows + 1);

  // One identity column per grid column, plus the calculated columns to come, each as tall as the
  // grid. All start empty, which is the identity of the corner and placeholder cells.
  identities_.assign(static_cast<size_t>(grid.ColCount() + extra_column_count_),
                     std::vector<std::string>(static_cast<size_t>(grid.RowCount())));

  bool result = true;
  try {
    // The corner cell takes the dimension colour and keeps no text.
    WritableCell(0, 0).Color = theme.DimensionColor;
    const bool on_columns = column_dimension_count_ > 0;
    const bool on_rows = row_dimension_count_ > 0;
    if (!on_columns && !on_rows) {
      WritePlaceholder(1, 0, "Drag Columns Fields Here");
      WritePlaceholder(0, 1, "Drag Row Fields Here");
    } else if (on_columns && !on_rows) {
      WriteColumnHeaders();
      // The row placeholder sits in column 0 on the last member header row, level with the column
      // headers' final dimension.
      WritePlaceholder(0, column_dimension_count_, "Drag Row Fields Here");
      WriteOneAxisData();
    } else if (!on_columns) {
      // The column placeholder goes on row 0, in the first column right of the row header columns.
      WritePlaceholder(row_dimension_count_, 0, "Drag Columns Fields Here");
      WriteRowHeaders();
    } else {
      WriteRowHeaders();
      WriteColumnHeaders();
      WriteTwoAxisData();
    }
  } catch (const std::exception&) {
    result = false;
  }

  // Columns from the grid's current end onward, as many as there are calculated columns, become -1
  // cells; the min keeps the loop inside the identity table.
  const int table_cols = static_cast<int>(identities_.size());
  for (int col = grid.ColCount(); col < std::min(grid.ColCount() + extra_column_count_, table_cols);
       ++col)
    for (std::string& identity : identities_[static_cast<size_t>(col)]) identity = kNoCellIdentity;

  // WriteColumnHeaders leaves one column when it shows no column position and there is at most one
  // row dimension; a second column is added to carry the message on the last row.
  if (grid.ColCount() == 1) {
    grid.SetColCount(2);
    grid.SetText(1, grid.RowCount() - 1, "No Values");
  } else {
    // Fixed rows are the label row plus one per column dimension, so two column dimensions fix
    // rows 0 to 2. At least one scrolling row stays below them. The row header columns are fixed.
    grid.SetRowCount(std::max(grid.RowCount(), column_dimension_count_ + 2));
    grid.SetFixedRows(column_dimension_count_ + 1);
    grid.SetColCount(std::max(grid.ColCount(), row_dimension_count_ + 1));
    grid.SetFixedCols(row_dimension_count_);
  }
  return result;
}

TGridCell& TMDXDisplayManager::WritableCell(int col, int row) {
  // An out-of-grid coordinate gets a freshly reset scratch cell, so writes to it are dropped
  // without effect.
  TGridCell* cell = grid_->MutableCell(col, row);
  if (cell) return *cell;
  scratch_ = TGridCell{};
  return scratch_;
}

void TMDXDisplayManager::WritePlaceholder(int col, int row, const char* text) {
  TGridCell& cell = WritableCell(col, row);
  cell.Text = text;
  ApplyStyle(cell, DimensionStyle(CurrentTheme()));
  cell.Alignment = TCellAlignment::Left;
}

void TMDXDisplayManager::WriteLabel(int col, int row, const adomd::Member& member) {
  // The host finds the hierarchy from the level's dimension key and the member's unique name; the
  // label's identity is that hierarchy name, which is empty when none is found.
  const std::string key = DimensionKeyOfLevel(member.LevelName());
  const std::string unique_name = member.UniqueName();
  TGridCell& cell = WritableCell(col, row);
  cell.Text = host_.HierarchyCaptionOf(key, unique_name) + kLabelGap;
  SetCellIdentity(col, row, host_.HierarchyOf(key, unique_name));
  cell.Image = giDownArrow;
  cell.ImageHAlign = TImageHAlign::Right;
  cell.ImageVAlign = TImageVAlign::Center;
  cell.Alignment = TCellAlignment::Left;
  ApplyStyle(cell, DimensionStyle(CurrentTheme()));
}

void TMDXDisplayManager::WriteColumnHeaders() {
  TDisplayGrid& grid = *grid_;
  // Column headers start right of the row header columns, or at column 1 when there are none,
  // beside the placeholder column.
  const int first_col = std::max(row_dimension_count_, 1);
  int label_col = first_col;
  int k = first_col;
  for (int j = 0; j < column_dimension_count_; ++j) {
    WriteLabel(label_col++, 0, *MemberOf(0, 0, j));
    // k restarts for each dimension; every dimension skips the same positions, so k ends one past
    // the last header column of any of them.
    k = first_col;
    std::string previous_caption;
    int previous_depth = -1;
    for (int p = 0; p < column_position_count_; ++p) {
      if (ColumnSkipped(p)) continue;
      const std::shared_ptr<adomd::Member> member = MemberOf(0, p, j);
      const std::string caption = member->Caption();
      const int depth = member->LevelDepth();
      // Dimension j's members go on row j + 1, under the label row 0.
      TGridCell& cell = WritableCell(k, j + 1);
      SetCellIdentity(k, j + 1, member->UniqueName());
      // The style follows the member's level depth. Captions North, North, South at one depth show
      // text in the first and third cells only, yet all three cells keep their member's unique
      // name as identity.
      ApplyStyle(cell, CurrentTheme().DepthStyle(depth));
      cell.Alignment = TCellAlignment::Left;
      // A caption repeated at the same depth is shown once, over the first of its columns.
      if (caption != previous_caption || depth != previous_depth) {
        cell.Text = caption;
        previous_caption = caption;
        previous_depth = depth;
      }
      ++k;
    }
  }
  // A label per column dimension stays even when fewer positions are shown than there are
  // dimensions; with no position shown at all the grid says "No Values" instead.
  grid.SetColCount(k > first_col ? std::max(k, first_col + column_dimension_count_) : k);
  // Every column of row 0 except the corner takes the dimension colour, including columns beyond
  // the labels.
  for (int col = 1; col < grid.ColCount(); ++col) {
    TGridCell& cell = WritableCell(col, 0);
    cell.Color = CurrentTheme().DimensionColor;
    cell.Alignment = TCellAlignment::Left;
  }
}

void TMDXDisplayManager::WriteRowHeaders() {
  TDisplayGrid& grid = *grid_;
  // Labels sit on the last column header row, or on row 1 with no column dimensions, matching
  // header_rows in Render.
  const int label_row = std::max(column_dimension_count_, 1);
  for (int i = 0; i < row_dimension_count_; ++i) {
    WriteLabel(i, label_row, *MemberOf(1, 0, i));
    int r = label_row + 1;
    std::string previous_caption;
    int previous_depth = -1;
    for (int p = 0; p < row_position_count_; ++p) {
      if (RowSkipped(p)) continue;
      const std::shared_ptr<adomd::Member> member = MemberOf(1, p, i);
      const std::string caption = member->Caption();
      const int depth = member->LevelDepth();
      TGridCell& cell = WritableCell(i, r);
      SetCellIdentity(i, r, member->UniqueName());
      ApplyStyle(cell, CurrentTheme().DepthStyle(depth));
      cell.Alignment = TCellAlignment::Left;
      if (caption != previous_caption || depth != previous_depth) {
        // Row headers show the depth by two leading spaces per level.
        std::string indent;
        // Depth 2 gives four leading spaces.
        for (int level = 0; level < depth; ++level) indent += "  ";
        cell.Text = indent + caption;
        previous_caption = caption;
        previous_depth = depth;
      }
      ++r;
    }
  }
  const TCellStyle dimension_style = DimensionStyle(CurrentTheme());
  // Gives the dimension style to the row header columns on rows 0 to the column dimension count,
  // which include the labels. MutableCell is used directly, so rows beyond the grid are skipped
  // instead of going to scratch.
  for (int col = 0; col < row_dimension_count_; ++col)
    for (int row = 0; row <= column_dimension_count_; ++row)
      if (TGridCell* cell = grid.MutableCell(col, row)) {
        ApplyStyle(*cell, dimension_style);
        cell->Alignment = TCellAlignment::Left;
      }
}

void TMDXDisplayManager::WriteOneAxisData() {
  const TCellStyle data_style = DataStyle(CurrentTheme());
  // The single data row sits below the member header rows. Values start at column 1, right of the
  // placeholder column, and skip suppressed positions as the headers do, so each value lines up
  // under its member.
  const int row = column_dimension_count_ + 1;
  int c = 1;
  for (int p = 0; p < column_position_count_; ++p) {
    if (ColumnSkipped(p)) continue;
    TGridCell& cell = WritableCell(c, row);
    cell.Text = CellTextByOrdinal(p);
    SetCellIdentity(c, row, std::string(kDataCellIdentity));
    ApplyStyle(cell, data_style);
    cell.Alignment = TCellAlignment::Right;
    ++c;
  }
}

void TMDXDisplayManager::WriteTwoAxisData() {
  const TCellStyle data_style = DataStyle(CurrentTheme());
  // Found once for all rows, since each suppression test reads a whole column of values.
  std::vector<int> shown_columns;
  for (int p = 0; p < column_position_count_; ++p)
    if (!ColumnSkipped(p)) shown_columns.push_back(p);
  int r = column_dimension_count_ + 1;
  for (int q = 0; q < row_position_count_; ++q) {
    if (RowSkipped(q)) continue;
    // Data columns start after the row header columns; data rows start after the label row and the
    // member header rows.
    int c = row_dimension_count_;
    for (const int p : shown_columns) {
      TGridCell& cell = WritableCell(c, r);
      cell.Text = CellText(p, q);
      SetCellIdentity(c, r, std::string(kDataCellIdentity));
      ApplyStyle(cell, data_style);
      cell.Alignment = TCellAlignment::Right;
      ++c;
    }
    ++r;
  }
  // Trims the grid to the rows written, dropping those left empty by suppressed row positions;
  // Render later restores a minimum of the column dimension count plus two.
  grid_->SetRowCount(r);
}

std::string TMDXDisplayManager::CellIdentity(int col, int row) const {
  // Any coordinate outside the table reads as -1, the same identity as a calculated column cell.
  if (col < 0 || row < 0 || col >= static_cast<int>(identities_.size()))
    return std::string(kNoCellIdentity);
  const std::vector<std::string>& column = identities_[static_cast<size_t>(col)];
  if (row >= static_cast<int>(column.size())) return std::string(kNoCellIdentity);
  return column[static_cast<size_t>(row)];
}

void TMDXDisplayManager::SetCellIdentity(int col, int row, const std::string& identity) {
  if (col < 0 || row < 0 || col >= static_cast<int>(identities_.size())) return;
  std::vector<std::string>& column = identities_[static_cast<size_t>(col)];
  // Writes outside the table are ignored, so a coordinate that landed in scratch gets no identity
  // either.
  if (row < static_cast<int>(column.size())) column[static_cast<size_t>(row)] = identity;
}

std::string TMDXDisplayManager::CellText(int column_position, int row_position) const {
  try {
    const std::string text = cellset_->Item({column_position, row_position}).FormattedValue();
    // An empty formatted value shows as 0, as does one that cannot be read.
    return text.empty() ? "0" : text;
  } catch (const std::exception&) {
    return "0";
  }
}

std::string TMDXDisplayManager::CellTextByOrdinal(int column_position) const {
  try {
    const std::string text = cellset_->Item({column_position}).FormattedValue();
    return text.empty() ? "0" : text;
  } catch (const std::exception&) {
    // Unlike CellText, a read failure shows as Error!! here.
    return "Error!!";
  }
}

double TMDXDisplayManager::CellValue(int column_position, int row_position) const {
  try {
    const adomd::Variant value = cellset_->Item({column_position, row_position}).Value();
    // A blank value counts as 0, so blank cells are suppressed like zeros.
    return value.IsBlank() ? 0 : value.ToDouble();
  } catch (const std::exception&) {
    return 0;
  }
}

double TMDXDisplayManager::CellValueByOrdinal(int column_position) const {
  try {
    const adomd::Variant value = cellset_->Item({column_position}).Value();
    return value.IsBlank() ? 0 : value.ToDouble();
  } catch (const std::exception&) {
    return 0;
  }
}

bool TMDXDisplayManager::IsZeroColumn(int column_position) const {
  // A one-axis result has no row positions, so its column is a single cell read by ordinal.
  if (row_position_count_ <= 0) return IsZero(CellValueByOrdinal(column_position));
  // Stops at the first nonzero cell; an all-zero column reads every row.
  for (int q = 0; q < row_position_count_; ++q)
    if (!IsZero(CellValue(column_position, q))) return false;
  return true;
}

bool TMDXDisplayManager::IsZeroRow(int row_position) const {
  // With no column positions the loop is empty and the row counts as zero.
  for (int p = 0; p < column_position_count_; ++p)
    if (!IsZero(CellValue(p, row_position))) return false;
  return true;
}

int TMDXDisplayManager::ColumnPositionAt(int grid_col) const {
  // With two row dimensions, grid column 5 maps to position 3; header columns clamp to position 0.
  return std::max(grid_col - row_dimension_count_, 0);
}

int TMDXDisplayManager::RowPositionAt(int grid_row) const {
  // With one column dimension, grid row 4 maps to position 2, because rows 0 and 1 hold the labels
  // and the member headers.
  return std::max(grid_row - column_dimension_count_ - 1, 0);
}

void TMDXDisplayManager::SetColumnHeaderSizing(uint8_t mode) {
  // Each mode change resizes the grid at once.
  column_header_sizing_ = mode;
  ApplyLineSizes();
}

void TMDXDisplayManager::SetRowHeaderSizing(uint8_t mode) {
  row_header_sizing_ = mode;
  ApplyLineSizes();
}

bool TMDXDisplayManager::ColumnHasLongText(int col) const {
  // Scans every row, header rows included, so a long member caption also makes the column wrap.
  for (int row = 0; row < grid_->RowCount(); ++row)
    if (CharacterCount(grid_->Text(col, row)) >= static_cast<size_t>(kLongText)) return true;
  return false;
}

void TMDXDisplayManager::ApplyLineSizes() {
  // Does nothing before a grid is assigned.
  if (!grid_) return;
  TDisplayGrid& grid = *grid_;
  grid.BeginUpdate();
  grid.Multilinecells = true;
  // Column headers with a long text wrap within a fixed width; the column's other texts keep
  // their one line: the theme's font may need more room than the width was chosen for.
  // Texts can wrap only there; every other column is as wide as its widest text.
  std::vector<int> wrapping_cols;
  auto size_data_column = [&](int col) {
    if (!ColumnHasLongText(col)) {
      grid.AutoSizeCol(col);
      return;
    }
    grid.AutoSizeCol(col, [](const TGridCell& cell) {
      return CharacterCount(cell.Text) < static_cast<size_t>(kLongText);
    });
    // At least kLongTextWidth: short texts that need 90 pixels still give a 120-pixel column.
    grid.SetColWidth(col, std::max(grid.ColWidth(col), kLongTextWidth));
    wrapping_cols.push_back(col);
  };
  // Row headers are names read down a column: they never wrap.
  for (int col = 0; col < grid.FixedCols(); ++col) grid.AutoSizeCol(col);
  for (int col = grid.FixedCols(); col < grid.ColCount(); ++col) size_data_column(col);
  // A line is as tall as its texts need: two lines only where a text wraps.
  auto height = [&](uint8_t mode, int row) {
    // kDoubleHeight gives 42 pixels and kSingleHeight 21. kAutoHeight doubles a line when one of
    // its cells in a wrapping column does not fit on one line.
    bool tall = mode == kDoubleHeight;
    if (mode == kAutoHeight)
      for (const int col : wrapping_cols) tall = tall || !grid.FitsOneLine(col, row);
    return tall ? kDoubleLine : kSingleLine;
  };
  // Header rows follow the column header mode; data rows follow the row header mode.
  for (int row = 0; row < grid.FixedRows(); ++row)
    grid.SetRowHeight(row, height(column_header_sizing_, row));
  for (int row = grid.FixedRows(); row < grid.RowCount(); ++row)
    grid.SetRowHeight(row, height(row_header_sizing_, row));
  grid.EndUpdate();
}
