// The settings dialog driven from the main window as a user drives it, on the real sample
// cube in a temporary program folder: what it saves, what the next start applies, the theme
// preview and what Cancel leaves alone.

#include "app/windows/settings_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenuBar>
#include <QtTest/QTest>
#include <filesystem>

#include "app/globals.h"
#include "app/main_window.h"
#include "config/ravenel_config.h"
#include "display/display_manager.h"
#include "engine/engine_provider.h"
#include "support/modal_answer.h"
#include "support/program_folder.h"
#include "support/scripted_user_interface.h"

namespace {

// Start options that open the sample cube from the binary folder's Local Cubes, so the window
// opens a view and its grid has data cells to read colours from.
TStartOptions OnTheSampleCube() {
  TStartOptions options;
  options.CubeFiles << QString::fromStdString(BinDir() + "/Local Cubes/Sales.cub");
  return options;
}

// EXPECT_NE records a wrong window without leaving the answer early; the callers then ASSERT_NE so
// they stop before using a null form.
TfrmSettings* AsSettings(QWidget* window) {
  auto* settings = qobject_cast<TfrmSettings*>(window);
  EXPECT_NE(settings, nullptr);
  return settings;
}

// The colour the renderer gave the grid's last cell, a data cell of the sample cube's view.
TColor LastDataCellColor(const TDisplayGrid& grid) {
  const TGridCell& cell = grid.Cell(grid.ColCount() - 1, grid.RowCount() - 1);
  // A cell with no colour of its own reads as -1 here rather than throwing.
  return cell.Color.value_or(-1);
}

// Picks a folder in the folder dialog that the next Browse opens.
void AnswerFolder(const std::string& path, bool confirm) {
  // The path is made absolute so the dialog is pointed at the same folder whatever the working
  // directory is.
  const QString folder = QDir(QString::fromStdString(path)).absolutePath();
  // The answer is queued now and runs only when the next Browse click opens its modal folder
  // dialog.
  AnswerNextModal([folder, confirm](QWidget* window) {
    auto* dialog = qobject_cast<QFileDialog*>(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName().toStdString(), "diaFolderSelect");
    // Rejecting stands for a user who looked for a folder and closed the dialog without choosing
    // one.
    if (!confirm) {
      dialog->reject();
      return;
    }
    dialog->setDirectory(folder);
    dialog->selectFile(folder);
    static_cast<QDialog*>(dialog)->accept();
  });
}

class SettingsFormTest : public ::testing::Test {
 protected:
  // The engine provider is registered before Start, so the globals are created with it in place.
  void SetUp() override {
    engine::RegisterEngineProvider();
    Start();
  }
  // Freeing the globals after each test keeps one test's configuration from reaching the next.
  void TearDown() override { FreeGlobals(); }
  // The program's objects as a start creates them, from the folder's app.ini.
  void Start() { InitGlobals(std::make_unique<ScriptedUserInterface>()); }
  // Freeing and creating the globals again reads app.ini afresh, as the next program start would.
  void Restart() {
    FreeGlobals();
    Start();
  }

