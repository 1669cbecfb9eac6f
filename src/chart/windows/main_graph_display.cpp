/*
 * Builds and runs the chart pane beneath the grid: a two-row toolbar of menu buttons and check
 * boxes, an optional rotation and zoom strip, and a stacked area that holds the chart with an
 * explanatory label behind it. Each menu entry is a checkable action whose data holds an integer
 * tag; a click passes that tag to a Choose method. The Choose method sets the matching option on
 * the global display manager, updates the check marks and the button caption, and then calls
 * Changed so the owner can mirror the state. The display manager calls back through handlers
 * installed in RegisterNotifications to rebuild the measure and Group By menus, and Detach must
 * take those handlers back before the window goes.
 */
#include "chart/windows/main_graph_display.h"

#include <QActionGroup>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <filesystem>

#include "chart/windows/chart_export.h"
#include "config/app_path.h"
#include "config/ravenel_config.h"
#include "config/user_interface.h"
#include "display/display_manager.h"
#include "forms/help_viewer.h"
#include "metadata/hierarchy_naming.h"
#include "query/calculated_measure.h"

namespace {

// Tag that no measure entry is given, so ChooseMeasure falls back to the first entry when it is
// passed.
constexpr int kNoMeasure = 32000;
// Button captions are cut to this many characters, so long measure or dimension names cannot widen
// the toolbar.
constexpr int kCaptionLength = 21;
// Middle of the rotation slider's 0..180 range; tbRotationChange maps this value to a chart
// rotation of 0.
constexpr int kRotationMiddle = 90;

QString Cut(const std::string& caption) {
  return QString::fromStdString(caption).left(kCaptionLength);
}

// Strips the '&' mnemonic markers from a menu caption before it goes on a button, e.g. "Selected
// &Row" becomes "Selected Row".
QString Plain(QString caption) {
  return caption.remove('&');
}

// Indexed by chart kind in ChooseChartKind, after the kind is clamped to 0..7.
const char* const kChartCaptions[] = {"Bar Chart",         "Pie Chart",     "Manhattan Chart",
                                      "Stacked Chart",     "Donut Chart",   "Grouped Bar Chart",
                                      "Pyramid Chart",     "Line Chart"};

// The chart view's handler of the measure choices: the handler registered before it (the
// navigator's) runs first, so that both keep working on the one notification.
struct TMeasureChoicesHandler {
  TfrmMainGraphDisplay* view;
  TNotifyEvent previous;
  void operator()(void* sender) const {
    if (previous) previous(sender);
    view->BuildMeasureMenu();
  }
};

// Kinds whose annotation and bottom-label check boxes stay enabled; ChooseChartKind unchecks and
// disables them for every other kind.
bool HasAnnotations(int kind) { return kind == ckBar || kind == ckStacked || kind == ckLine; }
bool HasBottomLabels(int kind) { return kind == ckBar || kind == ckLine; }
// Kinds charted as one series, for which Group By is forced off and its button disabled.
bool IsSingleSeriesKind(int kind) { return kind == ckPie || kind == ckDonut || kind == ckPyramid; }

// First checked action of the menu, or null when nothing is checked; used to remember the current
// choice across a rebuild.
QAction* CheckedEntry(const QMenu* menu) {
  for (QAction* action : menu->actions())
    if (action->isChecked()) return action;
  return nullptr;
}

}  // namespace

// The order matters: the controls must exist before the handlers and menu builds touch them, and
// the manager's filter and group-by state is set before the first measure menu is built.
TfrmMainGraphDisplay::TfrmMainGraphDisplay(QWidget* parent) : TContentForm(parent) {
  setObjectName("frmMainGraphDisplay");
  CreateControls();
  measure_names_.clear();
  gDisplayManager->SetChartFilterByMeasure(true);
  gDisplayManager->SetChartGroupBy(-1);
  RegisterNotifications();
  BuildMeasureMenu();
  // The bottom labels start hidden on both the check box and the chart, so the two agree before
  // any kind is chosen.
  chikShowBottomLabels->setChecked(false);
  chartGraph->SetBottomLabelsVisible(false);
  ChooseDisplayType(TGraphDisplayManager::coChartAll);
  ChooseLabels(msNone);
  chkShowAllLevel->setChecked(true);
  // setChecked does not emit clicked, so the handler is called directly to push the initial state
  // to the manager and tooltip.
  chkShowAllLevelClick();
  chkShowAnotations->setChecked(true);
  chkShowAnotationsClick();
  ChooseChartKind(ckBar);
  ChooseLegend(0);
}

// Detach is safe to call again here because it returns at once after its first run.
TfrmMainGraphDisplay::~TfrmMainGraphDisplay() { Detach(); }

void TfrmMainGraphDisplay::Detach() {
  // Returns without work when already detached or when the display manager no longer exists.
  if (detached_ || !gDisplayManager) return;
  detached_ = true;
  // Only our own handler is taken back: a window that registered since keeps its own.
  if (const auto* ours = gDisplayManager->OnMeasureChoicesChanged.target<TMeasureChoicesHandler>();
      ours && ours->view == this)
    gDisplayManager->OnMeasureChoicesChanged = ours->previous;
  // These three handlers are cleared outright, whoever set them, unlike the chained measure
  // handler above.
  gDisplayManager->OnAxisDimensionsChanged = nullptr;
  gDisplayManager->OnInitialView = nullptr;
  gDisplayManager->OnShowAllLevelCleared = nullptr;
  // The manager's chart panel is released only while it still points at this window's chart, so
  // another view's chart is left attached.
  if (gDisplayManager->Chart().Chart() == chartGraph) gDisplayManager->Chart().SetChart(nullptr);
}

