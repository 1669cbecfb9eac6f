#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "forms/content_form.h"

// Asks for a new label of a calculated column; OK only with a label that is not blank.
class TfrmRenameCalculcatedColumn : public TContentForm {
  Q_OBJECT
 public:
  explicit TfrmRenameCalculcatedColumn(QWidget* parent = nullptr);

  // The label shown at first, trimmed.
  void SetCurrentName(const std::string& caption);
  // The label typed, trimmed.
  std::string NewName() const;
  bool ApplyTheme(const TTheme* theme) override;
  void btnOKClick();

  QLabel* lblInstructions;
  QLineEdit* editNewColumnName;
  QPushButton* btnOK;
  QPushButton* btnCancel;

 protected:
  void done(int result) override;

 private:
  QWidget* panClient_ = nullptr;
  QWidget* panBottom_ = nullptr;
};
