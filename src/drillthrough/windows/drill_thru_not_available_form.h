#pragma once

#include <QCheckBox>

#include "forms/ui_dialog.h"

// The notice that the cube does not allow drill-through, which the user may silence for the
// rest of the session.
class TfrmDrillThruNotAvailable : public TfrmUI {
  Q_OBJECT
 public:
  explicit TfrmDrillThruNotAvailable(QWidget* parent = nullptr);

  QCheckBox* chkDoNotDisplayWarning;
};

// Shows the notice modally while the setting that asks for it is on.
void ShowDrillThroughNotAvailable(const TTheme* theme);
