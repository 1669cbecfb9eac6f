/*
 * Asks a Yes/No question before a large hierarchy is shown, with a check box that turns the
 * question off in the configuration; ConfirmLargeHierarchy skips the dialog while it is off.
 */
#include "dialogs/large_hierarchy_warning.h"

#include "config/ravenel_config.h"

TfrmAskWhenNumMemebersAboveThreshold::TfrmAskWhenNumMemebersAboveThreshold(QWidget* parent)
    : TfrmUI(parent) {
  setObjectName("frmAskWhenNumMemebersAboveThreshold");
  lblDisplayText->setFixedHeight(145);
  SetDisplayText(
      "'Due to the number of members within this dimension it may take some time to display "
      "this dimension. Do you wish to continue?");
  chkDoNotDisplayWarning = new QCheckBox("Do not display this warning again this session", this);
  chkDoNotDisplayWarning->setObjectName("chkDoNotDisplayWarning");
  chkDoNotDisplayWarning->setGeometry(24, 168, 300, 17);
  connect(chkDoNotDisplayWarning, &QCheckBox::clicked, this,
          [this] { chkDoNotDisplayWarningClick(); });
}

// The base class places the buttons when shown; only the first two are moved and the third is
// hidden.
void TfrmAskWhenNumMemebersAboveThreshold::showEvent(QShowEvent* event) {
  TfrmUI::showEvent(event);
  btnFirst->move(112, btnFirst->y());
  btnSecond->move(256, btnSecond->y());
  btnThird->hide();
}

void TfrmAskWhenNumMemebersAboveThreshold::chkDoNotDisplayWarningClick() {
  if (!gConfig)
    return;
  // Each click stores the inverse of the box and saves the configuration at once.
  gConfig->AskLargeHierarchyWarning = !chkDoNotDisplayWarning->isChecked();
  gConfig->Save();
}

bool ConfirmLargeHierarchy(const TTheme* theme) {
  TfrmAskWhenNumMemebersAboveThreshold dialog;
  dialog.ApplyTheme(theme);
  dialog.SetIconKind(diWarning);
  dialog.SetButtonSet(dbYesNo);
  // While the question is off the answer is Yes without anything being shown.
  if (gConfig && !gConfig->AskLargeHierarchyWarning)
    return true;
  return dialog.ShowModal() == mrYes;
}
