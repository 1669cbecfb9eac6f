/*
 * Builds and drives the main window. FormCreate creates the actions, menus, toolbar and splitter
 * layout, then the three containers for grid, left menu and chart. It then opens a first cube and
 * applies start-up settings from gConfig. Command handlers work through the global gDisplayManager
 * and then call UpdateCommandStates, which enables most commands only while a cube is open.
 * Statements run on a worker thread through RunStatementWork while a local event loop keeps the
 * windows alive, and SetQueryRunning disables input and shows a cancellable progress screen.
 * Closing stores the connection and window state in gConfig.
 */
#include "app/main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>
#include <filesystem>
#include <exception>
#include <functional>
#include <thread>

#include "app/exception_report.h"
#include "app/ravenel_interface.h"
#include "app/toolbar_icons.h"
#include "app/windows/settings_form.h"
#include "config/ravenel_config.h"
#include "connection/windows/open_cube_wizard.h"
#include "display/display_manager.h"
#include "display/grid_copy.h"
#include "forms/about_form.h"
#include "forms/help_viewer.h"
#include "metadata/schema_queries.h"

namespace {

const QString kProductTitle = "Hexvane Pro";
// Starting and largest widths of the left panel in pixels; the splitter cannot widen it past the
// maximum.
constexpr int kLeftPanelWidth = 236;
constexpr int kLeftPanelMaxWidth = 330;

// The main window's fixed theme.
TTheme MainTheme() {
  TTheme theme;
  theme.PanelColor = theme.GridAreaColor = theme.Reserved3 = theme.Reserved4 = 0xEFEFEF;
  theme.FontColor = 0;
  theme.SplitterColor = 0xDCDCDC;
  theme.ToolbarColor = 0xE2E2E2;
  return theme;
}

// QColor::name gives the "#rrggbb" form that the style sheets below expect.
QString ColorName(TColor color) {
  return ToQColor(color).name();
}

bool FileExists(const std::string& path) {
  // The error_code overload does not throw: a missing, unreadable or non-regular path answers
  // false, and so does an empty one.
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}


}  // namespace

