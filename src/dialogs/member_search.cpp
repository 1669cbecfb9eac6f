/*
 * Searches a hierarchy for members by caption with one MDX statement: the rows are the matching
 * members in hierarchy order, and calculated measures on the columns return each member's
 * ancestors, so no level is read member by member.
 */
#include "dialogs/member_search.h"

#include <algorithm>

#include "adomd/cellset.h"

namespace {

// The text as an MDX string literal; a double quote is written twice.
std::string Literal(const std::string& text) {
  std::string literal = "\"";
  for (const char c : text) {
    literal += c;
    // Example: the text a"b becomes "a""b" including the surrounding quotes.
    if (c == '"') literal += '"';
  }
  return literal + "\"";
}

}  // namespace

TMemberSearchResult FindMembersByCaption(const std::shared_ptr<adomd::Connection>& connection,
                                         const std::string& cube_name,
                                         const adomd::Hierarchy& hierarchy,
                                         const std::string& text, int most) {
  const std::string h = hierarchy.UniqueName();
  const int levels = hierarchy.GetLevels()->Count();
  // One measure per step up: the unique name of the ancestor that many levels above.
  std::string with = "WITH";
  std::string columns;
  // Example: three levels give Ancestor 1, the parent, in column 0 and Ancestor 2, the
  // grandparent, in column 1.
  for (int up = 1; up < levels; ++up) {
    const std::string measure = "[Measures].[Hexvane Ancestor " + std::to_string(up) + "]";
    with += " MEMBER " + measure + " AS 'Ancestor(" + h + ".CurrentMember, " +
            std::to_string(up) + ").UniqueName'";
    columns += (columns.empty() ? "" : ", ") + measure;
  }
  // A one-level hierarchy has no ancestors, but the SELECT needs a column, so a constant measure
  // fills it; nothing is read from it since levels - 1 is 0.
  if (columns.empty()) {
    with = "WITH MEMBER [Measures].[Hexvane Ancestor 0] AS '0'";
    columns = "[Measures].[Hexvane Ancestor 0]";
  }
  // One more than taken tells whether there were more.
  const std::string statement =
      with + " SELECT {" + columns + "} ON COLUMNS, Head(Filter(" + h + ".Members, InStr(LCase(" +
      h + ".CurrentMember.Properties(\"MEMBER_CAPTION\")), LCase(" + Literal(text) + ")) > 0), " +
      std::to_string(most + 1) + ") ON ROWS FROM " + cube_name;
  adomd::Cellset cellset;
  cellset.Open(statement, connection);
  TMemberSearchResult result;
  const auto rows = cellset.GetAxes()->Item(1)->GetPositions();
  for (int row = 0; row < rows->Count(); ++row) {
    // With most 50 the statement fetches up to 51 rows; reaching the 51st row sets Cut and stops.
    if (static_cast<int>(result.Members.size()) == most) {
      result.Cut = true;
      break;
    }
    const auto member = rows->Item(row)->GetMembers()->Item(0);
    TFoundMember found{member->UniqueName(), member->Caption(), {}};
    // Walks from the highest ancestor column down: a member at depth 2 of three levels reads
    // column 1 then column 0, grandparent then parent.
    for (int up = std::min(member->LevelDepth(), levels - 1); up >= 1; --up)
      found.Ancestors.push_back(cellset.Item({up - 1, row}).Value().ToText());
    result.Members.push_back(std::move(found));
  }
  return result;
}
