/*
 * Keeps the navigator's measure lists in step with the query held by gDisplayManager: a check-box
 * list of the cube's measures, and a second list of calculated measures shown only when there are
 * any. FillMeasures builds the measure boxes, and the state-change handlers turn each user check
 * into an add or remove on the display manager. RefreshMeasureChecks and RefreshCalculatedMeasures
 * copy the query's state back into the boxes. The flags suppress_measure_checks_ and
 * suppress_calculated_checks_ are raised around every programmatic check, so the handlers ignore
 * those checks. apply_immediately_ chooses between one full update per click and a batch of steps
 * that the selection dialog finishes itself.
 */
#include "navigator/main_left_menu.h"

#include <QScrollBar>

#include "config/ravenel_config.h"
#include "config/user_interface.h"
#include "dialogs/select_members_dialog.h"
#include "display/display_manager.h"
#include "display/windows/calculated_measures_list_screen.h"
#include "forms/ui_dialog.h"
#include "metadata/schema_queries.h"

// Each box shows the measure's name indented by four blanks and keeps its unique name under
// Qt::UserRole; every other method finds the measure through that unique name.
void TfrmMainLeftMenuWithFilter::FillMeasures(const std::shared_ptr<adomd::Members>& members) {
  // The new boxes are set to unchecked while this flag is up, so cblMeasuresStateChange adds or
  // removes nothing for them.
  suppress_measure_checks_ = true;
  cblMeasures->clear();
  for (int i = 0; i < members->Count(); ++i) {
    const auto member = members->Item(i);
    auto* item = new QListWidgetItem(QString::fromStdString("    " + member->Name()));
    item->setData(Qt::UserRole, QString::fromStdString(member->UniqueName()));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setSizeHint(QSize(0, kMeasureItemHeight));
    cblMeasures->addItem(item);
  }
  suppress_measure_checks_ = false;
  // The first measure is checked through the handler, so a new cube shows it. A later
  // rebuild of the same cube (another hierarchy listing) shows the query's measures and
  // leaves the query alone.
  if (!measures_filled_ && cblMeasures->count() > 0)
    cblMeasures->item(0)->setCheckState(Qt::Checked);
  else
    RefreshMeasureChecks();
  // Set only after the first fill, so a later fill keeps the query's own measures instead of
  // checking the first one again.
  measures_filled_ = true;
  // This also recomputes every list height through UpdateMeasuresHeight.
  RefreshCalculatedMeasures();
}

void TfrmMainLeftMenuWithFilter::UpdateMeasuresHeight() {
  // The measure list is as tall as its rows plus 4 pixels, so it never needs its own scroll bar.
  cblMeasures->setFixedHeight(cblMeasures->count() * kMeasureItemHeight + 4);
  const int calculated = cblCalculatedMeasures->count();
  cblCalculatedMeasures->setFixedHeight(calculated * kMeasureItemHeight);
  // When there are no calculated measures the panel is hidden and takes no height; otherwise it is
  // 5 pixels taller than its list.
  panCalculatedMeasures->setVisible(calculated > 0);
  panCalculatedMeasures->setFixedHeight(calculated > 0 ? calculated * kMeasureItemHeight + 5 : 0);
}

// line is the row of the box that changed; a negative row or a missing display manager is ignored.
void TfrmMainLeftMenuWithFilter::cblMeasuresStateChange(int line) {
  if (suppress_measure_checks_ || line < 0 || !gDisplayManager)
    return;
  QListWidgetItem* item = cblMeasures->item(line);
  const std::string unique_name = item->data(Qt::UserRole).toString().toStdString();
  Action([&] {
    if (item->checkState() == Qt::Checked) {
      // Undo is saved only for a single user click; a batch from lblSelectMeasuresClick runs with
      // this off.
      if (apply_immediately_)
        gDisplayManager->SaveUndoState();
      // In single-measure mode a newly checked measure replaces all the others.
      if (gDisplayManager->SingleMeasureMode())
        gDisplayManager->RemoveAllMeasures();
      gDisplayManager->AddMeasure(unique_name, acMeasures, cmStep);
      if (apply_immediately_) {
        RefreshMeasureChecks();
        gDisplayManager->RefreshDisplay();
      }
    } else if (gDisplayManager->SelectedMeasureCount() == 1) {
      if (gUserInterface)
        gUserInterface->ShowError(
            "You can not remove all measures. You must have at least one selected for display.");
      item->setCheckState(Qt::Checked);
      // This returns only from the lambda, so the selection clear and scroll restore below still
      // run.
      return;
    } else {
      // A removal counts as a user action only when applied at once; inside a batch it is a step.
      gDisplayManager->RemoveMeasure(unique_name, apply_immediately_ ? cmUserAction : cmStep);
      gDisplayManager->CalculatedColumns().RemoveByCaption("");
      gDisplayManager->RefreshDisplay();
    }
    // Listeners hear of each single click here; a batch notifies them once when it is done.
    if (apply_immediately_ && gDisplayManager->OnMeasureChoicesChanged)
      gDisplayManager->OnMeasureChoicesChanged(nullptr);
  });
  cblMeasures->clearSelection();
  // Restores the scroll position, because changing a check can make the scroll area jump.
  if (!layout_in_progress_ && !suppress_measure_checks_)
    sbLeftMenu->verticalScrollBar()->setValue(saved_scroll_position_);
}

