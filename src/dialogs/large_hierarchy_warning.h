#pragma once

#include <QCheckBox>

#include "forms/ui_dialog.h"

// Asked before the members of a very large hierarchy are listed; the user may switch the
// question off until the program ends.
class TfrmAskWhenNumMemebersAboveThreshold : public TfrmUI {
  Q_OBJECT
 public:
  explicit TfrmAskWhenNumMemebersAboveThreshold(QWidget* parent = nullptr);

  QCheckBox* chkDoNotDisplayWarning;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void chkDoNotDisplayWarningClick();
};

// True when the user wants to go on: at once while the question is switched off this
// session, otherwise on Yes.
bool ConfirmLargeHierarchy(const TTheme* theme);