// All set-up happens in FormCreate; loading_screen may be null, in which case start-up runs
// without progress.
TfrmMain::TfrmMain(TfrmLoadingScreen* loading_screen, TStartOptions options)
    : options_(std::move(options)), theme_(MainTheme()) {
  setObjectName("frmMain");
  FormCreate(loading_screen);
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::FormCreate(TfrmLoadingScreen* loading_screen) {
  // Each step advances the loading screen once and does nothing without one.
  auto step = [loading_screen] {
    if (loading_screen)
      loading_screen->StepProgress();
  };
  // A guard whose destructor hides the loading screen however FormCreate is left, including the
  // early return after a cancelled wizard and an exception.
  struct HideLoadingScreen {
    TfrmLoadingScreen* screen;
    ~HideLoadingScreen() {
      if (screen)
        screen->hide();
    }
  } hide_at_end{loading_screen};

  if (loading_screen) {
    loading_screen->repaint();
    loading_screen->ResetProgress();
    loading_screen->show();
  }
  // initialised_ turns true only after every start-up step below has run.
  initialised_ = false;
  step();
  // The help pages are found in the program folder's help/ by ShowHelpTopic.
  step();
  SetTitle(kProductTitle);
  step();
  step();  // no automatic upgrade: there is no update server
  step();  // the exception report is installed by the application object (THexvaneApplication)

  // The window is sized before it is centred, because the move uses rect() of the new size.
  resize(760, 562);
  setMinimumSize(760, 550);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  // Order matters: menus and toolbar use the actions CreateCommands creates, and ApplyTheme styles
  // the splitters and toolbar made before it.
  CreateCommands();
  CreateMenus();
  CreateToolbar();
  CreateLayout();
  ApplyTheme();
  step();
  // Registered before OpenFirstCube, so the handlers are in place for whatever opening the first
  // cube runs.
  RegisterDisplayManagerEvents();
  step();

  // The containers are placed in the panels CreateLayout made; the grid area starts on the "no
  // cube open" page, whose link runs the Open Cube command.
  home_container_ = new TfrmHomeContainer(panRightTop);
  home_container_->ApplyTheme(&theme_);
  home_container_->ShowEmbedded();
  home_container_->ShowNoCubeOpen([this] { acOpenCubeExecute(); });
  menu_container_ = new TfrmMainMenuContainer(panLeft);
  panLeft->layout()->addWidget(menu_container_);
  menu_container_->ApplyTheme(&theme_);
  menu_container_->ShowEmbedded();
  bottom_container_ = new TfrmMainBottomContainer(panRightBottom);
  bottom_container_->ApplyTheme(&theme_);
  bottom_container_->ShowEmbedded();
  step();

  // A cancelled start-up wizard sets terminate_requested_; start-up then stops here and the
  // settings below are not applied.
  OpenFirstCube();
  step();
  if (terminate_requested_)
    return;
  // LoadCube may have enabled the chart; it is turned off here, and only the StartWithChartVisible
  // step below turns it on again.
  gDisplayManager->SetChartEnabled(false);
  UpdateCommandStates();
  step();

  // Applied after the cube is open, so sizing and single-measure mode act on the loaded view.
  if (gConfig) {
    if (gConfig->StartMaxed)
      setWindowState(Qt::WindowMaximized);
    gDisplayManager->SetSingleMeasureMode(gConfig->StartInSingleMeasureMode);
    gDisplayManager->SetColumnHeaderSizing(gConfig->ColsizingMode);
    gDisplayManager->SetRowHeaderSizing(gConfig->RowsizingMode);
  }
  // A view that cannot be opened leaves the cube's first view.
  if (!options_.ViewFile.isEmpty() && IsCubeOpen())
    gDisplayManager->OpenView(options_.ViewFile.toStdString());
  if (gConfig && gConfig->StartWithChartVisible && IsCubeOpen() && !ChartShown()) {
    acShowHideGraphExecute();
    // Lets pending events run so the chart is shown before the command states are read again.
    QApplication::processEvents();
  }
  UpdateCommandStates();
  step();
  initialised_ = true;
}

// Builds every action from one table of name, caption, hint and handler. The hint serves as both
// tooltip and status tip, and a handler, when given, is connected to triggered. Each QAction is
// parented to the window and written into its member through the table's pointer.
void TfrmMain::CreateCommands() {
  struct Command {
    QAction** action;
    const char* name;
    const char* caption;
    const char* hint;
    void (TfrmMain::*handler)();
  };
  const Command commands[] = {
      {&acOpenCube, "acOpenCube", "&Open Cube ...", "Open Cube", &TfrmMain::acOpenCubeExecute},
      {&acSaveView, "acSaveView", "&Save View",
       "Save the current view so you can come back to this later", &TfrmMain::acSaveViewExecute},
      {&acOpenView, "acOpenView", "Open &View", "Open an existing view",
       &TfrmMain::acOpenViewExecute},
      {&acSendView, "acSendView", "Sen&d View", "Mail the current view",
       &TfrmMain::acSendViewExecute},
      {&acExportCube, "acExportCube", "&Publish Report...", "Publish Report",
       &TfrmMain::acExportCubeExecute},
      {&acCloseCube, "acCloseCube", "&Close Cube", "Close the current cube",
       &TfrmMain::acCloseCubeExecute},
      {&acExit, "acExit", "&Exit", "Exit", nullptr},
      {&acUndo, "acUndo", "&Undo", "Undo", &TfrmMain::acUndoExecute},
      {&acRedo, "acRedo", "&Redo", "Redo", &TfrmMain::acRedoExecute},
      {&acCopy, "acCopy", "&Copy", "Copy the selected cells with their headers",
       &TfrmMain::acCopyExecute},
      {&acRefresh, "acRefresh", "R&efresh", "Run the view again", &TfrmMain::acRefreshExecute},
      {&acResetCube, "acResetCube", "&Reset Cube", "Reset Cube", &TfrmMain::acResetCubeExecute},
      {&acSuppressZeros, "acSuppressZeros", "Suppress Zeros", "Suppress Zeros",
       &TfrmMain::acSuppressZerosExecute},
      {&acSingleMeasureMode, "acSingleMeasureMode", "&Single Measure Mode",
       "Show one measure at a time", &TfrmMain::acSingleMeasureModeExecute},
      {&acEmptyCube, "acEmptyCube", "Empty Cube", "Clear rows, columns and filters",
       &TfrmMain::acEmptyCubeExecute},
      {&acFlipRowsColumns, "acFlipRowsColumns", "&Flip Row/Column ",
       "Flip the current rows for the current columns", &TfrmMain::acFlipRowsColumnsExecute},
      {&acSettings, "acSettings", "&Settings", "Settings", &TfrmMain::acSettingsExecute},
      {&acCopyCube, "acCopyCube", "&Copy Cube", "Copy the Current Cube...",
       &TfrmMain::acCopyCubeExecute},
      {&acHelp, "acHelp", "&Help", "Help", &TfrmMain::acHelpExecute},
      {&acShowTips, "acShowTips", "&Show Tips", "Show Tips", &TfrmMain::acShowTipsExecute},
      {&acAbout, "acAbout", "&About", "About", &TfrmMain::acAboutExecute},
      {&acVisitOurWebsite, "acVisitOurWebsite", "Visit Our Website", "Visit Our Website",
       &TfrmMain::acVisitOurWebsiteExecute},
      {&acShowHideGraph, "acShowHideGraph", "Show &Chart", "Show Chart View",
       &TfrmMain::acShowHideGraphExecute},
  };
  for (const Command& command : commands) {
    auto* action = new QAction(command.caption, this);
    action->setObjectName(command.name);
    action->setToolTip(command.hint);
    action->setStatusTip(command.hint);
    if (command.handler)
      connect(action, &QAction::triggered, this, command.handler);
    *command.action = action;
  }
  // Exit has no handler in the table; it closes the window, so closeEvent's statement check and
  // FormClose still run.
  connect(acExit, &QAction::triggered, this, &QWidget::close);
  // The keys users of desktop programs expect, anywhere in the window; the menus show them.
  const std::pair<QAction*, QList<QKeySequence>> keys[] = {
      {acOpenCube, {QKeySequence(Qt::CTRL | Qt::Key_O)}},
      {acSaveView, {QKeySequence(Qt::CTRL | Qt::Key_S)}},
      {acExit, {QKeySequence(Qt::CTRL | Qt::Key_Q)}},
      {acUndo, {QKeySequence(Qt::CTRL | Qt::Key_Z)}},
      {acRedo, {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}},
      {acCopy, {QKeySequence(Qt::CTRL | Qt::Key_C)}},
      {acRefresh, {QKeySequence(Qt::Key_F5)}},
      {acHelp, {QKeySequence(Qt::Key_F1)}},
  };
  // WindowShortcut makes the keys work anywhere inside this top-level window, including its
  // embedded containers, but not in separate dialogs.
  for (const auto& [action, sequences] : keys) {
    action->setShortcuts(sequences);
    action->setShortcutContext(Qt::WindowShortcut);
  }
  // Only these three carry a checked state; UpdateCommandStates keeps it in step with the display
  // manager.
  acSuppressZeros->setCheckable(true);
  acSingleMeasureMode->setCheckable(true);
  acShowHideGraph->setCheckable(true);
  acShowHideGraph->setIcon(CommandIcon(TCommandIcon::Chart));
  acOpenCube->setIcon(CommandIcon(TCommandIcon::OpenCube));
  acExportCube->setIcon(CommandIcon(TCommandIcon::PublishReport));
  acUndo->setIcon(CommandIcon(TCommandIcon::Undo));
  acRedo->setIcon(CommandIcon(TCommandIcon::Redo));
  acResetCube->setIcon(CommandIcon(TCommandIcon::ResetCube));
  acSuppressZeros->setIcon(CommandIcon(TCommandIcon::SuppressZeros));
  acSettings->setIcon(CommandIcon(TCommandIcon::Settings));
  acCopyCube->setIcon(CommandIcon(TCommandIcon::CopyCube));
  acHelp->setIcon(CommandIcon(TCommandIcon::Help));
  acVisitOurWebsite->setIcon(CommandIcon(TCommandIcon::Website));
}

// Menus are filled in File, Edit, View, Tools, Help order from the actions CreateCommands made;
// the calculate and chart menus come from their own builders.
void TfrmMain::CreateMenus() {
  mmMain = menuBar();
  mmMain->setObjectName("mmMain");
  mmiFile = mmMain->addMenu("&File");
  mmiFile->setObjectName("mmiFile");
  mmiFile->addAction(acOpenCube);
  mmiFile->addSeparator();
  mmiFile->addAction(acSaveView);
  mmiFile->addAction(acOpenView);
  mmiFile->addAction(acSendView);
  mmiFile->addSeparator();
  mmiFile->addAction(acExportCube);
  mmiFile->addSeparator();
  mmiFile->addAction(acCloseCube);
  mmiFile->addSeparator();
  mmiFile->addAction(acExit);

  mmiEdit = mmMain->addMenu("&Edit");
  mmiEdit->setObjectName("mmiEdit");
  mmiEdit->addAction(acUndo);
  mmiEdit->addAction(acRedo);
  mmiEdit->addSeparator();
  mmiEdit->addAction(acCopy);

  mmiView = mmMain->addMenu("&View");
  mmiView->setObjectName("mmiView");
  mmiView->addAction(acRefresh);
  mmiView->addAction(acResetCube);
  mmiView->addAction(acSuppressZeros);
  mmiView->addAction(acSingleMeasureMode);
  mmiView->addSeparator();
  mmiView->addAction(acEmptyCube);
  mmiView->addAction(acFlipRowsColumns);
  mmiView->addAction(acShowHideGraph);

  CreateCalculateMenu();

  mmiTools = mmMain->addMenu("&Tools");
  mmiTools->setObjectName("mmiTools");
  mmiTools->addAction(acCopyCube);
  mmiTools->addAction(acSettings);

  mmiHelp = mmMain->addMenu("&Help");
  mmiHelp->setObjectName("mmiHelp");
  mmiHelp->addAction(acHelp);
  mmiHelp->addAction(acShowTips);
  mmiHelp->addSeparator();
  mmiHelp->addAction(acAbout);
  CreateChartMenu();
}

// The bar is fixed at 32 pixels high with 24-pixel icons. Each button is the toolbar's widget for
// its action, renamed and fixed at 31×30 so the buttons fit inside it.
void TfrmMain::CreateToolbar() {
  tbMainToolbar = addToolBar("Main");
  tbMainToolbar->setObjectName("tbMainToolbar");
  tbMainToolbar->setMovable(false);
  tbMainToolbar->setFloatable(false);
  tbMainToolbar->setIconSize(QSize(24, 24));
  tbMainToolbar->setFixedHeight(32);
  auto add = [this](QAction* action, const char* name) {
    tbMainToolbar->addAction(action);
    QWidget* button = tbMainToolbar->widgetForAction(action);
    button->setObjectName(name);
    button->setFixedSize(31, 30);
  };
  add(acOpenCube, "tbbOpenCube");
  add(acExportCube, "tbbExport");
  tbMainToolbar->addSeparator();
  add(acUndo, "tbbUndo");
  add(acRedo, "tbbRedo");
  tbMainToolbar->addSeparator();
  add(acResetCube, "tbbResetCube");
  add(acSuppressZeros, "tbbSuppressZeros");
  add(acShowHideGraph, "tbbShowHideGraph");
  tbMainToolbar->addSeparator();
  add(acCopyCube, "tbCopyCube");
  add(acSettings, "tbbSettings");
  tbMainToolbar->addSeparator();
  add(acHelp, "tbbHelp");
  add(acVisitOurWebsite, "tbbVisitWebsite");
}

// A left panel and a right panel are split horizontally, and the right panel is split vertically
// into the grid area on top and the chart area below. The stretch factors give extra width to the
// right panel and extra height to the grid area.
void TfrmMain::CreateLayout() {
  auto* panMain = new QWidget(this);
  panMain->setObjectName("panMain");
  auto* layout = new QVBoxLayout(panMain);
  layout->setContentsMargins(2, 2, 2, 2);
  splLeftRight = new QSplitter(Qt::Horizontal, panMain);
  splLeftRight->setObjectName("splLeftRight");
  layout->addWidget(splLeftRight);

  panLeft = new QWidget(splLeftRight);
  panLeft->setObjectName("panLeft");
  panLeft->setMaximumWidth(kLeftPanelMaxWidth);
  panLeft->resize(kLeftPanelWidth, panLeft->height());
  auto* left = new QVBoxLayout(panLeft);
  left->setContentsMargins(0, 0, 0, 0);

  panRight = new QWidget(splLeftRight);
  panRight->setObjectName("panRight");
  auto* right = new QVBoxLayout(panRight);
  right->setContentsMargins(0, 0, 0, 0);
  splTopBottom = new QSplitter(Qt::Vertical, panRight);
  splTopBottom->setObjectName("splTopBottom");
  right->addWidget(splTopBottom);
  panRightTop = new QWidget(splTopBottom);
  panRightTop->setObjectName("panRightTop");
  panRightBottom = new QWidget(splTopBottom);
  panRightBottom->setObjectName("panRightBottom");
  // The chart area stays hidden until a chart is shown.
  panRightBottom->hide();
  splLeftRight->setStretchFactor(1, 1);
  splTopBottom->setStretchFactor(0, 1);
  // Position is the handle's new place; at 0 or 1 the left panel is collapsed.
  connect(splLeftRight, &QSplitter::splitterMoved, this, [this](int position, int) {
    // A minimised left area keeps one pixel so that it can be pulled out again.
    if (position <= 1)
      panLeft->setMinimumWidth(1);
  });
  setCentralWidget(panMain);
}

// The left/right splitter keeps one colour on hover, while the top/bottom one highlights in the
// toolbar colour.
void TfrmMain::ApplyTheme() {
  const QString splitter = ColorName(theme_.SplitterColor);
  const QString splitter_style =
      QString("QSplitter::handle { background: %1; } QSplitter::handle:hover { background: %2; }");
  splLeftRight->setStyleSheet(splitter_style.arg(splitter, splitter));
  splTopBottom->setStyleSheet(splitter_style.arg(splitter, ColorName(theme_.ToolbarColor)));
  tbMainToolbar->setStyleSheet(
      QString("QToolBar { background: %1; border: none; }").arg(ColorName(theme_.ToolbarColor)));
  // autoFillBackground is needed for the palette's Window colour to be painted behind the central
  // widget.
  QPalette palette = centralWidget()->palette();
  palette.setColor(QPalette::Window, ToQColor(theme_.PanelColor));
  centralWidget()->setPalette(palette);
  centralWidget()->setAutoFillBackground(true);
  setWindowTitle("Hexvane");
  // Only a user interface of the Ravenel kind takes the theme; any other is left as it is.
  if (auto* themed = dynamic_cast<TRavenelInterface*>(gUserInterface.get()))
    themed->ApplyTheme(&theme_);
}

// Clearing the application display name keeps Qt from adding it to the window title, so the title
// shows exactly as given.
void TfrmMain::SetTitle(const QString& title) {
  QApplication::setApplicationDisplayName(QString());
  setWindowTitle(title);
}

bool TfrmMain::IsCubeOpen() const {
  return gDisplayManager && gDisplayManager->IsCubeOpen();
}

// Sets every enabled and checked state from the display manager. Each listed command needs an open
// cube; Undo and Redo also need history. acSingleMeasureMode is not in the list and stays enabled
// without a cube. The open flag also guards the gDisplayManager calls that follow, since
// IsCubeOpen is false without one. The single-measure check carries its own null test because it
// is not gated by open.
void TfrmMain::UpdateCommandStates() {
  const bool open = IsCubeOpen();
  for (QAction* action : {acCloseCube, acResetCube, acSuppressZeros, acSaveView, acOpenView,
                          acSendView, acExportCube, acFlipRowsColumns, acEmptyCube, acCopy,
                          acRefresh, acSettings, acShowHideGraph, acCopyCube})
    action->setEnabled(open);
  mmiChart->setEnabled(open);
  acShowHideGraph->setChecked(open && ChartShown());
  acUndo->setEnabled(open && gDisplayManager->CanUndo());
  acRedo->setEnabled(open && gDisplayManager->CanRedo());
  acSuppressZeros->setChecked(open && gDisplayManager->ZeroSuppression());
  acSingleMeasureMode->setChecked(gDisplayManager && gDisplayManager->SingleMeasureMode());
  UpdateCalculateMenu();
}

// Connects the display manager's callbacks to the window. Query start and end toggle
// SetQueryRunning, statements run through RunStatementWork, and state changes refresh the
// commands. Each lambda captures this, so the window must outlive these callbacks.
void TfrmMain::RegisterDisplayManagerEvents() {
  gDisplayManager->OnQueryStart = [this](void*) { SetQueryRunning(true); };
  gDisplayManager->OnQueryEnd = [this](void*) { SetQueryRunning(false); };
  gDisplayManager->StatementRunner = [this](const std::function<void()>& work) {
    RunStatementWork(work);
  };
  gDisplayManager->OnQueryStateChanged = [this](void*) { UpdateCommandStates(); };
  gDisplayManager->OnMainSingleMeasureModeChanged = [this](void*) {
    acSingleMeasureMode->setChecked(gDisplayManager->SingleMeasureMode());
  };
  gDisplayManager->OnColumnSelectionChanged = [this](void*) { UpdateCalculateMenu(); };
  // A chart of too many points is switched off as if the user had hidden it.
  gDisplayManager->OnChartDisabled = [this](void*) {
    if (ChartShown()) acShowHideGraphExecute();
  };
}

void TfrmMain::RunStatementWork(const std::function<void()>& work) {
  // The statement runs on a thread of its own while this thread keeps the windows alive, so
  // that the "Loading ..." window can cancel it; its failure is rethrown here.
  std::exception_ptr failure;
  QEventLoop waiting;
  // closeEvent reads this flag to refuse closing while the statement runs.
  statement_running_ = true;
  // The worker uses failure and waiting by reference; they stay valid because this frame does not
  // return before the join.
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    // Queued, so quit runs on this thread; if the work ends before exec starts, the call waits in
    // the queue and ends the loop at once.
    QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
  });
  waiting.exec();
  // The loop ends only after the worker queued quit, so the join waits just for the thread to
  // return.
  worker.join();
  statement_running_ = false;
  // Rethrown on the calling thread, so callers see the statement's exception as if it had run
  // here.
  if (failure)
    std::rethrow_exception(failure);
}

