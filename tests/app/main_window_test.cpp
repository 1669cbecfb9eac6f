// The program driven as a user drives it: its start-up choices, the wizard, the grid area
// and the shutdown, on the real sample cube in a temporary program folder.

#include "app/main_window.h"

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest/QTest>

#include "app/globals.h"
#include "app/program.h"
#include "app/ravenel_interface.h"
#include "config/ini_file.h"
#include "config/log_file.h"
#include "config/ravenel_config.h"
#include "connection/windows/open_cube_wizard.h"
#include "display/display_manager.h"
#include "engine/engine_provider.h"
#include "forms/content_form.h"
#include "forms/ui_dialog.h"
#include "support/modal_answer.h"
#include "support/mouse_actions.h"
#include "support/program_folder.h"
#include "support/scripted_user_interface.h"

namespace {

// The sample cube most tests open; its first view has the four years 2023 to 2026 on the rows.
std::string SampleCube() {
  return BinDir() + "/Local Cubes/Sales.cub";
}

// Every argument becomes a cube file in the start options; no view file or other option is set.
TStartOptions StartWith(const std::vector<std::string>& arguments) {
  TStartOptions options;
  for (const std::string& argument : arguments)
    options.CubeFiles << QString::fromStdString(argument);
  return options;
}

// The wizard's answer: a local cube file, then Next.
void ChooseLocalCube(QWidget* window, const std::string& file) {
  // qobject_cast yields null when the modal window is not the wizard; the ASSERT then leaves only
  // this helper.
  auto* wizard = qobject_cast<TfrmOpenCubeWizard*>(window);
  ASSERT_NE(wizard, nullptr);
  // The local cube choice is clicked before the file name is filled in, then Next finishes the
  // wizard.
  wizard->pageConnectionOptions->rbLocalCube->click();
  wizard->pageConnectionOptions->editLocalCubeFilename->setText(QString::fromStdString(file));
  wizard->btnNext->click();
}

// The wizard's cancel, confirmed with Yes in the program's own prompt.
void CancelWizard(QWidget* window) {
  auto* wizard = qobject_cast<TfrmOpenCubeWizard*>(window);
  ASSERT_NE(wizard, nullptr);
  // The answer is registered before Cancel is clicked because the click opens the prompt modally
  // and waits there.
  AnswerNextModal([](QWidget* prompt) {
    auto* dialog = qobject_cast<TfrmUI*>(prompt);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->lblDisplayText->text().toStdString(),
              "You have not completed the connection wizard. Are you sure you wish to exit?");
    // btnFirst is the prompt's Yes.
    dialog->btnFirst->click();
  });
  wizard->btnCancel->click();
}

