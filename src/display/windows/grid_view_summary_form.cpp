/*
 * A read-only dialog that shows a text description above a default Close button; SetDescription
 * passes the text through DisplayText before showing it.
 */
#include "display/windows/grid_view_summary_form.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "forms/display_text.h"

TfrmGridViewSummary::TfrmGridViewSummary(QWidget* parent) : TContentForm(parent) {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle("Grid View Summary");
  resize(480, 360);
  memSummary = new QPlainTextEdit(this);
  memSummary->setObjectName("memSummary");
  memSummary->setReadOnly(true);
  btnClose = new QPushButton("&Close", this);
  btnClose->setObjectName("btnClose");
  btnClose->setDefault(true);
  // Close ends the dialog through accept, so whoever runs it sees it end as accepted.
  connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnClose);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(memSummary, 1);
  layout->addLayout(buttons);
}

void TfrmGridViewSummary::SetDescription(const std::string& text) {
  memSummary->setPlainText(DisplayText(text));
}
