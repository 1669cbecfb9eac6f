#pragma once

#include <QPoint>
#include <QWidget>

// Mouse work as a user does it: the events go to the child widget of root under the point
// (in root's coordinates), which is where the window system would deliver them.
void PressAt(QWidget* root, const QPoint& point, Qt::MouseButton button = Qt::LeftButton);
void ClickAt(QWidget* root, const QPoint& point, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void DoubleClickAt(QWidget* root, const QPoint& point);
// Presses at from, moves in a few steps to to with the button held, and releases there.
void DragAt(QWidget* root, const QPoint& from, const QPoint& to,
            Qt::MouseButton button = Qt::LeftButton);