// Makes a text-only tool button; with a menu, a click opens the menu at once instead of needing
// the arrow.
QToolButton* TfrmMainGraphDisplay::MenuButton(const char* name, QMenu* menu, const QString& hint) {
  auto* button = new QToolButton(this);
  button->setObjectName(name);
  button->setToolTip(hint);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // A narrow chart pane cuts the captions rather than squeezing the navigator beside it.
  button->setMinimumWidth(24);
  if (menu) {
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
  }
  return button;
}

// The tag is stored both in the action's data, where the Build and Choose methods look it up, and
// in the lambda, which passes it to the chooser on a click.
QAction* TfrmMainGraphDisplay::AddItem(QMenu* menu, const QString& caption, int tag,
                                       std::function<void(int)> choose, bool visible) {
  // Every entry is checkable, and the Choose methods keep only one checked per menu by comparing
  // data tags.
  QAction* action = menu->addAction(caption);
  action->setData(tag);
  action->setCheckable(true);
  action->setVisible(visible);
  connect(action, &QAction::triggered, this, [choose = std::move(choose), tag] { choose(tag); });
  return action;
}

// Checks only the given checkable action; passing nullptr unchecks every entry, as OnInitialView
// does before choosing again.
void TfrmMainGraphDisplay::CheckOnly(QMenu* menu, QAction* entry) {
  for (QAction* action : menu->actions())
    if (action->isCheckable()) action->setChecked(action == entry);
}

