// The two progress windows: the loading screen of start-up and the "Loading ..." window shown
// while a statement runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "forms/loading_screen.h"
#include "forms/mdx_progress_screen.h"

namespace {

TEST(MDXProgressScreen, TheBarAdvancesByThreeAndStartsAgainAtItsEnd) {
  QWidget owner;
  // Gives the owner a known place so the screen can be checked as centred on it.
  owner.setGeometry(100, 100, 800, 600);
  TfrmMDXProgressScreen screen(&owner);
  EXPECT_EQ(screen.windowTitle(), "Loading ...");
  EXPECT_EQ(screen.size(), QSize(374, 33));
  EXPECT_TRUE(screen.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(screen.prStatus->minimum(), 0);
  EXPECT_EQ(screen.prStatus->maximum(), 1000);
  EXPECT_EQ(screen.tiTimer->interval(), 100);
  EXPECT_TRUE(screen.tiTimer->isActive());
  struct Case {
    int before, after;
  };
  // Each tick adds 3, and a tick that would reach 1000 or more restarts at 0. So 996 becomes 999,
  // while 997 becomes 0 rather than filling the bar.
  for (const Case c : {Case{0, 3}, Case{996, 999}, Case{997, 0}, Case{999, 0}}) {
    screen.prStatus->setValue(c.before);
    // The timer slot is called directly, so no test waits out the 100 ms interval.
    screen.tiTimerTimer();
    EXPECT_EQ(screen.prStatus->value(), c.after) << "from " << c.before;
  }
  screen.show();
  // Within the window frame's few pixels.
  EXPECT_LE((screen.geometry().center() - owner.geometry().center()).manhattanLength(), 8)
      << "centred on its owner";
}

TEST(MDXProgressScreen, CancelAndEscapeAskToCancelTheStatement) {
  TfrmMDXProgressScreen screen;
  int asked = 0;
  // Counts the calls so that each answer can be checked.
  screen.OnCancel = [&] { ++asked; };
  EXPECT_EQ(screen.btnCancel->text(), "Cancel");
  screen.btnCancel->click();
  EXPECT_EQ(asked, 1);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&screen, &escape);
  EXPECT_EQ(asked, 2);
  // Any key other than Escape must leave the count at 2.
  QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  QApplication::sendEvent(&screen, &other);
  EXPECT_EQ(asked, 2);
}

TEST(LoadingScreen, StepsThroughTwentyStages) {
  TfrmLoadingScreen screen;
  EXPECT_EQ(screen.size(), QSize(415, 360));
  // Reset then three steps give 3 of the bar's 20 stages; resetting again returns the bar to 0.
  screen.ResetProgress();
  for (int i = 0; i < 3; ++i)
    screen.StepProgress();
  EXPECT_EQ(screen.pbStatus->value(), 3);
  EXPECT_EQ(screen.pbStatus->maximum(), 20);
  screen.ResetProgress();
  EXPECT_EQ(screen.pbStatus->value(), 0);
}

}  // namespace
