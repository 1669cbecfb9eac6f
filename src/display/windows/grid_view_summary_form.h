#pragma once

#include <QPlainTextEdit>
#include <QPushButton>
#include <string>

#include "forms/content_form.h"

// The plain-text description of the current view, shown from the grid's context menu.
class TfrmGridViewSummary : public TContentForm {
  Q_OBJECT
 public:
  explicit TfrmGridViewSummary(QWidget* parent = nullptr);
  void SetDescription(const std::string& text);

  QPlainTextEdit* memSummary;
  QPushButton* btnClose;
};
