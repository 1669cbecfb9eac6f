/*
 * Maintains the filter list and the member dialogs that edit filters. RefreshFilterList rebuilds
 * ipFilters from BuildFilterLines and sizes the panel to the line count. filter_lines_ is indexed
 * by list row, so handlers that map a point to a row through FilterLineAt rely on a refresh after
 * each filter change. Adding or editing resolves the name to its hierarchy, may confirm a large
 * hierarchy, runs the members dialog in filter mode and, on OK, replaces that hierarchy's filters.
 */
#include "navigator/main_left_menu.h"

#include <QToolTip>

#include "base/unique_name.h"
#include "config/user_interface.h"
#include "dialogs/large_hierarchy_warning.h"
#include "dialogs/select_members_dialog.h"
#include "display/display_manager.h"
#include "forms/ui_dialog.h"
#include "metadata/hierarchy_naming.h"
#include "metadata/schema_queries.h"

namespace {

// A hierarchy with 2501 or more members needs the user's confirmation before the dialog opens; one
// with 2500 or fewer opens directly.
constexpr int kLargeHierarchy = 2501;
constexpr const char* kFilterInstructions =
    "Please select the items you would like to filter your display by.";

}  // namespace

void TfrmMainLeftMenuWithFilter::RefreshFilterList() {
  ipFilters->clear();
  filter_lines_.clear();
  if (gDisplayManager && gDisplayManager->IsCubeOpen()) {
    // A failure while building the lines leaves the list empty rather than half filled.
    try {
      filter_lines_ = BuildFilterLines(*gDisplayManager);
    } catch (const std::exception&) {
      filter_lines_.clear();
    }
  }
  for (const TFilterLine& line : filter_lines_) {
    auto* item = new QListWidgetItem(QString::fromStdString(line.Caption));
    item->setSizeHint(QSize(0, kFilterItemHeight));
    ipFilters->addItem(item);
  }
  const int lines = static_cast<int>(filter_lines_.size());
  // Heights follow the line count: three lines of height h give the list 3h + 2 and the panel 3h
  // plus the header height plus 7. With no lines, the hint label replaces the list and the panel
  // takes kEmptyFiltersHeight.
  if (lines > 0) {
    ipFilters->setFixedHeight(lines * kFilterItemHeight + 2);
    panFilters->setFixedHeight(lines * kFilterItemHeight + lblFiltersHeader->height() + 7);
    ipFilters->show();
    lblFilterDragItemsHere->hide();
  } else {
    ipFilters->hide();
    panFilters->setFixedHeight(kEmptyFiltersHeight);
    lblFilterDragItemsHere->show();
  }
  ipFilters->viewport()->update();
}

// Returns the list row under a viewport point, or -1 over empty space.
int TfrmMainLeftMenuWithFilter::FilterLineAt(const QPoint& viewport_point) const {
  const QListWidgetItem* item = ipFilters->itemAt(viewport_point);
  return item ? ipFilters->row(item) : -1;
}

// The hierarchy is found through the dimension named in its unique name. The initial selection is
// set only when that lookup returns a hierarchy.
bool TfrmMainLeftMenuWithFilter::PrepareFilterDialog(TfrmSelectMembersForDisplayV3& dialog,
                                                     const std::string& hierarchy) {
  const auto dimension =
      gDisplayManager->FindDimensionByName(DimensionNameOf(hierarchy));
  dialog.SetHierarchy(FindHierarchy(dimension, hierarchy));
  if (dialog.Hierarchy())
    dialog.SetInitialSelection(
        gDisplayManager->SelectedMembersOf(dialog.Hierarchy()->UniqueName()));
  dialog.ApplyTheme(Theme());
  dialog.SetFilterMode(true);
  dialog.setWindowTitle("Select Filters");
  dialog.lblMembers->setText("");
  dialog.lblInstructions->setText(kFilterInstructions);
  return true;
}

void TfrmMainLeftMenuWithFilter::ipFiltersDragDrop(const TDimensionObject& payload) {
  FilterFlow(&payload);
}

// With a payload, the dialog opens unless the user declines the large-hierarchy warning, and the
// list and display refresh whether or not OK was pressed. With no payload, or a declined warning,
// only the refresh runs.
void TfrmMainLeftMenuWithFilter::FilterFlow(const TDimensionObject* payload) {
  if (!gDisplayManager)
    return;
  TfrmSelectMembersForDisplayV3 dialog(this);
  if (payload) {
    const std::string name = payload->UniqueName;
    const std::string hierarchy =
        gDisplayManager->HierarchyOf(DimensionPartOf(name), name);
    if (gDisplayManager->HierarchyCardinality(hierarchy) < kLargeHierarchy ||
        ConfirmLargeHierarchy(Theme())) {
      {
        TBusyCursor busy;
        PrepareFilterDialog(dialog, hierarchy);
      }
      if (dialog.exec() == mrOk)
        Action([&] { ApplyFilterSelection(hierarchy, dialog); });
      RefreshFilterList();
      Action([] { gDisplayManager->RefreshDisplay(); });
      RefreshFilterList();
      return;
    }
  }
  RefreshFilterList();
  Action([] { gDisplayManager->RefreshDisplay(); });
}

