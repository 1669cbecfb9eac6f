#pragma once

#include <memory>
#include <string>

#include "adomd/cellset.h"
#include "adomd/object_model.h"

// Where a hierarchy is shown in a result.
struct TResultAxisPlace {
  // 0 for the columns, 1 for the rows.
  int Axis = -1;
  // The hierarchy's index within the axis's tuples; -1 when the result does not show it.
  int Index = -1;
};

// Looks at the columns, then the rows, for a hierarchy whose member at position 0 belongs to
// the same hierarchy as the unique name.
TResultAxisPlace AxisOfHierarchy(const adomd::Cellset& cellset,
                                 const std::shared_ptr<adomd::CubeDef>& cube,
                                 const std::string& unique_name);