// Disables all input areas while a query runs. One progress screen is created per run and
// destroyed when the query ends. A second start during a run keeps the existing screen. While the
// window is hidden, as during start-up, the screen exists for cancelling but is not shown.
void TfrmMain::SetQueryRunning(bool running) {
  home_container_->setEnabled(!running);
  if (menu_container_) menu_container_->setEnabled(!running);
  if (bottom_container_) bottom_container_->setEnabled(!running);
  tbMainToolbar->setEnabled(!running);
  mmMain->setEnabled(!running);
  if (running && !progress_screen_) {
    progress_screen_ = std::make_unique<TfrmMDXProgressScreen>(this);
    progress_screen_->OnCancel = [] {
      if (gDisplayManager) gDisplayManager->CancelStatement();
    };
    if (isVisible()) {
      progress_screen_->show();
      progress_screen_->activateWindow();
    }
  } else if (!running) {
    progress_screen_.reset();
  }
}

// ---------------------------------------------------------------------------------------------
// Opening and closing cubes

void TfrmMain::OpenFirstCube() {
  // Tries the first cube file from the command line, then the last local cube when ReopenLastCube
  // is on, then the wizard unless NoStartupWizard is set. A failed open falls through to the next
  // choice. Only the first file in CubeFiles is tried.
  if (!options_.CubeFiles.isEmpty() &&
      OpenLocalCubeQuietly(options_.CubeFiles.front().toStdString()))
    return;
  if (gConfig && gConfig->ReopenLastCube && gConfig->LastCubeConnectionType == ctLocalCube &&
      OpenLocalCubeQuietly(gConfig->LastCubeConnectionLocation))
    return;
  if (options_.NoStartupWizard)
    return;
  if (!RunWizard()) {
    terminate_requested_ = true;
    return;
  }
  LoadCube();
}

