/*
 * Builds the bottom row of a dialog: a stretch pushes the confirming button, made the default so
 * Enter presses it, and Cancel to the right edge of a panel owned by the dialog.
 */
#include "forms/dialog_button_panel.h"

#include <QHBoxLayout>

TDialogButtonPanel MakeDialogButtonPanel(QWidget* dialog, const QString& confirm_caption,
                                         const QString& confirm_name) {
  auto* panel = new QWidget(dialog);
  panel->setObjectName("panBottom");
  panel->setAutoFillBackground(true);
  auto* layout = new QHBoxLayout(panel);
  layout->addStretch();
  auto* confirm = new QPushButton(confirm_caption, panel);
  confirm->setObjectName(confirm_name);
  confirm->setDefault(true);
  auto* cancel = new QPushButton("&Cancel", panel);
  cancel->setObjectName("btnCancel");
  layout->addWidget(confirm);
  layout->addWidget(cancel);
  return {panel, confirm, cancel};
}
