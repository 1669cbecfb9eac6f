/*
 * An application-wide event filter hides the given window whenever another modal top-level widget
 * is shown while it is visible; events always pass on unchanged.
 */
#include "forms/give_way_to_dialogs.h"

#include <QApplication>
#include <QEvent>

TGiveWayToDialogs::TGiveWayToDialogs(QWidget* window) : QObject(window), window_(window) {
  qApp->installEventFilter(this);
}

bool TGiveWayToDialogs::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && window_->isVisible()) {
    const auto* shown = qobject_cast<QWidget*>(watched);
    if (shown && shown != window_ && shown->isWindow() && shown->isModal()) window_->hide();
  }
  return false;
}
