/*
 * Builds and drives the dimension part of the navigator. When a cube is set,
 * RebuildDimensionPanels creates one TDimensionPanel for each dimension except [Measures], whose
 * members go to FillMeasures instead. Each panel carries its index as a tag. Context menus store
 * that index and the click point through SetPopupPoint, and the Rows, Columns and Filters handlers
 * read them back through CurrentPanel. Member and time-period selection run modal dialogs and
 * change the grid through Action and gDisplayManager only when exec returns mrOk.
 */
#include "navigator/main_left_menu.h"

#include <QApplication>
#include <QScrollBar>
#include <QVBoxLayout>

#include "config/ravenel_config.h"
#include "config/user_interface.h"
#include "dialogs/high_volume_warning.h"
#include "dialogs/select_members_dialog.h"
#include "display/display_manager.h"
#include "forms/ui_dialog.h"
#include "metadata/hierarchy_naming.h"
#include "metadata/schema_queries.h"
#include "navigator/select_time_period_form.h"

namespace {

constexpr const char* kMembersInstructions =
    "Select the items you wish to have displayed on the grid.";

}  // namespace

void TfrmMainLeftMenuWithFilter::SetCube(std::shared_ptr<adomd::CubeDef> cube) {
  // A null cube, or the cube already shown, returns at once, so the panels are not rebuilt for the
  // same cube.
  if (!cube || cube == cube_)
    return;
  cube_ = std::move(cube);
  // Reset before the rebuild, which reaches FillMeasures through AddDimension.
  measures_filled_ = false;
  RebuildDimensionPanels();
  // The callback is set again after each new cube, so later changes to the measure choices refresh
  // the check marks here.
  if (gDisplayManager)
    gDisplayManager->OnMeasureChoicesChanged = [this](void*) { RefreshMeasureChecks(); };
}

// Stores the option in the global config, which AddDimension copies into each panel's level-tree
// options, then rebuilds; the busy cursor lasts until the rebuild returns.
void TfrmMainLeftMenuWithFilter::SetIgnoreAdditionalHierarchies(bool value) {
  if (gConfig)
    gConfig->IgnoreAdditionalHierarchies = value;
  TBusyCursor busy;
  RebuildDimensionPanels();
}

// Toggles the config flag instead of reading the check box state, then rebuilds the same way as
// SetIgnoreAdditionalHierarchies.
void TfrmMainLeftMenuWithFilter::chkShowAttributesClick() {
  if (gConfig)
    gConfig->IgnoreAdditionalHierarchies = !gConfig->IgnoreAdditionalHierarchies;
  TBusyCursor busy;
  RebuildDimensionPanels();
}

// Resets the remembered position as well as the bar, then processes pending events before
// repainting the viewport.
void TfrmMainLeftMenuWithFilter::ScrollToTop() {
  saved_scroll_position_ = 0;
  sbLeftMenu->verticalScrollBar()->setValue(0);
  QApplication::processEvents();
  sbLeftMenu->viewport()->update();
}

// Without a cube this does nothing. A pending drag is dropped, so a press begun on the old trees
// cannot turn into a drag after the rebuild.
void TfrmMainLeftMenuWithFilter::RebuildDimensionPanels() {
  if (!cube_)
    return;
  pending_drag_.reset();
  panels_.clear();
  // The panels are Qt children of the old container, so deleting it deletes them too; panels_ is
  // cleared first so it holds no pointers to them.
  delete panDimensions;
  panDimensions = new QWidget(panDimensionContainer);
  panDimensions->setObjectName("panDimensions");
  auto* stack = new QVBoxLayout(panDimensions);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);
  panDimensionContainer->layout()->addWidget(panDimensions);
  // Marks the layout as in progress so scroll-bar changes caused by the rebuild do not overwrite
  // saved_scroll_position_ (see the valueChanged handler in BuildLayout). The container stays
  // hidden while panels are added.
  layout_in_progress_ = true;
  panDimensions->hide();
  // An exception while reading the cube's dimensions is shown to the user, and the panels added so
  // far are kept.
  try {
    const auto dimensions = cube_->GetDimensions();
    for (int i = 0; i < dimensions->Count(); ++i)
      AddDimension(dimensions->Item(i));
  } catch (const std::exception& error) {
    if (gUserInterface)
      gUserInterface->ShowError(error.what());
  }
  // Every new panel is sized and then collapsed, so the navigator opens with all dimensions
  // closed.
  for (TDimensionPanel* panel : panels_) {
    panel->UpdateHeight();
    panel->Collapse();
  }
  panDimensions->show();
  layout_in_progress_ = false;
  // If the display manager wants measures collapsed but the measures panel is visible,
  // ToggleMeasures brings the two back in step.
  if (gDisplayManager && !gDisplayManager->MeasuresPanelExpanded && !panMeasures->isHidden())
    ToggleMeasures();
  if (Theme())
    for (TDimensionPanel* panel : panels_)
      panel->ApplyPanelTheme(*Theme());
  // Runs last, so the container height is the sum of the final, collapsed panel heights.
  RelayoutPanels();
}

