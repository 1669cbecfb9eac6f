#pragma once

#include "engine/execution/query_member.h"
#include "engine/execution/statement_budget.h"

namespace engine {

// Set operations on tuples, keeping the order of their first operand. Crossjoin raises
// EvaluationError when both sides hold the same hierarchy, and StatementStopped before it
// builds more tuples than the statement may still build.
TupleSet CrossJoin(const TupleSet& left, const TupleSet& right, const StatementBudget& budget);
// left then the tuples of right; without keep_duplicates each tuple once.
TupleSet UnionOf(const TupleSet& left, const TupleSet& right, bool keep_duplicates);
TupleSet ExceptOf(const TupleSet& left, const TupleSet& right);
TupleSet IntersectOf(const TupleSet& left, const TupleSet& right);
TupleSet DistinctOf(const TupleSet& set);

}  // namespace engine