// Asks nothing when the file is missing; the connection is kept only when it opens and has a cube
// definition.
bool TfrmMain::OpenLocalCubeQuietly(const std::string& file) {
  if (!FileExists(file))
    return false;
  auto connection_string = std::make_shared<TCubeConnectionString>();
  connection_string->SetConnectionType(ctLocalCube);
  connection_string->SetLocalCubeFile(file);
  auto connection = std::make_unique<TMSOLAPConnection>();
  // Open has told the user why the file could not be opened; the next choice follows.
  if (!connection->Open(connection_string) || !connection->GetCubeDef())
    return false;
  // cube_connection_ is what LoadCube hands on to the display manager.
  cube_connection_ = std::move(connection);
  return LoadCube();
}

// An existing connection is handed to the wizard to start from. Only OK with a completed wizard
// takes its connection into cube_connection_ and answers true.
bool TfrmMain::RunWizard() {
  TfrmOpenCubeWizard wizard(this);
  wizard.ApplyTheme(&theme_);
  if (cube_connection_)
    wizard.SetConnection(std::move(cube_connection_));
  if (wizard.exec() != mrOk || !wizard.Completed())
    return false;
  cube_connection_ = wizard.TakeConnection();
  return true;
}

// Hands cube_connection_ to the display manager, so a later LoadCube needs a new connection from
// the wizard or from a file.
bool TfrmMain::LoadCube() {
  if (!cube_connection_ || !home_container_ || !gDisplayManager)
    return false;
  try {
    // The cube definition is kept in a local so it is still at hand after the connection is handed
    // over below.
    const auto cube = cube_connection_->GetCubeDef();
    if (!cube)
      return false;
    // ShowGridDisplay must run first: OpenCube is given the grid it creates.
    home_container_->ShowGridDisplay();
    gDisplayManager->OpenCube(std::move(cube_connection_), home_container_->Grid());
    QApplication::processEvents();
    // The initial view was executed, not rendered; this shows it.
    gDisplayManager->RefreshDisplay();
    QApplication::processEvents();
    const std::string caption = gDisplayManager->CubeCaption();
    home_container_->ShowCubeName(caption);
    home_container_->ShowLastProcessed(CubeLastDataUpdate(cube));
    if (menu_container_) {
      menu_container_->TakeCube(gDisplayManager->CurrentCubeDef());
      menu_container_->ScrollToTop();
    }
    if (bottom_container_) {
      // The chart panel is loaded and connected even while the chart is hidden; it is redrawn only
      // when shown.
      bottom_container_->LoadChartView();
      gDisplayManager->SetChartPanel(bottom_container_->Chart());
      gDisplayManager->SetChartEnabled(ChartShown());
      bottom_container_->GraphDisplay()->OnChartChanged = [this] { UpdateChartMenu(); };
      if (ChartShown()) gDisplayManager->RefreshDisplay();
    }
    SetTitle(kProductTitle + " - [" + QString::fromStdString(caption) + "]");
    // A new cube starts without a history: its first view, as the navigator took it, is
    // where undo stops.
    gDisplayManager->ClearUndoRedo();
    return true;
  } catch (const std::exception&) {
    if (gUserInterface)
      gUserInterface->ShowError("Unable to open selected cube. Please try again.");
    return false;
  }
}