// The [Measures] dimension gets no panel: for each of its hierarchies, the members of level 0 go
// to FillMeasures. Every other dimension gets a panel tagged with panels_.size(), taken before
// push_back, so tag n names panels_[n] until the next rebuild.
void TfrmMainLeftMenuWithFilter::AddDimension(const std::shared_ptr<adomd::Dimension>& dimension) {
  if (dimension->UniqueName() == "[Measures]") {
    const auto hierarchies = dimension->GetHierarchies();
    for (int i = 0; i < hierarchies->Count(); ++i)
      FillMeasures(hierarchies->Item(i)->GetLevels()->Item(0)->GetMembers());
    return;
  }
  auto* panel = new TDimensionPanel(panDimensions);
  panel->DimensionName = dimension->UniqueName();
  panel->setObjectName(QString::fromStdString("panDimension" + dimension->Name()));
  panel->DimensionNameCaption->setText(QString::fromStdString(" " + dimension->Name()));
  panel->SetTag(static_cast<int>(panels_.size()));
  QTreeWidget* tree = panel->LevelsItemsTree;
  tree->setContextMenuPolicy(Qt::CustomContextMenu);
  tree->viewport()->installEventFilter(this);
  tree->installEventFilter(this);
  panel->DimensionNameCaption->installEventFilter(this);
  panel->DimensionNameCaption->setContextMenuPolicy(Qt::CustomContextMenu);
  // Right click on the tree opens the dimension menu only over an item that carries a dimension
  // object, and hides the Filters entry there. The caption's menu below shows it.
  connect(tree, &QWidget::customContextMenuRequested, this,
          [this, panel, tree](const QPoint& point) {
            if (!TDimensionPanel::ObjectOf(tree->itemAt(point)))
              return;
            // Stores the panel index and global point that AddToRowsOrColumns and
            // pmiAddFilterClick read later.
            SetPopupPoint(panel->Tag(), tree->viewport()->mapToGlobal(point));
            pmiAddFilter->setVisible(false);
            pmDimensions->popup(popup_point_);
          });
  connect(panel->DimensionNameCaption, &QWidget::customContextMenuRequested, this,
          [this, panel](const QPoint& point) {
            SetPopupPoint(panel->Tag(), panel->DimensionNameCaption->mapToGlobal(point));
            pmiAddFilter->setVisible(true);
            pmDimensions->popup(popup_point_);
          });
  connect(panel, &TDimensionPanel::OnSelectMembersClicked, this,
          [this](QObject* sender) { OnSelectMembersClickedForDimension(sender); });
  panel->SelectTimeMembersImage->setVisible(IsTimeDimension(dimension));
  connect(panel, &TDimensionPanel::OnSelectTimeMemberClicked, this,
          [this](const QString& name) { OnSelectTimeMembersClickedForDimension(name.toStdString()); });
  connect(panel, &TDimensionPanel::OnPanelExpandCollapse, this, [this] { RelayoutPanels(); });
  // Expanding a tree node changes one panel's height, but every panel is resized before the
  // container height is recomputed.
  connect(panel, &TDimensionPanel::OnTreeNodeExpandCollapse, this, [this] {
    for (TDimensionPanel* each : panels_)
      each->UpdateHeight();
    RelayoutPanels();
  });
  panels_.push_back(panel);
  panDimensions->layout()->addWidget(panel);
  // Without a config, the options keep their defaults.
  TLevelTreeOptions options;
  if (gConfig) {
    options.ShowMemberCounts = gConfig->ShowMemberCounts;
    options.IgnoreAdditionalHierarchies = gConfig->IgnoreAdditionalHierarchies;
  }
  panel->SetLevelTree(BuildLevelTree(dimension, options));
  panel->UpdateHeight();
}

// Searches by unique dimension name and returns nullptr when no panel matches, which includes
// [Measures] because it has no panel.
TDimensionPanel* TfrmMainLeftMenuWithFilter::PanelOf(const std::string& unique_name) const {
  for (TDimensionPanel* panel : panels_)
    if (panel->DimensionName == unique_name)
      return panel;
  return nullptr;
}

// current_panel_ comes from SetPopupPoint. An index outside panels_, such as one kept from before
// a rebuild with fewer dimensions, yields nullptr.
TDimensionPanel* TfrmMainLeftMenuWithFilter::CurrentPanel() const {
  if (current_panel_ < 0 || current_panel_ >= static_cast<int>(panels_.size()))
    return nullptr;
  return panels_[static_cast<size_t>(current_panel_)];
}

