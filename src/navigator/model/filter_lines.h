#pragma once

#include <string>
#include <vector>

#include "metadata/dimension_object.h"

class TDisplayManager;

// One line of the navigator's filter list: a run of adjacent slicer entries of one hierarchy.
struct TFilterLine {
  // The hierarchy's caption, then " -- " and the member's caption, or " -- Multiple".
  std::string Caption;
  // UniqueName is the filtered hierarchy's unique name.
  TDimensionObject Object;
};

std::vector<TFilterLine> BuildFilterLines(TDisplayManager& display);

// The hint of a line: "Filter Items: " and one "    - caption" per member filtered on the
// line's hierarchy; empty when there is none to name.
std::string FilterLineHint(TDisplayManager& display, const TFilterLine& line);
