/*
 * Lists the cubes of an open connection and shows the name, description and dimension count of the
 * current one. FillFromConnection loads the cube definitions into cubes_ and into the list in the
 * same order, then selects the first. Each change of the current row fills the details label and
 * SelectedCubeName through CatalogClicked. CanContinue lets the wizard move on only while a row is
 * current.
 */
#include "connection/windows/open_connect_wizard_select_catalog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "config/user_interface.h"

TfrmOpenConnectWizardSelectCatalog::TfrmOpenConnectWizardSelectCatalog(QWidget* parent)
    : TContentForm(parent) {
  auto* group = new QGroupBox("Please select the cube you wish to open", this);
  lbCatalogs = new QListWidget(group);
  lbCatalogs->setObjectName("lbCatalogs");
  lblCatelogSelection = new QLabel(group);
  lblCatelogSelection->setObjectName("lblCatelogSelection");
  lblCatelogSelection->setWordWrap(true);
  lblCatelogSelection->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* list = new QVBoxLayout;
  list->addWidget(new QLabel("Cube to open", group));
  list->addWidget(lbCatalogs, 1);
  auto* inner = new QHBoxLayout(group);
  inner->addLayout(list, 1);
  inner->addWidget(lblCatelogSelection, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group, 1);
  layout->addWidget(new QLabel("Note: Only the cubes you have permissions to will be listed.", this));
  connect(lbCatalogs, &QListWidget::currentRowChanged, this,
          [this](int row) { CatalogClicked(row); });
}

bool TfrmOpenConnectWizardSelectCatalog::ApplyTheme(const TTheme* theme) {
  if (!TContentForm::ApplyTheme(theme)) return false;
  if (theme) PaintLabels(this, theme->FontColor);
  return true;
}

void TfrmOpenConnectWizardSelectCatalog::FillFromConnection(TMSOLAPConnection& connection) {
  // Both are cleared together so row i of the list always matches cubes_[i].
  lbCatalogs->clear();
  cubes_.clear();
  const auto cube_defs = connection.GetCubeDefs();
  const int count = cube_defs ? cube_defs->Count() : 0;
  // With no cube definitions, or none in them, the page shows a notice and stays empty, so
  // CanContinue will refuse.
  if (count < 1) {
    if (gUserInterface)
      gUserInterface->ShowInformation(
          "There are no active connections defined unable to continue. Please click the back "
          "button and reenter your connection information to continue.");
    return;
  }
  for (int i = 0; i < count; ++i) {
    cubes_.push_back(cube_defs->Item(i));
    lbCatalogs->addItem(QString::fromStdString(cubes_.back()->Name()));
  }
  // Selecting row 0 fires currentRowChanged, which fills the details and SelectedCubeName for the
  // first cube.
  lbCatalogs->setCurrentRow(0);
}

void TfrmOpenConnectWizardSelectCatalog::CatalogClicked(int row) {
  // Clearing the list reports row -1; that row, and any row past cubes_, is ignored and the
  // previous details stay in place.
  if (row < 0 || row >= static_cast<int>(cubes_.size())) return;
  const auto& cube = cubes_[static_cast<size_t>(row)];
  lblCatelogSelection->setText(QString::fromStdString("Cube Name:" + cube->Name() + "\n\nDesc: " + cube->Description() +
                                 "\n\nDimensions: " +
                                 std::to_string(cube->GetDimensions()->Count()) + "\n\n"));
  SelectedCubeName = cube->Name();
}

bool TfrmOpenConnectWizardSelectCatalog::CanContinue() {
  if (lbCatalogs->currentRow() >= 0) return true;
  if (gUserInterface) gUserInterface->ShowError("Please select a cube before continuing.");
  return false;
}
