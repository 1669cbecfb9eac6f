// The display manager's grid column services: calculated columns and the selected columns.
#include <algorithm>

#include "config/user_interface.h"
#include "display/display_manager.h"

namespace {

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

constexpr const char* kMeasurePrefix = "[Measures].";

}  // namespace

// Returns false for a null or invalid column without recording undo. Otherwise it remembers the
// selected non-fixed grid columns, records an undo state, and gives the column the cube,
// connection, grid and zero suppression. It then places the column with at most one rank column
// kept last, refreshes, and reselects the remembered columns, since the refresh lays the grid out
// again.
bool TDisplayManager::AddCalculatedColumn(std::unique_ptr<TCalculatedColumnBuilder> column) {
  if (!column || !column->IsValid()) return false;
  std::vector<int> selected;
  if (TDisplayGrid* grid = Grid())
    for (const int col : grid->SelectedCols())
      if (col >= grid->FixedCols()) selected.push_back(col);
  SaveUndoState();
  column->CubeName = query_builder_->CubeName;
  column->ConnectionString = query_builder_->ConnectionString;
  column->Grid = Grid();
  column->ZeroSuppression = zero_suppression_;
  column->Owner = this;

  // Stays true unless a second rank column is refused; without a user interface the question
  // cannot be asked, so the old rank column stays and the new one is dropped.
  bool placed = true;
  TCalculatedColumns& columns = *calculated_columns_;
  if (!columns.HasRank()) {
    columns.Add(std::move(column));
  } else if (column->CalculationType == ckRank) {
    placed = gUserInterface &&
             gUserInterface->ConfirmYesNo(
                 "You currently have a Ranking column on your display.  You can only have one "
                 "Ranking column. Would you like to remove the current Ranking column so that the "
                 "new one can be added?");
    if (placed) {
      columns.RemoveRanks();
      columns.Add(std::move(column));
    }
  } else {
    // The rank column stays last.
    columns.Insert(columns.Count() - 1, std::move(column));
  }
  if (placed) {
    // The builder's undo states must carry the new column list before the refresh renders it.
    SyncBuilderState();
    Raise(OnMeasureChoicesChanged);
    Raise(OnMeasureChoicesChanged);
    RefreshDisplay();
  }
  // Reselects whether or not the column was placed.
  if (TDisplayGrid* grid = Grid())
    for (const int col : selected) grid->SetColSelected(col, true);
  return true;
}

void TDisplayManager::RemoveAllCalculatedColumns() {
  SaveUndoState();
  calculated_columns_->Clear();
  Raise(OnMeasureChoicesChanged);
  RefreshDisplay();
}

// Each column computes its own query from the current query's WITH clause, slicer and rows text,
// all inside one grid update. An exception stops the loop and leaves the remaining columns
// uncomputed, but EndUpdate still runs.
void TDisplayManager::RenderCalculatedColumns() {
  TDisplayGrid* grid = Grid();
  if (!grid) return;
  grid->BeginUpdate();
  try {
    const std::string with_clause = query_builder_->GetWithClause();
    const std::string slicer = query_builder_->GetSlicerText();
    const std::string rows = query_builder_->GetRowsText();
    TCalculatedColumns& columns = *calculated_columns_;
    for (int i = 0; i < columns.Count();) {
      TCalculatedColumnBuilder& column = columns.Item(i);
      column.Grid = grid;
      column.AdditionalWithClause = with_clause;
      column.AdditionalWhereClause = slicer;
      column.RowSetMDX = rows;
      column.ZeroSuppression = zero_suppression_;
      column.Owner = this;
      column.CellLookup = [this](int col, int row) { return CellIdentity(col, row); };
      // A failing column leaves the list; the one moving into its place is computed next.
      if (column.Compute())
        ++i;
      else
        columns.Delete(i);
    }
  } catch (const std::exception&) {
  }
  grid->EndUpdate();
}

// Creates one selection per selected non-fixed column; the first gets group 0 and every later one
// group 1. Header row 0 is skipped. Measure captions go to the front and member captions are
// appended in row order, so member "East" on row 1 and measure "Sales" on row 2 give the parts
// "Sales", "East".
std::unique_ptr<TColumnSelectionList> TDisplayManager::ColumnSelections() {
  auto selections = std::make_unique<TColumnSelectionList>();
  TDisplayGrid* grid = Grid();
  if (!grid) return selections;
  for (const int col : grid->SelectedCols()) {
    if (col < grid->FixedCols()) continue;
    TColumnSelection& selection = selections->Add();
    selection.GroupIndex = selections->Count() == 1 ? 0 : 1;
    for (int row = 1; row < grid->RowCount(); ++row) {
      const std::string identity = CellIdentity(col, row);
      if (StartsWith(identity, kMeasurePrefix)) {
        selection.CaptionParts.insert(selection.CaptionParts.begin(), HeaderTextAt(col, row));
      } else if (IsMemberCell(identity)) {
        selection.Members.push_back(identity);
        selection.CaptionParts.push_back(HeaderTextAt(col, row));
      }
    }
  }
  // Display texts are filled in only once the list is complete.
  for (int i = 0; i < selections->Count(); ++i)
    selections->Item(i).DisplayText = selections->DisplayName(i);
  return selections;
}

