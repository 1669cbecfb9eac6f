#pragma once

#include <memory>
#include <vector>

#include "adomd/cellset_data.h"

namespace engine {

// The cells and axes of an evaluated statement, complete and immutable: a cell set reads
// them from any thread.
class ResultCellset final : public adomd::CellsetData {
 public:
  ResultCellset(std::vector<std::shared_ptr<adomd::Axis>> axes,
                std::shared_ptr<adomd::Axis> filter_axis, std::vector<adomd::Cell> cells)
      : axes_(std::move(axes)), filter_axis_(std::move(filter_axis)), cells_(std::move(cells)) {}

  int AxisCount() const override { return static_cast<int>(axes_.size()); }
  std::shared_ptr<adomd::Axis> AxisAt(int index) const override;
  std::shared_ptr<adomd::Axis> FilterAxis() const override { return filter_axis_; }
  adomd::Cell CellAt(int64_t ordinal) const override;

 private:
  std::vector<std::shared_ptr<adomd::Axis>> axes_;
  std::shared_ptr<adomd::Axis> filter_axis_;
  std::vector<adomd::Cell> cells_;
};

}  // namespace engine