// Creates every menu, button, check box, slider and the stacked chart area, and wires their
// signals; it runs once, from the constructor.
void TfrmMainGraphDisplay::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);

  pmMeasure = new QMenu(this);
  pmMeasure->setObjectName("pmMeasure");
  pmCalculatedColumns = new QMenu("Calculated Columns", this);
  pmCalculatedColumns->setObjectName("pmCalculatedColumns");
  pmGroupBy = new QMenu(this);
  pmGroupBy->setObjectName("pmGroupBy");
  pmGraphType = new QMenu(this);
  pmGraphType->setObjectName("pmGraphType");
  pmDisplayType = new QMenu(this);
  pmDisplayType->setObjectName("pmDisplayType");
  pmMarkType = new QMenu(this);
  pmMarkType->setObjectName("pmMarkType");
  pmLegendDisplayText = new QMenu(this);
  pmLegendDisplayText->setObjectName("pmLegendDisplayText");
  pmExport = new QMenu(this);
  pmExport->setObjectName("pmExport");

  // Each chart-type entry carries its chart kind as its tag, so ChooseChartKind can find and check
  // it by kind.
  auto choose_kind = [this](int kind) { ChooseChartKind(kind); };
  AddItem(pmGraphType, "Bar", ckBar, choose_kind);
  AddItem(pmGraphType, "Pie", ckPie, choose_kind);
  AddItem(pmGraphType, "Donut", ckDonut, choose_kind);
  AddItem(pmGraphType, "Manhattan", ckManhattan, choose_kind);
  AddItem(pmGraphType, "Stacked", ckStacked, choose_kind);
  AddItem(pmGraphType, "Bar Grouped", ckGroupedBar, choose_kind);
  AddItem(pmGraphType, "Line", ckLine, choose_kind);
  AddItem(pmGraphType, "Pyramid", ckPyramid, choose_kind);

  auto choose_scope = [this](int tag) { ChooseDisplayType(tag); };
  AddItem(pmDisplayType, "&Chart All", TGraphDisplayManager::coChartAll, choose_scope);
  AddItem(pmDisplayType, "Selected &Row", TGraphDisplayManager::coSelectedRow, choose_scope);
  AddItem(pmDisplayType, "Selected &Col", TGraphDisplayManager::coSelectedColumn, choose_scope);

  auto choose_labels = [this](int tag) { ChooseLabels(tag); };
  const std::pair<const char*, int> labels[] = {
      {"Dont show", msNone},       {"Value", msValue},
      {"Percent", msPercent},      {"Label", msLabel},
      {"Label Percent", msLabelPercent}, {"Label Value", msLabelValue},
      {"Percent Total", msPercentTotal}, {"Label % Total", msLabelPercentTotal}};
  for (const auto& [caption, tag] : labels) AddItem(pmMarkType, caption, tag, choose_labels);

  auto choose_legend = [this](int tag) { ChooseLegend(tag); };
  const std::pair<const char*, int> legends[] = {{"Don't show", -1},   {"Label", 0},
                                                 {"Value Label", 1},   {"Label Value", 2},
                                                 {"Percent Label", 3}, {"Value", 6}};
  for (const auto& [caption, tag] : legends) AddItem(pmLegendDisplayText, caption, tag, choose_legend);

  // Export entries are plain actions with no tag; ExportGraph looks up the format from the
  // caption.
  for (const TChartExportType& type : ChartExportTypes()) {
    QAction* action = pmExport->addAction(type.Caption);
    connect(action, &QAction::triggered, this, [this, caption = type.Caption] { ExportGraph(caption); });
  }

  auto* toolbar = new QHBoxLayout();
  toolbar->setSpacing(3);
  imgSectionHeader = new QLabel("<b>Chart View</b>", this);
  imgSectionHeader->setObjectName("imgSectionHeader");
  imgSectionHeader->setCursor(Qt::PointingHandCursor);
  imgSectionHeader->setToolTip("Chart view help");
  // The header label gets no click signal of its own; eventFilter catches its mouse release to
  // open the help.
  imgSectionHeader->installEventFilter(this);
  toolbar->addWidget(imgSectionHeader);
  btnMeasures = MenuButton("btnMeasures", pmMeasure, "Select Measure to Graph");
  btnGroupBy = MenuButton("btnGroupBy", pmGroupBy, "Group By");
  btnChartType = MenuButton("btnChartType", pmGraphType, "Select Graph Type");
  btnDisplayType = MenuButton("btnDisplayType", pmDisplayType, "What to Chart");
  btnLabels = MenuButton("btnLabels", pmMarkType, "Label Type");
  btnShowLegendStyle = MenuButton("btnShowLegendStyle", pmLegendDisplayText, "Legend Text Style");
  btnExport = MenuButton("btnExport", pmExport, "Export Current Graph");
  btnExport->setText("Export Graph");
  btnCopyToClipboard = MenuButton("btnCopyToClipboard", nullptr, "Copy to Clipboard");
  btnCopyToClipboard->setText("Copy");
  btnPrint = MenuButton("btnPrint", nullptr, "Print the Current Graph");
  btnPrint->setText("Print");
  btnRotate = MenuButton("btnRotate", nullptr, "Show Rotation Slider");
  btnRotate->setText("3D");
  // The 3D button stays checked while the rotation strip is shown; btnRotateClick keeps the two in
  // step.
  btnRotate->setCheckable(true);
  // Two rows: what is charted and how above, the check boxes and the commands below.
  for (QToolButton* button : {btnMeasures, btnGroupBy, btnChartType, btnDisplayType, btnLabels,
                              btnShowLegendStyle})
    toolbar->addWidget(button);
  toolbar->addStretch(1);
  layout->addLayout(toolbar);

  auto* checks = new QHBoxLayout();
  chkShowAllLevel = new QCheckBox("Show All Level", this);
  chkShowAllLevel->setObjectName("chkShowAllLevel");
  chkShowAnotations = new QCheckBox("Show Annotations", this);
  chkShowAnotations->setObjectName("chkShowAnotations");
  chikShowBottomLabels = new QCheckBox("Show Bottom Labels", this);
  chikShowBottomLabels->setObjectName("chikShowBottomLabels");
  for (QCheckBox* box : {chkShowAllLevel, chkShowAnotations, chikShowBottomLabels}) {
    box->setMinimumWidth(24);
    checks->addWidget(box);
  }
  checks->addStretch(1);
  for (QToolButton* button : {btnExport, btnCopyToClipboard, btnPrint, btnRotate}) checks->addWidget(button);
  layout->addLayout(checks);
  connect(chkShowAllLevel, &QCheckBox::clicked, this, &TfrmMainGraphDisplay::chkShowAllLevelClick);
  connect(chkShowAnotations, &QCheckBox::clicked, this, &TfrmMainGraphDisplay::chkShowAnotationsClick);
  connect(chikShowBottomLabels, &QCheckBox::clicked, this,
          &TfrmMainGraphDisplay::chikShowBottomLabelsClick);

  panRotationValue = new QWidget(this);
  panRotationValue->setObjectName("panRotationValue");
  auto* rotation = new QHBoxLayout(panRotationValue);
  rotation->setContentsMargins(0, 0, 0, 0);
  rotation->addWidget(new QLabel("Rotation", panRotationValue));
  tbRotation = new QSlider(Qt::Horizontal, panRotationValue);
  tbRotation->setObjectName("tbRotation");
  // The slider covers 0..180 and starts at the middle, giving rotations from 270 through 0 to 90.
  tbRotation->setRange(0, 180);
  tbRotation->setValue(kRotationMiddle);
  rotation->addWidget(tbRotation, 1);
  btnRotationReset = new QPushButton("Reset", panRotationValue);
  btnRotationReset->setObjectName("btnRotationReset");
  btnRotationReset->setToolTip("Reset Rotation");
  rotation->addWidget(btnRotationReset);
  panZoomContainer = new QWidget(panRotationValue);
  panZoomContainer->setObjectName("panZoomContainer");
  auto* zoom = new QHBoxLayout(panZoomContainer);
  zoom->setContentsMargins(0, 0, 0, 0);
  zoom->addWidget(new QLabel("Zoom", panZoomContainer));
  tbZoom = new QSlider(Qt::Horizontal, panZoomContainer);
  tbZoom->setObjectName("tbZoom");
  // Zoom ranges from 50 to 200 and starts at 100; every slider move goes straight to the chart.
  tbZoom->setRange(50, 200);
  tbZoom->setValue(100);
  zoom->addWidget(tbZoom, 1);
  btnResetZoom = new QPushButton("Reset", panZoomContainer);
  btnResetZoom->setObjectName("btnResetZoom");
  btnResetZoom->setToolTip("Reset Zoom");
  zoom->addWidget(btnResetZoom);
  rotation->addWidget(panZoomContainer, 1);
  // The rotation and zoom strip starts hidden until the 3D button is pressed.
  panRotationValue->hide();
  layout->addWidget(panRotationValue);
  connect(tbRotation, &QSlider::valueChanged, this, &TfrmMainGraphDisplay::tbRotationChange);
  connect(btnRotationReset, &QPushButton::clicked, this, [this] { tbRotation->setValue(kRotationMiddle); });
  connect(tbZoom, &QSlider::valueChanged, this, [this](int value) { chartGraph->SetZoom(value); });
  // The zoom's reset puts it a little below the start, as it always has.
  connect(btnResetZoom, &QPushButton::clicked, this, [this] { tbZoom->setValue(90); });
  connect(btnRotate, &QToolButton::clicked, this, &TfrmMainGraphDisplay::btnRotateClick);
  connect(btnCopyToClipboard, &QToolButton::clicked, this, &TfrmMainGraphDisplay::btnCopyToClipboardClick);
  connect(btnPrint, &QToolButton::clicked, this, &TfrmMainGraphDisplay::tbbPrintClick);

  // The explanation lies behind the chart, seen only while no chart is shown.
  auto* area = new QWidget(this);
  auto* stack = new QStackedLayout(area);
  // With StackOne only one child shows at a time, so the label appears only in place of the chart.
  stack->setStackingMode(QStackedLayout::StackOne);
  chartGraph = new TChartGraph(area);
  lblGraphEmptyText = new QLabel(
      "The Graph will redisplay when either the current dimension is expanded or by selecting "
      "the Show All Level.",
      area);
  lblGraphEmptyText->setObjectName("lblGraphEmptyText");
  lblGraphEmptyText->setWordWrap(true);
  lblGraphEmptyText->setAlignment(Qt::AlignCenter);
  stack->addWidget(chartGraph);
  stack->addWidget(lblGraphEmptyText);
  layout->addWidget(area, 1);
  // Each time the chart reports shown content, the stack switches between the chart and the
  // explanation.
  connect(chartGraph, &TChartGraph::ContentShown, this, &TfrmMainGraphDisplay::ShowEmptyTextWhenNoChart);
  chartGraph->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(chartGraph, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { pmDisplayType->popup(chartGraph->mapToGlobal(at)); });
}