// Saves one undo state. Existing filter entries are walked from last to first, and those of the
// same hierarchy are removed; one that throws is kept. The hierarchy then leaves the axes and each
// selected member is added as a filter, so the selection replaces the old filter.
void TfrmMainLeftMenuWithFilter::ApplyFilterSelection(const std::string& hierarchy,
                                                      TfrmSelectMembersForDisplayV3& dialog) {
  TBusyCursor busy;
  gDisplayManager->SaveUndoState();
  const std::vector<std::string> entries = gDisplayManager->FilterEntries();
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    try {
      if (gDisplayManager->HierarchyOf(DimensionPartOf(*entry), *entry) ==
          hierarchy)
        gDisplayManager->RemoveFilter(*entry, cmStep);
    } catch (const std::exception&) {
      // An entry that cannot be removed stays; the new selection is still applied.
    }
  }
  if (dialog.Hierarchy())
    gDisplayManager->RemoveFromAxes(dialog.Hierarchy()->UniqueName(), cmStep, tpReset);
  for (const std::string& member : dialog.GetSelection())
    gDisplayManager->AddFilterMember(member, cmStep);
}

// Filters on the whole dimension using the object of the first top-level item of the panel whose
// menu was opened.
void TfrmMainLeftMenuWithFilter::pmiAddFilterClick() {
  TDimensionPanel* panel = CurrentPanel();
  if (!panel || !gDisplayManager)
    return;
  QTreeWidgetItem* item = panel->LevelsItemsTree->topLevelItem(0);
  TDimensionObject* object = TDimensionPanel::ObjectOf(item);
  if (!object)
    return;
  TBusyCursor busy;
  FilterFlow(object);
}

void TfrmMainLeftMenuWithFilter::ipFiltersDblClick(const QPoint& viewport_point) {
  if (!gDisplayManager)
    return;
  const int line = FilterLineAt(viewport_point);
  if (line < 0) {
    if (gUserInterface)
      gUserInterface->ShowError("Please select a filter to select members for.");
    return;
  }
  // The row came from FilterLineAt on the current list, so it indexes filter_lines_ as long as the
  // list was refreshed with it.
  const std::string name = filter_lines_[static_cast<size_t>(line)].Object.UniqueName;
  const std::string hierarchy =
      gDisplayManager->HierarchyOf(DimensionPartOf(name), name);
  if (gDisplayManager->HierarchyCardinality(hierarchy) >= kLargeHierarchy &&
      !ConfirmLargeHierarchy(Theme()))
    return;
  TfrmSelectMembersForDisplayV3 dialog(this);
  {
    TBusyCursor busy;
    PrepareFilterDialog(dialog, hierarchy);
  }
  if (dialog.exec() != mrOk)
    return;
  Action([&] {
    ApplyFilterSelection(hierarchy, dialog);
    RefreshFilterList();
    gDisplayManager->RefreshDisplay();
  });
}

void TfrmMainLeftMenuWithFilter::pmiRemoveFiilterClick() {
  // The row comes from the point where the filter menu was opened, stored by the context-menu
  // handler in BuildLayout.
  const int line = FilterLineAt(ipFilters->viewport()->mapFromGlobal(popup_point_));
  if (line < 0 || !gDisplayManager)
    return;
  TBusyCursor busy;
  const std::string name = filter_lines_[static_cast<size_t>(line)].Object.UniqueName;
  const std::string hierarchy =
      gDisplayManager->HierarchyOf(DimensionPartOf(name), name);
  Action([&] {
    // When no hierarchy is found for the name, the quoted name itself is passed for removal.
    gDisplayManager->RemoveFilter(hierarchy.empty() ? base::QuoteName(name) : hierarchy, cmUserAction);
  });
  RefreshFilterList();
}

// Clears the tooltip away from any line. A hint is shown only when its text differs from the
// current tooltip, so moving within one line does not show it again. An exception while building
// the hint leaves the old tooltip in place.
void TfrmMainLeftMenuWithFilter::ShowFilterHint(const QPoint& viewport_point,
                                                const QPoint& global_point) {
  const int line = FilterLineAt(viewport_point);
  if (line < 0 || !gDisplayManager) {
    ipFilters->setToolTip("");
    return;
  }
  try {
    std::string text = FilterLineHint(*gDisplayManager, filter_lines_[static_cast<size_t>(line)]);
    // Each "\n\r" pair becomes "\n" before trimming.
    QString hint = QString::fromStdString(text).replace("\n\r", "\n").trimmed();
    if (hint != ipFilters->toolTip()) {
      ipFilters->setToolTip(hint);
      QToolTip::showText(global_point, hint, ipFilters);
    }
  } catch (const std::exception&) {
  }
}
