// The tutorial window on steps files written for each case in a temporary program folder,
// and on the shipped one; and the main window showing it at start-up and from Help.

#include "tutorial/windows/tutorial_display.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTextBrowser>
#include <QtTest/QTest>
#include <filesystem>
#include <functional>

#include "app/globals.h"
#include "app/main_window.h"
#include "config/ravenel_config.h"
#include "engine/engine_provider.h"
#include "forms/help_viewer.h"
#include "support/program_folder.h"
#include "support/scripted_user_interface.h"

namespace {

// Three steps chosen so each button rule shows: only Step1 names a help page, Step2 has a help
// location of blanks and no position, and Step3 has a negative YLocation. The first test's
// expectations show that a blank help location hides the help link just as a missing one does.
const char* const kThreeSteps =
    "[Setup]\nTutorialSteps=3\n"
    "[Step1]\nTitle=First\nDisplayText=The <b>first</b> tip\nHelpFileLocation=grid view.htm\n"
    "XLocation=40\nYLocation=70\n"
    "[Step2]\nTitle=Second\nDisplayText=No place of its own\nHelpFileLocation=   \n"
    "[Step3]\nTitle=Third\nDisplayText=Last\nXLocation=250\nYLocation=-20\n";

// The help window's page, when one is shown.
QString ShownHelpPage() {
  // Takes the first visible top-level window holding a QTextBrowser named helpBrowser and joins
  // its page's local file path to its plain text, so one contains() check matches either the file
  // name or the words shown. With no such window, the empty string makes every contains() check
  // fail.
  for (const QWidget* top : QApplication::topLevelWidgets())
    if (auto* browser = top->findChild<QTextBrowser*>("helpBrowser"); browser && top->isVisible())
      return browser->source().toLocalFile() + browser->toPlainText();
  return {};
}

// Each test gets its own program folder and fresh globals whose user interface is scripted, so the
// prompts a test causes can be read back through ui.
class TutorialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterEngineProvider();
    auto scripted = std::make_unique<ScriptedUserInterface>();
    // The raw pointer is taken before the move hands ownership to the globals; it stays usable
    // only until FreeGlobals runs, in TearDown or in a test.
    ui = scripted.get();
    InitGlobals(std::move(scripted));
  }
  void TearDown() override { FreeGlobals(); }

  TestProgramFolder folder;
  ScriptedUserInterface* ui = nullptr;
};

TEST_F(TutorialTest, StepsForwardAndBackBesideTheAnchorWithTheirButtonsAndHelp) {
  folder.Write("tutorial_steps.ini", kThreeSteps);
  // The steps file is written before the window is built; the shipped-steps test reads Steps()
  // straight after construction, without show().
  TfrmTutorialDisplay tutorial;
  tutorial.SetAnchorLeft(100);
  tutorial.SetAnchorTop(200);
  tutorial.show();
  struct Expected {
    const char* title;
    QPoint position;
    bool back, next, more;
  };
  // Each position is the anchor plus the step's offsets: Step1 gives (100+40, 200+70) = (140, 270)
  // and Step3 gives (100+250, 200-20) = (350, 180), so a negative offset places the window above
  // the anchor rather than being dropped. Back is hidden on the first step, Next on the last, and
  // the help link shows only where a step names a page.
  const Expected steps[] = {
      {"First", {140, 270}, false, true, true},
      // No location of its own: one pixel left of and above the anchor.
      {"Second", {99, 199}, true, true, false},
      {"Third", {350, 180}, true, false, false},
  };
  // Checks one step against the table; each button is a label and a picture that must show and
  // hide together, while Close shows on every step.
  auto check = [&](int index) {
    const Expected& expected = steps[index];
    SCOPED_TRACE(expected.title);
    EXPECT_EQ(tutorial.StepIndex(), index);
    EXPECT_EQ(tutorial.lblTitle->text().toStdString(), expected.title);
    EXPECT_EQ(tutorial.pos(), expected.position);
    EXPECT_EQ(tutorial.lblBack->isVisible(), expected.back);
    EXPECT_EQ(tutorial.imgBack->isVisible(), expected.back);
    EXPECT_EQ(tutorial.lblNext->isVisible(), expected.next);
    EXPECT_EQ(tutorial.imgNext->isVisible(), expected.next);
    EXPECT_EQ(tutorial.lblDisplayHelp->isVisible(), expected.more);
    EXPECT_TRUE(tutorial.lblClose->isVisible());
  };
  check(0);
  EXPECT_TRUE(tutorial.lblContent->text().contains("<b>first</b>"));
  // Activating the help link opens the help window on Step1's page; the help is closed again
  // before the steps move on.
  emit tutorial.lblDisplayHelp->linkActivated("#");
  EXPECT_TRUE(ShownHelpPage().contains("grid view.htm")) << ShownHelpPage().toStdString();
  CloseHelp();
  // The label and the picture of a button do the same.
  QTest::mouseClick(tutorial.lblNext, Qt::LeftButton);
  check(1);
  QTest::mouseClick(tutorial.imgNext, Qt::LeftButton);
  check(2);
  QTest::mouseClick(tutorial.lblBack, Qt::LeftButton);
  check(1);
  QTest::mouseClick(tutorial.imgBack, Qt::LeftButton);
  check(0);
  // SetStep jumps straight to a step without passing through the ones between.
  tutorial.SetStep(2);
  check(2);
  QTest::mouseClick(tutorial.lblClose, Qt::LeftButton);
  EXPECT_FALSE(tutorial.isVisible());
  // No prompt was raised anywhere in the walk through the steps.
  EXPECT_TRUE(ui->Prompts().empty());
}

