/*
 * Holds one content form at a time in the main window's grid area. Each Show method clears the
 * previous content and creates the new form as a child. Load then themes it, embeds it and shows
 * the container. state_ and the typed pointers record which form is held, so accessors for the
 * form not shown return null.
 */
#include "app/home_container.h"

#include <QCloseEvent>

TfrmHomeContainer::TfrmHomeContainer(QWidget* parent) : TContentForm(parent) {
  setObjectName("frmHomeContainer");
}

TfrmHomeContainer::~TfrmHomeContainer() = default;

bool TfrmHomeContainer::ApplyTheme(const TTheme* theme) {
  // When the base declines the theme, it never reaches the content either.
  if (!TContentForm::ApplyTheme(theme)) return false;
  if (content_) content_->ApplyTheme(theme);
  return true;
}

void TfrmHomeContainer::Clear() {
  // Freed once control is back in the message loop: the content may be the sender of the
  // signal being handled (the open link of the "no cube open" page).
  if (content_) {
    content_->hide();
    content_->deleteLater();
  }
  // All pointers are reset at once, so Grid, GridDisplay and NoCubeOpen answer null until the next
  // Show method runs.
  content_ = nullptr;
  grid_display_ = nullptr;
  no_cube_open_ = nullptr;
  state_ = hsEmpty;
}

void TfrmHomeContainer::Load(TContentForm* content) {
  // Both Show methods call Clear first, so no earlier content is left here unfreed.
  content_ = content;
  content_->ApplyTheme(Theme());
  content_->ShowEmbedded();
  show();
}

void TfrmHomeContainer::ShowNoCubeOpen(std::function<void()> on_open_cube) {
  Clear();
  no_cube_open_ = new TfrmMainNoCubeOpen(this);
  no_cube_open_->setObjectName("frmMainNoCubeOpen");
  no_cube_open_->OnOpenCube = std::move(on_open_cube);
  Load(no_cube_open_);
  state_ = hsNoCubeOpen;
}

void TfrmHomeContainer::ShowGridDisplay() {
  Clear();
  grid_display_ = new TfrmGridDisplay(this);
  grid_display_->setObjectName("frmGridDisplay");
  Load(grid_display_);
  state_ = hsGridDisplay;
}

TDisplayGrid* TfrmHomeContainer::Grid() const {
  return grid_display_ ? &grid_display_->gridDisplay : nullptr;
}

void TfrmHomeContainer::ShowCubeName(const std::string& text) {
  if (grid_display_) grid_display_->ShowCubeName(text);
}

void TfrmHomeContainer::ShowLastProcessed(const std::string& text) {
  if (grid_display_) grid_display_->ShowLastProcessed(text);
}

void TfrmHomeContainer::closeEvent(QCloseEvent* event) {
  // Accepted is recorded before the base class handles the close.
  setResult(QDialog::Accepted);
  TContentForm::closeEvent(event);
}
