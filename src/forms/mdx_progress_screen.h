#pragma once

#include <QProgressBar>
#include <QTimer>
#include <QWidget>

// The small "Loading ..." window shown while a long statement runs. Its bar moves on a
// timer, which only ticks while the user-interface thread processes messages; it carries no
// logic beyond that.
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
  QTimer* tiTimer;

 protected:
  void showEvent(QShowEvent* event) override;
};
