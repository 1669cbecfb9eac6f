#pragma once

#include "chart/chart_content.h"

// Where the chart builder puts what it built: the chart view's drawing surface. The chart
// layer knows it only by this, so the builder runs without any window.
class TChartPanel {
 public:
  virtual ~TChartPanel() = default;
  // Draws the content anew; it stays valid until the builder builds again.
  virtual void ShowContent(const TChartContent& content) = 0;
};