  // Constructed before SetUp runs, so Start already reads this test's own program folder.
  TestProgramFolder folder;
};

TEST_F(SettingsFormTest, ReachedFromTheToolsMenuAndTheToolbarOnlyWithACubeOpen) {
  TStartOptions no_cube;
  no_cube.NoStartupWizard = true;
  {
    TfrmMain window(nullptr, no_cube);
    EXPECT_FALSE(window.acSettings->isEnabled());
  }
  TfrmMain window(nullptr, OnTheSampleCube());
  window.show();
  EXPECT_TRUE(window.acSettings->isEnabled());
  ASSERT_NE(window.mmiTools, nullptr);
  EXPECT_EQ(window.mmiTools->title().toStdString(), "&Tools");
  EXPECT_TRUE(window.mmiTools->actions().contains(window.acSettings));
  EXPECT_EQ(window.acSettings->text().toStdString(), "&Settings");
  auto* button = window.findChild<QWidget*>("tbbSettings");
  ASSERT_NE(button, nullptr);

  // Set inside the answer, so the test fails if the toolbar click never opened the form.
  bool shown = false;
  AnswerNextModal([&](QWidget* dialog) {
    TfrmSettings* settings = AsSettings(dialog);
    ASSERT_NE(settings, nullptr);
    shown = true;
    EXPECT_EQ(settings->windowTitle().toStdString(), "Hexvane Settings");
    EXPECT_EQ(settings->pcSettings->currentWidget(), settings->tsGeneral);
    EXPECT_EQ(settings->size(), QSize(455, 317));
    // Cancel closes the modal form, which lets the mouse click below return.
    settings->btnCancel->click();
  });
  // The click opens the form modally, and the queued answer runs while it is shown.
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(shown);
}

TEST_F(SettingsFormTest, EverySettingChangedIsSavedAndAppliedAtTheNextStart) {
  // Saving first gives the test an app.ini to compare the saved settings against.
  ASSERT_TRUE(gConfig->Save());
  const std::string reports = folder.File("Reports elsewhere");
  const std::string views = folder.File("Views elsewhere");
  std::filesystem::create_directories(reports);
  std::filesystem::create_directories(views);
  // Each check box, the value it stores when it is cleared, and the stored setting.
  struct Check {
    QCheckBox* TfrmSettings::*box;
    bool TRavenelConfig::*setting;
    // True where the box shows the opposite of the setting: with IgnoreAdditionalHierarchies
    // false, the list-all box is checked.
    bool inverted;
  };
  const Check checks[] = {
      {&TfrmSettings::chkStartMaximized, &TRavenelConfig::StartMaxed, false},
      {&TfrmSettings::chkShowInstructionOnOpen, &TRavenelConfig::ShowInstructionsOnOpen, false},
      {&TfrmSettings::chkSingleMeasureMode, &TRavenelConfig::StartInSingleMeasureMode, false},
      {&TfrmSettings::chkStartWithChartVisible, &TRavenelConfig::StartWithChartVisible, false},
      {&TfrmSettings::chkExpandMeasuresOnStartup, &TRavenelConfig::ExpandMeasuresOnStartup, false},
      {&TfrmSettings::chkListAllHierarchiesForDimensions,
       &TRavenelConfig::IgnoreAdditionalHierarchies, true},
      {&TfrmSettings::chkShowMemberCountsInDimension, &TRavenelConfig::ShowMemberCounts, false},
  };
  // The settings as they stand before the form opens; every one is expected flipped afterwards.
  std::vector<bool> before;
  for (const Check& check : checks) before.push_back((*gConfig).*check.setting);
  // Index 1 is the theme picked below, and it must differ from the current theme so that picking
  // it is a real change.
  ASSERT_GE(gConfig->GetThemeList().Count(), 2);
  TGridDisplayTheme* dark = gConfig->GetThemeList().Item(1);
  ASSERT_NE(gConfig->Theme, dark);
  // The themes are read again at the next start; the colour outlives them.
  const TColor dark_data_color = dark->DataColor;

  {
    TfrmMain window(nullptr, OnTheSampleCube());
    window.show();
    bool theme_changed = false;
    AnswerNextModal([&](QWidget* dialog) {
      TfrmSettings* settings = AsSettings(dialog);
      ASSERT_NE(settings, nullptr);
      for (size_t i = 0; i < std::size(checks); ++i) {
        QCheckBox* box = settings->*checks[i].box;
        // A box shows the stored value, or its opposite when inverted; the click then flips it.
        EXPECT_EQ(box->isChecked(), before[i] != checks[i].inverted) << box->text().toStdString();
        box->click();
      }
      // Each folder answer is queued just before its Browse click, because only the next modal
      // receives it.
      AnswerFolder(reports, true);
      settings->btnReportDirBrowse->click();
      AnswerFolder(views, true);
      settings->btnViewDirBrowse->click();
      EXPECT_TRUE(settings->rbRowSizingSmart->isChecked());
      EXPECT_TRUE(settings->rbColSizingSmart->isChecked());
      // Off for rows and On for columns, so the two sizings end in different modes and each is
      // checked separately below.
      settings->rbRowSizingOff->click();
      settings->rbColSizingOn->click();
      EXPECT_FALSE(settings->rbRowSizingSmart->isChecked());
      settings->pcSettings->setCurrentWidget(settings->tsGridDisplay);
      settings->cboActiveTheme->setCurrentIndex(1);
      settings->btnDone->click();
      // Read after Done, while the form object still exists inside the answer.
      theme_changed = settings->ThemeChanged();
    });
    window.acSettings->trigger();
    EXPECT_TRUE(theme_changed);
    // The open window follows at once: the grid in the new theme, the single-measure mode.
    EXPECT_EQ(LastDataCellColor(window.HomeContainer()->GridDisplay()->gridDisplay),
              dark->DataColor);
    // Index 2 of the table is the single-measure mode box.
    EXPECT_EQ(gDisplayManager->SingleMeasureMode(), !before[2]);
    // Row sizing Off is stored as 0 and column sizing On as 1.
    EXPECT_EQ(gDisplayManager->GridRenderer().RowHeaderSizing(), 0);
    EXPECT_EQ(gDisplayManager->GridRenderer().ColumnHeaderSizing(), 1);
  }

  // Only what was written to app.ini can survive this restart.
  Restart();
  for (size_t i = 0; i < std::size(checks); ++i)
    EXPECT_EQ((*gConfig).*checks[i].setting, !before[i]) << "setting " << i;
  EXPECT_EQ(gConfig->Theme->Name, "Dark");
  // The chosen folders are stored with a trailing slash.
  EXPECT_EQ(gConfig->ReportDir, reports + "/");
  EXPECT_EQ(gConfig->DefaultViewFolder, views + "/");
  EXPECT_EQ(gConfig->RowsizingMode, 0);
  EXPECT_EQ(gConfig->ColsizingMode, 1);
  // The file itself is checked too: clearing the list-all box stored the inverted setting as 1.
  EXPECT_NE(folder.Read("app.ini").find("IgnoreAdditionalHierarchies=1"), std::string::npos);

  TfrmMain window(nullptr, OnTheSampleCube());
  window.show();
  // Pending events are processed so the window's start state is applied before isMaximized is
  // checked.
  QApplication::processEvents();
  EXPECT_EQ(window.isMaximized(), !before[0]);
  EXPECT_EQ(gDisplayManager->SingleMeasureMode(), !before[2]);
  EXPECT_EQ(gDisplayManager->MeasuresPanelExpanded, !before[4]);
  EXPECT_EQ(gDisplayManager->GridRenderer().RowHeaderSizing(), 0);
  EXPECT_EQ(gDisplayManager->GridRenderer().ColumnHeaderSizing(), 1);
  // Compared with the colour copied earlier, since the restart read the themes again.
  EXPECT_EQ(LastDataCellColor(window.HomeContainer()->GridDisplay()->gridDisplay),
            dark_data_color);
}

TEST_F(SettingsFormTest, ThePreviewFollowsTheThemeAndCancelLeavesEverythingAsItWas) {
  ASSERT_TRUE(gConfig->Save());
  // The file as saved, to show byte for byte that neither Cancel nor Escape writes it.
  const std::string saved = folder.Read("app.ini");
  TGridDisplayTheme* opening = gConfig->Theme;
  const std::string report_dir = gConfig->ReportDir;
  TfrmMain window(nullptr, OnTheSampleCube());
  window.show();
  const TDisplayGrid& main_grid = window.HomeContainer()->GridDisplay()->gridDisplay;
  const TColor main_color = LastDataCellColor(main_grid);

  // The same changes are made twice and undone once by the Cancel button and once by the Escape
  // key.
  for (const bool by_escape : {false, true}) {
    SCOPED_TRACE(by_escape ? "Escape" : "Cancel");
    AnswerNextModal([&](QWidget* dialog) {
      TfrmSettings* settings = AsSettings(dialog);
      ASSERT_NE(settings, nullptr);
      const TThemeList& themes = gConfig->GetThemeList();
      ASSERT_EQ(settings->cboActiveTheme->count(), themes.Count());
      EXPECT_EQ(settings->cboActiveTheme->currentText().toStdString(), opening->Name);
      // Filled in the opening theme, before any pick.
      EXPECT_GT(settings->gridCurrentTheme.RowCount(), 1);
      EXPECT_EQ(LastDataCellColor(settings->gridCurrentTheme), opening->DataColor);
      EXPECT_FALSE(settings->ThemeChanged());
      // Every theme is picked in turn; each pick repaints the preview grid and already becomes the
      // current theme in gConfig.
      for (int i = themes.Count() - 1; i >= 0; --i) {
        settings->cboActiveTheme->setCurrentIndex(i);
        EXPECT_EQ(LastDataCellColor(settings->gridCurrentTheme), themes.Item(i)->DataColor)
            << themes.Item(i)->Name;
        EXPECT_EQ(gConfig->Theme, themes.Item(i));
      }
      EXPECT_TRUE(settings->ThemeChanged());
      // The window's own grid keeps showing the view as it was.
      EXPECT_EQ(LastDataCellColor(main_grid), main_color);
      settings->chkStartMaximized->click();
      settings->rbColSizingOff->click();
      AnswerFolder(folder.Path(), true);
      settings->btnReportDirBrowse->click();
      // The Browse answer has changed the edit, so Cancel has a pending folder to throw away.
      EXPECT_NE(settings->editReportDefaultDir->text().toStdString(), report_dir);
      if (by_escape) {
        // The key event goes straight to the form, as a press of Escape on it would.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(settings, &escape);
      }
      else
        settings->btnCancel->click();
    });
    window.acSettings->trigger();
    // Leaving the form restores the theme that was current when it opened, not the last one
    // picked.
    EXPECT_EQ(gConfig->Theme, opening);
    EXPECT_EQ(gConfig->ReportDir, report_dir);
    // Nothing was written, so the file matches the snapshot taken before both rounds.
    EXPECT_EQ(folder.Read("app.ini"), saved);
    EXPECT_EQ(LastDataCellColor(main_grid), main_color);
  }
}

TEST_F(SettingsFormTest, DoneWithoutChangesSavesAndKeepsAModeWithoutAButton) {
  // 7 is a mode with no radio button, so none of them can show it.
  gConfig->RowsizingMode = 7;
  const std::string report_dir = gConfig->ReportDir;
  const std::string view_dir = gConfig->DefaultViewFolder;
  // No app.ini yet, so finding one afterwards shows that Done saved it.
  ASSERT_FALSE(folder.Exists("app.ini"));
  {
    TfrmMain window(nullptr, OnTheSampleCube());
    window.show();
    bool theme_changed = true;
    AnswerNextModal([&](QWidget* dialog) {
      TfrmSettings* settings = AsSettings(dialog);
      ASSERT_NE(settings, nullptr);
      // None of the three row sizing buttons is checked for the unmatched mode.
      for (QRadioButton* radio :
           {settings->rbRowSizingSmart, settings->rbRowSizingOn, settings->rbRowSizingOff})
        EXPECT_FALSE(radio->isChecked()) << radio->objectName().toStdString();
      // A folder looked for and not chosen leaves the edit as it was.
      AnswerFolder(folder.Path(), false);
      settings->btnViewDirBrowse->click();
      // Done with nothing changed must still write the settings.
      settings->btnDone->click();
      theme_changed = settings->ThemeChanged();
    });
    window.acSettings->trigger();
    // Starts as true so that only the value read from the form can make it false.
    EXPECT_FALSE(theme_changed);
  }
  EXPECT_TRUE(folder.Exists("app.ini"));
  Restart();
  // The mode without a button survives the save and the restart unchanged.
  EXPECT_EQ(gConfig->RowsizingMode, 7);
  EXPECT_EQ(gConfig->ReportDir, report_dir);
  EXPECT_EQ(gConfig->DefaultViewFolder, view_dir);
}

}  // namespace
