/*
 * Appends one calculated column to a display grid. Compute picks the path: rank and
 * percent-of-display work from the values the owner already holds for the measure column
 * (ColumnValues), while the other types build a statement, run it into Cellset and write its
 * formatted values. Each path appends a column, puts Caption in row 0 and copies the neighbouring
 * cells' formats. Afterwards every column is autosized and padded. Copy duplicates the settings
 * and shares the Grid and Owner pointers.
 */
#include "display/calculated_column_builder.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "base/text.h"
#include "config/log_file.h"
#include "display/cell_identity.h"
#include "display/display_grid.h"

namespace {

constexpr int kColumnPadding = 10;

// Lowercasing and turning hyphens into spaces let "Invalid Floating-Point Operation" and similar
// spellings match; such errors are not logged.
bool IsFloatingPointFault(std::string message) {
  message = base::LowerCase(message);
  std::replace(message.begin(), message.end(), '-', ' ');
  return message.find("invalid floating point operation") != std::string::npos;
}

// Uses the C locale's decimal point, falling back to '.' when it is unavailable or empty.
char DecimalSeparator() {
  const std::lconv* conventions = std::localeconv();
  return conventions && conventions->decimal_point && *conventions->decimal_point
             ? *conventions->decimal_point
             : '.';
}

}  // namespace

TCalculatedColumnBuilder::TCalculatedColumnBuilder()
    : Cellset(std::make_shared<adomd::Cellset>()) {}

// Valid only with a nonzero calculation type and at least one column selection.
bool TCalculatedColumnBuilder::IsValid() const {
  return CalculationType != 0 && ColumnSelections.Count() > 0;
}

bool TCalculatedColumnBuilder::RunStatement(const std::string& statement) {
  try {
    // An open cellset is closed first, so the same object is reused across refreshes.
    if (Cellset->State() == adomd::Cellset::kStateOpen) Cellset->Close();
    if (!Owner || !Owner->ActiveConnection()) return false;
    Cellset->Open(statement, Owner->ActiveConnection());
    return true;
  } catch (const std::exception& error) {
    if (!IsFloatingPointFault(error.what()) && gLogFile)
      gLogFile->WriteLine(
          std::string("Error building requested calculated column data display with error:") +
          error.what() + "\r\r" + "Current MDX was: " + "\r\r" + statement);
    // A statement the cube cannot run yields no values; the column leaves the list rather
    // than standing empty and stopping the columns after it at every refresh.
    return false;
  }
}

// Without a grid, nothing is built or resized. Columns are resized and padded even when the
// calculation fails.
bool TCalculatedColumnBuilder::Compute() {
  if (!Grid) return false;
  bool result = false;
  if (CalculationType == ckRank) {
    result = ComputeRank();
  } else if (CalculationType == ckPercentOfDisplay) {
    result = ComputePercentOfDisplay();
  } else {
    const std::optional<std::string> statement = BuildStatement();
    if (statement && RunStatement(*statement)) {
      const int first_data_row = FirstDataRow();
      const int col = AppendGridColumn();
      Grid->SetText(col, 0, Caption);
      WriteResults(first_data_row);
      result = true;
    }
  }
  for (int col = 0; col < Grid->ColCount(); ++col) {
    Grid->AutoSizeCol(col);
    Grid->SetColWidth(col, Grid->ColWidth(col) + kColumnPadding);
  }
  return result;
}

// Returns the index of the new last column.
int TCalculatedColumnBuilder::AppendGridColumn() {
  Grid->SetColCount(Grid->ColCount() + 1);
  return Grid->ColCount() - 1;
}

// Scans the first non-fixed column from row 1 for the first cell CellLookup reports as data; with
// no lookup or no data cell, row 2 is assumed.
int TCalculatedColumnBuilder::FirstDataRow() const {
  const int first_col = Grid->FixedCols();
  for (int row = 1; row < Grid->RowCount(); ++row)
    if (CellLookup && IsDataCell(CellLookup(first_col, row))) return row;
  return 2;
}

// Header rows copy their format from the first non-fixed column, and data rows copy from the
// column to the left. For example, with first_data_row 2 and five columns, rows 0–1 copy column
// FixedCols and rows 2 and on copy column 3.
void TCalculatedColumnBuilder::CopyCellFormats(int first_data_row) {
  const int col = Grid->ColCount() - 1;
  for (int row = 0; row < Grid->RowCount(); ++row) {
    const int source_col = row < first_data_row ? Grid->FixedCols() : col - 1;
    const TGridCell source = Grid->Cell(source_col, row);
    if (TGridCell* cell = Grid->MutableCell(col, row)) {
      cell->Alignment = source.Alignment;
      cell->Color = source.Color;
      cell->FontName = source.FontName;
      cell->FontColor = source.FontColor;
      cell->FontSize = source.FontSize;
      cell->FontBold = source.FontBold;
    }
  }
}

void TCalculatedColumnBuilder::WriteResults(int first_data_row) {
  CopyCellFormats(first_data_row);
  const int col = Grid->ColCount() - 1;
  // With two or more axes, one value per position on axis 1 is written; otherwise a single value
  // is.
  const int count = Cellset->GetAxes()->Count() >= 2 ? ValueCount() : 1;
  for (int i = 0; i < count; ++i) {
    std::string text;
    try {
      text = Cellset->Item({0, i}).FormattedValue();
      // An empty formatted value is shown as "0"; a cell that throws shows the error text.
      if (text.empty()) text = "0";
    } catch (const std::exception&) {
      text = "Error - divide by zero";
    }
    Grid->SetText(col, first_data_row + i, text);
  }
}

int TCalculatedColumnBuilder::ValueCount() const {
  return Cellset->GetAxes()->Item(1)->GetPositions()->Count();
}