bool TfrmMainGraphDisplay::eventFilter(QObject* watched, QEvent* event) {
  // Only a mouse release on the header is consumed; every other event goes on to the base filter.
  if (watched == imgSectionHeader && event->type() == QEvent::MouseButtonRelease) {
    ShowHelpTopic("chart view.htm");
    return true;
  }
  return TContentForm::eventFilter(watched, event);
}

void TfrmMainGraphDisplay::ShowEmptyTextWhenNoChart() {
  // The cast relies on the chart's parent using the QStackedLayout made in CreateControls.
  auto* stack = static_cast<QStackedLayout*>(chartGraph->parentWidget()->layout());
  // The label shows only when charting is enabled and the chart has no visible content; when
  // charting is disabled the chart widget stays on top.
  const bool shown = chartGraph->Content().Visible || !gDisplayManager->ChartEnabled();
  stack->setCurrentWidget(shown ? static_cast<QWidget*>(chartGraph) : lblGraphEmptyText);
}

void TfrmMainGraphDisplay::RegisterNotifications() {
  // The previous measure-choices handler is kept inside ours and called first, which is how Detach
  // can later restore it.
  gDisplayManager->OnMeasureChoicesChanged =
      TMeasureChoicesHandler{this, gDisplayManager->OnMeasureChoicesChanged};
  gDisplayManager->OnAxisDimensionsChanged = [this](void*) { BuildGroupByMenu(); };
  gDisplayManager->OnInitialView = [this](void*) {
    // With one entry or fewer the menu holds only "Don't group", so there is no row dimension to
    // choose.
    if (pmGroupBy->actions().size() <= 1) return;
    // Unchecks everything before choosing tag 0, the first row dimension, so ChooseGroupBy leaves
    // only that entry checked.
    CheckOnly(pmGroupBy, nullptr);
    ChooseGroupBy(0);
  };
  gDisplayManager->OnShowAllLevelCleared = [this](void*) {
    // The manager reset Show All Level, so the check box is brought back in line without calling
    // its click handler.
    chkShowAllLevel->setChecked(false);
    chkShowAllLevel->setToolTip("Show All Members");
  };
}

bool TfrmMainGraphDisplay::ApplyTheme(const TTheme* theme) {
  // The chart colours change only when the base form accepts the theme; a null theme is accepted
  // without recolouring the chart.
  if (!TContentForm::ApplyTheme(theme)) return false;
  if (theme) chartGraph->SetColors(ToQColor(theme->PanelColor), ToQColor(theme->SplitterColor));
  return true;
}

