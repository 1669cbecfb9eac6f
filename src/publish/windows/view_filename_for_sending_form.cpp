/*
 * Asks the user for a view name, then saves the current view to a file in the view folder, hands
 * that file to the mail code and deletes it again unless a copy is wanted. The dialog itself only
 * checks the name. SendCurrentView runs it modally, and after it closes with OK does the saving,
 * sending and clean-up, reading the name and the check box from the closed dialog.
 */
#include "publish/windows/view_filename_for_sending_form.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "config/ravenel_config.h"
#include "config/user_interface.h"
#include "display/display_manager.h"
#include "forms/help_viewer.h"
#include "forms/ui_dialog.h"
#include "publish/send_mail.h"

TfrmViewFilenameForSending::TfrmViewFilenameForSending(QWidget* parent) : TContentForm(parent) {
  setObjectName("frmViewFilenameForSending");
  setWindowTitle("Hexvane - Send View");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(390, 138);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 10, 12, 10);
  lblInstructions = new QLabel("Name this View before emailing.", this);
  lblInstructions->setObjectName("lblInstructions");
  lblInstructions->setWordWrap(true);
  layout->addWidget(lblInstructions);
  auto* name_row = new QHBoxLayout;
  lblViewName = new QLabel("View Name:", this);
  lblViewName->setObjectName("lblViewName");
  editViewName = new QLineEdit(this);
  editViewName->setObjectName("editViewName");
  lblViewName->setBuddy(editViewName);
  name_row->addWidget(lblViewName);
  name_row->addWidget(editViewName, 1);
  layout->addLayout(name_row);
  chkSaveCopy = new QCheckBox("Save a copy to My Views", this);
  chkSaveCopy->setObjectName("chkSaveCopy");
  layout->addWidget(chkSaveCopy);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnOK = new QPushButton("&Send", this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnCancel = new QPushButton("&Cancel", this);
  btnCancel->setObjectName("btnCancel");
  // Keeps Cancel from becoming the default button when it has focus, so Enter always means Send.
  btnCancel->setAutoDefault(false);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  connect(btnOK, &QPushButton::clicked, this, &TfrmViewFilenameForSending::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

bool TfrmViewFilenameForSending::ApplyTheme(const TTheme* theme) {
  // When the base form declines the theme, the labels keep their old colours and the caller gets
  // false.
  if (!TContentForm::ApplyTheme(theme))
    return false;
  PaintLabels(this, theme->FontColor);
  return true;
}

void TfrmViewFilenameForSending::showEvent(QShowEvent* event) {
  TContentForm::showEvent(event);
  // Centres the dialog on the parent's top-level window rather than on the parent widget itself,
  // so it lands in the middle of the main window.
  if (parentWidget())
    move(parentWidget()->window()->geometry().center() - rect().center());
  editViewName->setFocus();
}

void TfrmViewFilenameForSending::btnOKClick() {
  // A name of only spaces is refused, but an accepted name is used untrimmed, so leading or
  // trailing spaces end up in the file name.
  if (GetViewName().trimmed().isEmpty()) {
    gUserInterface->ShowError("Please enter a view name.");
    return;
  }
  done(mrOk);
}

void SendCurrentView(QWidget* parent, const TTheme* theme) {
  TfrmViewFilenameForSending dialog(parent);
  dialog.ApplyTheme(theme);
  if (dialog.exec() != mrOk)
    return;
  const QString name = dialog.GetViewName();
  const QString folder = QString::fromStdString(gConfig->DefaultViewFolder);
  // A new user has no view folder until a view is saved; without it nothing could be sent,
  // and nothing would say why.
  QDir().mkpath(folder);
  // For the name Q3 Sales, the file is <view folder>/Q3 Sales.TelluxView.
  const QString file = QDir(folder).filePath(name + ".TelluxView");
  // A failed save ends here with no message from this code, and nothing is mailed.
  if (!gDisplayManager->SaveView(file.toStdString(), false))
    return;
  SendMailWithFile(name, "", "", file);
  // The file is deleted only after SendMailWithFile returns; with the box ticked it stays in the
  // view folder as a saved view.
  if (!dialog.chkSaveCopy->isChecked())
    QFile::remove(file);
}

void TfrmViewFilenameForSending::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    ShowHelpTopic("publishing.htm");
    return;
  }
  // Every key except F1 goes to the base form.
  TContentForm::keyPressEvent(event);
}