// A cancelled wizard leaves the current cube untouched. The first cube opened by this command
// skips ResetWindow, because opened_by_command_ is still false. Later ones close the current cube
// first without clearing the containers, which LoadCube then refills.
void TfrmMain::acOpenCubeExecute() {
  if (RunWizard()) {
    gDisplayManager->RemoveAllCalculatedColumns();
    if (opened_by_command_)
      ResetWindow(false);
    opened_by_command_ = true;
    QApplication::processEvents();
    LoadCube();
  }
  UpdateCommandStates();
  QApplication::processEvents();
}

// With clear_containers false, as when another cube is opened, it only resets the title, closes
// the cube and clears history. With true, as for Close Cube, it also hides the chart and clears
// the bottom area. It then returns the grid area to the "no cube open" page and calls
// ShowContainer on the left area.
void TfrmMain::ResetWindow(bool clear_containers) {
  SetTitle(kProductTitle);
  // The chart is hidden before the bottom area is cleared.
  if (clear_containers && ChartShown())
    acShowHideGraphExecute();
  if (clear_containers && bottom_container_) bottom_container_->Clear();
  gDisplayManager->CloseCube();
  if (clear_containers && home_container_)
    home_container_->ShowNoCubeOpen([this] { acOpenCubeExecute(); });
  if (clear_containers && menu_container_) menu_container_->ShowContainer();
  gDisplayManager->ClearUndoRedo();
}

