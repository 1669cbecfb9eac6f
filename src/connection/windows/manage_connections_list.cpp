/*
 * Shows the entries of one connection list in a three-column read-only grid and runs the entry
 * editor to add or edit them. Each action that may change the list ends with FillGrid, which
 * rebuilds every row from the list, so grid row i is list entry i. Deleting asks for confirmation
 * and saves the settings, while adding and editing rely on the editor saving the list file. Every
 * way of closing the form returns mrOk.
 */
#include "connection/windows/manage_connections_list.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "config/olap_connection_list.h"
#include "config/ravenel_config.h"
#include "config/user_interface.h"
#include "connection/windows/manage_connection_editor.h"
#include "forms/help_viewer.h"
#include "forms/ui_dialog.h"

TfrmManageConnectionsList::TfrmManageConnectionsList(TOLAPConnectionList& list, bool http_list,
                                                     QWidget* parent)
    : TContentForm(parent), list_(list), http_list_(http_list) {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle("Manage Your Connections");
  resize(520, 360);

  auto* help = new QPushButton(this);
  help->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
  help->setFlat(true);
  auto* help_label = new QLabel("<a href=\"help\">Help</a>", this);
  connect(help, &QPushButton::clicked, this, [] { ShowHelpTopic("connect_as.htm"); });
  connect(help_label, &QLabel::linkActivated, this, [] { ShowHelpTopic("connect_as.htm"); });
  auto* texts = new QVBoxLayout;
  texts->addWidget(new QLabel("To setup a connection click the add button below.", this));
  texts->addWidget(new QLabel(
      "Note: For detailed instructions on connecting to cubes please click the help icon to the "
      "right.", this));
  auto* top = new QHBoxLayout;
  top->addLayout(texts, 1);
  top->addWidget(help);
  top->addWidget(help_label);

  // Selection is whole-row and single, with no cell editing, so the current row is the only
  // selection and maps straight to a list index.
  gridCurrentConnections = new QTableWidget(0, 3, this);
  gridCurrentConnections->setObjectName("gridCurrentConnections");
  gridCurrentConnections->setSelectionBehavior(QAbstractItemView::SelectRows);
  gridCurrentConnections->setSelectionMode(QAbstractItemView::SingleSelection);
  gridCurrentConnections->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gridCurrentConnections->verticalHeader()->hide();
  gridCurrentConnections->setHorizontalHeaderLabels({"Name", "Host", "Port"});

  btnAdd = new QPushButton("&Add", this);
  btnEdit = new QPushButton("&Edit", this);
  btnDelete = new QPushButton("&Delete", this);
  btnClose = new QPushButton("&Close", this);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {btnAdd, btnEdit, btnDelete}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(btnClose);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(gridCurrentConnections, 1);
  layout->addLayout(buttons);

  connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
  connect(btnEdit, &QPushButton::clicked, this, [this] { btnEditClick(); });
  // A double-click on any cell makes that row current and edits it, the same as the Edit button.
  connect(gridCurrentConnections, &QTableWidget::cellDoubleClicked, this,
          [this] { btnEditClick(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { done(mrOk); });
  FillGrid();
}

bool TfrmManageConnectionsList::ApplyTheme(const TTheme* theme) {
  if (!TContentForm::ApplyTheme(theme)) return false;
  if (theme)
    for (QLabel* label : findChildren<QLabel*>()) PaintText(label, theme->FontColor);
  return true;
}

void TfrmManageConnectionsList::showEvent(QShowEvent* event) {
  // Refills on every show so the grid matches the list each time the form appears.
  FillGrid();
  SizeColumns(10);
  TContentForm::showEvent(event);
}

void TfrmManageConnectionsList::resizeEvent(QResizeEvent* event) {
  // The base handler runs first so the viewport already has its new width when the columns are
  // sized.
  TContentForm::resizeEvent(event);
  SizeColumns(2);
}

// Close and Escape both end with mrOk, so callers see the same result however the form is closed.
void TfrmManageConnectionsList::reject() { done(mrOk); }

// Gives each of the three columns a third of the viewport width minus less, but never under 20
// pixels. Example: a 480-pixel viewport with less 10 gives 150 each; a 40-pixel viewport gives 13
// - 10 = 3, which is raised to 20.
void TfrmManageConnectionsList::SizeColumns(int less) {
  const int third = gridCurrentConnections->viewport()->width() / 3 - less;
  for (int c = 0; c < 3; ++c) gridCurrentConnections->setColumnWidth(c, std::max(third, 20));
}

void TfrmManageConnectionsList::FillGrid() {
  // With no entries there is nothing to head: the grid shows no rows at all.
  gridCurrentConnections->horizontalHeader()->setVisible(list_.Count() > 0);
  gridCurrentConnections->setRowCount(list_.Count());
  for (int i = 0; i < list_.Count(); ++i) {
    const TOLAPConnection& entry = *list_.Item(i);
    // The -1 port value is listed as Default.
    const QString port = entry.Port == -1 ? "Default" : QString::number(entry.Port);
    const QString cells[] = {QString::fromStdString(entry.Name),
                             QString::fromStdString(entry.Host), port};
    for (int c = 0; c < 3; ++c)
      gridCurrentConnections->setItem(i, c, new QTableWidgetItem(cells[c]));
  }
}

int TfrmManageConnectionsList::SelectedIndex() const {
  const int row = gridCurrentConnections->currentRow();
  return row >= 0 && row < list_.Count() ? row : -1;
}

void TfrmManageConnectionsList::btnAddClick() {
  // An add is an editor with index -1; the grid is refilled whatever the result, since only OK
  // appends an entry.
  TfrmManageConnectionsAEVScreen editor(list_, http_list_, -1, this);
  editor.ApplyTheme(Theme());
  editor.exec();
  FillGrid();
}

void TfrmManageConnectionsList::btnEditClick() {
  const int index = SelectedIndex();
  if (index < 0) {
    if (gUserInterface) gUserInterface->ShowError("Please select a connection to edit before editing.");
    return;
  }
  TfrmManageConnectionsAEVScreen editor(list_, http_list_, index, this);
  editor.ApplyTheme(Theme());
  // Only a save, which ends with mrOk, marks the entry as modified; Cancel or Escape leaves the
  // flag alone.
  if (editor.exec() == mrOk) list_.Item(index)->Modified = true;
  FillGrid();
}

void TfrmManageConnectionsList::btnDeleteClick() {
  const int index = SelectedIndex();
  if (index < 0) {
    if (gUserInterface) gUserInterface->ShowError("Please select the connection you wish to delete.");
    return;
  }
  // Without a user interface to ask, nothing is deleted; a No answer also returns.
  if (!gUserInterface ||
      !gUserInterface->ConfirmYesNo("Are you sure that you wish to delete the connection: " +
                                    list_.Item(index)->Name))
    return;
  // The entry is removed from the list, then the whole settings are saved rather than only this
  // list's file.
  list_.Extract(index);
  if (gConfig) gConfig->Save();
  FillGrid();
}
