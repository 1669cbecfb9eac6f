#pragma once

#include "engine/execution/query_member.h"

namespace engine {

// Set operations on tuples, keeping the order of their first operand. Crossjoin raises
// EvaluationError when both sides hold the same hierarchy.
TupleSet CrossJoin(const TupleSet& left, const TupleSet& right);
// left then the tuples of right; without keep_duplicates each tuple once.
TupleSet UnionOf(const TupleSet& left, const TupleSet& right, bool keep_duplicates);
TupleSet ExceptOf(const TupleSet& left, const TupleSet& right);
TupleSet IntersectOf(const TupleSet& left, const TupleSet& right);
TupleSet DistinctOf(const TupleSet& set);

}  // namespace engine