void TfrmMain::acCloseCubeExecute() {
  ResetWindow(true);
  UpdateCommandStates();
}

// ---------------------------------------------------------------------------------------------
// Changing the view

void TfrmMain::acUndoExecute() {
  gDisplayManager->Undo();
  UpdateCommandStates();
}

void TfrmMain::acRedoExecute() {
  gDisplayManager->Redo();
  UpdateCommandStates();
}

// Copies nothing when no cube is open or there is no grid.
void TfrmMain::acCopyExecute() {
  if (const TDisplayGrid* grid = IsCubeOpen() ? gDisplayManager->Grid() : nullptr)
    QGuiApplication::clipboard()->setText(QString::fromStdString(GridCopyText(*grid)));
}

void TfrmMain::acRefreshExecute() {
  if (IsCubeOpen())
    gDisplayManager->RefreshDisplay();
  UpdateCommandStates();
}

void TfrmMain::acResetCubeExecute() {
  gDisplayManager->ResetView();
  UpdateCommandStates();
}

void TfrmMain::acSuppressZerosExecute() {
  gDisplayManager->ToggleZeroSuppression();
  // Declined, the button springs back.
  UpdateCommandStates();
}

void TfrmMain::acSingleMeasureModeExecute() {
  gDisplayManager->SetSingleMeasureMode(!gDisplayManager->SingleMeasureMode());
  UpdateCommandStates();
}

