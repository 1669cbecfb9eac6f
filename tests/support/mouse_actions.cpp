#include "support/mouse_actions.h"

#include <QApplication>
#include <QMouseEvent>

namespace {

void Send(QWidget* root, const QPoint& point, QEvent::Type type, Qt::MouseButton button) {
  QWidget* target = root->childAt(point);
  if (!target)
    target = root;
  const QPoint local = target->mapFrom(root, point);
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
  QMouseEvent event(type, local, target->mapToGlobal(local), button, held, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

}  // namespace

void PressAt(QWidget* root, const QPoint& point, Qt::MouseButton button) {
  Send(root, point, QEvent::MouseButtonPress, button);
}

void ClickAt(QWidget* root, const QPoint& point, Qt::MouseButton button) {
  Send(root, point, QEvent::MouseButtonPress, button);
  Send(root, point, QEvent::MouseButtonRelease, button);
}

void DoubleClickAt(QWidget* root, const QPoint& point) {
  ClickAt(root, point);
  Send(root, point, QEvent::MouseButtonDblClick, Qt::LeftButton);
  Send(root, point, QEvent::MouseButtonRelease, Qt::LeftButton);
}
