#pragma once

#include <string>
#include <vector>

#include "query/filter_list.h"

// The DRILLTHROUGH statements behind one grid cell: one per combination of slicer members.
class TDrillthroughQuery {
 public:
  TDrillthroughQuery() { Clear(); }

  // Empties the cube name and the axis members and drops both row limits; the filters stay.
  void Clear();
  // The next statement; every call takes the next slicer combination.
  std::string BuildStatement();
  int StatementCount() const { return Filters.CombinationCount(); }

  // The text between "[" and "]" after FROM.
  std::string CubeName;
  TFilterList Filters;
  // -1: no FIRSTROWSET clause.
  int FirstRowSet = -1;
  // -1: no MAXROWS clause.
  int MaximumRows = -1;
  // The members that fix the cell, one axis each.
  std::vector<std::string> AxisMembers;
};
