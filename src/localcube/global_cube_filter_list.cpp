/*
 * Builds one filter per dimension name, adding as a member each entry whose dimension part equals
 * that name; dimensions with no matching entry are left out of the list.
 */
#include "localcube/global_cube_filter_list.h"

#include "metadata/hierarchy_naming.h"

TCreateGlobalCubeFilterList FilterListFromEntries(const std::vector<std::string>& dimension_names,
                                                  const std::vector<std::string>& entries) {
  TCreateGlobalCubeFilterList filters;
  for (const std::string& dimension : dimension_names) {
    TCreateGlobalCubeCreateMemberFilter filter;
    filter.DimensionName = dimension;
    for (const std::string& entry : entries)
      if (DimensionNameOf(entry) == dimension)
        filter.Members.push_back({entry, -1, true, entry});
    if (filter.HasMembers())
      filters.push_back(std::move(filter));
  }
  return filters;
}
