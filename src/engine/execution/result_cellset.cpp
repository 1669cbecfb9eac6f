/*
 * Bounds-checked reads of a ResultCellset's axes and cells: an index or ordinal outside the stored
 * vectors raises adomd::ProviderError.
 */
#include "engine/execution/result_cellset.h"

#include "adomd/provider_error.h"

namespace engine {

std::shared_ptr<adomd::Axis> ResultCellset::AxisAt(int index) const {
  if (index < 0 || index >= AxisCount())
    throw adomd::ProviderError("The cell set has no axis " + std::to_string(index) + ".");
  return axes_[static_cast<size_t>(index)];
}

adomd::Cell ResultCellset::CellAt(int64_t ordinal) const {
  // Compared as signed values, so a negative ordinal fails rather than wrapping.
  if (ordinal < 0 || ordinal >= static_cast<int64_t>(cells_.size()))
    throw adomd::ProviderError("The cell ordinal " + std::to_string(ordinal) +
                               " is outside the cell set.");
  return cells_[static_cast<size_t>(ordinal)];
}

}  // namespace engine