void TfrmMainGraphDisplay::showEvent(QShowEvent* event) {
  TContentForm::showEvent(event);
  // The measure menu is rebuilt each time the pane is shown, so it reflects the query's current
  // measures.
  BuildMeasureMenu();
}

void TfrmMainGraphDisplay::Changed() {
  // Every Choose method and check-box handler ends here, so the owner is told after each change,
  // if it set a handler.
  if (OnChartChanged) OnChartChanged();
}

// ---- Measures --------------------------------------------------------------------------

void TfrmMainGraphDisplay::BuildMeasureMenu() {
  // Guards against a rebuild starting while another rebuild is still in progress.
  if (building_measures_) return;
  building_measures_ = true;
  int remembered = kNoMeasure;
  // The checked entry's tag is kept before the menu is cleared, so the same measure can be chosen
  // again if it is still offered.
  if (const QAction* checked = CheckedEntry(pmMeasure)) remembered = checked->data().toInt();
  pmMeasure->clear();
  pmCalculatedColumns->clear();
  measure_names_.clear();
  // A click on a measure leaves a charted calculated column; a rebuild of the menu keeps it.
  auto choose = [this](int tag) {
    gDisplayManager->ChartFromCalculatedColumn = false;
    ChooseMeasure(tag);
  };
  // With no cube open the menu gets no measures, and ChooseMeasure then shows "No Measure".
  if (gDisplayManager->IsCubeOpen()) {
    if (const std::unique_ptr<TDimension> measures = gDisplayManager->GetDimensionWithSelection("[Measures]")) {
      for (int m = 0; m < measures->MemberCount(); ++m) {
        const TDimensionMember* member = measures->Members[static_cast<size_t>(m)].get();
        if (!member->Selected) continue;
        // The tag is the member's index among all members, so it can skip numbers: with members 0
        // and 2 selected the tags are 0 and 2, while measure_names_ holds their names at positions
        // 0 and 1.
        AddItem(pmMeasure, QString::fromStdString(member->Caption), m, choose);
        measure_names_.push_back(member->UniqueName);
      }
    }
    const TCalcuatedMeasureList& calculated = gDisplayManager->CalculatedMeasures();
    for (int i = 0; i < calculated.Count(); ++i) {
      const TCalculatedMeasure& measure = *calculated.Items(i);
      if (!measure.Displayed) continue;
      // Calculated measures take negative tags, -(i+1), so the first is -1 and none can clash with
      // a member index.
      AddItem(pmMeasure, QString::fromStdString(measure.Caption), -(i + 1), choose);
      measure_names_.push_back("[Measures].[" + measure.MemberName + "]");
    }
    const TCalculatedColumns& columns = gDisplayManager->CalculatedColumns();
    for (int i = 0; i < columns.Count(); ++i) {
      const TCalculatedColumnBuilder& column = columns.Item(i);
      // Calculated columns of calculation types 12 and 13 get no entry.
      if (column.CalculationType == 12 || column.CalculationType == 13) continue;
      AddItem(pmCalculatedColumns, QString::fromStdString(column.Caption), i,
              [this](int index) { ChooseCalculatedColumn(index); });
    }
  }
  // The submenu goes in last, and its menu action is not checkable, so the checkable entries stay
  // in step with measure_names_ by position.
  QAction* columns_entry = pmMeasure->addMenu(pmCalculatedColumns);
  // The Calculated Columns submenu is hidden when it has no entries.
  columns_entry->setVisible(!pmCalculatedColumns->actions().isEmpty());
  building_measures_ = false;
  // Re-selects the remembered tag; when that measure is gone, or none was checked, the first entry
  // is taken.
  ChooseMeasure(remembered);
  Changed();
}

// Charts the given entry's measure: leaves calculated-column mode, checks only that entry, and
// uses its caption for the button, the axis and the title.
void TfrmMainGraphDisplay::ChooseMeasureEntry(QAction* entry, const std::string& unique_name) {
  gDisplayManager->ChartFromCalculatedColumn = false;
  gDisplayManager->SetChartMeasure(unique_name);
  for (QAction* action : pmMeasure->actions())
    if (action->isCheckable()) action->setChecked(action == entry);
  const QString caption = entry->text();
  btnMeasures->setText(Cut(caption.toStdString()));
  chartGraph->SetLeftAxisTitle(caption);
  chartGraph->SetTitleText(caption);
  chartGraph->SetTitleVisible(true);
}