// A visible window kept above the others, other than the modal one the user must answer.
const QWidget* WindowAbove(const QWidget* modal) {
  // Returns the first match among all top-level widgets, or null when none other than the modal
  // one stays on top.
  for (const QWidget* top : QApplication::topLevelWidgets())
    if (top != modal && top->isVisible() && top->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
      return top;
  return nullptr;
}

std::string Trimmed(const std::string& text) {
  // Whitespace is trimmed at both ends.
  return QString::fromStdString(text).trimmed().toStdString();
}

// The grid window's grid as a user reads it.
class GridReader {
 public:
  // Only a reference is kept, so the window must outlive the reader.
  explicit GridReader(const TfrmMain& window) : window_(window) {}

  // The grid form is looked up afresh on each call, so a reader made before a cube is reopened
  // reads the new grid.
  TfrmGridDisplay* Form() const { return window_.HomeContainer()->GridDisplay(); }
  const TDisplayGrid& Grid() const { return Form()->gridDisplay; }
  // The cell showing the text (trimmed); (-1, -1) when none does.
  QPoint Find(const std::string& text) const {
    // Scans row by row and returns the first match as (column, row), so x is the column and y the
    // row.
    for (int r = 0; r < Grid().RowCount(); ++r)
      for (int c = 0; c < Grid().ColCount(); ++c)
        if (Trimmed(Grid().Text(c, r)) == text)
          return {c, r};
    return {-1, -1};
  }
  // Where the cell showing the text lies, in the grid window's coordinates.
  QPoint CenterOf(const std::string& text) const {
    const QPoint cell = Find(text);
    EXPECT_GE(cell.x(), 0) << text << " is not in the grid:\n" << Grid().DumpText();
    // The cell's centre is mapped from the grid's view into the form's coordinates because the
    // mouse helpers send their clicks to the form.
    return Form()->viewDisplay->mapTo(Form(),
                                      Form()->viewDisplay->CellRect(cell.x(), cell.y()).center());
  }
  // The row headers of column 0, trimmed.
  std::vector<std::string> RowHeaders() const {
    std::vector<std::string> headers;
    // Starts after the fixed rows so the column header rows are left out.
    for (int r = Grid().FixedRows(); r < Grid().RowCount(); ++r)
      headers.push_back(Trimmed(Grid().Text(0, r)));
    return headers;
  }

 private:
  const TfrmMain& window_;
};

// A program folder with the process-wide objects and the scripted prompt service.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The engine is registered before InitGlobals, and the folder member already exists because
    // members are built before SetUp runs.
    engine::RegisterEngineProvider();
    auto scripted = std::make_unique<ScriptedUserInterface>();
    // A raw pointer to the prompt service the globals own; it stays valid until FreeGlobals in
    // TearDown.
    ui = scripted.get();
    InitGlobals(std::move(scripted));
  }
  void TearDown() override { FreeGlobals(); }

  TestProgramFolder folder;
  ScriptedUserInterface* ui = nullptr;
};

TEST_F(MainWindowTest, ACubeFileArgumentOpensItWithoutTheWizard) {
  // The last cube points to another file, so the title checked below proves the cube argument wins
  // over reopening the last cube.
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
  // The last-processed label sits 7 pixels to the right of the cube name label.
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
  // With no cube open the home container holds no grid.
  EXPECT_EQ(window.HomeContainer()->Grid(), nullptr);
  EXPECT_EQ(window.windowTitle().toStdString(), "Hexvane Pro");
  EXPECT_FALSE(window.acCloseCube->isEnabled());
  // Open Cube, Exit, Help and About stay enabled with no cube.
  for (const QAction* always : {window.acOpenCube, window.acExit, window.acHelp, window.acAbout})
    EXPECT_TRUE(always->isEnabled()) << always->objectName().toStdString();

  // The page's link opens the wizard; a local cube file with one cube finishes from page 1.
  AnswerNextModal([](QWidget* w) { ChooseLocalCube(w, SampleCube()); });
  // Emitting the link signal stands in for a click on the link; the wizard answer is already
  // registered.
  emit window.HomeContainer()->NoCubeOpen()->lblOpenCube->linkActivated("open");
  QApplication::processEvents();
  EXPECT_EQ(window.HomeContainer()->State(), TfrmHomeContainer::hsGridDisplay);
  EXPECT_EQ(window.windowTitle().toStdString(), "Hexvane Pro - [Sales]");
  // F1 anywhere in the window opens the introduction.
  window.activateWindow();
  // Key presses reach the window only once it is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(&window, Qt::Key_F1);
  const QTextBrowser* help = nullptr;
  // The help window is found by its browser's object name among the visible top-level windows.
  for (const QWidget* top : QApplication::topLevelWidgets())
    if (auto* browser = top->findChild<QTextBrowser*>("helpBrowser"); browser && top->isVisible())
      help = browser;
  ASSERT_NE(help, nullptr) << "F1 opens the help window";
  // This program folder has no help pages, so the window names the page it was asked for.
  EXPECT_TRUE(help->toPlainText().contains("introduction.htm"))
      << help->toPlainText().toStdString();
  window.close();
  // Every top-level window must be hidden after the main window closes.
  for (const QWidget* top : QApplication::topLevelWidgets())
    EXPECT_FALSE(top->isVisible())
        << top->windowTitle().toStdString() << " would keep the program running";
  // Closing records the cube that is open as the last cube.
  EXPECT_EQ(gConfig->LastCubeConnectionType, ctLocalCube);
  EXPECT_EQ(gConfig->LastCubeConnectionLocation, SampleCube());
  EXPECT_TRUE(folder.Exists("app.ini")) << "closing the window saves the settings";
}

