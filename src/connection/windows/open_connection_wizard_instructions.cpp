/*
 * Builds the wizard's opening page: a read-only welcome text above a box that, when ticked, stops
 * this page from opening the wizard next time. The box is loaded from ShowInstructionsOnOpen at
 * construction and written back only when PageClosed is called.
 */
#include "connection/windows/open_connection_wizard_instructions.h"

#include <QVBoxLayout>

#include "config/ravenel_config.h"

TfrmOpenConnectionWizardInstructions::TfrmOpenConnectionWizardInstructions(QWidget* parent)
    : TContentForm(parent) {
  memInstructions = new QPlainTextEdit(this);
  memInstructions->setObjectName("memInstructions");
  memInstructions->setReadOnly(true);
  memInstructions->setPlainText(
      "Welcome to the Cube Connection Wizard.\n"
      "\n"
      "The Cube Connection Wizard walks you through the process of connecting to a data cube. \n"
      "Data Cubes are multidimensional data storage units providing quick and easy access \n"
      "to your full spectrum of enterprise data. ");
  chkShowAgain = new QCheckBox("Don't show this screen again", this);
  chkShowAgain->setObjectName("chkShowAgain");
  // Ticked only when a configuration exists and it says the page is off; with no configuration the
  // box starts unticked.
  chkShowAgain->setChecked(gConfig && !gConfig->ShowInstructionsOnOpen);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(memInstructions);
  layout->addWidget(chkShowAgain);
}

bool TfrmOpenConnectionWizardInstructions::ApplyTheme(const TTheme* theme) {
  if (!TContentForm::ApplyTheme(theme)) return false;
  if (theme) PaintLabels(this, theme->FontColor);
  return true;
}

void TfrmOpenConnectionWizardInstructions::PageClosed() {
  if (gConfig) gConfig->ShowInstructionsOnOpen = !chkShowAgain->isChecked();
}
