#pragma once

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QSplitter>
#include <QStringList>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/home_container.h"
#include "connection/cube_connection.h"
#include "forms/loading_screen.h"
#include "forms/mdx_progress_screen.h"
#include "forms/theme.h"
#include "navigator/main_menu_container.h"
#include "tutorial/windows/tutorial_display.h"

// How the program was started, as the main window needs to know it.
struct TStartOptions {
  // The program's arguments without the program name and without options.
  QStringList CubeFiles;
  // No start-up windows (the wizard, the tutorial): a screenshot is taken of what is shown
  // without them.
  bool NoStartupWizard = false;
  // A saved view opened on the first cube, as File > Open View would.
  QString ViewFile;
};

// The main window: hosts the navigator and the grid area (and later the chart), owns the
// connection of the open cube, and turns each command into calls on the display manager or
// into the dialogs that carry it out.
class TfrmMain : public QMainWindow {
  Q_OBJECT
 public:
  // Runs the creation stages (FormCreate), stepping the loading screen when one is given.
  TfrmMain(TfrmLoadingScreen* loading_screen, TStartOptions options);
  ~TfrmMain() override;

  // The user cancelled the start-up wizard: the program ends without a message loop.
  bool TerminateRequested() const { return terminate_requested_; }
  bool IsCubeOpen() const;
  TfrmHomeContainer* HomeContainer() const { return home_container_; }
  TfrmMainMenuContainer* MenuContainer() const { return menu_container_; }
  // Enables, checks and shows the commands from the state of the open cube.
  void UpdateCommandStates();

  // Commands.
  QAction* acOpenCube;
  QAction* acSaveView;
  QAction* acOpenView;
  QAction* acCloseCube;
  QAction* acExit;
  QAction* acUndo;
  QAction* acRedo;
  QAction* acCopy;
  QAction* acRefresh;
  QAction* acResetCube;
  QAction* acSuppressZeros;
  QAction* acSingleMeasureMode;
  QAction* acEmptyCube;
  QAction* acFlipRowsColumns;
  QAction* acSettings;
  QAction* acHelp;
  QAction* acShowTips;
  QAction* acAbout;
  QAction* acVisitOurWebsite;
  // The Calculate menu's items, in menu order; the hidden ones kept as the menu has them.
  QAction* mmiAdd;
  QAction* mmiSubtract;
  QAction* mmiMultiply;
  QAction* mmiDivide;
  QAction* mmiStdDeviation;
  QAction* mmiVariance;
  QAction* mmiPercentVariance;
  QAction* mmiPercent;
  QAction* mmiPercentOfColumn;
  QAction* mmiAverage;
  QAction* mmiMinimum;
  QAction* mmiMaximum;
  QAction* mmiGrowth;
  QAction* mmiPercentGrowth;
  QAction* mmiRank;
  QAction* mmiPercentDisplay;
  QAction* mmiAccumulate;
  QAction* mmiRollup;

  QMenuBar* mmMain;
  QMenu* mmiFile;
  QMenu* mmiEdit;
  QMenu* mmiView;
  QMenu* mmiCalculate;
  QMenu* mmiTools;
  QMenu* mmiHelp;
  QToolBar* tbMainToolbar;
  QSplitter* splLeftRight;
  QSplitter* splTopBottom;
  QWidget* panLeft;
  QWidget* panRight;
  QWidget* panRightTop;
  QWidget* panRightBottom;

  void acOpenCubeExecute();
  void acSaveViewExecute();
  void acOpenViewExecute();
  void acCloseCubeExecute();
  void acUndoExecute();
  void acRedoExecute();
  void acCopyExecute();
  void acRefreshExecute();
  void acResetCubeExecute();
  void acSuppressZerosExecute();
  void acSingleMeasureModeExecute();
  void acEmptyCubeExecute();
  void acFlipRowsColumnsExecute();
  void acSettingsExecute();
  void acHelpExecute();
  // Shows the tutorial at its first step beside the window's top-left corner.
  void acShowTipsExecute();
  TfrmTutorialDisplay* TutorialDisplay() const { return tutorial_; }
  void acAboutExecute();
  void acVisitOurWebsiteExecute();
  // Enables the Calculate menu's items by the number of data columns selected in the grid.
  void UpdateCalculateMenu();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void FormCreate(TfrmLoadingScreen* loading_screen);
  void RegisterDisplayManagerEvents();
  // While a query runs the commands and the panes are unavailable.
  void SetQueryRunning(bool running);
  // Runs a statement's work on a worker thread while the windows stay answerable.
  void RunStatementWork(const std::function<void()>& work);
  void CreateCommands();
  void CreateMenus();
  void CreateCalculateMenu();
  // A column of kinds 1 to 11 through the calculated column dialog.
  void AddCalculatedColumnOfKind(uint8_t kind);
  void CreateToolbar();
  void CreateLayout();
  void ApplyTheme();
  // The first cube: from the command line, the last cube, or the wizard.
  void OpenFirstCube();
  bool OpenLocalCubeQuietly(const std::string& file);
  // Hands the cube of the connection to the display manager and shows its first view;
  // false when it could not.
  bool LoadCube();
  // Runs the wizard; true when the user finished it and the connection was taken.
  bool RunWizard();
  // Detaches the cube; with clear_containers the grid area shows the "no cube open" page.
  void ResetWindow(bool clear_containers);
  void SetTitle(const QString& title);
  void FormClose();
  // The open cube and the single-measure mode are remembered for the next start.
  void SaveSettings();
  // An open tutorial follows the window's top-left corner.
  void AnchorTutorial();

  TStartOptions options_;
  TTheme theme_;
  TfrmHomeContainer* home_container_ = nullptr;
  TfrmMainMenuContainer* menu_container_ = nullptr;
  // The connection chosen for the next cube, until the display manager takes it.
  std::unique_ptr<TMSOLAPConnection> cube_connection_;
  std::unique_ptr<TfrmMDXProgressScreen> progress_screen_;
  bool statement_running_ = false;
  bool initialised_ = false;
  bool opened_by_command_ = false;
  bool terminate_requested_ = false;
  bool shown_once_ = false;
  TfrmTutorialDisplay* tutorial_ = nullptr;
  // Each Calculate item with its rule: enabled for that number of selected data columns.
  std::vector<std::pair<QAction*, std::function<bool(int)>>> calculate_rules_;
};