TEST_F(MainWindowTest, ACubeClosedBeforeExitIsNotReopenedAtTheNextStart) {
  gConfig->ReopenLastCube = true;
  {
    TfrmMain window(nullptr, StartWith({SampleCube()}));
    window.show();
    window.acCloseCube->trigger();
    window.close();
  }
  // Closing the cube before exit clears the last cube, so there is nothing to reopen.
  EXPECT_EQ(gConfig->LastCubeConnectionType, ctNone);
  EXPECT_EQ(gConfig->LastCubeConnectionLocation, "");
}

TEST_F(MainWindowTest, DrillUndoRedoFlipAndSuppressZerosThroughTheWindow) {
  TfrmMain window(nullptr, StartWith({SampleCube()}));
  window.show();
  QApplication::processEvents();
  const GridReader grid(window);
  const std::vector<std::string> years{"2023", "2024", "2025", "2026"};
  // Later steps compare against this list, so a different first view stops the test here.
  ASSERT_EQ(grid.RowHeaders(), years) << "the first measure by the top members of the first "
                                         "dimension";
  EXPECT_EQ(Trimmed(grid.Grid().Text(1, 1)), "Unit Sales");
  EXPECT_FALSE(window.acUndo->isEnabled());

  const std::vector<std::string> drilled{"2023", "Q1", "Q2", "Q3", "Q4", "2024", "2025", "2026"};
  // A double click on a year drills into its quarters; a second double click on it collapses them
  // again.
  DoubleClickAt(grid.Form(), grid.CenterOf("2023"));
  EXPECT_EQ(grid.RowHeaders(), drilled);
  EXPECT_TRUE(window.acUndo->isEnabled());
  DoubleClickAt(grid.Form(), grid.CenterOf("2023"));
  EXPECT_EQ(grid.RowHeaders(), years);

  // Undo brings back the drilled rows that the collapse removed.
  window.acUndo->trigger();
  EXPECT_EQ(grid.RowHeaders(), drilled);
  EXPECT_TRUE(window.acRedo->isEnabled());
  window.acRedo->trigger();
  EXPECT_EQ(grid.RowHeaders(), years);
  // After redoing the last step there is nothing left to redo.
  EXPECT_FALSE(window.acRedo->isEnabled());

  // Nothing but the measure is on the columns: the flip asks first.
  ui->Answer(TDialogResult::Yes);
  window.acFlipRowsColumns->trigger();
  // The queued answer was used, so the question was asked.
  EXPECT_EQ(ui->UnusedAnswers(), 0u);
  ASSERT_GE(grid.Find("2026").y(), 0);
  // A row above FixedRows is a header row, so 2026 now heads a column.
  EXPECT_LT(grid.Find("2026").y(), grid.Grid().FixedRows()) << "the years are on the columns";
  EXPECT_NE(grid.Find("Drag Row Fields Here"), QPoint(-1, -1)) << "and nothing on the rows";

  // 2026 has no sales: zero suppression leaves its column out.
  auto* button = window.tbMainToolbar->findChild<QToolButton*>("tbbSuppressZeros");
  ASSERT_NE(button, nullptr);
  button->click();
  EXPECT_EQ(grid.Find("2026"), QPoint(-1, -1));
  EXPECT_TRUE(window.acSuppressZeros->isChecked());
  EXPECT_TRUE(button->isChecked());
  EXPECT_TRUE(gConfig->SuppressZeros);
  // Triggering the action again switches suppression off, and the button follows.
  window.acSuppressZeros->trigger();
  EXPECT_NE(grid.Find("2026"), QPoint(-1, -1));
  EXPECT_FALSE(button->isChecked());

  // While queries ran the window was unavailable; now it is back.
  EXPECT_TRUE(window.tbMainToolbar->isEnabled());
  EXPECT_TRUE(window.menuBar()->isEnabled());
  EXPECT_TRUE(window.HomeContainer()->isEnabled());
  // No "Loading ..." window is left visible.
  for (const QWidget* top : QApplication::topLevelWidgets())
    EXPECT_FALSE(top->isVisible() && top->windowTitle() == "Loading ...");
}

