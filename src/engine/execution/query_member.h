#pragma once

#include <vector>

#include "engine/execution/calculated_member.h"
#include "engine/model/cube_content.h"

namespace engine {

// A member as the evaluator passes it around: a member of a hierarchy (or a measure, by its
// index, on hierarchy 0), or a calculated member. A member with neither is the null member
// that PrevMember of a first member and the like give.
struct QueryMember {
  int hierarchy = 0;  // index into QueryHierarchies; 0 is the measures
  MemberId id = kNoMember;
  const CalculatedMember* calculated = nullptr;

  bool IsNull() const { return id == kNoMember && calculated == nullptr; }
  bool IsCalculated() const { return calculated != nullptr; }
  bool operator==(const QueryMember& other) const {
    return hierarchy == other.hierarchy && id == other.id && calculated == other.calculated;
  }
};

using Tuple = std::vector<QueryMember>;
using TupleSet = std::vector<Tuple>;

}  // namespace engine