void TfrmMain::acEmptyCubeExecute() {
  if (IsCubeOpen())
    gDisplayManager->EmptyView();
  UpdateCommandStates();
}

void TfrmMain::acFlipRowsColumnsExecute() {
  gDisplayManager->Flip();
  UpdateCommandStates();
}

// Old values are taken before the dialog, which writes gConfig itself, so changes can be detected
// afterwards. For example, column sizing 0 before and 1 after makes sizing_changed true, and an
// open cube is redrawn. A cancelled dialog changes nothing.
void TfrmMain::acSettingsExecute() {
  const bool ignored_hierarchies = gConfig->IgnoreAdditionalHierarchies;
  const uint8_t col_sizing = gConfig->ColsizingMode;
  const uint8_t row_sizing = gConfig->RowsizingMode;
  TfrmSettings settings(this);
  settings.ApplyTheme(&theme_);
  if (settings.exec() != mrOk)
    return;
  gDisplayManager->SetColumnHeaderSizing(gConfig->ColsizingMode);
  gDisplayManager->SetRowHeaderSizing(gConfig->RowsizingMode);
  // Single-measure mode from the settings takes effect at once, not only at the next start.
  if (gDisplayManager->SingleMeasureMode() != gConfig->StartInSingleMeasureMode)
    gDisplayManager->SetSingleMeasureMode(gConfig->StartInSingleMeasureMode);
  // New header sizes show at once too, not only at the next change of the view.
  const bool sizing_changed =
      gConfig->ColsizingMode != col_sizing || gConfig->RowsizingMode != row_sizing;
  if ((settings.ThemeChanged() || sizing_changed) && IsCubeOpen())
    gDisplayManager->RefreshDisplay();
  // The left area is told only when the hierarchy setting actually changed.
  if (gConfig->IgnoreAdditionalHierarchies != ignored_hierarchies && menu_container_)
    menu_container_->SetIgnoreAdditionalHierarchies(gConfig->IgnoreAdditionalHierarchies);
  UpdateCommandStates();
}

