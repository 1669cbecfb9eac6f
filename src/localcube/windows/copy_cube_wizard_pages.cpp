/*
 * Builds the wizard's display-only pages. Each constructor lays out its controls, and the wizard
 * reads or fills their public members. The filter page defaults to an exact copy, and the summary
 * page shows its warning only when Fill is told of calculated measures. The building page switches
 * its progress bar between busy and idle, and the finished page mails the file in CopyFile, which
 * the wizard sets after a successful build.
 */
#include "localcube/windows/copy_cube_wizard_pages.h"

#include <QButtonGroup>
#include <QIcon>
#include <QStyle>
#include <QVBoxLayout>

#include "config/user_interface.h"
#include "publish/send_mail.h"

TfrmCEWizardFilter::TfrmCEWizardFilter(QWidget* parent) : TContentForm(parent) {
  rbYes = new QRadioButton("Apply current filter(s) to my cube copy", this);
  rbYes->setObjectName("rbYes");
  rbNo = new QRadioButton("Do not filter my cube - make an exact copy of the original", this);
  rbNo->setObjectName("rbNo");
  // The exact copy is the default, so filters apply only when the user picks rbYes.
  rbNo->setChecked(true);
  auto* group = new QButtonGroup(this);
  group->addButton(rbYes);
  group->addButton(rbNo);
  auto* label = new QLabel("Current filter(s):", this);
  memFilterSummary = new QPlainTextEdit(this);
  memFilterSummary->setObjectName("memFilterSummary");
  memFilterSummary->setReadOnly(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(memFilterSummary, 1);
  layout->addWidget(rbYes);
  layout->addWidget(rbNo);
}

TfrmCEWizardCubeSummary::TfrmCEWizardCubeSummary(QWidget* parent) : TContentForm(parent) {
  memSummary = new QPlainTextEdit(this);
  memSummary->setObjectName("memSummary");
  memSummary->setReadOnly(true);
  lblWarning = new QLabel("Warning", this);
  lblWarning->setObjectName("lblWarning");
  QFont bold = lblWarning->font();
  bold.setBold(true);
  lblWarning->setFont(bold);
  lblWarning->setStyleSheet("color: red;");
  lblWarningText = new QLabel(
      "Your cube contains calculated measures.  Local cube copies do not support calculated "
      "measures.  The copy process will continue by dropping these measures from the copy "
      "process.  Related item - Saving a View.",
      this);
  lblWarningText->setObjectName("lblWarningText");
  lblWarningText->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(memSummary, 1);
  layout->addWidget(lblWarning);
  layout->addWidget(lblWarningText);
}

void TfrmCEWizardCubeSummary::Fill(const QString& summary, bool has_calculated_measures) {
  // The summary's lines end with a carriage return, which the edit does not break on.
  QString text = summary;
  // For example "A\rB" becomes "A\nB" and shows as two lines.
  text.replace('\r', '\n');
  memSummary->setPlainText(text);
  lblWarning->setVisible(has_calculated_measures);
  lblWarningText->setVisible(has_calculated_measures);
}

TfrmCEWizardFromConnectionInfoBuildingScreen::TfrmCEWizardFromConnectionInfoBuildingScreen(
    QWidget* parent)
    : TContentForm(parent) {
  lblBuilding = new QLabel("Copying the cube. Cancel stops the copy and keeps no file.", this);
  lblBuilding->setObjectName("lblBuilding");
  lblBuilding->setWordWrap(true);
  pbBuilding = new QProgressBar(this);
  pbBuilding->setObjectName("pbBuilding");
  // A range of 0 to 1 with no value set shows an empty, still bar; hiding the text drops the
  // percentage.
  pbBuilding->setRange(0, 1);
  pbBuilding->setTextVisible(false);
  auto* layout = new QVBoxLayout(this);
  layout->addStretch();
  layout->addWidget(lblBuilding);
  layout->addWidget(pbBuilding);
  layout->addStretch();
}

void TfrmCEWizardFromConnectionInfoBuildingScreen::StartAnimation() {
  pbBuilding->setRange(0, 0);  // an endless moving bar
  animating_ = true;
}

void TfrmCEWizardFromConnectionInfoBuildingScreen::StopAnimation() {
  // Restoring a real range ends Qt's busy mode, so the bar stops moving.
  pbBuilding->setRange(0, 1);
  animating_ = false;
}

TfrmCEWizardFinishedScreen::TfrmCEWizardFinishedScreen(QWidget* parent) : TContentForm(parent) {
  lblFinished = new QLabel(this);
  lblFinished->setObjectName("lblFinished");
  lblFinished->setWordWrap(true);
  imgEmail = new QToolButton(this);
  imgEmail->setObjectName("imgEmail");
  // Falls back to a standard arrow icon when the theme has no mail icon.
  imgEmail->setIcon(QIcon::fromTheme("mail-send", style()->standardIcon(QStyle::SP_ArrowRight)));
  imgEmail->setIconSize(QSize(32, 32));
  imgEmail->setText("E-mail the copy");
  imgEmail->setToolTip("E-mail the copy");
  imgEmail->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  imgEmail->setAutoRaise(true);
  connect(imgEmail, &QToolButton::clicked, this, &TfrmCEWizardFinishedScreen::imgEmailClick);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblFinished);
  layout->addWidget(imgEmail, 0, Qt::AlignLeft);
  layout->addStretch();
}

// On failure the error names the copy's path so the user can attach it by hand; no message is
// shown when gUserInterface is unset.
void TfrmCEWizardFinishedScreen::imgEmailClick() {
  // The mail helper returns once the mail client has the attachment, so no wait follows.
  if (!SendMailWithFile({}, {}, {}, CopyFile) && gUserInterface)
    gUserInterface->ShowError("No mail client answered. The copy is in " +
                              CopyFile.toStdString() + ".");
}

TfrmCEWizardFinishedWithError::TfrmCEWizardFinishedWithError(QWidget* parent)
    : TContentForm(parent) {
  lblError = new QLabel(this);
  lblError->setObjectName("lblError");
  lblError->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblError);
  layout->addStretch();
}