// Picks the entry with that tag and charts its measure, unless a calculated column is being
// charted and is still offered.
void TfrmMainGraphDisplay::ChooseMeasure(int tag) {
  QList<QAction*> entries;
  for (QAction* action : pmMeasure->actions())
    if (action->isCheckable()) entries.push_back(action);
  // In calculated-column mode the column is found again by caption, matching the chart's current
  // left-axis title; a match keeps that column and only redraws.
  if (gDisplayManager->ChartFromCalculatedColumn) {
    for (QAction* entry : entries) entry->setChecked(false);
    for (QAction* column : pmCalculatedColumns->actions())
      if (column->text() == chartGraph->LeftAxisTitle()) {
        column->setChecked(true);
        btnMeasures->setText(Cut(column->text().toStdString()));
        gDisplayManager->RedrawChart();
        return;
      }
    // No column matched, so the mode is dropped and the first measure entry is charted instead.
    gDisplayManager->ChartFromCalculatedColumn = false;
    tag = kNoMeasure;
  }
  for (QAction* column : pmCalculatedColumns->actions()) column->setChecked(false);
  // The scope and selected cell are read before the redraw and written back after it, so changing
  // the measure keeps them.
  const int scope = gDisplayManager->ChartOrientation();
  const int column = gDisplayManager->ChartSelectedColumn();
  const int row = gDisplayManager->ChartSelectedRow();
  int chosen = -1;
  for (int e = 0; e < entries.size(); ++e) {
    // The first entry with a matching tag is chosen; every other entry is unchecked here, and the
    // chosen one is checked by ChooseMeasureEntry.
    if (chosen < 0 && entries[e]->data().toInt() == tag) chosen = e;
    else entries[e]->setChecked(false);
  }
  // An unknown tag, such as kNoMeasure, falls back to the first entry whenever there is one.
  if (chosen < 0 && !entries.isEmpty()) chosen = 0;
  if (chosen >= 0) ChooseMeasureEntry(entries[chosen], measure_names_[static_cast<size_t>(chosen)]);
  else btnMeasures->setText("No Measure");
  gDisplayManager->RedrawChart();
  gDisplayManager->SetChartOrientation(scope);
  gDisplayManager->Chart().SetSelectedColumn(column);
  gDisplayManager->Chart().SetSelectedRow(row);
  Changed();
}

void TfrmMainGraphDisplay::ChooseCalculatedColumn(int index) {
  // Out-of-range indexes are ignored.
  const TCalculatedColumns& columns = gDisplayManager->CalculatedColumns();
  if (index < 0 || index >= columns.Count()) return;
  const std::string caption = columns.Item(index).Caption;
  gDisplayManager->ChartFromCalculatedColumn = true;
  // A calculated column is charted under this fixed measure name, with the column's caption
  // telling the manager which column to use.
  gDisplayManager->SetChartMeasure("[Measures].[calc]");
  gDisplayManager->ChartCalculatedColumn = caption;
  for (QAction* action : pmCalculatedColumns->actions())
    action->setChecked(action->data().toInt() == index);
  for (QAction* action : pmMeasure->actions())
    if (action->isCheckable()) action->setChecked(false);
  chartGraph->SetLeftAxisTitle(QString::fromStdString(caption));
  chartGraph->SetTitleText(QString::fromStdString(caption));
  btnMeasures->setText(Cut(caption));
  gDisplayManager->RedrawChart();
  Changed();
}

// ---- Group By --------------------------------------------------------------------------

void TfrmMainGraphDisplay::BuildGroupByMenu() {
  // Remembers the checked tag, where -1 stands for "Don't group" or nothing checked, and rebuilds
  // the menu from the result's row axis.
  int remembered = -1;
  if (const QAction* checked = CheckedEntry(pmGroupBy)) remembered = checked->data().toInt();
  pmGroupBy->clear();
  auto choose = [this](int tag) { ChooseGroupBy(tag); };
  QAction* none = AddItem(pmGroupBy, "Don't group", -1, choose);
  const std::shared_ptr<adomd::Cellset> result = gDisplayManager->ResultCellset();
  // Dimension entries are added only from an open cellset; otherwise the menu holds just "Don't
  // group".
  if (result && result->State() == adomd::Cellset::kStateOpen) {
    const std::shared_ptr<adomd::Axes> axes = result->GetAxes();
    int dimensions = 0;
    for (int a = 0; a < axes->Count(); ++a) dimensions += axes->Item(a)->DimensionCount();
    // Requires at least two axes, more than one dimension overall, and a row axis (axis 1) with
    // more than one dimension and at least one position.
    if (axes->Count() > 1 && dimensions > 1 && axes->Item(1)->DimensionCount() > 1 &&
        axes->Item(1)->GetPositions()->Count() > 0) {
      // The entries come from the members of the first row's tuple; each tag is the member's
      // position in that tuple, e.g. 0 for the outer dimension.
      const std::shared_ptr<adomd::Members> first_row =
          axes->Item(1)->GetPositions()->Item(0)->GetMembers();
      for (int d = 0; d < first_row->Count(); ++d) {
        const std::string unique_name = first_row->Item(d)->UniqueName();
        const std::string caption =
            gDisplayManager->HierarchyCaptionOf(DimensionPartOf(unique_name), unique_name);
        AddItem(pmGroupBy, QString::fromStdString(caption), d, choose);
      }
    }
  }
  QAction* again = nullptr;
  // The "Don't group" entry is excluded, so a remembered -1 takes the reset branch below.
  for (QAction* action : pmGroupBy->actions())
    if (action != none && action->data().toInt() == remembered) again = action;
  if (again) {
    CheckOnly(pmGroupBy, again);
    btnGroupBy->setText("Group By: " + Cut(again->text().toStdString()));
  } else {
    // The old dimension is gone or none was chosen, so grouping is reset in the manager and the
    // legend button is enabled again.
    CheckOnly(pmGroupBy, none);
    gDisplayManager->SetChartGroupBy(-1);
    btnGroupBy->setText("Group By: None");
    btnShowLegendStyle->setEnabled(true);
  }
  // A single-series kind overrides the caption, since grouping is off for it.
  if (IsSingleSeriesKind(gDisplayManager->ChartKind())) btnGroupBy->setText("No Group By");
  Changed();
}