void TfrmMainLeftMenuWithFilter::RefreshMeasureChecks() {
  if (!gUserInterface || !gDisplayManager)
    return;
  // TBusyCursor shows the busy cursor until this method returns.
  TBusyCursor busy;
  suppress_measure_checks_ = true;
  try {
    // Reads the current [Measures] selection. If there is no model, the loop does not run and the
    // boxes keep their state.
    const auto model = gDisplayManager->GetDimensionWithSelection("[Measures]");
    for (int i = 0; model && i < cblMeasures->count(); ++i) {
      const std::string name = cblMeasures->item(i)->data(Qt::UserRole).toString().toStdString();
      const TDimensionMember* member = model->FindMember(name);
      // A measure that is missing from the model is shown unchecked.
      cblMeasures->item(i)->setCheckState(member && member->Selected ? Qt::Checked : Qt::Unchecked);
    }
  } catch (const std::exception&) {
    // The checks stay as they were; the next change sets them again.
  }
  suppress_measure_checks_ = false;
}

void TfrmMainLeftMenuWithFilter::RefreshCalculatedMeasures() {
  // The list is emptied even with no cube open, so the panel then hides through
  // UpdateMeasuresHeight.
  cblCalculatedMeasures->clear();
  if (gDisplayManager && gDisplayManager->IsCubeOpen()) {
    suppress_calculated_checks_ = true;
    TCalcuatedMeasureList& list = gDisplayManager->CalculatedMeasures();
    // Rows are added in list order, so row i is list.Items(i). cblCalculatedMeasuresStateChange
    // relies on this.
    for (int i = 0; i < list.Count(); ++i) {
      auto* item = new QListWidgetItem(QString::fromStdString("    " + list.Items(i)->Caption));
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
      item->setCheckState(list.Items(i)->Displayed ? Qt::Checked : Qt::Unchecked);
      item->setSizeHint(QSize(0, kMeasureItemHeight));
      cblCalculatedMeasures->addItem(item);
    }
    suppress_calculated_checks_ = false;
  }
  UpdateMeasuresHeight();
}

void TfrmMainLeftMenuWithFilter::cblCalculatedMeasuresStateChange(int line) {
  if (suppress_calculated_checks_ || line < 0 || !gDisplayManager)
    return;
  TCalcuatedMeasureList& list = gDisplayManager->CalculatedMeasures();
  // A row with no matching list entry, possible if the list changed since the rebuild, is ignored.
  if (line >= list.Count())
    return;
  const std::shared_ptr<TCalculatedMeasure> measure = list.Items(line);
  const bool checked = cblCalculatedMeasures->item(line)->checkState() == Qt::Checked;
  Action([&] {
    if (checked)
      gDisplayManager->ShowCalculatedMeasure(measure);
    else
      gDisplayManager->HideCalculatedMeasure(*measure);
    // Unlike the measure handler, this always notifies listeners, whatever apply_immediately_ is.
    if (gDisplayManager->OnMeasureChoicesChanged)
      gDisplayManager->OnMeasureChoicesChanged(nullptr);
  });
}

