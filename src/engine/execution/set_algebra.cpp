/*
 * Tuple-set operations used during query evaluation. CrossJoin checks that the two sides share no
 * hierarchy and stay under a size cap, charges the statement budget, then builds every
 * left-then-right concatenation. Union, except and intersect build their output in first-operand
 * order. Except and intersect, and union when it drops repeats, use a hash set of the tuples kept
 * so far, so each tuple appears once. The hash set is keyed by TupleHash, which mixes every
 * member's hierarchy, id and calculated-member pointer in tuple order.
 */
#include "engine/execution/set_algebra.h"

#include <functional>
#include <string>
#include <unordered_set>

#include "engine/execution/evaluation_error.h"

namespace engine {

namespace {

// The most tuples one crossjoin may make; beyond it the statement is refused before memory
// runs out.
constexpr size_t kMaxCrossJoinTuples = 20'000'000;

// Seeded with the tuple length and multiplied before each xor, so member order counts: (A, B) and
// (B, A) normally hash differently.
struct TupleHash {
  size_t operator()(const Tuple& tuple) const {
    size_t hash = tuple.size();
    for (const QueryMember& member : tuple) {
      hash = hash * 1000003u ^ std::hash<int>()(member.hierarchy);
      hash = hash * 1000003u ^ std::hash<int>()(member.id);
      hash = hash * 1000003u ^ std::hash<const void*>()(member.calculated);
    }
    return hash;
  }
};

using TupleIndex = std::unordered_set<Tuple, TupleHash>;

TupleIndex IndexOf(const TupleSet& set) {
  return TupleIndex(set.begin(), set.end());
}

}  // namespace

TupleSet CrossJoin(const TupleSet& left, const TupleSet& right, const StatementBudget& budget) {
  // Only the first tuple of each side is compared, so hierarchies are checked as they appear in
  // those two tuples.
  if (!left.empty() && !right.empty())
    for (const QueryMember& a : left.front())
      for (const QueryMember& b : right.front())
        if (a.hierarchy == b.hierarchy)
          throw EvaluationError("A crossjoin holds the same hierarchy on both sides.");
  // Dividing instead of multiplying keeps the test free of size_t overflow: with 4 tuples on the
  // right, the left may hold at most 5,000,000.
  if (!right.empty() && left.size() > kMaxCrossJoinTuples / right.size())
    throw EvaluationError("A crossjoin would make more than " +
                          std::to_string(kMaxCrossJoinTuples) + " tuples.");
  // Charged before the reserve, so a refusal by the budget comes before the memory is allocated.
  budget.Expect(left.size() * right.size());
  TupleSet result;
  result.reserve(left.size() * right.size());
  // Left-major order: left {a1, a2} and right {b1, b2} give a1b1, a1b2, a2b1, a2b2.
  for (const Tuple& a : left)
    for (const Tuple& b : right) {
      Tuple tuple = a;
      tuple.insert(tuple.end(), b.begin(), b.end());
      result.push_back(std::move(tuple));
    }
  return result;
}

TupleSet UnionOf(const TupleSet& left, const TupleSet& right, bool keep_duplicates) {
  // Plain concatenation: repeats within left itself also stay.
  if (keep_duplicates) {
    TupleSet result = left;
    result.insert(result.end(), right.begin(), right.end());
    return result;
  }
  TupleSet result;
  TupleIndex seen;
  // One shared seen-set over both operands, so repeats inside either one are dropped too, keeping
  // the first occurrence.
  for (const TupleSet* part : {&left, &right})
    for (const Tuple& tuple : *part)
      if (seen.insert(tuple).second)
        result.push_back(tuple);
  return result;
}

TupleSet ExceptOf(const TupleSet& left, const TupleSet& right) {
  // Repeats within left are removed as well, not only tuples found in right.
  const TupleIndex excluded = IndexOf(right);
  TupleSet result;
  TupleIndex seen;
  for (const Tuple& tuple : left)
    if (!excluded.contains(tuple) && seen.insert(tuple).second)
      result.push_back(tuple);
  return result;
}

// Order and first occurrences come from left; the order of right plays no part.
TupleSet IntersectOf(const TupleSet& left, const TupleSet& right) {
  const TupleIndex kept = IndexOf(right);
  TupleSet result;
  TupleIndex seen;
  for (const Tuple& tuple : left)
    if (kept.contains(tuple) && seen.insert(tuple).second)
      result.push_back(tuple);
  return result;
}

TupleSet DistinctOf(const TupleSet& set) {
  // A union with an empty set drops only the repeats within set, keeping first occurrences in
  // order.
  return UnionOf(set, {}, false);
}

}  // namespace engine