void TfrmMainGraphDisplay::ChooseGroupBy(int tag) {
  QAction* entry = nullptr;
  // The last entry with that tag is used; an unknown tag leaves everything unchanged.
  for (QAction* action : pmGroupBy->actions())
    if (action->data().toInt() == tag) entry = action;
  if (!entry) return;
  gDisplayManager->SetChartGroupBy(tag);
  CheckOnly(pmGroupBy, entry);
  btnGroupBy->setText("Group By: " + (tag == -1 ? QString("None") : Cut(entry->text().toStdString())));
  // A hidden legend (style -1) is switched to the Label style (tag 0) whenever a group-by entry is
  // chosen.
  if (chartGraph->LegendStyle() == -1) ChooseLegend(0);
  // The legend style can be changed only while not grouping.
  btnShowLegendStyle->setEnabled(tag == -1);
  gDisplayManager->RefreshDisplay();
  Changed();
}

// ---- Chart kind, scope, labels, legend ----------------------------------------------------

void TfrmMainGraphDisplay::ChooseChartKind(int kind) {
  gDisplayManager->SetChartKind(kind);
  // The clamp keeps an out-of-range kind inside the eight captions.
  btnChartType->setText(kChartCaptions[std::clamp(kind, 0, 7)]);
  // Kinds without annotations have them switched off on both the check box and the chart before
  // the box is disabled.
  if (!HasAnnotations(kind)) {
    chkShowAnotations->setChecked(false);
    chartGraph->SetAnnotationVisible(false);
  }
  chkShowAnotations->setEnabled(HasAnnotations(kind));
  // Bottom labels are switched off on every kind change, even for kinds that support them.
  chikShowBottomLabels->setChecked(false);
  chikShowBottomLabels->setEnabled(HasBottomLabels(kind));
  chartGraph->SetBottomLabelsVisible(false);
  if (IsSingleSeriesKind(kind)) {
    gDisplayManager->SetChartGroupBy(-1);
    btnGroupBy->setEnabled(false);
    btnGroupBy->setText("No Group By");
    // Only the "Don't group" entry stays checked, matching the -1 set in the manager.
    for (QAction* action : pmGroupBy->actions()) action->setChecked(action->data().toInt() == -1);
  } else {
    btnGroupBy->setEnabled(true);
    // The caption is reset only when no dimension is checked; a checked dimension keeps its "Group
    // By:" caption.
    if (!CheckedEntry(pmGroupBy) || CheckedEntry(pmGroupBy)->data().toInt() == -1)
      btnGroupBy->setText("Group By: None");
  }
  if (kind == ckPie || kind == ckDonut) {
    // Pie and donut charts have no left axis, so its title becomes the chart title.
    chartGraph->SetTitleText(chartGraph->LeftAxisTitle());
    chartGraph->SetTitleVisible(true);
  }
  for (QAction* action : pmGraphType->actions()) action->setChecked(action->data().toInt() == kind);
  // Pyramids start with no labels.
  if (kind == ckPyramid) ChooseLabels(msNone);
  Changed();
  RedrawAfterTypeChange();
}

void TfrmMainGraphDisplay::RedrawAfterTypeChange() {
  // After the redraw the rotation goes back to the middle and the zoom slider takes the chart's
  // own zoom; each setValue reaches the chart only if it changes the slider.
  gDisplayManager->RedrawChart();
  tbRotation->setValue(kRotationMiddle);
  tbZoom->setValue(chartGraph->Zoom());
  Changed();
}

void TfrmMainGraphDisplay::ChooseDisplayType(int tag) {
  // The tag is a TGraphDisplayManager orientation (all, selected row or selected column), set
  // before the menu is updated.
  gDisplayManager->SetChartOrientation(tag);
  for (QAction* action : pmDisplayType->actions()) {
    action->setChecked(action->data().toInt() == tag);
    if (action->isChecked()) btnDisplayType->setText(Plain(action->text()));
  }
  gDisplayManager->RedrawChart();
  Changed();
}

void TfrmMainGraphDisplay::ChooseLabels(int tag) {
  for (QAction* action : pmMarkType->actions()) {
    action->setChecked(action->data().toInt() == tag);
    if (action->isChecked())
      btnLabels->setText("Labels: " + (tag == msNone ? QString() : Plain(action->text())));
  }
  gDisplayManager->SetChartMarksStyle(tag);
  Changed();
}

void TfrmMainGraphDisplay::ChooseLegend(int tag) {
  for (QAction* action : pmLegendDisplayText->actions()) {
    action->setChecked(action->data().toInt() == tag);
    if (action->isChecked()) btnShowLegendStyle->setText("Legend: " + Plain(action->text()));
  }
  // The tag goes to the chart unchanged; -1 is the "Don't show" entry.
  chartGraph->SetLegendStyle(tag);
  Changed();
}

// ---- Check boxes and rotation ------------------------------------------------------------

