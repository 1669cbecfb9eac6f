/*
 * Each command first refuses while zero suppression is on, then checks the grid selection, shows
 * the reason and returns false when the check fails. Otherwise it builds a column from the
 * display's current column selections, and for some kinds its measures, and gives up ownership to
 * AddCalculatedColumn, whose answer it returns. Rank and percent of display take exactly one
 * column and record its result position; growth takes exactly two; other kinds leave label, number
 * and order to a callback.
 */
#include "display/calculation_commands.h"

#include <memory>

#include "config/user_interface.h"
#include "display/display_manager.h"

namespace {

constexpr const char* kTurnOffZeroSuppression =
    "Please turn off Zero Suppression to use Calculated Columns.";
constexpr const char* kSelectColumns = "Please select the column(s) you wish to create calculations for.";

void ShowError(const char* text) {
  // With no user interface the message is dropped, but callers still return false.
  if (gUserInterface) gUserInterface->ShowError(text);
}

// A rank or percent-of-display column over the one selected column.
std::unique_ptr<TCalculatedColumnBuilder> SingleColumnCalculation(TDisplayManager& display,
                                                                  uint8_t kind) {
  auto column = std::make_unique<TCalculatedColumnBuilder>();
  column->CalculationType = kind;
  column->CalculationValue = "0";
  column->ValueLocation = vlNone;
  column->ColumnSelections.CopyFrom(*display.ColumnSelections());
  const int selected = display.LastSelectedColumn();
  // For example, grid column 3 with one fixed column reads result column 2.
  column->MeasureIndex = selected - display.Grid()->FixedCols();
  return column;
}

// The name a single-column calculation gives its source: a calculated column's caption, the
// selection's display name, or its measure.
std::string SourceName(TDisplayManager& display) {
  const int selected = display.LastSelectedColumn();
  // A calculated column's name is its header text in grid row 0.
  if (display.IsCalculatedColumn(selected)) return display.Grid()->Text(selected, 0);
  const std::unique_ptr<TColumnSelectionList> selections = display.ColumnSelections();
  if (selections->Count() > 0 && !selections->Item(0).DisplayText.empty())
    return selections->Item(0).DisplayText;
  const std::vector<std::string> measures = display.SelectedMeasures();
  // Empty when there is neither a display text nor a measure.
  return measures.empty() ? std::string() : measures.front();
}

}  // namespace

bool AddRankColumn(TDisplayManager& display) {
  // The comma operator shows the message and then yields false.
  if (display.ZeroSuppression()) return ShowError(kTurnOffZeroSuppression), false;
  const int selected = display.SelectedColumnCount();
  if (selected == 0) return ShowError(kSelectColumns), false;
  if (selected >= 2) return ShowError("Rank is only available when one column is selected."), false;
  // The count can be 1 while no last selected column is recorded.
  if (display.LastSelectedColumn() == -1) return ShowError(kSelectColumns), false;
  auto column = SingleColumnCalculation(display, ckRank);
  column->Caption = "Rank " + SourceName(display);
  return display.AddCalculatedColumn(std::move(column));
}

bool AddPercentOfDisplayColumn(TDisplayManager& display) {
  if (display.ZeroSuppression()) return ShowError(kTurnOffZeroSuppression), false;
  const int selected = display.SelectedColumnCount();
  if (selected == 0)
    return ShowError("Please select the column you wish to create calculations for."), false;
  if (selected >= 2)
    return ShowError("Percent of Display is only available when one column is selected."), false;
  if (display.LastSelectedColumn() == -1) return ShowError(kSelectColumns), false;
  // A percent of display column is never made over a rank column.
  if (display.IsRankingColumnAt(display.LastSelectedColumn()))
    return ShowError("Cannot perform % Display on a Ranked column."), false;
  auto column = SingleColumnCalculation(display, ckPercentOfDisplay);
  column->Caption = SourceName(display) + " as %";
  return display.AddCalculatedColumn(std::move(column));
}

bool AddGrowthColumn(TDisplayManager& display, bool percent) {
  if (display.ZeroSuppression()) {
    // Unlike the other commands, this one gives an information message here rather than an error.
    if (gUserInterface) gUserInterface->ShowInformation(kTurnOffZeroSuppression);
    return false;
  }
  // Calculated columns are refused before the selected columns are counted.
  if (display.SelectedCalculatedColumnCount() >= 1)
    return ShowError("Calculations cannot be performed using other calculated columns."), false;
  const int selected = display.SelectedColumnCount();
  if (selected == 0) return ShowError(kSelectColumns), false;
  if (selected != 2)
    return ShowError(percent ? "Percent Growth is only available when two columns are selected."
                             : "Growth is only available when two columns are selected."),
           false;
  auto column = std::make_unique<TCalculatedColumnBuilder>();
  column->CalculationType = percent ? ckPercentGrowth : ckGrowth;
  column->ColumnSelections.CopyFrom(*display.ColumnSelections());
  column->CalculationValue = "0";
  column->ValueLocation = vlNone;
  column->GroupingType = gtSelection1First;
  column->Measures = display.SelectedMeasures();
  // A selection without a display text is named after the first measure, so both names can come
  // out alike. For example, "Growth(Sales, Cost)".
  auto name = [&](int i) {
    const std::string& text = column->ColumnSelections.Item(i).DisplayText;
    return text.empty() && !column->Measures.empty() ? column->Measures.front() : text;
  };
  column->Caption = std::string(percent ? "% Growth(" : "Growth(") + name(0) + ", " + name(1) + ")";
  return display.AddCalculatedColumn(std::move(column));
}

bool AddChosenColumn(TDisplayManager& display, uint8_t kind,
                     const std::function<bool(TCalculatedColumnBuilder&)>& choose) {
  if (display.ZeroSuppression()) return ShowError(kTurnOffZeroSuppression), false;
  if (display.SelectedCalculatedColumnCount() >= 1)
    return ShowError("Calculations cannot be performed using other calculated columns."), false;
  auto column = std::make_unique<TCalculatedColumnBuilder>();
  column->CalculationType = kind;
  column->ColumnSelections.CopyFrom(*display.ColumnSelections());
  column->Measures = display.SelectedMeasures();
  // Checked after copying; the new column is discarded.
  if (column->ColumnSelections.Count() == 0) return ShowError(kSelectColumns), false;
  // A false answer from the dialog discards the column without handing it over.
  if (!choose(*column)) return false;
  return display.AddCalculatedColumn(std::move(column));
}
