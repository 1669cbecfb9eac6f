/*
 * Turns a generic message form into the high-volume warning: a taller window and text label,
 * buttons moved to a common top, and a fixed explanation text. ConfirmHighVolume shows it modally
 * with a warning icon and Yes and No buttons and reports whether Yes was chosen.
 */
#include "navigator/high_volume_warning.h"

namespace {

constexpr int kClientHeight = 329;
constexpr int kButtonTop = 297;

}  // namespace

TfrmAddingTooMuchDataWarning::TfrmAddingTooMuchDataWarning(QWidget* parent) : TfrmUI(parent) {
  setObjectName("frmAddingTooMuchDataWarning");
  setWindowTitle("Warning");
  setFixedHeight(kClientHeight);
  lblDisplayText->setFixedHeight(265);
  // Each button keeps its x and moves to y 297, below the 265-pixel text label.
  for (QPushButton* button : {btnFirst, btnSecond, btnThird})
    button->move(button->x(), kButtonTop);
  SetDisplayText(
      "Warning: This action will result in a high volume of items placed on the display grid.  "
      "This volume will be difficult for the user to analyze.  \r\rContinuing with this action "
      "will result in poor performance.  Performance varies with PC configuration (CPU and "
      "RAM).  Placing more than 500 items in the grid is not recommended but can be done on an "
      "exception basis.  Placing more than 5000 items on the display grid at one time will "
      "cause undesirable performance.\r\rConsider these alternatives:\r\r1: Choose a higher "
      "level of summarization\r2: Use the \"Select Members for Display\" to select a more "
      "manageable grouping of data items (ie - display all customer_names within the United "
      "States or a specific state instead of all customer_names)\r3: Use a Drill-Through "
      "report for this level of detail.  This will allow you to drill up/down in OLAP mode and "
      "then Drill-Through at the appropriate item to get a detailed report (ie - from the grid "
      "display, Drill-Through at Product=Bikes, Location=Europe to see all transactions for "
      "this criteria)\r\rDo you wish to continue with this action?");
}

// The buttons are moved again after the base class's show handling, so they end at kButtonTop
// whatever that handling did to their positions.
void TfrmAddingTooMuchDataWarning::showEvent(QShowEvent* event) {
  TfrmUI::showEvent(event);
  for (QPushButton* button : {btnFirst, btnSecond, btnThird})
    button->move(button->x(), kButtonTop);
}

bool ConfirmHighVolume() {
  TfrmAddingTooMuchDataWarning dialog;
  dialog.SetIconKind(diWarning);
  dialog.SetButtonSet(dbYesNo);
  // Any result other than mrYes, including closing the dialog, counts as declining.
  return dialog.ShowModal() == mrYes;
}
