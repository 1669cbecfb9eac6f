/*
 * Builds Qt mouse events and delivers each one at once with QApplication::sendEvent, so the widget
 * has handled it before the call returns. Each event goes to the child under the point, or to root
 * when there is none, unless a target is passed; DragAt passes the widget found at the press for
 * every event, as a mouse grab would. ClickAt is a press then a release; DoubleClickAt follows its
 * click with a double-click event and a second release.
 */
#include "support/mouse_actions.h"

#include <QApplication>
#include <QMouseEvent>

namespace {

// With a target, the events go to it (as they do to a widget that grabbed the mouse).
void Send(QWidget* root, const QPoint& point, QEvent::Type type, Qt::MouseButton button,
          QWidget* target = nullptr, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // The point is in root's coordinates, so the child is looked up in root and the position is
  // mapped into the target's own coordinates.
  if (!target)
    target = root->childAt(point);
  if (!target)
    target = root;
  const QPoint local = target->mapFrom(root, point);
  // No button is still held once it is released, so a release reports no held buttons.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
  // A move changes no button, so its changed button is NoButton while the held buttons still carry
  // the button of a drag.
  const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : button;
  QMouseEvent event(type, local, target->mapToGlobal(local), changed, held, modifiers);
  QApplication::sendEvent(target, &event);
}

}  // namespace

void PressAt(QWidget* root, const QPoint& point, Qt::MouseButton button) {
  Send(root, point, QEvent::MouseButtonPress, button);
}

void ClickAt(QWidget* root, const QPoint& point, Qt::MouseButton button,
             Qt::KeyboardModifiers modifiers) {
  Send(root, point, QEvent::MouseButtonPress, button, nullptr, modifiers);
  Send(root, point, QEvent::MouseButtonRelease, button, nullptr, modifiers);
}

void DoubleClickAt(QWidget* root, const QPoint& point) {
  ClickAt(root, point);
  Send(root, point, QEvent::MouseButtonDblClick, Qt::LeftButton);
  Send(root, point, QEvent::MouseButtonRelease, Qt::LeftButton);
}

void DragAt(QWidget* root, const QPoint& from, const QPoint& to, Qt::MouseButton button) {
  QWidget* target = root->childAt(from);
  Send(root, from, QEvent::MouseButtonPress, button, target);
  constexpr int kSteps = 4;
  for (int step = 1; step <= kSteps; ++step)
    Send(root, from + (to - from) * step / kSteps, QEvent::MouseMove, button, target);
  Send(root, to, QEvent::MouseButtonRelease, button, target);
}
