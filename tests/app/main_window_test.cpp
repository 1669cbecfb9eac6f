// The program driven as a user drives it: its start-up choices, the wizard, the grid area
// and the shutdown, on the real sample cube in a temporary program folder.

#include "app/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "app/globals.h"
#include "app/program.h"
#include "config/log_file.h"
#include "config/ravenel_config.h"
#include "connection/open_cube_wizard.h"
#include "engine/engine_provider.h"
#include "forms/ui_dialog.h"
#include "support/modal_answer.h"
#include "support/program_folder.h"
#include "support/scripted_user_interface.h"

namespace {

std::string SampleCube() { return BinDir() + "/Local Cubes/Sales.cub"; }

TStartOptions StartWith(const std::vector<std::string>& arguments) {
  TStartOptions options;
  for (const std::string& argument : arguments) options.CubeFiles << QString::fromStdString(argument);
  return options;
}

// The wizard's answer: a local cube file, then Next.
void ChooseLocalCube(QWidget* window, const std::string& file) {
  auto* wizard = qobject_cast<TfrmOpenCubeWizard*>(window);
  ASSERT_NE(wizard, nullptr);
  wizard->pageConnectionOptions->rbLocalCube->click();
  wizard->pageConnectionOptions->editLocalCubeFilename->setText(QString::fromStdString(file));
  wizard->btnNext->click();
}

// The wizard's cancel, confirmed with Yes in the program's own prompt.
void CancelWizard(QWidget* window) {
  auto* wizard = qobject_cast<TfrmOpenCubeWizard*>(window);
  ASSERT_NE(wizard, nullptr);
  AnswerNextModal([](QWidget* prompt) {
    auto* dialog = qobject_cast<TfrmUI*>(prompt);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->lblDisplayText->text().toStdString(),
              "You have not completed the connection wizard. Are you sure you wish to exit?");
    dialog->btnFirst->click();
  });
  wizard->btnCancel->click();
}

// A program folder with the process-wide objects and the scripted prompt service.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterEngineProvider();
    auto scripted = std::make_unique<ScriptedUserInterface>();
    ui = scripted.get();
    InitGlobals(std::move(scripted));
  }
  void TearDown() override { FreeGlobals(); }

  TestProgramFolder folder;
  ScriptedUserInterface* ui = nullptr;
};

TEST_F(MainWindowTest, ACubeFileArgumentOpensItWithoutTheWizard) {
  gConfig->ReopenLastCube = true;
  gConfig->LastCubeConnectionType = ctLocalCube;
  gConfig->LastCubeConnectionLocation = folder.File("elsewhere.cub");
  TfrmMain window(nullptr, StartWith({SampleCube()}));
  EXPECT_FALSE(window.TerminateRequested());
  EXPECT_EQ(window.HomeContainer()->State(), TfrmHomeContainer::hsGridDisplay);
  EXPECT_EQ(window.windowTitle().toStdString(), "Hexvane Pro - [Sales]");
  const TfrmGridDisplay* grid = window.HomeContainer()->GridDisplay();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->lblCubeName->text().toStdString(), "Sales");
  EXPECT_EQ(grid->lblLastProcessed->text().left(16).toStdString(), "Last Processed: ");
  EXPECT_FALSE(grid->LastProcessed().empty());
  EXPECT_EQ(grid->lblLastProcessed->x(), grid->lblCubeName->x() + grid->lblCubeName->width() + 7);
  EXPECT_TRUE(window.acCloseCube->isEnabled());
  EXPECT_TRUE(ui->Prompts().empty());
}

TEST_F(MainWindowTest, ClosingTheCubeShowsTheNoCubeOpenPage) {
  TfrmMain window(nullptr, StartWith({SampleCube()}));
  window.show();
  window.acCloseCube->trigger();
  QApplication::processEvents();
  EXPECT_EQ(window.HomeContainer()->State(), TfrmHomeContainer::hsNoCubeOpen);
  EXPECT_EQ(window.HomeContainer()->Grid(), nullptr);
  EXPECT_EQ(window.windowTitle().toStdString(), "Hexvane Pro");
  EXPECT_FALSE(window.acCloseCube->isEnabled());
  // Open Cube, Exit, Help and About stay enabled with no cube.
  for (const QAction* always : {window.acOpenCube, window.acExit, window.acHelp, window.acAbout})
    EXPECT_TRUE(always->isEnabled()) << always->objectName().toStdString();

  // The page's link opens the wizard; a local cube file with one cube finishes from page 1.
  AnswerNextModal([](QWidget* w) { ChooseLocalCube(w, SampleCube()); });
  emit window.HomeContainer()->NoCubeOpen()->lblOpenCube->linkActivated("open");
  QApplication::processEvents();
  EXPECT_EQ(window.HomeContainer()->State(), TfrmHomeContainer::hsGridDisplay);
  EXPECT_EQ(window.windowTitle().toStdString(), "Hexvane Pro - [Sales]");
  window.close();
  EXPECT_EQ(gConfig->LastCubeConnectionType, ctLocalCube);
  EXPECT_EQ(gConfig->LastCubeConnectionLocation, SampleCube());
  EXPECT_TRUE(folder.Exists("app.ini")) << "closing the window saves the settings";
}

