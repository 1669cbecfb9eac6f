#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "adomd/cellset.h"
#include "display/display_grid.h"
#include "display/grid_renderer_host.h"

// The grid renderer: lays the cell set of the last query into the result grid (header rows
// for the columns axis, header columns for the rows axis, a data cell per pair of
// positions) in the colours and fonts of the current theme, and keeps the identity of every
// cell, through which clicks, drags and commands on the grid are understood:
//   "d"                   a data cell
//   "-1"                  a calculated column cell, and any coordinate outside the table
//   a hierarchy name      a dimension label cell
//   a member unique name  a member header cell, also a blank repeated one
//   empty                 the top-left and the placeholder cells
class TMDXDisplayManager {
 public:
  // Line sizing modes of the header rows and of the data rows.
  static constexpr uint8_t kSingleHeight = 0;
  static constexpr uint8_t kDoubleHeight = 1;
  static constexpr uint8_t kAutoHeight = 2;
  static constexpr int kSingleLine = 21;
  static constexpr int kDoubleLine = 42;
  static constexpr int kLongTextWidth = 120;
  // A text of this many characters or more makes its line a long one.
  static constexpr int kLongText = 18;

  explicit TMDXDisplayManager(TGridRendererHost& host);

  void AssignCellset(std::shared_ptr<adomd::Cellset> cellset) { cellset_ = std::move(cellset); }
  void AssignGrid(TDisplayGrid* grid) { grid_ = grid; }
  TDisplayGrid* Grid() const { return grid_; }
  // The number of calculated columns that will follow the rendered result on the right.
  void SetExtraColumnCount(int count) { extra_column_count_ = count; }

  // Lays out the whole grid. False when reading the cell set failed during the layout (the
  // grid keeps what was written). A failure while reading the shape passes to the caller.
  bool Render();
  // Row heights and column widths from the two sizing modes.
  void ApplyLineSizes();
  void SetColumnHeaderSizing(uint8_t mode);
  void SetRowHeaderSizing(uint8_t mode);
  uint8_t ColumnHeaderSizing() const { return column_header_sizing_; }
  uint8_t RowHeaderSizing() const { return row_header_sizing_; }

  std::string CellIdentity(int col, int row) const;
  void SetCellIdentity(int col, int row, const std::string& identity);

  // Formatted value of a cell; "0" when it is missing, empty or cannot be read.
  std::string CellText(int column_position, int row_position) const;
  // For a one-axis result: "0" when empty, "Error!!" when it cannot be read.
  std::string CellTextByOrdinal(int column_position) const;
  // The value as a number; 0 when missing, blank or unreadable.
  double CellValue(int column_position, int row_position) const;
  double CellValueByOrdinal(int column_position) const;
  // Every cell of the column (or row) is empty or zero.
  bool IsZeroColumn(int column_position) const;
  bool IsZeroRow(int row_position) const;

  // Plain offsets of the header lines; they do not count lines left out by zero suppression.
  int ColumnPositionAt(int grid_col) const;
  int RowPositionAt(int grid_row) const;

  int ColumnDimensionCount() const { return column_dimension_count_; }
  int ColumnPositionCount() const { return column_position_count_; }
  int RowDimensionCount() const { return row_dimension_count_; }
  int RowPositionCount() const { return row_position_count_; }

 private:
  std::shared_ptr<adomd::Axis> AxisAt(int index) const;
  std::shared_ptr<adomd::Member> MemberOf(int axis, int position, int dimension) const;
  bool ColumnSkipped(int column_position) const;
  bool RowSkipped(int row_position) const;
  void WriteColumnHeaders();
  void WriteRowHeaders();
  void WriteOneAxisData();
  void WriteTwoAxisData();
  // The grid's cell, or a scratch cell for a coordinate outside the grid.
  TGridCell& WritableCell(int col, int row);
  void WritePlaceholder(int col, int row, const char* text);
  void WriteLabel(int col, int row, const adomd::Member& member);
  // Whether a cell of the column holds a text long enough to wrap it in a fixed width.
  bool ColumnHasLongText(int col) const;

  TGridRendererHost& host_;
  int extra_column_count_ = 0;
  std::shared_ptr<adomd::Cellset> cellset_;
  int column_dimension_count_ = 0;
  int column_position_count_ = 0;
  TDisplayGrid* grid_ = nullptr;
  uint8_t column_header_sizing_ = kAutoHeight;
  uint8_t row_header_sizing_ = kAutoHeight;
  int row_dimension_count_ = 0;
  int row_position_count_ = 0;
  std::vector<std::vector<std::string>> identities_;  // [grid column][grid row]
  TGridCell scratch_;
};