void TfrmMainLeftMenuWithFilter::ToggleMeasures() {
  // The calculated list is rebuilt first so its height is right when the panel opens.
  RefreshCalculatedMeasures();
  // A hidden panel is being opened; for example, if it is hidden, open becomes true and the
  // collapse image replaces the expand image.
  const bool open = panMeasures->isHidden();
  panMeasures->setVisible(open);
  if (gDisplayManager)
    gDisplayManager->MeasuresPanelExpanded = open;
  imgCollapseMeasures->setVisible(open);
  imgMeasuresExpand->setVisible(!open);
}

void TfrmMainLeftMenuWithFilter::UpdateSingleMeasureModeCheck() {
  if (gDisplayManager)
    pmiSingleMeasureMode->setChecked(gDisplayManager->SingleMeasureMode());
}

void TfrmMainLeftMenuWithFilter::pmiSingleMeasureModeClick() {
  if (!gDisplayManager)
    return;
  // The menu check is then read back from the display manager rather than flipped, so it shows the
  // mode that is actually in force.
  Action([] { gDisplayManager->SetSingleMeasureMode(!gDisplayManager->SingleMeasureMode()); });
  UpdateSingleMeasureModeCheck();
}

void TfrmMainLeftMenuWithFilter::lblSelectMeasuresClick() {
  if (!gDisplayManager)
    return;
  TfrmSelectMembersForDisplayV3 dialog(this);
  dialog.ApplyTheme(Theme());
  dialog.setWindowTitle("Select Measures For Display");
  dialog.lblMembers->setText("Measures");
  dialog.lblInstructions->setText("Select the measures you wish to have displayed on the grid.");
  dialog.chkOnlyTakeLowestLevel->hide();
  // The dialog lists the default hierarchy of the Measures dimension; without one it cannot open.
  dialog.SetHierarchy(DefaultHierarchy(gDisplayManager->FindDimensionByName("Measures")));
  if (!dialog.Hierarchy()) {
    if (gUserInterface)
      gUserInterface->ShowError("Unable to initiate selection screen.");
    return;
  }
  dialog.SetInitialSelection(gDisplayManager->SelectedMembersOf(dialog.Hierarchy()->UniqueName()));
  if (dialog.exec() != mrOk)
    return;
  // Single-measure mode is turned off because the dialog can return several measures.
  if (gDisplayManager->SingleMeasureMode())
    Action([] { gDisplayManager->SetSingleMeasureMode(false); });
  const std::vector<std::string> chosen = dialog.GetSelection();
  // With this off, each setCheckState below runs cblMeasuresStateChange as a step: no undo save
  // and no per-box notification. Example: chosen {A}, with A unchecked and B checked; the first
  // pass checks A, and then unchecking B is allowed because two measures are selected.
  apply_immediately_ = false;
  // The chosen measures are added before the others go, so that the query never runs out of
  // measures on the way: a removal that would leave none is refused.
  for (const Qt::CheckState state : {Qt::Checked, Qt::Unchecked})
    for (int i = 0; i < cblMeasures->count(); ++i) {
      QListWidgetItem* item = cblMeasures->item(i);
      const std::string name = item->data(Qt::UserRole).toString().toStdString();
      const bool wanted = std::find(chosen.begin(), chosen.end(), name) != chosen.end();
      // Only boxes that need this pass's state are touched, so a box already in that state causes
      // no add or remove.
      if ((wanted ? Qt::Checked : Qt::Unchecked) == state && item->checkState() != state)
        item->setCheckState(state);
    }
  if (gDisplayManager->OnMeasureChoicesChanged)
    gDisplayManager->OnMeasureChoicesChanged(nullptr);
  apply_immediately_ = true;
  // The boxes are re-read from the query and the grid is drawn once for the whole batch.
  RefreshMeasureChecks();
  Action([] { gDisplayManager->RefreshDisplay(); });
}

void TfrmMainLeftMenuWithFilter::imgCalcMeasuresClick() {
  if (!gDisplayManager || !gDisplayManager->IsCubeOpen())
    return;
  {
    TfrmCalculatedMeasuresListScreen list(this);
    list.ApplyTheme(Theme());
    list.exec();
  }
  Action([] { gDisplayManager->RefreshDisplay(); });
  if (apply_immediately_ && gDisplayManager->OnMeasureChoicesChanged)
    gDisplayManager->OnMeasureChoicesChanged(nullptr);
  // The dialog may have added or removed calculated measures, so the list and its height are
  // rebuilt.
  RefreshCalculatedMeasures();
}