// Blank values and cells that throw both count as 0.
double TCalculatedColumnBuilder::ValueAt(int position) const {
  try {
    const adomd::Variant value = Cellset->Item({0, position}).Value();
    return value.IsBlank() ? 0 : value.ToDouble();
  } catch (const std::exception&) {
    return 0;
  }
}

// Keeps only digits and the locale's separator, so "1,234.5" with '.' becomes "1234.5", which is
// 1234.5; strtod reads the same locale separator. Text with no digits gives 0.
double TCalculatedColumnBuilder::DisplayValueAt(int col, int position) const {
  const char separator = DecimalSeparator();
  std::string number;
  for (const char c : Grid->Text(col, Grid->FixedRows() + position))
    if (std::isdigit(static_cast<unsigned char>(c)) || c == separator) number += c;
  if (number.empty()) return 0;
  return std::strtod(number.c_str(), nullptr);
}

// Blank row-header cells are first filled with the header above. For example, a column holding
// "A", "", "B", "" becomes "A", "A", "B", "B", so each row keeps its label after moving. A bubble
// sort then orders rows by descending value, swapping grid rows and cell identities in step with
// the numbers. For example, [3, 7, 5] becomes [7, 5, 3] with ranks 1, 2, 3.
bool TCalculatedColumnBuilder::ComputeRank() {
  try {
    std::vector<double> numbers = Owner->ColumnValues(MeasureIndex);
    TDisplayGrid& grid = *Grid;
    const int first_data_row = FirstDataRow();
    // Every data row carries its full row header before rows move.
    for (int col = 0; col < grid.FixedCols(); ++col) {
      std::string current = grid.Text(col, first_data_row);
      for (int row = first_data_row; row < grid.RowCount(); ++row) {
        const std::string& text = grid.Text(col, row);
        if (text == current) continue;
        if (text.empty())
          grid.SetText(col, row, current);
        else
          current = text;
      }
    }
    const int fixed_rows = grid.FixedRows();
    const int fixed_cols = grid.FixedCols();
    // Sorts no more rows than there are both values and data rows.
    const int rows = std::min(static_cast<int>(numbers.size()), grid.RowCount() - fixed_rows);
    bool swapped = true;
    while (swapped) {
      swapped = false;
      for (int i = 0; i + 1 < rows; ++i) {
        if (!(numbers[static_cast<size_t>(i)] < numbers[static_cast<size_t>(i) + 1])) continue;
        const int upper = fixed_rows + i;
        grid.SwapRows(upper, upper + 1);
        try {
          for (int col = 0; col < grid.ColCount(); ++col) {
            const std::string identity = Owner->CellIdentity(col, upper);
            Owner->SetCellIdentity(col, upper, Owner->CellIdentity(col, upper + 1));
            Owner->SetCellIdentity(col, upper + 1, identity);
          }
        } catch (const std::exception&) {
        }
        std::swap(numbers[static_cast<size_t>(i)], numbers[static_cast<size_t>(i) + 1]);
        swapped = true;
      }
    }
    // The fixed counts are set back after the swaps.
    grid.SetFixedRows(fixed_rows);
    grid.SetFixedCols(fixed_cols);
    const int col = AppendGridColumn();
    grid.SetText(col, 0, Caption);
    for (int row = fixed_rows; row < grid.RowCount(); ++row)
      grid.SetText(col, row, std::to_string(row - fixed_rows + 1));
    CopyCellFormats(first_data_row);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Each value is divided by the column total and shown with two decimals. For example, [1, 3] gives
// "25.00%" and "75.00%". With a zero total every row shows "0.00%" and false is returned, though
// the column stays.
bool TCalculatedColumnBuilder::ComputePercentOfDisplay() {
  try {
    const std::vector<double> numbers = Owner->ColumnValues(MeasureIndex);
    double total = 0;
    for (const double number : numbers) total += number;
    const int first_data_row = FirstDataRow();
    const int col = AppendGridColumn();
    Grid->SetText(col, 0, Caption);
    CopyCellFormats(first_data_row);
    bool result = true;
    for (size_t i = 0; i < numbers.size(); ++i) {
      std::string text = "0.00%";
      if (total != 0) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.2f", numbers[i] / total * 100);
        text = std::string(buffer) + "%";
      } else {
        result = false;
      }
      Grid->SetText(col, Grid->FixedRows() + static_cast<int>(i), text);
    }
    return result;
  } catch (const std::exception&) {
    return false;
  }
}

// The copy gets its own fresh Cellset from the constructor; Grid and Owner are shared pointers,
// and ColumnSelections is filled through CopyFrom.
std::unique_ptr<TCalculatedColumnBuilder> TCalculatedColumnBuilder::Copy() const {
  auto copy = std::make_unique<TCalculatedColumnBuilder>();
  copy->Caption = Caption;
  copy->CalculationType = CalculationType;
  copy->ColumnSelections.CopyFrom(ColumnSelections);
  copy->ConnectionString = ConnectionString;
  copy->CalculationValue = CalculationValue;
  copy->ValueLocation = ValueLocation;
  copy->CubeName = CubeName;
  copy->Grid = Grid;
  copy->AdditionalWhereClause = AdditionalWhereClause;
  copy->AdditionalWithClause = AdditionalWithClause;
  copy->GroupingType = GroupingType;
  copy->MeasureCalculation = MeasureCalculation;
  copy->Measures = Measures;
  copy->MeasureName = MeasureName;
  copy->RowSetMDX = RowSetMDX;
  copy->ZeroSuppression = ZeroSuppression;
  copy->MeasureIndex = MeasureIndex;
  copy->Owner = Owner;
  return copy;
}
