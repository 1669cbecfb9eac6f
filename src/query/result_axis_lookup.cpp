/*
 * Finds where a hierarchy sits in an open result. It compares the hierarchy of each member in the
 * first tuple of the columns, then the rows, with the hierarchy of the given name; a closed cell
 * set or no match gives the default place.
 */
#include "query/result_axis_lookup.h"

#include "metadata/hierarchy_naming.h"
#include "query/mdx_entry.h"

TResultAxisPlace AxisOfHierarchy(const adomd::Cellset& cellset,
                                 const std::shared_ptr<adomd::CubeDef>& cube,
                                 const std::string& unique_name) {
  if (cellset.State() != adomd::Cellset::kStateOpen)
    return {};
  const std::string wanted = HierarchyOf(cube, DimensionPartOf(unique_name), unique_name);
  const auto axes = cellset.GetAxes();
  for (int axis = 0; axis < std::min(axes->Count(), 2); ++axis) {
    const auto positions = axes->Item(axis)->GetPositions();
    if (positions->Count() == 0)
      continue;
    // Only the first tuple is read, because every tuple of an axis holds the same hierarchies in
    // the same order.
    const auto members = positions->Item(0)->GetMembers();
    for (int index = 0; index < members->Count(); ++index) {
      const std::string name = members->Item(index)->UniqueName();
      if (HierarchyOf(cube, DimensionPartOf(name), name) == wanted)
        return {axis, index};
    }
  }
  return {};
}
