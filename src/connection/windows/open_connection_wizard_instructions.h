#pragma once

#include <QCheckBox>
#include <QPlainTextEdit>

#include "forms/content_form.h"

// Page 0: what the wizard is for.
class TfrmOpenConnectionWizardInstructions : public TContentForm {
  Q_OBJECT
 public:
  explicit TfrmOpenConnectionWizardInstructions(QWidget* parent = nullptr);
  bool ApplyTheme(const TTheme* theme) override;
  // Stores the inverted box in ShowInstructionsOnOpen.
  void PageClosed();

  QPlainTextEdit* memInstructions;
  QCheckBox* chkShowAgain;
};
