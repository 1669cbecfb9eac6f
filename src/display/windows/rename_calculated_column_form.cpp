/*
 * A fixed-size dialog that asks for a calculated column's new label. The caller sets the current
 * label with SetCurrentName, runs the dialog, and reads NewName once it ends with mrOk; both trim
 * the text. OK goes through btnOKClick, which refuses a blank label, while Cancel rejects, and
 * done turns every other result into mrCancel so the caller only ever sees those two.
 */
#include "display/windows/rename_calculated_column_form.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "base/text.h"
#include "config/user_interface.h"
#include "forms/dialog_button_panel.h"
#include "forms/ui_dialog.h"

TfrmRenameCalculcatedColumn::TfrmRenameCalculcatedColumn(QWidget* parent) : TContentForm(parent) {
  setObjectName("frmRenameCalculcatedColumn");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setWindowTitle("Rename Calculated Column");
  setFixedSize(398, 135);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  panClient_ = new QWidget(this);
  panClient_->setObjectName("panClient");
  panClient_->setAutoFillBackground(true);
  auto* client = new QVBoxLayout(panClient_);
  lblInstructions =
      new QLabel("Please enter the name you would like to rename your selected column to.", panClient_);
  lblInstructions->setObjectName("lblInstructions");
  lblInstructions->setWordWrap(true);
  client->addWidget(lblInstructions);
  auto* label = new QLabel("New Column Name", panClient_);
  editNewColumnName = new QLineEdit(panClient_);
  editNewColumnName->setObjectName("editNewColumnName");
  label->setBuddy(editNewColumnName);
  client->addWidget(label);
  client->addWidget(editNewColumnName);
  layout->addWidget(panClient_, 1);
  // The shared button panel supplies OK and Cancel; only OK's click is routed through the blank
  // check.
  const TDialogButtonPanel buttons = MakeDialogButtonPanel(this, "&OK", "btnOK");
  panBottom_ = buttons.Panel;
  btnOK = buttons.Confirm;
  btnCancel = buttons.Cancel;
  layout->addWidget(panBottom_);
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmRenameCalculcatedColumn::SetCurrentName(const std::string& caption) {
  editNewColumnName->setText(QString::fromStdString(base::Trim(caption)));
}

std::string TfrmRenameCalculcatedColumn::NewName() const {
  return base::Trim(editNewColumnName->text().toStdString());
}

// The panels are painted only when the base accepted the theme and the theme is not null; a
// refusal by the base returns false without painting.
bool TfrmRenameCalculcatedColumn::ApplyTheme(const TTheme* theme) {
  if (!TContentForm::ApplyTheme(theme)) return false;
  if (theme)
    for (QWidget* part : {panBottom_, panClient_}) PaintBackground(part, theme->PanelColor);
  return true;
}

void TfrmRenameCalculcatedColumn::btnOKClick() {
  // A label of only spaces trims to empty and is refused too; the dialog stays open with focus
  // back in the edit, and with no user interface set the refusal shows no message.
  if (NewName().empty()) {
    if (gUserInterface) gUserInterface->ShowError("New Column Name cannot be blank.");
    editNewColumnName->setFocus();
    return;
  }
  done(mrOk);
}

// Any result but mrOk, the reject from Cancel included, becomes mrCancel.
void TfrmRenameCalculcatedColumn::done(int result) {
  TContentForm::done(result == mrOk ? mrOk : mrCancel);
}
