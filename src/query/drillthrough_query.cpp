/*
 * Turns a grid cell's cube, axis members, row limits and slicer filters into DRILLTHROUGH
 * statements. StatementCount caps the total; each BuildStatement call then uses the filters'
 * current combination and advances it, so that many calls visit each combination once.
 */
#include "query/drillthrough_query.h"

void TDrillthroughQuery::Clear() {
  CubeName.clear();
  AxisMembers.clear();
  FirstRowSet = -1;
  MaximumRows = -1;
}

int TDrillthroughQuery::StatementCount() const {
  const uint64_t count = Filters.CombinationCount();
  // A saturated count of UINT64_MAX is reported as "more than" that value; any count up to
  // kMaxStatements fits the int cast below.
  if (count > kMaxStatements)
    throw TooManyDrillthroughStatements(
        std::string("This drill-through would run one statement for each combination of the "
                    "filter members, ") + (count == UINT64_MAX ? "more than " : "") + std::to_string(count) +
        " in all; at most " + std::to_string(kMaxStatements) +
        " are run. Tick fewer members in the filters and drill through again.");
  return static_cast<int>(count);
}

std::string TDrillthroughQuery::BuildStatement() {
  std::string text = "DRILLTHROUGH ";
  if (MaximumRows != -1)
    text += "MAXROWS " + std::to_string(MaximumRows) + " ";
  if (FirstRowSet != -1)
    text += "FIRSTROWSET " + std::to_string(FirstRowSet) + " ";
  text += "SELECT ";
  for (size_t i = 0; i < AxisMembers.size(); ++i) {
    if (i > 0)
      text += ",";
    text += "{" + AxisMembers[i] + "} ON " + std::to_string(i);
  }
  text += " FROM [" + CubeName + "]";
  // An empty slicer yields an empty combination and so no WHERE clause.
  const std::string combination = Filters.NextCombination();
  if (!combination.empty())
    text += " WHERE (" + combination + ")";
  return text;
}
