#pragma once

// The members a local cube copy keeps, per dimension, taken from the view's slicer.

#include <string>
#include <vector>

#include "metadata/cube_dimension_member.h"

struct TCreateGlobalCubeCreateMemberFilter {
  // The dimension's Name, without brackets.
  std::string DimensionName;
  std::vector<TDimensionMember> Members;

  bool HasMembers() const { return !Members.empty(); }
};

using TCreateGlobalCubeFilterList = std::vector<TCreateGlobalCubeCreateMemberFilter>;

// One filter per dimension of the cube (by Name, in the cube's order) that has slicer entries;
// each entry becomes a selected member record.
TCreateGlobalCubeFilterList FilterListFromEntries(const std::vector<std::string>& dimension_names,
                                                  const std::vector<std::string>& entries);