TEST_F(TutorialTest, AMissingOrDamagedStepsFileLeavesAWindowThatCanBeClosed) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    int steps;
    bool message;
  };
  // The four ways the steps file can fail to give proper steps: only a folder standing at the
  // file's path gives an error prompt, and a huge TutorialSteps count with one section leaves the
  // window with two steps, not two billion.
  const Case cases[] = {
      {"missing", [] {}, 0, false},
      {"a folder in its place",
       [&] { std::filesystem::create_directory(folder.File("tutorial_steps.ini")); }, 0, true},
      {"a count far past its sections",
       [&] {
         folder.Write("tutorial_steps.ini",
                      "[Setup]\nTutorialSteps=2000000000\n[Step1]\nTitle=Only\n");
       },
       2, false},
      {"a count that is no number",
       [&] { folder.Write("tutorial_steps.ini", "[Setup]\nTutorialSteps=many\n[Step1]\n"); }, 0,
       false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    // remove_all clears whatever the previous case left, file or folder, and does nothing when the
    // path is absent, so each prepare starts from no steps file.
    std::filesystem::remove_all(folder.File("tutorial_steps.ini"));
    test.prepare();
    // Prompts pile up across the cases of the one fixture, so only the ones this case adds are
    // counted.
    const size_t prompts_before = ui->Prompts().size();
    TfrmTutorialDisplay tutorial;
    tutorial.show();
    EXPECT_EQ(tutorial.Steps().Count(), test.steps);
    const auto errors = ui->Texts(ScriptedUserInterface::Kind::Error);
    EXPECT_EQ(ui->Prompts().size() - prompts_before, test.message ? 1u : 0u);
    // errors.back() is read only when a message is expected, so the list is not empty there.
    if (test.message)
      EXPECT_EQ(errors.back(), "Unable to load the tutorial list from the file: " +
                                   folder.File("tutorial_steps.ini") +
                                   " . Please reinstall the application.");
    // With no steps every navigation and help link stays hidden, but Close must still hide the
    // window.
    if (test.steps == 0) {
      EXPECT_FALSE(tutorial.lblNext->isVisible());
      EXPECT_FALSE(tutorial.lblBack->isVisible());
      EXPECT_FALSE(tutorial.lblDisplayHelp->isVisible());
    }
    QTest::mouseClick(tutorial.lblClose, Qt::LeftButton);
    EXPECT_FALSE(tutorial.isVisible());
  }
}

