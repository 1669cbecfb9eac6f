#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adomd/cellset.h"
#include "display/calculated_column_host.h"
#include "display/calculation_kind.h"
#include "display/column_selection.h"

class TDisplayGrid;

// A calculated column: an extra grid column right of the query result that combines other
// columns. Most kinds are computed by the cube through a statement of their own over the
// query's rows, slicer and WITH definitions with one measure, [Measures].[calc]; rank and
// percent of display are computed from the numbers the grid shows.
class TCalculatedColumnBuilder {
 public:
  TCalculatedColumnBuilder();

  // The column's own result; never shared with a copy.
  std::shared_ptr<adomd::Cellset> Cellset;
  uint8_t CalculationType = 0;
  std::string CalculationValue;
  TValueLocation ValueLocation = vlNone;
  // The header text, and the column's identity in the list.
  std::string Caption;
  TColumnSelectionList ColumnSelections;
  std::string ConnectionString;
  // "[" + cube name + "]".
  std::string CubeName;
  TDisplayGrid* Grid = nullptr;
  // Identity of a grid cell (grid column, grid row).
  std::function<std::string(int, int)> CellLookup;
  TGroupingType GroupingType = gtSelection1First;
  // One measure unique name per selected column, in selection order.
  std::vector<std::string> Measures;
  // Kept for view files; when not empty it replaces the start of the statement.
  std::string MeasureCalculation;
  // Kept for view files only.
  std::string MeasureName;
  std::string RowSetMDX;
  // The result column (grid column - fixed columns) that rank and percent of display read.
  int MeasureIndex = 0;
  bool ZeroSuppression = false;
  std::string AdditionalWhereClause;
  std::string AdditionalWithClause;
  // The display manager that renders the column; not owned.
  TCalculatedColumnHost* Owner = nullptr;

  bool IsValid() const;
  // The column's statement; nothing when its selections and measures cannot form one (a
  // selected column without a measure of its own, selections of unequal member counts).
  std::optional<std::string> BuildStatement() const;
  // Runs the statement into Cellset. False when the cube could not run it: an invalid
  // floating-point operation silently, any other failure after a log entry.
  bool RunStatement(const std::string& statement);
  // Appends the column to the grid and fills it; false when the column failed and should
  // leave the list.
  bool Compute();

  int ValueCount() const;
  // The value of row position i as a number; 0 when empty or unreadable.
  double ValueAt(int position) const;
  // The number shown in grid column col at row position i (digits and the decimal
  // separator of the text only).
  double DisplayValueAt(int col, int position) const;

  // A deep copy with its own closed cell set and no cell lookup.
  std::unique_ptr<TCalculatedColumnBuilder> Copy() const;

 private:
  std::optional<std::string> KindDefinitions() const;
  bool InMeasureForm() const;
  int FirstDataRow() const;
  void CopyCellFormats(int first_data_row);
  void WriteResults(int first_data_row);
  bool ComputeRank();
  bool ComputePercentOfDisplay();
  int AppendGridColumn();
};
