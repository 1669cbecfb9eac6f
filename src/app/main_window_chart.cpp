// The main window's chart commands: Show Chart and the Chart menu, which mirrors the chart
// view's menus and check boxes.
#include <QApplication>
#include <QMenuBar>

#include "app/main_window.h"
#include "display/display_manager.h"

namespace {

// Preferred chart pane height in pixels, capped at half the splitter's height when the chart is
// shown.
constexpr int kChartPaneHeight = 400;

// A menu whose entries are the chart view's own: checks, captions and commands are theirs.
void Mirror(QMenu* menu, const QMenu* source) {
  // Clearing first keeps repeated openings from piling up entries; Qt's addActions adds the same
  // QAction objects, so checks and triggers act on the chart view's own menus, and a null source
  // leaves the menu empty.
  menu->clear();
  if (source) menu->addActions(source->actions());
}

// The Chart menu's entry of a check box: the check box's hint is the command's caption.
void FollowCheckBox(QAction* entry, const QCheckBox* box, const QString& fallback) {
  // Without a check box the entry keeps its fixed caption and is disabled.
  entry->setText(box ? box->toolTip() : fallback);
  entry->setEnabled(box && box->isEnabled());
}

}  // namespace

// Inserts the Chart menu before Tools; its submenus start empty and are filled by UpdateChartMenu
// each time the menu opens, and every entry is looked up later by the object name set here.
void TfrmMain::CreateChartMenu() {
  mmiChart = new QMenu("&Chart", mmMain);
  mmiChart->setObjectName("mmiChart");
  mmMain->insertMenu(mmiTools->menuAction(), mmiChart);
  QAction* show = mmiChart->addAction("&Show Chart View");
  show->setObjectName("mmiChartShow");
  connect(show, &QAction::triggered, this, &TfrmMain::acShowHideGraphExecute);
  const std::pair<const char*, const char*> mirrors[] = {
      {"mmiChartMeasure", "&Current Measure"}, {"mmiChartGroupBy", "&Group By"},
      {"mmiChartType", "Chart &Type"},         {"mmiChartLabels", "&Labels"},
      {"mmiChartLegend", "L&egend"},           {"mmiChartExport", "Export &Graph..."}};
  for (const auto& [name, caption] : mirrors) {
    QMenu* menu = mmiChart->addMenu(caption);
    menu->setObjectName(name);
  }
  mmiChart->addSeparator();
  const std::pair<const char*, const char*> commands[] = {
      {"mmiChartShowAllLevel", "&Hide All Members"},
      {"mmiChartAnnotations", "Hide &Annotation"},
      {"mmiChartBottomLabels", "Show &Bottom Labels"},
      {"mmiChartFlip", "&Flip Row/Columns"},
      {"mmiChartRotation", "Show &Rotaion Slider"},
      {"mmiChartCopy", "Copy to Clipboard"},
      {"mmiChartPrint", "&Print"}};
  for (const auto& [name, caption] : commands) mmiChart->addAction(caption)->setObjectName(name);
  auto find = [this](const char* name) { return mmiChart->findChild<QAction*>(name); };
  // The chart view is looked up when a command fires, not when the menu is built, so each command
  // does nothing while no view exists.
  auto graph = [this] { return bottom_container_ ? bottom_container_->GraphDisplay() : nullptr; };
  connect(find("mmiChartShowAllLevel"), &QAction::triggered, this, [graph] {
    // click() toggles the check box as a user's click would, so the view reacts through its own
    // signals.
    if (TfrmMainGraphDisplay* view = graph()) view->chkShowAllLevel->click();
  });
  connect(find("mmiChartAnnotations"), &QAction::triggered, this, [graph] {
    if (TfrmMainGraphDisplay* view = graph()) view->chkShowAnotations->click();
  });
  connect(find("mmiChartBottomLabels"), &QAction::triggered, this, [graph] {
    if (TfrmMainGraphDisplay* view = graph()) view->chikShowBottomLabels->click();
  });
  // Flip shares the main command, so grid and chart flip together.
  connect(find("mmiChartFlip"), &QAction::triggered, this, &TfrmMain::acFlipRowsColumnsExecute);
  connect(find("mmiChartRotation"), &QAction::triggered, this, [graph] {
    if (TfrmMainGraphDisplay* view = graph()) view->btnRotate->click();
  });
  connect(find("mmiChartCopy"), &QAction::triggered, this, [graph] {
    if (TfrmMainGraphDisplay* view = graph()) view->btnCopyToClipboard->click();
  });
  connect(find("mmiChartPrint"), &QAction::triggered, this, [graph] {
    if (TfrmMainGraphDisplay* view = graph()) view->btnPrint->click();
  });
  connect(mmiChart, &QMenu::aboutToShow, this, &TfrmMain::UpdateChartMenu);
}

