/*
 * Lists the display manager's calculated measures in a two-column grid of caption and equation,
 * and lets the user add, edit or delete them. Add and Edit open a calculated-members dialog
 * modally. AfterDialog refreshes the grid on OK, and on Yes it also starts another Add, so several
 * measures can be entered in a row. Delete asks for confirmation, hides the measure through the
 * display manager and then removes it from the list. RefreshGrid rebuilds every row from the list,
 * so grid rows equal list indexes, which Edit and Delete rely on.
 */
#include "display/windows/calculated_measures_list_screen.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "config/user_interface.h"
#include "display/display_manager.h"
#include "display/windows/calculated_members_form.h"
#include "forms/help_viewer.h"
#include "forms/ui_dialog.h"

namespace {

void ShowError(const std::string& text) {
  if (gUserInterface) gUserInterface->ShowError(text);
}

// Makes a named panel that fills its own background, so the color ApplyTheme paints covers it.
QWidget* Panel(const char* name, QWidget* parent) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(name);
  panel->setAutoFillBackground(true);
  return panel;
}

}  // namespace

TfrmCalculatedMeasuresListScreen::TfrmCalculatedMeasuresListScreen(QWidget* parent)
    : TContentForm(parent) {
  setObjectName("frmCalculatedMeasuresListScreen");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  setWindowTitle("Manage Calculated Measures");
  resize(637, 378);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  panTop_ = Panel("panTop", this);
  auto* top = new QHBoxLayout(panTop_);
  lblCalculatedMeasuresCount = new QLabel(panTop_);
  lblCalculatedMeasuresCount->setObjectName("lblCalculatedMeasuresCount");
  QFont bold = lblCalculatedMeasuresCount->font();
  bold.setBold(true);
  lblCalculatedMeasuresCount->setFont(bold);
  top->addWidget(lblCalculatedMeasuresCount, 1);
  imgHelp = new QLabel(panTop_);
  imgHelp->setObjectName("imgHelp");
  imgHelp->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(16, 16));
  lblHelp = new QLabel("Help", panTop_);
  lblHelp->setObjectName("lblHelp");
  for (QLabel* help : {imgHelp, lblHelp}) {
    help->setCursor(Qt::PointingHandCursor);
    help->installEventFilter(this);
    top->addWidget(help);
  }
  layout->addWidget(panTop_);

  panClient_ = Panel("panClient", this);
  auto* client = new QVBoxLayout(panClient_);
  gridCalcMeasures = new QTableWidget(0, 2, panClient_);
  gridCalcMeasures->setObjectName("gridCalcMeasures");
  gridCalcMeasures->setHorizontalHeaderLabels({"Name", "Formula"});
  gridCalcMeasures->verticalHeader()->hide();
  gridCalcMeasures->horizontalHeader()->setStretchLastSection(true);
  // Whole-row single selection with no editing makes each row stand for one measure; a
  // double-click edits it.
  gridCalcMeasures->setSelectionBehavior(QAbstractItemView::SelectRows);
  gridCalcMeasures->setSelectionMode(QAbstractItemView::SingleSelection);
  gridCalcMeasures->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gridCalcMeasures->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  connect(gridCalcMeasures, &QTableWidget::cellDoubleClicked, this, [this] { btnEditClick(); });
  client->addWidget(gridCalcMeasures);
  layout->addWidget(panClient_, 1);

  panBottom_ = Panel("panBottom", this);
  auto* bottom = new QHBoxLayout(panBottom_);
  auto button = [&](const char* name, const char* caption) {
    auto* b = new QPushButton(caption, panBottom_);
    b->setObjectName(name);
    bottom->addWidget(b);
    return b;
  };
  btnAdd = button("btnAdd", "&Add");
  btnEdit = button("btnEdit", "&Edit");
  btnDelete = button("btnDelete", "&Delete");
  bottom->addStretch();
  btnClose = button("btnClose", "&Close");
  layout->addWidget(panBottom_);
  connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
  connect(btnEdit, &QPushButton::clicked, this, [this] { btnEditClick(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
  // The grid is filled at once, so the count and rows show before the first Add or Edit.
  RefreshGrid();
}

bool TfrmCalculatedMeasuresListScreen::ApplyTheme(const TTheme* theme) {
  if (!TContentForm::ApplyTheme(theme)) return false;
  if (theme)
    for (QWidget* part : {panTop_, panClient_, panBottom_}) PaintBackground(part, theme->PanelColor);
  return true;
}

bool TfrmCalculatedMeasuresListScreen::eventFilter(QObject* watched, QEvent* event) {
  // A left-button release on either the help icon or its label opens the help topic and is
  // consumed; other events go on to the base form.
  if ((watched == lblHelp || watched == imgHelp) && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    ShowHelpTopic("calc_measures.htm");
    return true;
  }
  return TContentForm::eventFilter(watched, event);
}

void TfrmCalculatedMeasuresListScreen::SizeNameColumn() {
  // The name column takes half the viewport less 5 pixels, e.g. 295 for a 600-pixel viewport, and
  // the formula column stretches over the rest. It is redone on resize, show and refresh.
  gridCalcMeasures->setColumnWidth(0, gridCalcMeasures->viewport()->width() / 2 - 5);
}

void TfrmCalculatedMeasuresListScreen::resizeEvent(QResizeEvent* event) {
  TContentForm::resizeEvent(event);
  SizeNameColumn();
}

void TfrmCalculatedMeasuresListScreen::showEvent(QShowEvent* event) {
  TContentForm::showEvent(event);
  SizeNameColumn();
}

void TfrmCalculatedMeasuresListScreen::RefreshGrid() {
  // Without a display manager, the grid shows no rows and a count of 0.
  const int count = gDisplayManager ? gDisplayManager->CalculatedMeasures().Count() : 0;
  // clearContents deletes the old items; setRowCount then sizes the table to the list, and the
  // table owns the new items.
  gridCalcMeasures->clearContents();
  gridCalcMeasures->setRowCount(count);
  for (int i = 0; i < count; ++i) {
    const auto& measure = gDisplayManager->CalculatedMeasures().Items(i);
    gridCalcMeasures->setItem(i, 0, new QTableWidgetItem(QString::fromStdString(measure->Caption)));
    gridCalcMeasures->setItem(i, 1,
                              new QTableWidgetItem(QString::fromStdString(measure->Equation())));
  }
  SizeNameColumn();
  lblCalculatedMeasuresCount->setText(QString("Current Calculated Measures: %1").arg(count));
}

int TfrmCalculatedMeasuresListScreen::SelectedIndex() const {
  const QList<QTableWidgetItem*> selected = gridCalcMeasures->selectedItems();
  // With whole-row single selection, all selected items share one row; -1 means nothing is
  // selected.
  return selected.isEmpty() ? -1 : selected.front()->row();
}

void TfrmCalculatedMeasuresListScreen::AfterDialog(int result) {
  // Only OK and Yes change anything. Yes refreshes, then opens a fresh Add, and each Add can chain
  // again in the same way.
  if (result != mrOk && result != mrYes) return;
  RefreshGrid();
  if (result == mrYes) btnAddClick();
}

void TfrmCalculatedMeasuresListScreen::btnAddClick() {
  int result = mrCancel;
  {
    TfrmCalculatedMembers dialog(this);
    dialog.SetEditMode(false);
    dialog.ApplyTheme(Theme());
    result = dialog.exec();
  }
  AfterDialog(result);
}

void TfrmCalculatedMeasuresListScreen::btnEditClick() {
  const int index = SelectedIndex();
  if (index == -1) {
    ShowError("Please select a calculated measure to edit.");
    gridCalcMeasures->setFocus();
    return;
  }
  int result = mrCancel;
  {
    TfrmCalculatedMembers dialog(this);
    // The grid row is the list index because RefreshGrid fills rows in list order.
    dialog.EditIndex = index;
    dialog.SetEditMode(true);
    result = dialog.exec();
  }
  AfterDialog(result);
}

void TfrmCalculatedMeasuresListScreen::btnDeleteClick() {
  const int index = SelectedIndex();
  if (index == -1) {
    ShowError("Please select a calculated measure to delete.");
    gridCalcMeasures->setFocus();
    return;
  }
  TCalcuatedMeasureList& measures = gDisplayManager->CalculatedMeasures();
  // The shared_ptr copy keeps the measure alive for its caption and name while the list changes
  // below.
  const std::shared_ptr<TCalculatedMeasure> measure = measures.Items(index);
  // Without a user interface nothing is deleted, since no confirmation can be asked.
  if (!gUserInterface ||
      !gUserInterface->ConfirmYesNo("Are you sure you wish to delete the calculated measure " +
                                    measure->Caption))
    return;
  try {
    // Hiding records the undo state that brings the measure back, shown as it was.
    gDisplayManager->HideCalculatedMeasure(*measure);
    // The list is read again and searched by MemberName instead of reusing index, so the entry
    // removed is the one with that name wherever it stands after hiding. Only the first match is
    // removed.
    TCalcuatedMeasureList& now = gDisplayManager->CalculatedMeasures();
    for (int i = 0; i < now.Count(); ++i)
      if (now.Items(i)->MemberName == measure->MemberName) {
        now.Delete(i);
        break;
      }
  } catch (const std::exception&) {
    // A failure in hiding or deleting is reported, and the grid is refreshed either way to show
    // the list as it now stands.
    ShowError("Unable to delete selected calculated measure.");
  }
  RefreshGrid();
}
