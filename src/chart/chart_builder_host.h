#pragma once

#include <string>

// What the chart builder asks of its owner (the display manager) while it fills the series.
class TChartBuilderHost {
 public:
  virtual ~TChartBuilderHost() = default;
  virtual bool ZeroSuppressionOn() const = 0;
  // The member is one of a relative time set's own members ("Current Year" and the like).
  virtual bool IsRelativeTimeMember(const std::string& unique_name) const = 0;
};
