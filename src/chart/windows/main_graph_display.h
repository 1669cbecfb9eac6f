#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <functional>
#include <string>
#include <vector>

#include "chart/windows/chart_graph.h"
#include "forms/content_form.h"

// The chart view under the grid: the chart of the last result with its toolbar (measure,
// Group By, chart type, data scope, labels, legend, export, copy, print, rotation) and its
// check boxes. Its options go to the chart builder through the display manager; it reports
// every change of its menus to its owner, whose Chart menu mirrors them.
class TfrmMainGraphDisplay : public TContentForm {
  Q_OBJECT
 public:
  explicit TfrmMainGraphDisplay(QWidget* parent = nullptr);
  ~TfrmMainGraphDisplay() override;

  bool ApplyTheme(const TTheme* theme) override;
  // Gives back the display manager's notifications and chart panel, before the window goes.
  void Detach();

  // Raised after each change of the menus and options.
  std::function<void()> OnChartChanged;

  QLabel* imgSectionHeader;
  QToolButton* btnMeasures;
  QToolButton* btnGroupBy;
  QToolButton* btnChartType;
  QToolButton* btnDisplayType;
  QToolButton* btnExport;
  QToolButton* btnShowLegendStyle;
  QToolButton* btnLabels;
  QToolButton* btnCopyToClipboard;
  QToolButton* btnPrint;
  QToolButton* btnRotate;
  QCheckBox* chkShowAllLevel;
  QCheckBox* chkShowAnotations;
  QCheckBox* chikShowBottomLabels;
  TChartGraph* chartGraph;
  QLabel* lblGraphEmptyText;
  QWidget* panRotationValue;
  QSlider* tbRotation;
  QPushButton* btnRotationReset;
  QWidget* panZoomContainer;
  QSlider* tbZoom;
  QPushButton* btnResetZoom;

  QMenu* pmMeasure;
  QMenu* pmCalculatedColumns;
  QMenu* pmGroupBy;
  QMenu* pmGraphType;
  QMenu* pmDisplayType;
  QMenu* pmMarkType;
  QMenu* pmLegendDisplayText;
  QMenu* pmExport;

  // The measure menu: the measures and calculated measures the query shows, then the
  // calculated columns; the chart keeps its measure when it is still offered.
  void BuildMeasureMenu();
  // The Group By menu: "Don't group", then one entry per row dimension when the rows hold
  // more than one.
  void BuildGroupByMenu();
  // The measure entry of that tag (32000 for none: the first entry).
  void ChooseMeasure(int tag);
  void ChooseCalculatedColumn(int index);
  void ChooseChartKind(int kind);
  void ChooseDisplayType(int tag);
  void ChooseGroupBy(int tag);
  void ChooseLabels(int tag);
  void ChooseLegend(int tag);
  void chkShowAllLevelClick();
  void chkShowAnotationsClick();
  void chikShowBottomLabelsClick();
  void btnRotateClick();
  void tbRotationChange(int value);
  void btnCopyToClipboardClick();
  void tbbPrintClick();
  // Asks for a file in the report folder and writes the chart in the format of the caption.
  void ExportGraph(const QString& caption);

  // The unique names behind the measure entries, in their order.
  const std::vector<std::string>& MeasureNames() const { return measure_names_; }

 protected:
  void showEvent(QShowEvent* event) override;
  // The section header opens the chart view's help page.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  QToolButton* MenuButton(const char* name, QMenu* menu, const QString& hint);
  QAction* AddItem(QMenu* menu, const QString& caption, int tag, std::function<void(int)> choose,
                   bool visible = true);
  void CheckOnly(QMenu* menu, QAction* entry);
  void ChooseMeasureEntry(QAction* entry, const std::string& unique_name);
  // Rebuilds the chart; the rotation and zoom come back to their starting places.
  void RedrawAfterTypeChange();
  void Changed();
  void ShowEmptyTextWhenNoChart();
  void RegisterNotifications();

  std::vector<std::string> measure_names_;
  bool building_measures_ = false;
  bool detached_ = false;
};
