// The chart under the grid in the main window, on the real sample cube: shown at start-up when
// the settings ask, toggled by Show Chart, driven from the Chart menu, and switched off by a
// result with more points than it takes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>

#include "app/globals.h"
#include "app/main_window.h"
#include "config/ravenel_config.h"
#include "connection/windows/open_cube_wizard.h"
#include "display/display_manager.h"
#include "engine/engine_provider.h"
#include "support/modal_answer.h"
#include "support/program_folder.h"
#include "support/scripted_user_interface.h"

namespace {

class MainWindowChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterEngineProvider();
    auto scripted = std::make_unique<ScriptedUserInterface>();
    ui = scripted.get();
    InitGlobals(std::move(scripted));
  }
  void TearDown() override { FreeGlobals(); }

  static TStartOptions SampleCube() {
    TStartOptions options;
    options.CubeFiles << QString::fromStdString(BinDir() + "/Local Cubes/Sales.cub");
    return options;
  }
  static QAction* ChartEntry(TfrmMain& window, const char* name) {
    window.mmiChart->aboutToShow();
    return window.mmiChart->findChild<QAction*>(name);
  }

  TestProgramFolder folder;
  ScriptedUserInterface* ui = nullptr;
};

TEST_F(MainWindowChartTest, TheChartShownAtStartUpIsDrivenFromTheChartMenu) {
  gConfig->StartWithChartVisible = true;
  TfrmMain window(nullptr, SampleCube());
  window.show();
  QApplication::processEvents();
  ASSERT_TRUE(window.ChartShown());
  EXPECT_TRUE(window.acShowHideGraph->isChecked());
  EXPECT_EQ(window.acShowHideGraph->text().toStdString(), "Hide Chart View");
  EXPECT_TRUE(gDisplayManager->ChartEnabled());
  TfrmMainGraphDisplay* view = window.BottomContainer()->GraphDisplay();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isVisible());
  // Under the grid, charting the four years of the first view.
  EXPECT_GT(window.panRightBottom->mapTo(&window, QPoint(0, 0)).y(),
            window.panRightTop->mapTo(&window, QPoint(0, 0)).y());
  EXPECT_EQ(gDisplayManager->Chart().ItemCount(), 4);

  // The Chart menu holds the chart view's own entries.
  window.mmiChart->aboutToShow();
  auto* types = window.mmiChart->findChild<QMenu*>("mmiChartType");
  ASSERT_NE(types, nullptr);
  EXPECT_EQ(types->actions(), view->pmGraphType->actions());
  for (QAction* type : types->actions())
    if (type->text() == "Pie") type->trigger();
  EXPECT_EQ(gDisplayManager->ChartKind(), ckPie);
  EXPECT_EQ(view->btnChartType->text().toStdString(), "Pie Chart");
  EXPECT_EQ(ChartEntry(window, "mmiChartShowAllLevel")->text().toStdString(), "Hide All Level");
  ChartEntry(window, "mmiChartShowAllLevel")->trigger();
  EXPECT_FALSE(view->chkShowAllLevel->isChecked());
  EXPECT_EQ(ChartEntry(window, "mmiChartShowAllLevel")->text().toStdString(), "Show All Level");
  // A pie has no annotation: its entry is not available.
  EXPECT_FALSE(ChartEntry(window, "mmiChartAnnotations")->isEnabled());
  EXPECT_FALSE(ChartEntry(window, "mmiChartShow")->isVisible());

  // Hidden, the chart follows no query and the menu offers only to show it again.
  window.acShowHideGraph->trigger();
  EXPECT_FALSE(window.ChartShown());
  EXPECT_FALSE(window.acShowHideGraph->isChecked());
  EXPECT_FALSE(gDisplayManager->ChartEnabled());
  EXPECT_TRUE(ChartEntry(window, "mmiChartShow")->isVisible());
  EXPECT_FALSE(window.mmiChart->findChild<QMenu*>("mmiChartType")->menuAction()->isVisible());
  ChartEntry(window, "mmiChartShow")->trigger();
  EXPECT_TRUE(window.ChartShown());
  EXPECT_EQ(gDisplayManager->ChartKind(), ckPie) << "the chart view keeps its choices";
  EXPECT_TRUE(ui->Prompts().empty());

  // The cube opened again: a new chart view, whose measure menu follows undo and redo beside
  // the new navigator.
  AnswerNextModal([](QWidget* wizard_window) {
    auto* wizard = qobject_cast<TfrmOpenCubeWizard*>(wizard_window);
    ASSERT_NE(wizard, nullptr);
    wizard->pageConnectionOptions->rbLocalCube->click();
    wizard->pageConnectionOptions->editLocalCubeFilename->setText(
        QString::fromStdString(BinDir() + "/Local Cubes/Sales.cub"));
    wizard->btnNext->click();
  });
  window.acOpenCube->trigger();
  QApplication::processEvents();
  view = window.BottomContainer()->GraphDisplay();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(window.ChartShown());
  gDisplayManager->AddMeasure("[Measures].[Store Sales]", acMeasures, cmUserAction);
  window.acUndo->trigger();
  window.acRedo->trigger();
  std::vector<std::string> measures;
  for (QAction* entry : view->pmMeasure->actions())
    if (entry->isVisible()) measures.push_back(entry->text().toStdString());
  EXPECT_EQ(measures, (std::vector<std::string>{"Unit Sales", "Store Sales"}));
  EXPECT_EQ(gDisplayManager->Chart().Chart(), view->chartGraph);
}

TEST_F(MainWindowChartTest, MoreThan200PointsHideTheChartUntilShownAgain) {
  TfrmMain window(nullptr, SampleCube());
  window.show();
  ASSERT_FALSE(window.ChartShown());
  EXPECT_FALSE(gDisplayManager->ChartEnabled());
  window.acShowHideGraph->trigger();
  ASSERT_TRUE(window.ChartShown());

  // 212 weeks; asked to drop the (All) levels, the user says No: the chart goes.
  gDisplayManager->RemoveFromAxes("[Time]", cmStep, tpKeep);
  gDisplayManager->AddSetToAxis("[Time].[Weekly].[Week].members", acRows, cmStep);
  ui->Answer(TDialogResult::No);
  gDisplayManager->RefreshDisplay();
  EXPECT_EQ(ui->Texts(ScriptedUserInterface::Kind::ConfirmYesNo).size(), 1u);
  EXPECT_FALSE(window.ChartShown());
  EXPECT_FALSE(window.acShowHideGraph->isChecked());
  EXPECT_FALSE(gDisplayManager->ChartEnabled());

  // Back below the limit, Show Chart brings it back.
  gDisplayManager->RemoveFromAxes("[Time]", cmStep, tpKeep);
  gDisplayManager->AddSetToAxis("[Time].[Calendar].[Year].members", acRows, cmStep);
  gDisplayManager->RefreshDisplay();
  window.acShowHideGraph->trigger();
  EXPECT_TRUE(window.ChartShown());
  EXPECT_EQ(gDisplayManager->Chart().ItemCount(), 4);
  EXPECT_EQ(ui->UnusedAnswers(), 0u);
}

}  // namespace
