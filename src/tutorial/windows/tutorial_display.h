#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPoint>
#include <QWidget>

#include "tutorial/tutorial_step_list.h"

// The tutorial: a small window of tips, always on top, that walks a new user through the
// main window; each step stands beside the part of the window it speaks of. Its steps come
// from "tutorial_steps.ini" in the program folder.
class TfrmTutorialDisplay : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmTutorialDisplay(QWidget* parent = nullptr);

  // Shows the step at the index unless it is shown already.
  void SetStep(int index);
  int StepIndex() const { return step_index_; }
  const TTutorialStepList& Steps() const { return steps_; }
  // The screen position of the main window's top-left corner; the window stands at its
  // step's offsets from it.
  void SetAnchorLeft(int value);
  void SetAnchorTop(int value);

  QLabel* lblTitle;
  QLabel* lblContent;
  QLabel* lblDisplayHelp;
  QLabel* imgBack;
  QLabel* imgNext;
  QLabel* imgClose;
  QLabel* lblBack;
  QLabel* lblNext;
  QLabel* lblClose;
  QCheckBox* chkDontShowAgain;

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Dragging the window by its background or its title.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void ShowStep();
  void PlaceAtStep();
  void Back();
  void Next();
  void ShowHelp();
  void chkDontShowAgainClick();

  int step_index_ = 0;
  bool dragging_ = false;
  QPoint grab_;
  TTutorialStepList steps_;
  int anchor_left_ = 0;
  int anchor_top_ = 0;
};
