// The main window's Calculate menu: every kind of calculated column over the columns
// selected in the grid, each item enabled by how many are selected.
#include <QMenuBar>

#include "app/main_window.h"
#include "display/calculation_commands.h"
#include "display/display_manager.h"
#include "display/windows/calculated_column_properties_form.h"
#include "forms/ui_dialog.h"

// Builds the Calculate menu from the table below, in menu order; each new action is written back
// into its header field and its rule is kept in calculate_rules_, so mmMain must exist first and
// UpdateCalculateMenu can only work after this has run.
void TfrmMain::CreateCalculateMenu() {
  mmiCalculate = mmMain->addMenu("C&alculate");
  mmiCalculate->setObjectName("mmiCalculate");
  // What an item does: a kind through the dialog, or a column made without it.
  using TCreate = std::function<void()>;
  // The kind is captured now, but the dialog only runs when the item is triggered.
  const auto with_dialog = [this](uint8_t kind) -> TCreate {
    return [this, kind] { AddCalculatedColumnOfKind(kind); };
  };
  // For columns made without the dialog; what the create function returns is discarded.
  const auto direct = [](bool (*create)(TDisplayManager&)) -> TCreate {
    return [create] { create(*gDisplayManager); };
  };
  // Each rule takes the number of selected data columns; with 2 selected, any, one_or_two, two and
  // several hold and one does not.
  const auto any = [](int s) { return s > 0; };
  const auto one_or_two = [](int s) { return s == 1 || s == 2; };
  const auto two = [](int s) { return s == 2; };
  const auto several = [](int s) { return s > 1; };
  const auto one = [](int s) { return s == 1; };
  struct Item {
    QAction** action;
    const char* name;
    const char* caption;
    std::function<bool(int)> enabled;
    bool shown;
    // Hidden items get an action and a rule like the others, so their fields are never left unset
    // by this loop.
    TCreate create;  // none for the items that have no column yet
  };
  // Percent and % of Column both add a ckPercent column and differ only in their rule (one or two
  // columns against exactly two); Accumulate and Rollup have no create, so triggering them does
  // nothing.
  const Item items[] = {
      {&mmiAdd, "mmiAdd", "Add", any, true, with_dialog(ckAdd)},
      {&mmiSubtract, "mmiSubtract", "Subtract", any, true, with_dialog(ckSubtract)},
      {&mmiMultiply, "mmiMultiply", "Multiply", any, true, with_dialog(ckMultiply)},
      {&mmiDivide, "mmiDivide", "Divide", one_or_two, true, with_dialog(ckDivide)},
      {&mmiStdDeviation, "mmiStdDeviation", "Std Deviation", several, false,
       with_dialog(ckStandardDeviation)},
      {&mmiVariance, "mmiVariance", "Variance", one_or_two, true, with_dialog(ckVariance)},
      {&mmiPercentVariance, "mmiPercentVariance", "% Variance", one_or_two, true,
       with_dialog(ckPercentVariance)},
      {&mmiPercent, "mmiPercent", "Percent", one_or_two, false, with_dialog(ckPercent)},
      {&mmiPercentOfColumn, "mmiPercentOfColumn", "% of Column", two, true, with_dialog(ckPercent)},
      {&mmiAverage, "mmiAverage", "Average", several, true, with_dialog(ckAverage)},
      {&mmiMinimum, "mmiMinimum", "Minimum", several, true, with_dialog(ckMinimum)},
      {&mmiMaximum, "mmiMaximum", "Maximum", several, true, with_dialog(ckMaximum)},
      {&mmiGrowth, "mmiGrowth", "Growth", two, true,
       [] { AddGrowthColumn(*gDisplayManager, false); }},
      {&mmiPercentGrowth, "mmiPercentGrowth", "% Growth", two, true,
       [] { AddGrowthColumn(*gDisplayManager, true); }},
      {&mmiRank, "mmiRank", "Rank", one, true, direct(&AddRankColumn)},
      {&mmiPercentDisplay, "mmiPercentDisplay", "% Display", one, true,
       direct(&AddPercentOfDisplayColumn)},
      {&mmiAccumulate, "mmiAccumulate", "Accumulate", any, false, nullptr},
      {&mmiRollup, "mmiRollup", "Rollup", [](int s) { return s == 0; }, false, nullptr},
  };
  for (const Item& item : items) {
    QAction* action = mmiCalculate->addAction(item.caption);
    action->setObjectName(item.name);
    action->setVisible(item.shown);
    // An empty std::function (the nullptr entries) gets no connection at all.
    if (item.create)
      connect(action, &QAction::triggered, this, [this, create = item.create] {
        create();
        // Refreshes the commands after the grid gained a column, since undo, copy and the other
        // states may now differ.
        UpdateCommandStates();
      });
    calculate_rules_.emplace_back(action, item.enabled);
    *item.action = action;
  }
  // The rules are applied each time the menu opens, so enabling follows the current selection
  // without tracking selection changes.
  connect(mmiCalculate, &QMenu::aboutToShow, this, &TfrmMain::UpdateCalculateMenu);
}

void TfrmMain::UpdateCalculateMenu() {
  // With no cube the count is 0, where only Rollup's rule holds, and Rollup is hidden.
  const int selected = IsCubeOpen() ? gDisplayManager->SelectedColumnCount() : 0;
  for (const auto& [action, enabled] : calculate_rules_) action->setEnabled(enabled(selected));
}

void TfrmMain::AddCalculatedColumnOfKind(uint8_t kind) {
  // The callback lets the user fill the builder; it returns false on anything but OK, and only
  // then are the dialog's choices left out of the builder.
  AddChosenColumn(*gDisplayManager, kind, [this](TCalculatedColumnBuilder& column) {
    TfrmCalculcatedColumnPropertiesSelection dialog(this);
    dialog.SetBuilder(column);
    dialog.ApplyTheme(&theme_);
    if (dialog.exec() != mrOk) return false;
    dialog.CopyChoicesTo(column);
    return true;
  });
}
