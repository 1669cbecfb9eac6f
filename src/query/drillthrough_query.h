#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "query/filter_list.h"

// Raised instead of a statement count that is too large to run.
class TooManyDrillthroughStatements : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The DRILLTHROUGH statements behind one grid cell: one per combination of slicer members.
class TDrillthroughQuery {
 public:
  // The most statements one drill-through runs. Every slicer of one dimension fits (the
  // member dialog takes at most 900 members); a slicer whose combinations of several
  // dimensions pass it would keep the server busy for hours.
  static constexpr int kMaxStatements = 1000;

  TDrillthroughQuery() { Clear(); }

  // Empties the cube name and the axis members and drops both row limits; the filters stay.
  void Clear();
  // The next statement; every call takes the next slicer combination.
  std::string BuildStatement();
  // The number of slicer combinations; raises TooManyDrillthroughStatements, with a message
  // for the user, when it passes kMaxStatements.
  int StatementCount() const;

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
