#pragma once

// The bottom panel of the program's dialogs: the confirming button (the default one) and
// Cancel, right-aligned on a panel the theme colours.

#include <QPushButton>
#include <QString>
#include <QWidget>

struct TDialogButtonPanel {
  QWidget* Panel;
  QPushButton* Confirm;
  QPushButton* Cancel;
};

// The confirming button is named after its object name ("btnOK", "btnApply"); the panel is
// "panBottom" and Cancel "btnCancel", as the dialogs' tests and themes find them.
TDialogButtonPanel MakeDialogButtonPanel(QWidget* dialog, const QString& confirm_caption,
                                         const QString& confirm_name);
