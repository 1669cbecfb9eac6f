#pragma once

// "Hexvane - Send View": names the current view before it is mailed, and whether a copy is
// kept among the user's views.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "forms/content_form.h"

class TfrmViewFilenameForSending : public TContentForm {
  Q_OBJECT
 public:
  explicit TfrmViewFilenameForSending(QWidget* parent = nullptr);

  bool ApplyTheme(const TTheme* theme) override;
  // The name exactly as typed.
  QString GetViewName() const { return editViewName->text(); }

  QLabel* lblInstructions;
  QLabel* lblViewName;
  QLineEdit* editViewName;
  QCheckBox* chkSaveCopy;
  QPushButton* btnOK;
  QPushButton* btnCancel;

  // Closes with OK for a name that is not blank; otherwise says so and stays open.
  void btnOKClick();

 protected:
  void showEvent(QShowEvent* event) override;
  // F1 opens the help page on publishing.
  void keyPressEvent(QKeyEvent* event) override;
};

// Mails the current view under a name the user gives: the view is saved in the view folder
// (made when missing), attached to a new message with the name as subject, and removed again
// unless the user keeps a copy. Nothing is sent when the view cannot be saved.
void SendCurrentView(QWidget* parent, const TTheme* theme);
