#include "query/drillthrough_query.h"

void TDrillthroughQuery::Clear() {
  CubeName.clear();
  AxisMembers.clear();
  FirstRowSet = -1;
  MaximumRows = -1;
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
  const std::string combination = Filters.NextCombination();
  if (!combination.empty())
    text += " WHERE (" + combination + ")";
  return text;
}