void TfrmMainGraphDisplay::chkShowAllLevelClick() {
  const bool on = chkShowAllLevel->isChecked();
  // Show All Level changes what the manager charts, so a redraw follows; the annotation and
  // bottom-label boxes change only the chart widget.
  gDisplayManager->SetChartShowAllLevel(on);
  gDisplayManager->RedrawChart();
  chkShowAllLevel->setToolTip(on ? "Hide All Level" : "Show All Level");
  Changed();
}

void TfrmMainGraphDisplay::chkShowAnotationsClick() {
  const bool on = chkShowAnotations->isChecked();
  chartGraph->SetAnnotationVisible(on);
  chkShowAnotations->setToolTip(on ? "Hide Annotations" : "Show Annotations");
  Changed();
}

void TfrmMainGraphDisplay::chikShowBottomLabelsClick() {
  const bool on = chikShowBottomLabels->isChecked();
  chartGraph->SetBottomLabelsVisible(on);
  chikShowBottomLabels->setToolTip(on ? "Hide Bottom Labels" : "Show Bottom Labels");
  Changed();
}

void TfrmMainGraphDisplay::btnRotateClick() {
  // Each click flips the strip's visibility and the chart's 3D view together and sets the rotation
  // back to the middle.
  const bool show = !panRotationValue->isVisible();
  panRotationValue->setVisible(show);
  chartGraph->SetView3D(show);
  btnRotate->setChecked(show);
  btnRotate->setToolTip(show ? "Hide Rotation Slider" : "Show Rotation Slider");
  tbRotation->setValue(kRotationMiddle);
  // Called directly because setValue emits nothing when the slider is already at the middle, and
  // the chart must still get rotation 0.
  tbRotationChange(kRotationMiddle);
  Changed();
}

void TfrmMainGraphDisplay::tbRotationChange(int value) {
  // Maps the slider's 0..180 onto rotations around 0: 90 gives 0, 180 gives 90, 45 gives 315 and 0
  // gives 270.
  chartGraph->SetRotation(value >= kRotationMiddle ? value - 90 : value + 270);
}

// ---- Clipboard, printing, export ----------------------------------------------------------

void TfrmMainGraphDisplay::btnCopyToClipboardClick() {
  // The chart is rendered at its on-screen size and placed on the clipboard as an image.
  QGuiApplication::clipboard()->setImage(chartGraph->RenderImage(chartGraph->size()));
}

void TfrmMainGraphDisplay::tbbPrintClick() {
  // Annotations are hidden and the title shown for printing; both are restored once the preview
  // closes, whichever way it ends.
  const bool annotation = chartGraph->AnnotationVisible();
  const bool title = chartGraph->TitleVisible();
  chartGraph->SetAnnotationVisible(false);
  chartGraph->SetTitleVisible(true);
  QPrinter printer(QPrinter::HighResolution);
  printer.setFullPage(true);
  QPrintPreviewDialog preview(&printer, this);
  preview.setObjectName("chartGraphPreviewer");
  preview.setWindowTitle("Print Graph");
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) {
    QPainter painter(target);
    const QRect page = painter.viewport();
    // The chart keeps its proportions on the page.
    const QSize size = chartGraph->size().isEmpty() ? QSize(800, 500) : chartGraph->size();
    const QSizeF fitted = QSizeF(size).scaled(page.size(), Qt::KeepAspectRatio);
    chartGraph->Render(painter, size, QRectF(QPointF(0, 0), fitted));
  });
  preview.exec();
  chartGraph->SetAnnotationVisible(annotation);
  chartGraph->SetTitleVisible(title);
  // The title text is set back to the left-axis title after printing.
  chartGraph->SetTitleText(chartGraph->LeftAxisTitle());
}

void TfrmMainGraphDisplay::ExportGraph(const QString& caption) {
  const std::optional<TChartExportType> type = ChartExportTypeOf(caption);
  // A caption with no known export type only shows a message, and only if the user interface
  // object exists.
  if (!type) {
    if (gUserInterface)
      gUserInterface->ShowInformation("Unknown filetype request. Unable to export to that format.");
    return;
  }
  const bool annotation = chartGraph->AnnotationVisible();
  const bool title = chartGraph->TitleVisible();
  // Uses the configured report folder, or "My Reports" beside the application when there is no
  // configuration.
  const std::string folder = gConfig ? gConfig->ReportDir : GetAppPath() + "My Reports/";
  std::error_code error;
  // The error_code overload does not throw; if the folder cannot be made, the dialog still opens.
  std::filesystem::create_directories(folder, error);
  QFileDialog dialog(this, "Export Graph", QString::fromStdString(folder), type->Filter);
  dialog.setObjectName("dlgExportGraph");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // The suffix is added when the chosen file name has none.
  dialog.setDefaultSuffix(type->Suffix);
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    const std::string file = dialog.selectedFiles().front().toStdString();
    // ExportChart returns a message only on failure, and the message is shown when the user
    // interface exists.
    if (const std::optional<std::string> failure = ExportChart(*chartGraph, file, type->Format))
      if (gUserInterface) gUserInterface->ShowError(*failure);
  }
  // The annotation and title visibility saved before the dialog are put back, whether or not the
  // export ran.
  chartGraph->SetAnnotationVisible(annotation);
  chartGraph->SetTitleVisible(title);
}