TEST_F(TutorialTest, TheShippedStepsLeadToShippedHelpPages) {
  // The shipped steps file is copied into the program folder so the window reads it in place of a
  // test file.
  std::filesystem::copy_file(ResourcesDir() + "/tutorial_steps.ini",
                             folder.File("tutorial_steps.ini"));
  TfrmTutorialDisplay tutorial;
  // The ASSERT stops the test here if fewer than five steps load, before the loop checks each one.
  ASSERT_GE(tutorial.Steps().Count(), 5);
  for (int i = 0; i < tutorial.Steps().Count(); ++i) {
    const TTutorialStep& step = *tutorial.Steps().Items(i);
    SCOPED_TRACE(step.Title);
    EXPECT_FALSE(step.Title.empty());
    EXPECT_FALSE(step.DisplayText.empty());
    // Each step must name a page that exists as a regular file under the shipped help folder; an
    // empty location would name the folder itself and fail.
    EXPECT_TRUE(std::filesystem::is_regular_file(ResourcesDir() + "/help/" + step.HelpFileLocation));
    EXPECT_GE(step.XLocation, 0);
    EXPECT_GE(step.YLocation, 0);
  }
  EXPECT_TRUE(ui->Prompts().empty());
}

TEST_F(TutorialTest, ClearingShowOnStartupIsSavedAtOnceAndTheNextStartShowsNoTutorial) {
  folder.Write("tutorial_steps.ini", kThreeSteps);
  // A setting of 0 asks for the tutorial at start-up.
  folder.Write("app.ini", "[AppSettings]\nDontDisplayTutorialOnStartup=0\n");
  // The globals are rebuilt after the files are written so the new configuration reads this
  // app.ini.
  FreeGlobals();
  InitGlobals(std::make_unique<ScriptedUserInterface>());
  TStartOptions options;
  options.CubeFiles << QString::fromStdString(BinDir() + "/Local Cubes/Sales.cub");
  {
    // The first start sits in its own scope so its window is gone before the second start.
    TfrmMain window(nullptr, options);
    window.move(30, 40);
    window.show();
    QApplication::processEvents();
    TfrmTutorialDisplay* tutorial = window.TutorialDisplay();
    ASSERT_NE(tutorial, nullptr) << "shown at start-up";
    EXPECT_TRUE(tutorial->isVisible());
    // The box starts checked while the setting is 0; clearing it further down is what writes 1.
    EXPECT_TRUE(tutorial->chkDontShowAgain->isChecked());
    // The main window's position serves as the anchor, and Step1's offsets (40, 70) are added to
    // it.
    EXPECT_EQ(tutorial->pos(), window.pos() + QPoint(40, 70));
    // Help > Show Tips brings it back at the first step.
    QTest::mouseClick(tutorial->lblNext, Qt::LeftButton);
    QTest::mouseClick(tutorial->lblClose, Qt::LeftButton);
    window.acShowTips->trigger();
    EXPECT_TRUE(tutorial->isVisible());
    EXPECT_EQ(tutorial->StepIndex(), 0);
    // Triggering the action leaves its caption as it was.
    EXPECT_EQ(window.acShowTips->text().toStdString(), "&Show Tips");
    tutorial->chkDontShowAgain->click();
    // The setting reaches app.ini at the click, while the window is still open.
    EXPECT_NE(folder.Read("app.ini").find("DontDisplayTutorialOnStartup=1"), std::string::npos);
  }
  // A second start reads the saved 1 and never creates the tutorial window, so TutorialDisplay()
  // stays null.
  FreeGlobals();
  InitGlobals(std::make_unique<ScriptedUserInterface>());
  TfrmMain window(nullptr, options);
  window.show();
  QApplication::processEvents();
  EXPECT_EQ(window.TutorialDisplay(), nullptr);
}

TEST_F(TutorialTest, AScreenshotRunShowsNoTutorial) {
  // The setting asks for the tutorial, yet the NoStartupWizard option alone keeps it from being
  // created.
  gConfig->DontDisplayTutorialOnStartup = false;
  TStartOptions screenshot;
  screenshot.NoStartupWizard = true;
  TfrmMain window(nullptr, screenshot);
  window.show();
  QApplication::processEvents();
  EXPECT_EQ(window.TutorialDisplay(), nullptr);
}

}  // namespace