// Walks left from col, fixed columns included, to the first non-blank cell. With col 5 blank and
// col 4 "East", it returns "East". It is empty when the whole row up to col is blank.
std::string TDisplayManager::HeaderTextAt(int col, int row) const {
  const TDisplayGrid* grid = Grid();
  if (!grid) return {};
  for (int c = col; c >= 0; --c)
    if (!grid->Text(c, row).empty()) return grid->Text(c, row);
  return {};
}

// Adds one entry per measure header cell, so a column with two measure rows adds two.
std::vector<std::string> TDisplayManager::SelectedMeasures() const {
  std::vector<std::string> measures;
  const TDisplayGrid* grid = Grid();
  if (!grid) return measures;
  for (const int col : grid->SelectedCols()) {
    if (col < grid->FixedCols()) continue;
    for (int row = 1; row < grid->RowCount(); ++row) {
      const std::string identity = CellIdentity(col, row);
      if (StartsWith(identity, kMeasurePrefix)) measures.push_back(identity);
    }
  }
  return measures;
}

// Takes the last entry of the grid's selected columns; if that entry is a fixed column, the result
// is -1.
int TDisplayManager::LastSelectedColumn() const {
  const TDisplayGrid* grid = Grid();
  if (!grid || grid->SelectedCols().empty()) return -1;
  const int last = *grid->SelectedCols().rbegin();
  return last >= grid->FixedCols() ? last : -1;
}

// A calculated column is recognised by having no identity in header row 0.
int TDisplayManager::SelectedCalculatedColumnCount() const {
  const TDisplayGrid* grid = Grid();
  if (!grid) return 0;
  return static_cast<int>(std::count_if(
      grid->SelectedCols().begin(), grid->SelectedCols().end(), [this, grid](int col) {
        return col >= grid->FixedCols() && CellIdentity(col, 0) == kNoCellIdentity;
      }));
}

int TDisplayManager::SelectedColumnCount() const {
  const TDisplayGrid* grid = Grid();
  if (!grid) return 0;
  return static_cast<int>(std::count_if(grid->SelectedCols().begin(), grid->SelectedCols().end(),
                                        [grid](int col) { return col >= grid->FixedCols(); }));
}

// Calculated columns fill the grid's last columns: with ColCount 10 and two calculated columns,
// columns 8 and 9 qualify.
bool TDisplayManager::IsCalculatedColumn(int grid_col) const {
  const TDisplayGrid* grid = Grid();
  return grid && calculated_columns_->Count() > 0 &&
         grid_col >= grid->ColCount() - calculated_columns_->Count();
}

// Only the grid's last column can hold the rank column, and only when the list has one.
bool TDisplayManager::IsRankingColumnAt(int grid_col) const {
  const TDisplayGrid* grid = Grid();
  return grid && IsCalculatedColumn(grid_col) && grid_col == grid->ColCount() - 1 &&
         calculated_columns_->HasRank();
}

// Indices below the result's column count read the renderer's cells one row position at a time.
// Higher indices map to calculated columns: with 4 result columns, index 5 is calculated column 1.
// Percent-of-display columns return their displayed values, one per non-fixed grid row. Other
// columns return their computed values, and a failure part-way returns the values read so far.
std::vector<double> TDisplayManager::ColumnValues(int column_index) const {
  std::vector<double> values;
  const TMDXDisplayManager& renderer = *grid_renderer_;
  const int result_columns = renderer.ColumnPositionCount();
  if (column_index >= 0 && column_index < result_columns) {
    for (int q = 0; q < renderer.RowPositionCount(); ++q)
      values.push_back(renderer.CellValue(column_index, q));
    return values;
  }
  const int index = column_index - result_columns;
  if (column_index <= 0 || index >= calculated_columns_->Count()) return values;
  const TCalculatedColumnBuilder& column = calculated_columns_->Item(index);
  if (column.CalculationType == ckPercentOfDisplay) {
    const TDisplayGrid* grid = Grid();
    for (int i = 0; grid && grid->FixedRows() + i < grid->RowCount(); ++i)
      values.push_back(column.DisplayValueAt(result_column_count_ + index, i));
    return values;
  }
  try {
    for (int i = 0; i < column.ValueCount(); ++i) values.push_back(column.ValueAt(i));
  } catch (const std::exception&) {
  }
  return values;
}

void TDisplayManager::SetCellIdentity(int col, int row, const std::string& identity) {
  grid_renderer_->SetCellIdentity(col, row, identity);
}

// Clears both the column selection and the selected block.
void TDisplayManager::ClearColumnSelections() {
  if (TDisplayGrid* grid = Grid()) {
    grid->ClearColSelect();
    grid->SetSelectedBlock(std::nullopt);
  }
}