TEST_F(MainWindowTest, EscapeClosesNoPartOfTheWindow) {
  TfrmMain window(nullptr, StartWith({SampleCube()}));
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  const GridReader grid(window);
  std::vector<QWidget*> forms;
  // Only the content forms visible now are checked afterwards.
  for (TContentForm* form : window.findChildren<TContentForm*>())
    if (form->isVisible())
      forms.push_back(form);
  ASSERT_GE(forms.size(), 3u) << "the grid area, the grid window and the navigator at least";
  // Escape where the user's focus may be: the grid, then each form itself, twice over.
  std::vector<QWidget*> targets{grid.Form()->viewDisplay};
  targets.insert(targets.end(), forms.begin(), forms.end());
  // Two rounds show that a second Escape on each target still closes nothing.
  for (int round = 0; round < 2; ++round)
    for (QWidget* target : targets) {
      target->setFocus();
      QTest::keyClick(target, Qt::Key_Escape);
    }
  QApplication::processEvents();
  for (const QWidget* form : forms)
    EXPECT_TRUE(form->isVisible()) << form->metaObject()->className();
  EXPECT_EQ(window.HomeContainer()->State(), TfrmHomeContainer::hsGridDisplay);
  EXPECT_EQ(grid.RowHeaders(), (std::vector<std::string>{"2023", "2024", "2025", "2026"}));
}

// Uses the real prompt service in place of the scripted one, so the error comes up as a TfrmUI
// dialog; with no fixture the test builds and frees its own folder and globals.
TEST(MainWindow, AFailedStatementIsToldAboveTheLoadingWindow) {
  TestProgramFolder folder;
  engine::RegisterEngineProvider();
  InitGlobals(std::make_unique<TRavenelInterface>());
  {
    TfrmMain window(nullptr, StartWith({SampleCube()}));
    window.show();
    QApplication::processEvents();
    bool told = false;
    // Registered before the set is added, because the statement run for it fails and its message
    // is shown modally.
    AnswerNextModal([&](QWidget* message) {
      told = true;
      EXPECT_TRUE(qobject_cast<TfrmUI*>(message)
                      ->lblDisplayText->text()
                      .startsWith("Error building requested data display"));
      // No window kept on top other than the message may be visible, so the Loading window is not
      // above it.
      EXPECT_EQ(WindowAbove(message), nullptr) << "the Loading ... window";
      qobject_cast<TfrmUI*>(message)->btnFirst->click();
    });
    gDisplayManager->AddSetToAxis("Fitler([Gender].members)", acRows, cmUserAction);
    // The handler ran, so the message was shown.
    EXPECT_TRUE(told);
  }
  FreeGlobals();
}

