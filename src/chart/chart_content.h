#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the chart shows, free of any drawing library: the series the builder filled from the
// result and the options that say how they are drawn. The chart window draws it.

// Chart kinds; the numbers are those stored by the chart view's menus.
enum TChartKind {
  ckBar = 0,
  ckPie = 1,
  ckManhattan = 2,
  ckStacked = 3,
  ckDonut = 4,
  ckGroupedBar = 5,
  ckPyramid = 6,
  ckLine = 7,
};

// Point marks: -1 none, else one of these.
enum TMarksStyle {
  msNone = -1,
  msValue = 0,
  msPercent = 1,
  msLabel = 2,
  msLabelPercent = 3,
  msLabelValue = 4,
  msLegend = 5,
  msPercentTotal = 6,
  msLabelPercentTotal = 7,
  msXValue = 8,
  msXYValue = 9,
};

// Colours are 0xRRGGBB.
struct TChartPoint {
  double Value = 0;
  std::string Label;
  uint32_t Color = 0;
};

struct TChartSeries {
  std::string Title;
  // Each point has a colour of its own (single-series charts); otherwise the series' colour.
  bool ColorEachPoint = false;
  uint32_t Color = 0;
  std::vector<TChartPoint> Points;
};

struct TChartContent {
  int Kind = ckBar;
  std::vector<TChartSeries> Series;
  // Grouped charts let the user switch series off in the legend.
  bool LegendCheckBoxes = false;
  bool MarksVisible = false;
  // The style of the marks while they are shown; label and value while they are not.
  int MarksStyle = msLabelValue;
  // At least two series, or one series with at least one point.
  bool Visible = false;

  // The points over all series.
  int ItemCount() const {
    int count = 0;
    for (const TChartSeries& series : Series) count += static_cast<int>(series.Points.size());
    return count;
  }
};
