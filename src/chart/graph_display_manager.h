#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "adomd/cellset.h"
#include "chart/chart_builder_host.h"
#include "chart/chart_content.h"
#include "chart/chart_panel.h"

// The chart builder: turns the cell set of the last query into the series of the chart under
// the grid. The display manager owns it, hands it the cell set after every query and keeps
// charts within their point limit; the chart view sets its options through the display
// manager. It builds only with a chart panel, and hands the panel what it built.
class TGraphDisplayManager {
 public:
  // What to chart.
  enum TOrientation { coSelectedColumn = 0, coSelectedRow = 1, coChartAll = 2 };

  explicit TGraphDisplayManager(const TChartBuilderHost* host = nullptr) : host_(host) {}

  // The result to chart from the next Build on. The selected column and row are kept (a
  // position past the new result's end charts its last one).
  void AssignCellset(std::shared_ptr<adomd::Cellset> cellset) { cellset_ = std::move(cellset); }
  void SetChart(TChartPanel* panel) { chart_ = panel; }
  TChartPanel* Chart() const { return chart_; }
  void SetEnabled(bool enabled) { Enabled = enabled; }
  // A new column or row position is stored and, unless everything is charted, built.
  void SetSelectedColumn(int position);
  void SetSelectedRow(int position);
  int SelectedColumn() const { return selected_column_; }
  int SelectedRow() const { return selected_row_; }
  // -1 for none or a marks style; shown at once.
  void SetMarksStyle(int style);
  int MarksStyle() const { return marks_style_; }

  // Removes the series and fills them anew from the cell set; false without a panel or an
  // open cell set, or when reading the cell set failed (the series filled so far stay).
  bool Build();
  // The points over all series of the last build.
  int ItemCount() const { return content_.ItemCount(); }
  // What the last build made.
  const TChartContent& Content() const { return content_; }

  // Options read by the next Build.
  int Orientation = coChartAll;
  // The row dimension (by its position on the rows) whose members make separate series;
  // -1 for one series.
  int32_t GroupBy = -1;
  int ChartKind = ckBar;
  bool Enabled = false;
  // The unique name of the measure to chart.
  std::string Measure;
  // Only the columns of Measure are charted.
  bool FilterByMeasure = false;
  // Points of an (All) member are charted.
  bool ShowAllLevel = true;
  // The palette position of the colour used last.
  int32_t ColorIndex = 0;

 private:
  void FillSeries();
  void ApplyMarks();
  uint32_t NextColor();

  const TChartBuilderHost* host_;
  TChartPanel* chart_ = nullptr;
  std::shared_ptr<adomd::Cellset> cellset_;
  int32_t selected_column_ = -1;
  int32_t selected_row_ = -1;
  int32_t marks_style_ = msNone;
  TChartContent content_;
};