// The "Loading ..." window of a statement takes the keys while it runs; a window system gives
// them back to the main window when it closes, which the offscreen platform does not do.
void GiveTheKeysBack(QWidget& window) {
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

TEST_F(MainWindowTest, MenuKeysAndCopyingCellsWithTheirHeaders) {
  TfrmMain window(nullptr, StartWith({SampleCube()}));
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  const GridReader grid(window);
  // Each action with the text its shortcut list gives; listToString joins several keys with "; ".
  const std::pair<const QAction*, const char*> keys[] = {
      {window.acOpenCube, "Ctrl+O"}, {window.acSaveView, "Ctrl+S"}, {window.acExit, "Ctrl+Q"},
      {window.acUndo, "Ctrl+Z"},     {window.acRedo, "Ctrl+Y; Ctrl+Shift+Z"},
      {window.acCopy, "Ctrl+C"},     {window.acRefresh, "F5"}, {window.acHelp, "F1"},
  };
  for (const auto& [action, shown] : keys) {
    EXPECT_EQ(QKeySequence::listToString(action->shortcuts()).toStdString(), shown)
        << action->objectName().toStdString();
    bool in_menu = false;
    // An action counts as being in a menu when any associated object is a QMenu.
    for (const QObject* owner : action->associatedObjects())
      in_menu = in_menu || qobject_cast<const QMenu*>(owner);
    EXPECT_TRUE(in_menu) << action->objectName().toStdString() << " shows its key in a menu";
  }

  // The keys work where the user is: in the grid.
  QWidget* cells = grid.Form()->viewDisplay;
  cells->setFocus();
  const std::vector<std::string> years{"2023", "2024", "2025", "2026"};
  // Drill to make a step, then undo with Ctrl+Z, redo with Ctrl+Shift+Z, undo, redo with Ctrl+Y
  // and undo, so both redo keys are tried and the years are back at the end.
  DoubleClickAt(grid.Form(), grid.CenterOf("2023"));
  GiveTheKeysBack(window);
  ASSERT_NE(grid.RowHeaders(), years);
  QTest::keyClick(cells, Qt::Key_Z, Qt::ControlModifier);
  GiveTheKeysBack(window);
  EXPECT_EQ(grid.RowHeaders(), years);
  QTest::keyClick(cells, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  GiveTheKeysBack(window);
  EXPECT_NE(grid.RowHeaders(), years);
  QTest::keyClick(cells, Qt::Key_Z, Qt::ControlModifier);
  GiveTheKeysBack(window);
  QTest::keyClick(cells, Qt::Key_Y, Qt::ControlModifier);
  GiveTheKeysBack(window);
  EXPECT_NE(grid.RowHeaders(), years);
  QTest::keyClick(cells, Qt::Key_Z, Qt::ControlModifier);
  GiveTheKeysBack(window);
  ASSERT_EQ(grid.RowHeaders(), years);
  int refreshed = 0;
  // The counter shows that F5 triggers the refresh action exactly once.
  QObject::connect(window.acRefresh, &QAction::triggered, [&] { ++refreshed; });
  QTest::keyClick(cells, Qt::Key_F5);
  GiveTheKeysBack(window);
  EXPECT_EQ(refreshed, 1);
  EXPECT_EQ(grid.RowHeaders(), years) << "the view, run again";

  // A block of cells chosen with the mouse, copied with the headers of its rows and columns.
  const TDisplayGrid& g = grid.Grid();
  const int col = 1;
  // The 2024 row and the row below it, 2025, in the first value column.
  const int row_2024 = grid.Find("2024").y();
  const QPoint first = grid.Form()->viewDisplay->mapTo(
      grid.Form(), grid.Form()->viewDisplay->CellRect(col, row_2024).center());
  const QPoint last = grid.Form()->viewDisplay->mapTo(
      grid.Form(), grid.Form()->viewDisplay->CellRect(col, row_2024 + 1).center());
  // Click 2025, then Shift-click 2024: a two-cell block chosen upwards.
  ClickAt(grid.Form(), last);
  ClickAt(grid.Form(), first, Qt::LeftButton, Qt::ShiftModifier);
  QTest::keyClick(cells, Qt::Key_C, Qt::ControlModifier);
  const auto t = [&](int c, int r) { return Trimmed(g.Text(c, r)); };
  // The block with its headers: a tab and the column header at (1, 0), the row header at (0, 1)
  // with (1, 1), then a line for each chosen row, giving "\tMeasures\nCalendar\tUnit
  // Sales\n2024\t…\n2025\t…\n".
  const std::string expected = "\t" + t(1, 0) + "\n" + t(0, 1) + "\t" + t(1, 1) + "\n" + "2024\t" +
                               t(1, row_2024) + "\n2025\t" + t(1, row_2024 + 1) + "\n";
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), expected);
  EXPECT_TRUE(expected.starts_with("\tMeasures\nCalendar\tUnit Sales\n")) << expected;

  // Without a chosen block, Copy takes the whole view.
  window.acRefresh->trigger();
  window.acCopy->trigger();
  const QStringList lines = QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
  // One line per grid row once empty lines are skipped, the last being 2026 with its value.
  ASSERT_EQ(lines.size(), g.RowCount());
  EXPECT_EQ(lines.back().toStdString(), "2026\t" + t(1, g.RowCount() - 1));
}