TEST_F(MainWindowTest, StartUpChoicesThatFallThroughToTheWizard) {
  folder.Write("damaged.cub", "not a cube file at all");
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    uint8_t last_type;
    std::string last_location;
    size_t errors;  // shown before the wizard
  };
  const Case cases[] = {
      {"a missing file argument", {folder.File("missing.cub")}, ctNone, "", 0},
      {"a damaged file argument", {folder.File("damaged.cub")}, ctNone, "", 1},
      {"the last cube was on a server", {}, ctAnalysisServer, "localhost", 0},
      {"the last cube file is gone", {}, ctLocalCube, folder.File("gone.cub"), 0},
  };
  for (const Case& c : cases) {
    gConfig->ReopenLastCube = true;
    gConfig->LastCubeConnectionType = c.last_type;
    gConfig->LastCubeConnectionLocation = c.last_location;
    const size_t prompts_before = ui->Prompts().size();
    bool wizard_shown = false;
    AnswerNextModal([&](QWidget* w) {
      wizard_shown = qobject_cast<TfrmOpenCubeWizard*>(w) != nullptr;
      ChooseLocalCube(w, SampleCube());
    });
    TfrmMain window(nullptr, StartWith(c.arguments));
    EXPECT_TRUE(wizard_shown) << c.what;
    EXPECT_EQ(ui->Prompts().size() - prompts_before, c.errors) << c.what;
    EXPECT_EQ(window.HomeContainer()->State(), TfrmHomeContainer::hsGridDisplay) << c.what;
  }
  gConfig->ReopenLastCube = true;
  gConfig->LastCubeConnectionType = ctLocalCube;
  gConfig->LastCubeConnectionLocation = SampleCube();
  TfrmMain reopened(nullptr, StartWith({}));
  EXPECT_EQ(reopened.windowTitle().toStdString(), "Hexvane Pro - [Sales]")
      << "the last cube file reopens without the wizard";
}

// The whole program, from the loading screen to the end of shutdown.
TEST(Program, CancellingTheStartUpWizardEndsTheProgramAfterANormalShutdown) {
  TestProgramFolder folder;
  AnswerNextModal(CancelWizard);
  EXPECT_EQ(RunHexvane(ParseProgramArguments({})), 0);
  EXPECT_FALSE(gConfig);
  EXPECT_FALSE(gUserInterface);
  EXPECT_FALSE(gLogFile);
  EXPECT_TRUE(folder.Exists("ravenel.log"));
  EXPECT_FALSE(folder.Exists("app.ini")) << "no setting is saved by start-up itself";
}

TEST(Program, AScreenshotRunShowsTheCubeSavesThePictureAndEnds) {
  TestProgramFolder folder;
  const QString picture = QString::fromStdString(folder.File("shot.png"));
  EXPECT_EQ(RunHexvane(ParseProgramArguments(
                {"--screenshot", picture, QString::fromStdString(SampleCube())})),
            0);
  const QImage image(picture);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(760, 562));
  EXPECT_FALSE(gConfig);
  EXPECT_TRUE(folder.Exists("app.ini")) << "the close handler saved the settings";
}

TEST(Program, Arguments) {
  struct Case {
    QStringList arguments;
    QString screenshot;
    QStringList cubes;
    bool error;
  };
  const Case cases[] = {
      {{}, "", {}, false},
      {{"a.cub"}, "", {"a.cub"}, false},
      {{"--screenshot", "shot.png", "a.cub"}, "shot.png", {"a.cub"}, false},
      {{"--screenshot"}, "", {}, true},
      {{"--fast"}, "", {}, true},
  };
  for (const Case& c : cases) {
    const TProgramArguments parsed = ParseProgramArguments(c.arguments);
    EXPECT_EQ(!parsed.Error.isEmpty(), c.error) << c.arguments.join(' ').toStdString();
    if (c.error) continue;
    EXPECT_EQ(parsed.ScreenshotFile, c.screenshot);
    EXPECT_EQ(parsed.Start.CubeFiles, c.cubes);
    EXPECT_EQ(parsed.Start.NoStartupWizard, !c.screenshot.isEmpty());
  }
}

}  // namespace
