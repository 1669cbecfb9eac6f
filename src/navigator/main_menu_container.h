#pragma once

#include <memory>

#include "adomd/object_model.h"
#include "forms/content_form.h"
#include "navigator/main_left_menu.h"

// The left area of the main window: holds the navigator of the open cube.
class TfrmMainMenuContainer : public TContentForm {
  Q_OBJECT
 public:
  explicit TfrmMainMenuContainer(QWidget* parent = nullptr);

  // Frees the navigator it holds.
  void ShowContainer();
  // A new navigator for the cube, themed and embedded.
  void TakeCube(std::shared_ptr<adomd::CubeDef> cube);
  void SetIgnoreAdditionalHierarchies(bool value);
  void ScrollToTop();
  TfrmMainLeftMenuWithFilter* Navigator() const { return navigator_; }

 private:
  void FreeNavigator();

  TfrmMainLeftMenuWithFilter* navigator_ = nullptr;  // a child
};
