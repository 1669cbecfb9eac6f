#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "adomd/object_model.h"

// What a dimension object stands for.
enum TObjectKind : uint8_t {
  okDimension = 0,
  okLevel = 1,
  okExpression = 2,
  // A header cell dragged from the grid; UniqueName holds the cell's identity.
  okGridHeader = 3,
};

// What is dragged or added from the navigator or the grid.
struct TDimensionObject {
  // The dimension (or hierarchy) the object belongs to; none for a grid header.
  std::shared_ptr<adomd::Dimension> Dimension;
  std::shared_ptr<adomd::Hierarchy> Hierarchy;
  uint8_t Kind = okDimension;
  // The unique name the set is built from, or a grid cell's identity.
  std::string UniqueName;
  bool Active = false;
  // The insert position on the axis; -1 appends. Objects meant for an axis use -1.
  int Position = 0;
  // LEVEL_CARDINALITY of the level that will be shown, 0 when not read.
  int EstimatedCount = 0;
};