bool TfrmMain::ChartShown() const {
  // isHidden reports the pane's own state, which stays right even while the window itself is not
  // shown.
  return panRightBottom && !panRightBottom->isHidden();
}

void TfrmMain::UpdateChartMenu() {
  // The chart submenus and commands appear only with a shown chart and an open cube; otherwise
  // only the Show entry is visible.
  const bool shown = ChartShown() && IsCubeOpen();
  TfrmMainGraphDisplay* view = bottom_container_ ? bottom_container_->GraphDisplay() : nullptr;
  const std::pair<const char*, QMenu*> mirrors[] = {
      {"mmiChartMeasure", view ? view->pmMeasure : nullptr},
      {"mmiChartGroupBy", view ? view->pmGroupBy : nullptr},
      {"mmiChartType", view ? view->pmGraphType : nullptr},
      {"mmiChartLabels", view ? view->pmMarkType : nullptr},
      {"mmiChartLegend", view ? view->pmLegendDisplayText : nullptr},
      {"mmiChartExport", view ? view->pmExport : nullptr}};
  for (const auto& [name, source] : mirrors) {
    QMenu* menu = mmiChart->findChild<QMenu*>(name);
    Mirror(menu, source);
    menu->menuAction()->setVisible(shown);
  }
  // Group By is greyed while the view's own Group By button is disabled.
  if (QMenu* group_by = mmiChart->findChild<QMenu*>("mmiChartGroupBy"))
    group_by->menuAction()->setEnabled(view && view->btnGroupBy->isEnabled());
  auto find = [this](const char* name) { return mmiChart->findChild<QAction*>(name); };
  FollowCheckBox(find("mmiChartShowAllLevel"), view ? view->chkShowAllLevel : nullptr, "&Hide All Members");
  FollowCheckBox(find("mmiChartAnnotations"), view ? view->chkShowAnotations : nullptr, "Hide &Annotation");
  FollowCheckBox(find("mmiChartBottomLabels"), view ? view->chikShowBottomLabels : nullptr,
                 "Show &Bottom Labels");
  // The rotation entry takes its caption from the button's hint, so it follows what the button
  // currently offers.
  if (view) find("mmiChartRotation")->setText(view->btnRotate->toolTip());
  for (const char* name : {"mmiChartShowAllLevel", "mmiChartAnnotations", "mmiChartBottomLabels",
                           "mmiChartFlip", "mmiChartRotation", "mmiChartCopy", "mmiChartPrint"})
    find(name)->setVisible(shown);
  // Example: pane shown but no cube open gives shown false, so the mirrors and commands hide and
  // Show Chart View appears.
  find("mmiChartShow")->setVisible(!shown);
}

void TfrmMain::acShowHideGraphExecute() {
  // Hiding is always possible; showing needs an open cube and a chart widget, and otherwise
  // nothing changes but the refreshed states below.
  if (ChartShown()) {
    panRightBottom->hide();
    acShowHideGraph->setText("Show Chart View");
    acShowHideGraph->setToolTip("Show Chart View");
    gDisplayManager->SetChartEnabled(false);
  } else if (IsCubeOpen() && bottom_container_ && bottom_container_->Chart()) {
    panRightBottom->show();
    const int total = splTopBottom->height();
    // Grid and chart share what the window gains or loses in height.
    splTopBottom->setStretchFactor(1, 1);
    // A small window keeps half of its height for the grid.
    const int chart = std::min(kChartPaneHeight, total / 2);
    splTopBottom->setSizes({total - chart, chart});
    acShowHideGraph->setText("Hide Chart View");
    acShowHideGraph->setToolTip("Hide Chart View");
    // The panel is handed over before the chart is enabled, so the refresh below draws into it.
    gDisplayManager->SetChartPanel(bottom_container_->Chart());
    gDisplayManager->SetChartEnabled(true);
    // The chart is drawn with the query; more points than it takes hide it again.
    gDisplayManager->RefreshDisplay();
  }
  // Checked from the pane's real state, so a refused show leaves the toggle unchecked.
  acShowHideGraph->setChecked(ChartShown());
  UpdateChartMenu();
  UpdateCommandStates();
}