TEST_F(MainWindowTest, ANewCubeStartsWithoutTheHistoryOfThePreviousOne) {
  TfrmMain window(nullptr, StartWith({SampleCube()}));
  window.show();
  QApplication::processEvents();
  const GridReader grid(window);
  // Opened from the window, after closing the cube, and from the no-cube page.
  const std::function<void()> reopenings[] = {
      [&] { window.acOpenCube->trigger(); },
      [&] {
        window.acCloseCube->trigger();
        window.acOpenCube->trigger();
      },
  };
  for (const auto& reopen : reopenings) {
    // A drill before each reopening leaves undo history for the new cube to drop.
    DoubleClickAt(grid.Form(), grid.CenterOf("2023"));
    ASSERT_TRUE(window.acUndo->isEnabled());
    // The wizard answer is registered before the reopening opens it.
    AnswerNextModal([](QWidget* w) { ChooseLocalCube(w, SampleCube()); });
    reopen();
    QApplication::processEvents();
    EXPECT_EQ(grid.RowHeaders(), (std::vector<std::string>{"2023", "2024", "2025", "2026"}));
    EXPECT_FALSE(window.acUndo->isEnabled());
    EXPECT_FALSE(window.acRedo->isEnabled());
    // The display manager itself holds no undo step, not only the disabled actions.
    EXPECT_FALSE(gDisplayManager->CanUndo());
  }
}

TEST_F(MainWindowTest, ViewCommandsNeedACubeAndAMaximisedWindowIsRemembered) {
  TfrmMain window(nullptr, StartWith({SampleCube()}));
  window.show();
  QApplication::processEvents();
  const QAction* view_commands[] = {window.acFlipRowsColumns, window.acEmptyCube,
                                    window.acResetCube, window.acSuppressZeros};
  for (const QAction* action : view_commands)
    EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
  // With the cube closed every view command is disabled.
  window.acCloseCube->trigger();
  for (const QAction* action : view_commands)
    EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();

  // The window state at closing is the state of the next start.
  for (const bool maximised : {true, false}) {
    // Each round closes the window in one state, which writes it to the settings file.
    window.setWindowState(maximised ? Qt::WindowMaximized : Qt::WindowNoState);
    window.close();
    EXPECT_EQ(gConfig->StartMaxed, maximised);
    // The default is the opposite value, so a missing key fails the check.
    EXPECT_EQ(TIniFile(folder.File("app.ini")).ReadBool("AppSettings", "StartMaxed", !maximised),
              maximised);
    // Shown again so the next round can close it.
    window.show();
  }
}

TEST_F(MainWindowTest, TheCalculateMenuFollowsTheSelectedColumns) {
  TfrmMain window(nullptr, StartWith({SampleCube()}));
  window.show();
  // Queued for the question the flip asks.
  ui->Answer(TDialogResult::Yes);
  window.acFlipRowsColumns->trigger();  // the years become columns
  QApplication::processEvents();
  const GridReader grid(window);
  struct Case {
    std::vector<std::string> columns;  // header cells clicked, each toggling its column
    bool growth, rank;
  };
  // Clicks toggle and carry over from case to case: none chosen, then 2023 alone enables rank,
  // adding 2024 makes two columns and enables growth, adding 2025 makes three and enables neither.
  const Case cases[] = {
      {{}, false, false},
      {{"2023"}, false, true},
      {{"2024"}, true, false},
      {{"2025"}, false, false},
  };
  for (const Case& c : cases) {
    for (const std::string& column : c.columns)
      ClickAt(grid.Form(), grid.CenterOf(column));
    EXPECT_EQ(window.mmiGrowth->isEnabled(), c.growth) << grid.Grid().SelectedCols().size();
    EXPECT_EQ(window.mmiPercentGrowth->isEnabled(), c.growth);
    EXPECT_EQ(window.mmiRank->isEnabled(), c.rank);
    EXPECT_EQ(window.mmiPercentDisplay->isEnabled(), c.rank);
  }
  // Clicking 2025 again unchooses it.
  ClickAt(grid.Form(), grid.CenterOf("2025"));  // two columns again: 2023 and 2024
  window.mmiGrowth->trigger();
  ASSERT_EQ(gDisplayManager->CalculatedColumns().Count(), 1);
  const std::string caption = gDisplayManager->CalculatedColumns().Item(0).Caption;
  // The new calculated column is shown under its caption.
  EXPECT_NE(grid.Find(caption), QPoint(-1, -1)) << grid.Grid().DumpText();

  // Zero suppression asks first; No leaves everything as it was.
  ui->Answer(TDialogResult::No);
  window.acSuppressZeros->trigger();
  // After No the calculated column stays, and suppression stays off.
  EXPECT_EQ(gDisplayManager->CalculatedColumns().Count(), 1);
  EXPECT_FALSE(window.acSuppressZeros->isChecked());
  EXPECT_FALSE(gDisplayManager->ZeroSuppression());
}

