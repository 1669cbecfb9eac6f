#pragma once

#include <memory>
#include <string>

#include "adomd/cellset.h"

// Where the chart is drawn; the chart window provides it.
class TChartPanel;

// The chart builder's choices: what the chart shows of the result and how. It draws only
// with a chart panel; without one (and while disabled) it holds the choices and draws
// nothing, so every pass-through of the display manager works with the chart off.
class TGraphDisplayManager {
 public:
  enum TOrientation { coVertical = 0, coHorizontal = 1 };

  void SetChartPanel(TChartPanel* panel) { panel_ = panel; }
  TChartPanel* ChartPanel() const { return panel_; }
  bool Enabled = false;

  // The result to chart; the display manager hands it before every build.
  void AssignCellset(std::shared_ptr<adomd::Cellset> cellset) { cellset_ = std::move(cellset); }
  // Builds the chart on the panel; nothing without one or while disabled.
  void Build();
  // Data points over all series of the last build.
  int PointCount() const { return point_count_; }

  int SelectedColumn = 0;
  int SelectedRow = 0;
  int Orientation = coVertical;
  // The row dimension the chart groups by; empty for none.
  std::string GroupBy;
  int MarksStyle = 0;
  std::string Measure;
  bool FilterByMeasure = false;
  bool ShowAllLevel = true;
  int Kind = 0;

 private:
  TChartPanel* panel_ = nullptr;
  std::shared_ptr<adomd::Cellset> cellset_;
  int point_count_ = 0;
};