// Fixes the container to the sum of the panel heights; panels of 24, 24 and 180 give 228.
void TfrmMainLeftMenuWithFilter::RelayoutPanels() {
  if (!panDimensions)
    return;
  int total = 0;
  for (TDimensionPanel* panel : panels_)
    total += panel->height();
  panDimensions->setFixedHeight(total);
}

void TfrmMainLeftMenuWithFilter::ToggleDimensions() {
  // A visible maximize image is read as "all closed", so one click expands every panel; the two
  // images then swap.
  const bool open_all = imgDimensionsMaximize->isVisible();
  for (TDimensionPanel* panel : panels_)
    open_all ? panel->Expand() : panel->Collapse();
  imgDimensionsMaximize->setVisible(!open_all);
  imgDimensionsMinimize->setVisible(open_all);
}

void TfrmMainLeftMenuWithFilter::SetPopupPoint(int panel_index, const QPoint& global_point) {
  current_panel_ = panel_index;
  popup_point_ = global_point;
}

void TfrmMainLeftMenuWithFilter::pmiToRowsClick() {
  AddToRowsOrColumns(acRows);
}

void TfrmMainLeftMenuWithFilter::pmiToColumnsClick() {
  AddToRowsOrColumns(acColumns);
}

// Two cases. If the remembered popup point lies over a tree item, that item's object is placed.
// Otherwise, as from the caption menu, the whole dimension is placed through its header object.
// Checking the viewport rect keeps a point over the caption from hitting a tree item.
void TfrmMainLeftMenuWithFilter::AddToRowsOrColumns(TAxisCode axis) {
  TDimensionPanel* panel = CurrentPanel();
  if (!panel || !gDisplayManager)
    return;
  QTreeWidget* tree = panel->LevelsItemsTree;
  const QPoint point = tree->viewport()->mapFromGlobal(popup_point_);
  QTreeWidgetItem* item = tree->viewport()->rect().contains(point) ? tree->itemAt(point) : nullptr;
  // A tree item without an object places nothing and does not fall back to the header.
  if (item) {
    if (TDimensionObject* object = TDimensionPanel::ObjectOf(item)) {
      TBusyCursor busy;
      Action([&] { gDisplayManager->PlaceOnAxis(*object, axis, ConfirmHighVolume); });
    }
    return;
  }
  // Stops when GetDimensionWithSelection returns nothing for the dimension's name.
  if (!gDisplayManager->GetDimensionWithSelection(
          DimensionNameOf(panel->DimensionName)))
    return;
  const auto dimension = gDisplayManager->FindDimensionByUniqueName(panel->DimensionName);
  if (!dimension)
    return;
  // A dimension of several hierarchies needs a default one to know what to place.
  if (dimension->GetHierarchies()->Count() > 1 && !DefaultHierarchy(dimension))
    return;
  // The header object is built with the hgDrag gesture, the same object a header drag would carry.
  const std::unique_ptr<TDimensionObject> header = HeaderObject(dimension, hgDrag);
  TBusyCursor busy;
  Action([&] { gDisplayManager->PlaceOnAxis(*header, axis, ConfirmHighVolume); });
}

// A double click always places on rows. busy_ blocks re-entry while PlaceOnAxis runs, and the
// quiet period, started before the cursor is restored, makes presses and double clicks return
// early until timDoubleClickJustRan fires.
void TfrmMainLeftMenuWithFilter::DoubleClickAdd(const TDimensionObject* object) {
  if (quiet_period_ || busy_ || !object)
    return;
  busy_ = true;
  // Cleared so the press that began this double click does not also start a drag.
  pending_drag_.reset();
  {
    TBusyCursor cursor;
    Action([&] { gDisplayManager->PlaceOnAxis(*object, acRows, ConfirmHighVolume); });
    StartQuietPeriod();
  }
  busy_ = false;
}

void TfrmMainLeftMenuWithFilter::StartQuietPeriod() {
  quiet_period_ = true;
  timDoubleClickJustRan->start();
}