TEST_F(MainWindowTest, AViewFileArgumentOpensTheSavedViewOnTheCube) {
  const std::string view = folder.File("drilled.TelluxView");
  {
    TfrmMain window(nullptr, StartWith({SampleCube()}));
    gDisplayManager->Drill("[Time].[Calendar].[2024]");
    ASSERT_TRUE(gDisplayManager->SaveView(view, false));
  }
  TStartOptions options = StartWith({SampleCube()});
  options.ViewFile = QString::fromStdString(view);
  TfrmMain window(nullptr, options);
  EXPECT_EQ(GridReader(window).RowHeaders(),
            (std::vector<std::string>{"2023", "2024", "Q1", "Q2", "Q3", "Q4", "2025", "2026"}));
  EXPECT_TRUE(ui->Prompts().empty());

  // A missing view file keeps the cube's first view and raises one prompt.
  options.ViewFile = QString::fromStdString(folder.File("missing.TelluxView"));
  TfrmMain without_view(nullptr, options);
  EXPECT_EQ(GridReader(without_view).RowHeaders(),
            (std::vector<std::string>{"2023", "2024", "2025", "2026"}))
      << "the cube's first view stays";
  EXPECT_EQ(ui->Prompts().size(), 1u) << "and the user is told why";
}

TEST_F(MainWindowTest, ToolbarIconsComeFromTheDesktopIconTheme) {
  TStartOptions no_cube;
  // No cube and no wizard, so the window comes up alone.
  no_cube.NoStartupWizard = true;
  TfrmMain window(nullptr, no_cube);
  const std::pair<const QAction*, const char*> themed[] = {
      {window.acOpenCube, "document-open"}, {window.acUndo, "edit-undo"},
      {window.acRedo, "edit-redo"},         {window.acResetCube, "document-revert"},
      {window.acHelp, "help-contents"},     {window.acVisitOurWebsite, "web-browser"},
  };
  // The icon name shows which theme icon was used.
  for (const auto& [action, name] : themed)
    EXPECT_EQ(action->icon().name().toStdString(), name)
        << action->objectName().toStdString() << ": is the icon theme of the set-up installed?";
  // The theme has nothing for it: the program's own drawing.
  EXPECT_FALSE(window.acSuppressZeros->icon().isNull());
}

TEST_F(MainWindowTest, StartUpChoicesThatFallThroughToTheWizard) {
  // A file that exists but is not a cube, so opening it raises an error before the wizard.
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
    // Prompts are counted from here so each case sees only its own.
    const size_t prompts_before = ui->Prompts().size();
    bool wizard_shown = false;
    // Registered before the window is built, because the wizard is shown modally during
    // construction.
    AnswerNextModal([&](QWidget* w) {
      wizard_shown = qobject_cast<TfrmOpenCubeWizard*>(w) != nullptr;
      ChooseLocalCube(w, SampleCube());
    });
    TfrmMain window(nullptr, StartWith(c.arguments));
    EXPECT_TRUE(wizard_shown) << c.what;
    EXPECT_EQ(ui->Prompts().size() - prompts_before, c.errors) << c.what;
    EXPECT_EQ(window.HomeContainer()->State(), TfrmHomeContainer::hsGridDisplay) << c.what;
  }
  // The last cube set to the sample cube, which exists, so the start with no argument opens it
  // directly.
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
  // Neither the wizard nor its file dialog lies under the loading screen.
  AnswerNextModal([](QWidget* wizard) {
    EXPECT_EQ(WindowAbove(wizard), nullptr) << "over the wizard";
    // The inner answer is registered before the select-file button is clicked, which opens the
    // file dialog; closing the dialog returns to the wizard, which is then cancelled.
    AnswerNextModal([&](QWidget* file_dialog) {
      EXPECT_EQ(WindowAbove(file_dialog), nullptr) << "over the file dialog";
      file_dialog->close();
    });
    qobject_cast<TfrmOpenCubeWizard*>(wizard)
        ->pageConnectionOptions->btnLocalCubeSelectFile->click();
    CancelWizard(wizard);
  });
  // Cancelling the wizard still ends with exit code 0.
  EXPECT_EQ(RunHexvane(ParseProgramArguments({})), 0);
  // All globals are freed when the run ends.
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
  // The run wrote a picture file that loads as an image.
  const QImage image(picture);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(760, 562));
  EXPECT_FALSE(gConfig);
  EXPECT_TRUE(folder.Exists("app.ini")) << "the close handler saved the settings";
}

