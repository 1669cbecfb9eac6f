/*
 * Holds at most one cube navigator, placed in a margin-free vertical layout. TakeCube deletes the
 * old navigator and embeds a new one for the cube, and ShowContainer leaves the area empty. The
 * other calls forward to the navigator and do nothing when there is none.
 */
#include "navigator/main_menu_container.h"

#include <QVBoxLayout>

TfrmMainMenuContainer::TfrmMainMenuContainer(QWidget* parent) : TContentForm(parent) {
  setObjectName("frmMainMenuContainer");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

void TfrmMainMenuContainer::FreeNavigator() {
  delete navigator_;
  // Set to null so the forwarding methods and Navigator() see that no navigator is held.
  navigator_ = nullptr;
}

void TfrmMainMenuContainer::ShowContainer() {
  FreeNavigator();
  show();
}

void TfrmMainMenuContainer::TakeCube(std::shared_ptr<adomd::CubeDef> cube) {
  FreeNavigator();
  navigator_ = new TfrmMainLeftMenuWithFilter(this);
  // The navigator is put into the layout before it gets its cube, theme and embedded display.
  layout()->addWidget(navigator_);
  navigator_->SetCube(std::move(cube));
  navigator_->ApplyTheme(Theme());
  navigator_->ShowEmbedded();
}

void TfrmMainMenuContainer::SetIgnoreAdditionalHierarchies(bool value) {
  if (navigator_)
    navigator_->SetIgnoreAdditionalHierarchies(value);
}

void TfrmMainMenuContainer::ScrollToTop() {
  if (navigator_)
    navigator_->ScrollToTop();
}