void TfrmMainLeftMenuWithFilter::OnSelectMembersClickedForDimension(QObject* sender) {
  if (!gDisplayManager || !sender)
    return;
  // The sender gives its panel index through the Tag property; an index outside panels_ is
  // ignored.
  const int tag = sender->property("Tag").toInt();
  if (tag < 0 || tag >= static_cast<int>(panels_.size()))
    return;
  const auto dimension = FindDimension(gDisplayManager->CurrentCubeDef(),
                                       panels_[static_cast<size_t>(tag)]->DimensionName);
  if (!dimension)
    return;
  const auto hierarchies = dimension->GetHierarchies();
  // A single hierarchy goes straight to the members dialog; several hierarchies open a menu first.
  if (hierarchies->Count() == 1) {
    MemberSelection(hierarchies->Item(0));
    return;
  }
  // clear removes the actions of the previous menu, and their connections go with them.
  pmSelectHiearchy->clear();
  // Kept in a member because the actions fire after this method returns. Each action captures only
  // its index i and reads the dimension from here.
  hierarchy_choice_dimension_ = dimension;
  const auto main = DefaultHierarchy(dimension);
  for (int i = 0; i < hierarchies->Count(); ++i) {
    QAction* item =
        pmSelectHiearchy->addAction(QString::fromStdString(hierarchies->Item(i)->Name()));
    // The default hierarchy is shown bold and made the menu's default action. When
    // DefaultHierarchy returns nothing, no item is marked.
    if (main && hierarchies->Item(i)->UniqueName() == main->UniqueName()) {
      QFont bold = item->font();
      bold.setBold(true);
      item->setFont(bold);
      pmSelectHiearchy->setDefaultAction(item);
    }
    connect(item, &QAction::triggered, this,
            [this, i] { SelectMembersOfHierarchy(hierarchy_choice_dimension_, i); });
  }
  pmSelectHiearchy->popup(QCursor::pos());
}

void TfrmMainLeftMenuWithFilter::SelectMembersOfHierarchy(
    const std::shared_ptr<adomd::Dimension>& dimension, int index) {
  if (!dimension)
    return;
  const auto hierarchies = dimension->GetHierarchies();
  // An index outside the hierarchy list does nothing.
  if (index >= 0 && index < hierarchies->Count())
    MemberSelection(hierarchies->Item(index));
}

void TfrmMainLeftMenuWithFilter::MemberSelection(
    const std::shared_ptr<adomd::Hierarchy>& hierarchy) {
  // Opens the members dialog preset with the hierarchy's current selection. On OK, one Action
  // saves a single undo state, takes the hierarchy off the axes, puts the chosen members on the
  // axis the dialog reports and refreshes. Cancel changes nothing.
  TfrmSelectMembersForDisplayV3 dialog(this);
  {
    TBusyCursor busy;
    dialog.SetMembersMode(true);
    dialog.lblMembers->setText("");
    dialog.SetInitialSelection(gDisplayManager->SelectedMembersOf(hierarchy->UniqueName()));
    dialog.lblInstructions->setText(kMembersInstructions);
    dialog.ApplyTheme(Theme());
    dialog.SetHierarchy(hierarchy);
  }
  if (dialog.exec() != mrOk)
    return;
  TBusyCursor busy;
  Action([&] {
    gDisplayManager->SaveUndoState();
    // Removing first means the new selection replaces what was shown instead of adding to it.
    gDisplayManager->RemoveFromAxes(hierarchy->UniqueName(), cmStep, tpKeep);
    gDisplayManager->SetAxisMembers(dialog.GetSelection(), dialog.GetAxis());
    gDisplayManager->RefreshDisplay();
  });
}

// Needs an open cube and a default hierarchy for the dimension. The builder for that hierarchy is
// found or created and handed to the dialog to edit.
void TfrmMainLeftMenuWithFilter::OnSelectTimeMembersClickedForDimension(
    const std::string& sDimensionName) {
  if (!gDisplayManager || !gDisplayManager->IsCubeOpen())
    return;
  const auto dimension = gDisplayManager->FindDimensionByUniqueName(sDimensionName);
  const auto main = DefaultHierarchy(dimension);
  if (!main)
    return;
  TfrmSelectTimePeriod dialog(this);
  dialog.SetBuilder(gDisplayManager->RelativeTimeBuilders().FindOrCreate(main->UniqueName(), dimension));
  dialog.ApplyTheme(Theme());
  dialog.SetDimension(dimension);
  if (dialog.exec() != mrOk)
    return;
  const auto builder = dialog.GetBuilder();
  const std::string set_name = dialog.GetSetName();
  TBusyCursor busy;
  Action([&] {
    TCurrentTimeMDXBuilderList& builders = gDisplayManager->RelativeTimeBuilders();
    // When any of the low eight bits of Periods is set, the builder is stored and the named set
    // moves to the builder's axis at position 0. With none set, a set already known under that
    // name is removed and its builder dropped. Otherwise only the refresh runs.
    if ((builder->Periods & 0xFF) != 0) {
      gDisplayManager->SaveUndoState();
      builders.Store(builder);
      gDisplayManager->MoveDimension(set_name, builder->Axis, 0, cmStep);
    } else if (builders.Find(set_name)) {
      // Taking the periods away is a change of the view too.
      gDisplayManager->SaveUndoState();
      gDisplayManager->RemoveRelativeTimeSet(set_name);
      builders.RemoveHierarchy(set_name);
    }
    gDisplayManager->RefreshDisplay();
  });
}
