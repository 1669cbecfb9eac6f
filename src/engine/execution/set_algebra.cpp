#include "engine/execution/set_algebra.h"

#include <algorithm>

#include "engine/execution/evaluation_error.h"

namespace engine {

namespace {

bool Contains(const TupleSet& set, const Tuple& tuple) {
  return std::find(set.begin(), set.end(), tuple) != set.end();
}

}  // namespace

TupleSet CrossJoin(const TupleSet& left, const TupleSet& right) {
  if (!left.empty() && !right.empty())
    for (const QueryMember& a : left.front())
      for (const QueryMember& b : right.front())
        if (a.hierarchy == b.hierarchy)
          throw EvaluationError("A crossjoin holds the same hierarchy on both sides.");
  TupleSet result;
  result.reserve(left.size() * right.size());
  for (const Tuple& a : left)
    for (const Tuple& b : right) {
      Tuple tuple = a;
      tuple.insert(tuple.end(), b.begin(), b.end());
      result.push_back(std::move(tuple));
    }
  return result;
}

TupleSet UnionOf(const TupleSet& left, const TupleSet& right, bool keep_duplicates) {
  if (keep_duplicates) {
    TupleSet result = left;
    result.insert(result.end(), right.begin(), right.end());
    return result;
  }
  TupleSet result = DistinctOf(left);
  for (const Tuple& tuple : right)
    if (!Contains(result, tuple))
      result.push_back(tuple);
  return result;
}

TupleSet ExceptOf(const TupleSet& left, const TupleSet& right) {
  TupleSet result;
  for (const Tuple& tuple : left)
    if (!Contains(right, tuple) && !Contains(result, tuple))
      result.push_back(tuple);
  return result;
}

TupleSet IntersectOf(const TupleSet& left, const TupleSet& right) {
  TupleSet result;
  for (const Tuple& tuple : left)
    if (Contains(right, tuple) && !Contains(result, tuple))
      result.push_back(tuple);
  return result;
}

TupleSet DistinctOf(const TupleSet& set) {
  TupleSet result;
  for (const Tuple& tuple : set)
    if (!Contains(result, tuple))
      result.push_back(tuple);
  return result;
}

}  // namespace engine