// ---------------------------------------------------------------------------------------------
// Help and about

void TfrmMain::acHelpExecute() {
  ShowHelpTopic("introduction.htm");
}

void TfrmMain::acShowTipsExecute() {
  // Created once with this window as parent and reused on later calls.
  if (!tutorial_)
    tutorial_ = new TfrmTutorialDisplay(this);
  tutorial_->SetStep(0);
  AnchorTutorial();
  tutorial_->show();
  AnchorTutorial();
  tutorial_->SetStep(0);
}

// Anchors the tutorial to the window's top-left corner; the move, resize and activation handlers
// call it again.
void TfrmMain::AnchorTutorial() {
  if (!tutorial_)
    return;
  tutorial_->SetAnchorLeft(x());
  tutorial_->SetAnchorTop(y());
}

void TfrmMain::acAboutExecute() {
  TfrmAbout about(this);
  about.ApplyTheme(&theme_);
  about.exec();
}

void TfrmMain::acVisitOurWebsiteExecute() {
  // Without a browser the same page opens in the help window.
  if (!QDesktopServices::openUrl(QUrl(HomePageUrl())))
    ShowHelpTopic("introduction.htm");
}

// ---------------------------------------------------------------------------------------------
// Closing

void TfrmMain::FormClose() {
  SaveSettings();
  // An open help window would keep the program running.
  CloseHelp();
}

// The stored kind and location let the next start reopen the cube. For example, a local cube open
// at exit stores ctLocalCube and its file, which OpenFirstCube reopens when ReopenLastCube is on.
// A server connection stores its host instead.
void TfrmMain::SaveSettings() {
  if (!gConfig)
    return;
  const TMSOLAPConnection* connection =
      IsCubeOpen() && gDisplayManager ? gDisplayManager->Connection() : nullptr;
  const TCubeConnectionString* connection_string =
      connection ? connection->GetConnectionString().get() : nullptr;
  // With no cube open (closed before exit) the kind is none, so the next start does not
  // reopen the cube the user closed.
  gConfig->LastCubeConnectionType = connection_string ? connection_string->ConnectionType : ctNone;
  gConfig->LastCubeConnectionLocation = !connection_string ? std::string()
                                        : connection_string->ConnectionType == ctLocalCube
                                            ? connection_string->LocalCubeFile
                                            : connection_string->Host;
  if (gDisplayManager)
    gConfig->StartInSingleMeasureMode = gDisplayManager->SingleMeasureMode();
  // The next start opens the window as the user left it.
  gConfig->StartMaxed = isMaximized();
  gConfig->Save();
}

// The tutorial opens on the first show only, and not when the start-up wizard is turned off or the
// setting declines it.
void TfrmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_once_)
    return;
  shown_once_ = true;
  if (!options_.NoStartupWizard && gConfig && !gConfig->DontDisplayTutorialOnStartup)
    acShowTipsExecute();
}

void TfrmMain::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  AnchorTutorial();
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  AnchorTutorial();
}

void TfrmMain::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    AnchorTutorial();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  // Not while a statement runs: the window closes once it has ended (cancel it first).
  if (statement_running_) {
    if (gDisplayManager) gDisplayManager->CancelStatement();
    // Ignoring the event keeps the window open while the statement is cancelled.
    event->ignore();
    return;
  }
  // Settings are saved and help is closed only when the close goes ahead.
  FormClose();
  QMainWindow::closeEvent(event);
}
