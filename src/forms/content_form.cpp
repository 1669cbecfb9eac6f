/*
 * Gives forms a theme and lets each run as a dialog of its own or inside a panel of another
 * window. ApplyTheme stores the theme and paints the background; overrides then colour their own
 * controls with the static paint helpers. ShowEmbedded turns the form into a child filling its
 * parent, and keyPressEvent hands Escape to that parent instead of closing.
 */
#include "forms/content_form.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

TThemedForm::TThemedForm(QWidget* parent) : QDialog(parent) {}

TContentForm::TContentForm(QWidget* parent) : TThemedForm(parent) {
  // Qt::Widget drops the dialog's window flag, so the form sits inside its parent rather than
  // opening apart from it.
  if (parent) setWindowFlags(Qt::Widget);
}

bool TContentForm::ApplyTheme(const TTheme* theme) {
  if (theme == theme_) return false;
  theme_ = theme;
  if (theme_) PaintBackground(this, theme_->PanelColor);
  return true;
}

void TContentForm::ShowEmbedded() {
  if (QWidget* parent = parentWidget()) {
    setWindowFlags(Qt::Widget);
    move(0, 0);
    resize(parent->size());
    // A layout keeps the form filling its parent as the parent is resized.
    QLayout* layout = parent->layout();
    if (!layout) {
      layout = new QVBoxLayout(parent);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->setSpacing(0);
    }
    // The index check keeps a repeated ShowEmbedded from adding the form to the layout twice.
    if (layout->indexOf(this) < 0) layout->addWidget(this);
  }
  show();
}

void TContentForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && !isWindow()) {
    event->ignore();
    return;
  }
  TThemedForm::keyPressEvent(event);
}

void TContentForm::PaintBackground(QWidget* widget, TColor color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, ToQColor(color));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

void TContentForm::PaintText(QWidget* widget, TColor color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, ToQColor(color));
  widget->setPalette(palette);
}

void TContentForm::PaintLabels(QWidget* widget, TColor color) {
  for (QLabel* label : widget->findChildren<QLabel*>()) PaintText(label, color);
}
