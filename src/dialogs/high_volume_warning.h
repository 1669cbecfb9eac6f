#pragma once

#include "forms/ui_dialog.h"

// Asked before more than 500 members are placed on the grid at once.
class TfrmAddingTooMuchDataWarning : public TfrmUI {
  Q_OBJECT
 public:
  explicit TfrmAddingTooMuchDataWarning(QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  int button_top_ = 0;
};

// True when the user answers Yes. The question carries no theme colours.
bool ConfirmHighVolume();
