#pragma once

#include <functional>

#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

// The small "Loading ..." window shown while a long statement runs: a bar that moves on a
// timer, and Cancel (or Esc), which asks for the statement to be cancelled.
class TfrmMDXProgressScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMaximum = 1000;
  static constexpr int kStep = 3;
  static constexpr int kIntervalMs = 100;

  explicit TfrmMDXProgressScreen(QWidget* owner = nullptr);

  // One timer tick: the bar advances and starts again at 0 once it reaches its end.
  void tiTimerTimer();

  QProgressBar* prStatus;
  QPushButton* btnCancel;
  QTimer* tiTimer;
  // Called when the user asks to cancel the statement.
  std::function<void()> OnCancel;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};
