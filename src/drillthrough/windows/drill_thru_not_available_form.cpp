/*
 * Shows a warning dialog saying drill-through is unavailable. Its checkbox writes the "do not show
 * again" choice to the config at once. ShowDrillThroughNotAvailable skips the dialog when that
 * setting is off.
 */
#include "drillthrough/windows/drill_thru_not_available_form.h"

#include "config/ravenel_config.h"

TfrmDrillThruNotAvailable::TfrmDrillThruNotAvailable(QWidget* parent) : TfrmUI(parent) {
  setWindowTitle("Drill Through Not Available");
  SetDisplayText("Drill Through is not available for this cube.");
  SetIconKind(diWarning);
  SetButtonSet(dbOk);
  btnFirst->move(112, btnFirst->y());
  chkDoNotDisplayWarning = new QCheckBox("Do not display this warning again this session", this);
  chkDoNotDisplayWarning->setObjectName("chkDoNotDisplayWarning");
  chkDoNotDisplayWarning->setGeometry(24, 168, 241, 17);
  chkDoNotDisplayWarning->adjustSize();
  // Checked means the notice should not be displayed; the setting is saved immediately, and
  // nothing happens without a config.
  connect(chkDoNotDisplayWarning, &QCheckBox::toggled, this, [](bool checked) {
    if (!gConfig)
      return;
    gConfig->DisplayDrllThruNotAvailable = !checked;
    gConfig->Save();
  });
}

void ShowDrillThroughNotAvailable(const TTheme* theme) {
  // Without a config the notice always shows.
  if (gConfig && !gConfig->DisplayDrllThruNotAvailable)
    return;
  TfrmDrillThruNotAvailable notice;
  notice.ApplyTheme(theme);
  notice.ShowModal();
}
