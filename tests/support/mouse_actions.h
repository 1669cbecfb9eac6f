#pragma once

#include <QPoint>
#include <QWidget>

// Mouse work as a user does it: the events go to the child widget of root under the point
// (in root's coordinates), which is where the window system would deliver them.
void PressAt(QWidget* root, const QPoint& point, Qt::MouseButton button = Qt::LeftButton);
void ClickAt(QWidget* root, const QPoint& point, Qt::MouseButton button = Qt::LeftButton);
void DoubleClickAt(QWidget* root, const QPoint& point);
