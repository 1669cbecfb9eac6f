/*
 * A small tool window kept on top, with a bar cycling on a timer and a Cancel button; the button
 * and Escape both call OnCancel when the owner has set it. Each showing centres the window on its
 * owner's top-level window, or on the primary screen without an owner. TGiveWayToDialogs hides it
 * when a modal window appears.
 */
#include "forms/mdx_progress_screen.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "forms/give_way_to_dialogs.h"

namespace {
constexpr int kClientWidth = 374;
constexpr int kClientHeight = 33;
constexpr int kButtonWidth = 75;
}  // namespace

TfrmMDXProgressScreen::TfrmMDXProgressScreen(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                         Qt::CustomizeWindowHint) {
  setWindowTitle("Loading ...");
  setFixedSize(kClientWidth, kClientHeight);
  new TGiveWayToDialogs(this);
  prStatus = new QProgressBar(this);
  prStatus->setObjectName("prStatus");
  prStatus->setRange(0, kMaximum);
  prStatus->setValue(0);
  prStatus->setTextVisible(false);
  // The bar takes the width left of the button, with 8-pixel margins at both ends and between
  // them: 374 - 24 - 75 = 275 pixels.
  prStatus->setGeometry(8, 8, kClientWidth - 24 - kButtonWidth, kClientHeight - 16);
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  btnCancel->setGeometry(kClientWidth - 8 - kButtonWidth, 4, kButtonWidth, kClientHeight - 8);
  connect(btnCancel, &QPushButton::clicked, this, [this] {
    if (OnCancel) OnCancel();
  });
  tiTimer = new QTimer(this);
  tiTimer->setInterval(kIntervalMs);
  connect(tiTimer, &QTimer::timeout, this, [this] { tiTimerTimer(); });
  tiTimer->start();
}

void TfrmMDXProgressScreen::tiTimerTimer() {
  int next = prStatus->value() + kStep;
  // With step 3 and maximum 1000 the bar wraps from 999 to 0 rather than resting full; at 100 ms a
  // sweep takes about 33 seconds.
  if (next >= kMaximum) next = 0;
  prStatus->setValue(next);
  QApplication::processEvents();
}

void TfrmMDXProgressScreen::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (OnCancel) OnCancel();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TfrmMDXProgressScreen::showEvent(QShowEvent* event) {
  const QWidget* owner = parentWidget();
  const QRect area = owner ? owner->window()->geometry()
                     : QGuiApplication::primaryScreen()
                         ? QGuiApplication::primaryScreen()->availableGeometry()
                         : QRect();
  if (area.isValid()) move(area.center() - rect().center());
  QWidget::showEvent(event);
}
