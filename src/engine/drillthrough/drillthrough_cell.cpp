/*
 * Turns the axes and the WHERE clause of a drill-through SELECT into a FactFilter over the cube's
 * facts. TupleNames flattens each axis set or slicer into member identifiers and refuses any other
 * expression. RestrictToTuple then groups those members by hierarchy and restricts the one shared
 * filter once per group. The axes are applied first, in their order, and the slicer last.
 */
#include "engine/drillthrough/drillthrough_cell.h"

#include <map>
#include <utility>

#include "adomd/provider_error.h"
#include "engine/statement_names.h"

namespace engine {

namespace {

std::string Where(const mdx::SourcePosition& position) {
  return "line " + std::to_string(position.line) + ", column " + std::to_string(position.column);
}

// The names of one tuple: a member, a tuple of members, or a set holding one of those.
std::vector<const mdx::Identifier*> TupleNames(const mdx::Expression& expression,
                                               const std::string& place) {
  if (const auto* name = expression.As<mdx::Identifier>())
    return {name};
  if (const auto* tuple = expression.As<mdx::TupleConstructor>()) {
    std::vector<const mdx::Identifier*> names;
    for (const auto& element : tuple->elements) {
      const auto* name = element->As<mdx::Identifier>();
      // Tuple elements must be plain identifiers, so a nested tuple or set is refused here.
      if (!name)
        throw adomd::ProviderError("A drill-through names members only; " + place +
                                   " holds something else at " + Where(element->position) + ".");
      names.push_back(name);
    }
    return names;
  }
  if (const auto* set = expression.As<mdx::SetConstructor>()) {
    if (set->elements.size() != 1)
      throw adomd::ProviderError("A drill-through names one member or tuple on each axis; " +
                                 place + " holds " + std::to_string(set->elements.size()) + ".");
    // A one-element set is unwrapped recursively, so {(a, b)} yields a and b.
    return TupleNames(*set->elements.front(), place);
  }
  throw adomd::ProviderError("A drill-through names its cell by members; " + place +
                             " holds an expression at " + Where(expression.position) + ".");
}

void RestrictToTuple(const StatementNames& names, const std::vector<const mdx::Identifier*>& tuple,
                     FactFilter& filter) {
  // Keyed by (dimension, hierarchy), so members of one hierarchy in a tuple share a single
  // restriction that takes keys of any of them; the map also fixes the order of the restrictions.
  std::map<std::pair<int, int>, std::vector<MemberRef>> by_hierarchy;
  for (const mdx::Identifier* name : tuple) {
    // Measures are skipped before the lookup, so they never reach names.Member.
    if (IsMeasureName(*name))
      continue;
    const MemberRef member = names.Member(*name);
    by_hierarchy[{member.dimension, member.hierarchy}].push_back(member);
  }
  for (const auto& [hierarchy, members] : by_hierarchy)
    filter.Restrict(hierarchy.first, KeysOfAny(names.Cube(), members));
}

}  // namespace

FactFilter DrillthroughCellFilter(const StatementNames& names, const mdx::SelectStatement& select) {
  // Calculated members or sets would have no fact rows, so any WITH definition is refused before
  // the filter is built.
  if (!select.definitions.empty())
    throw adomd::ProviderError("A drill-through statement cannot define members or sets.");
  FactFilter filter(names.Cube());
  for (const auto& axis : select.axes)
    RestrictToTuple(names, TupleNames(*axis.set, "the axis " + mdx::AxisName(axis.ordinal)),
                    filter);
  if (select.slicer)
    RestrictToTuple(names, TupleNames(*select.slicer, "the WHERE clause"), filter);
  return filter;
}

}  // namespace engine