// Nobody answers a screenshot run, so a window that asks something before the first view
// is pictured instead and the run fails with its text, rather than waiting for ever.
TEST(Program, AScreenshotRunStoppedByAPromptPicturesItAndFails) {
  struct Case {
    const char* name;
    bool with_themes;
    std::string cube;
  };
  TestProgramFolder scratch;
  scratch.Write("not a cube.cub", "plain text");
  // One start stopped by missing themes and one by a cube file that cannot be opened.
  const Case cases[] = {
      {"the themes file is missing", false, SampleCube()},
      {"the cube file cannot be opened", true, scratch.File("not a cube.cub")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case builds its folder with or without the themes file.
    TestProgramFolder folder(c.with_themes);
    const QString picture = QString::fromStdString(folder.File("shot.png"));
    // Exit code 1 marks the failed run, yet a picture is still saved.
    EXPECT_EQ(RunHexvane(
                  ParseProgramArguments({"--screenshot", picture, QString::fromStdString(c.cube)})),
              1);
    EXPECT_FALSE(QImage(picture).isNull());
    EXPECT_FALSE(gConfig);
  }
}

TEST(Program, Arguments) {
  struct Case {
    QStringList arguments;
    QString screenshot;
    QString view;
    QStringList cubes;
    bool error;
  };
  // Each case gives the expected screenshot file, view file, cube files and whether parsing fails;
  // a view file is recognised by its extension in either letter case, and an option lacking its
  // value or unknown is an error.
  const Case cases[] = {
      {{}, "", "", {}, false},
      {{"a.cub"}, "", "", {"a.cub"}, false},
      {{"--screenshot", "shot.png", "a.cub"}, "shot.png", "", {"a.cub"}, false},
      {{"--view", "v.TelluxView", "a.cub"}, "", "v.TelluxView", {"a.cub"}, false},
      {{"--screenshot", "s.png", "--view", "v.TelluxView", "a.cub"},
       "s.png",
       "v.TelluxView",
       {"a.cub"},
       false},
      // A view file opened from a file manager comes alone, or after the cube.
      {{"v.TelluxView"}, "", "v.TelluxView", {}, false},
      {{"a.cub", "b.telluxview"}, "", "b.telluxview", {"a.cub"}, false},
      {{"--screenshot"}, "", "", {}, true},
      {{"a.cub", "--view"}, "", "", {}, true},
      {{"--fast"}, "", "", {}, true},
  };
  for (const Case& c : cases) {
    const TProgramArguments parsed = ParseProgramArguments(c.arguments);
    // A parse error is any non-empty Error text; the other fields are not compared then.
    EXPECT_EQ(!parsed.Error.isEmpty(), c.error) << c.arguments.join(' ').toStdString();
    if (c.error)
      continue;
    EXPECT_EQ(parsed.ScreenshotFile, c.screenshot);
    EXPECT_EQ(parsed.Start.ViewFile, c.view);
    EXPECT_EQ(parsed.Start.CubeFiles, c.cubes);
    // The start-up wizard is switched off exactly when a screenshot file is given.
    EXPECT_EQ(parsed.Start.NoStartupWizard, !c.screenshot.isEmpty());
  }
}

}  // namespace
