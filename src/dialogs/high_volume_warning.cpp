/*
 * Shows the long high-volume warning in a fixed-size window whose height follows the wrapped
 * message, and ConfirmHighVolume asks it as a Yes/No question with a warning icon. The constructor
 * sizes the text label and records where the buttons belong; showEvent moves the buttons there
 * after the base class has placed them.
 */
#include "dialogs/high_volume_warning.h"

#include <algorithm>

namespace {

// Wider than the other prompts: the message is long.
constexpr int kClientWidth = 600;
constexpr int kTextLeft = 68;
constexpr int kTextTop = 12;
constexpr int kMinTextHeight = 265;
constexpr int kButtonArea = 32;

}  // namespace

TfrmAddingTooMuchDataWarning::TfrmAddingTooMuchDataWarning(QWidget* parent) : TfrmUI(parent) {
  setObjectName("frmAddingTooMuchDataWarning");
  setWindowTitle("Warning");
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
  // The whole message shows, down to its question, whatever the font.
  const int text_width = kClientWidth - kTextLeft - 16;
  // Example: the width is 600 - 68 - 16 = 516; if the wrapped text needs 300 pixels the height is
  // 308, the buttons start at 12 + 308 + 8 = 328 and the window is 360 high. Short text never
  // makes the label lower than 265.
  const int text_height = std::max(kMinTextHeight, lblDisplayText->heightForWidth(text_width) + 8);
  lblDisplayText->setGeometry(kTextLeft, kTextTop, text_width, text_height);
  button_top_ = kTextTop + text_height + 8;
  setFixedSize(kClientWidth, button_top_ + kButtonArea);
}

void TfrmAddingTooMuchDataWarning::showEvent(QShowEvent* event) {
  TfrmUI::showEvent(event);
  // Only the vertical position changes; each button keeps the x the base class gave it.
  for (QPushButton* button : {btnFirst, btnSecond, btnThird})
    button->move(button->x(), button_top_);
}

bool ConfirmHighVolume() {
  TfrmAddingTooMuchDataWarning dialog;
  dialog.SetIconKind(diWarning);
  dialog.SetButtonSet(dbYesNo);
  // Any result other than mrYes gives false.
  return dialog.ShowModal() == mrYes;
}
