// A WHERE clause holding a set of tuples across hierarchies: each cell aggregates the fact
// rows of the union of the tuples, so a row two tuples share counts once, and a distinct
// count counts each value once over the union.
#include <algorithm>
#include <iterator>
#include <limits>
#include <unordered_set>

#include "engine/execution/evaluation_error.h"
#include "engine/execution/expression_evaluator.h"
#include "engine/execution/fact_filter.h"
#include "engine/execution/fact_query.h"
#include "engine/execution/fact_scan.h"

namespace engine {

namespace {

// A member stands for a WHERE set of tuples when its calculated definition carries the shared
// tuple list.
bool IsCompound(const QueryMember& member) {
  return member.IsCalculated() && member.calculated->compound_slicer != nullptr;
}

// The aggregate of a stored measure over some fact rows, as a scan gives it: nothing without
// rows, or without a value for sums, extremes and averages.
std::optional<double> AggregateRows(const CubeData& cube, int measure,
                                    const std::vector<uint64_t>& rows) {
  // No rows give nothing for every aggregator, counts included, unlike rows that all lack a value.
  if (rows.empty())
    return std::nullopt;
  const MeasureInfo& info = cube.Measures()[static_cast<size_t>(measure)];
  const NumberColumn& column = cube.Facts().numbers[static_cast<size_t>(info.column)];
  uint64_t valued = 0;
  double total = 0;
  double lowest = std::numeric_limits<double>::infinity();
  double highest = -std::numeric_limits<double>::infinity();
  // Filled only for distinct counts; equal doubles count once.
  std::unordered_set<double> distinct;
  for (uint64_t row : rows) {
    // A row without a value adds to no aggregate and does not count as valued.
    if (column.IsNull(row))
      continue;
    ++valued;
    const double value = column.Value(row);
    if (info.aggregator == Aggregator::DistinctCount)
      distinct.insert(value);
    total += value;
    lowest = std::min(lowest, value);
    highest = std::max(highest, value);
  }
  switch (info.aggregator) {
    case Aggregator::Count:
      // Counts return even when valued is zero: three rows that all lack a value give 0, not
      // nothing.
      return static_cast<double>(valued);
    case Aggregator::DistinctCount:
      return static_cast<double>(distinct.size());
    default:
      break;
  }
  if (valued == 0)
    return std::nullopt;
  switch (info.aggregator) {
    case Aggregator::Min:
      return lowest;
    case Aggregator::Max:
      return highest;
    case Aggregator::Avg:
      return total / static_cast<double>(valued);
    default:
      // Sum, and any other aggregator not named above, falls back to the total.
      return total;
  }
}

}  // namespace

Tuple ExpressionEvaluator::CompoundSlicer(const TupleSet& set) {
  // One shared copy of the set; its pointer later tells this slicer's markers apart in
  // CompoundValue.
  auto tuples = std::make_shared<const TupleSet>(set);
  std::vector<int> used;
  for (const Tuple& tuple : set) {
    // Every tuple must name the same hierarchies in the same order as the first: (Store, Time)
    // followed by (Time, Store) is refused.
    bool same = tuple.size() == set.front().size();
    for (size_t i = 0; same && i < tuple.size(); ++i)
      same = tuple[i].hierarchy == set.front()[i].hierarchy;
    if (!same)
      throw EvaluationError("The WHERE clause needs a tuple or a set of tuples of the same "
                            "hierarchies.");
    for (const QueryMember& member : tuple) {
      if (member.IsCalculated() || member.hierarchy == QueryHierarchies::kMeasures)
        throw EvaluationError("A WHERE clause holding a set of tuples takes members stored in "
                              "the cube, not " +
                              UniqueNameOf(member) + ".");
      if (std::find(used.begin(), used.end(), member.hierarchy) == used.end())
        used.push_back(member.hierarchy);
    }
  }
  // Sorted so the markers follow hierarchy index order, whatever order the tuples name the
  // hierarchies in.
  std::sort(used.begin(), used.end());
  const QueryHierarchies& hierarchies = scope_.Hierarchies();
  Tuple markers;
  for (int h : used) {
    CalculatedMember marker;
    marker.hierarchy = h;
    marker.name = "Aggregate";
    marker.unique_name = hierarchies.UniqueName(h) + ".[Aggregate]";
    marker.dimension = hierarchies.Ref(h).dimension;
    marker.compound_slicer = tuples;
    // The marker has neither formula nor keys, so FormulaMember passes over it and CellValue sends
    // the cell to CompoundValue.
    markers.push_back(QueryMember{h, kNoMember, scope_.AddCalculated(std::move(marker))});
  }
  return markers;
}

std::optional<double> ExpressionEvaluator::CompoundValue(const Tuple& coordinate, int measure) {
  const QueryHierarchies& hierarchies = scope_.Hierarchies();
  const CubeData& cube = scope_.Cube();
  // Precondition: the coordinate holds a compound marker, as CellValue checks before calling;
  // otherwise found would be the end.
  const auto found = std::find_if(coordinate.begin(), coordinate.end(), IsCompound);
  const auto& tuples = found->calculated->compound_slicer;
  std::vector<uint64_t> rows;
  for (const Tuple& tuple : *tuples) {
    // The tuple's members where the slicer still stands; a member put in by an axis or a
    // calculation stays.
    Tuple at = coordinate;
    // A hierarchy takes the tuple's member only where this same slicer's marker still stands,
    // compared by the shared tuple pointer.
    for (const QueryMember& member : tuple) {
      const QueryMember& current = at[static_cast<size_t>(member.hierarchy)];
      if (IsCompound(current) && current.calculated->compound_slicer == tuples)
        at[static_cast<size_t>(member.hierarchy)] = member;
    }
    FactFilter filter(cube);
    bool possible = true;
    // Starts at hierarchy 1, so hierarchy 0 never adds a restriction to the row filter.
    for (int h = 1; h < hierarchies.Count() && possible; ++h) {
      const QueryMember& member = at[static_cast<size_t>(h)];
      const int dimension = hierarchies.Ref(h).dimension;
      // A null member makes the tuple impossible; a marker of another slicer adds no restriction.
      if (member.IsNull() || IsCompound(member)) {
        possible = !member.IsNull();
        continue;
      }
      if (member.IsCalculated()) {
        if (!member.calculated->IsKeyAggregate())
          throw EvaluationError("The calculated member " + member.calculated->unique_name +
                                " was read as stored data.");
        filter.Restrict(dimension, *member.calculated->keys);
        continue;
      }
      const HierarchyData& data = hierarchies.Data(h);
      // A default member adds no filter when its hierarchy has an all level or
      // ConstrainedElsewhere holds for it.
      if (member.id == data.DefaultMember() && (data.HasAll() || ConstrainedElsewhere(scope_.Hierarchies(), at, h)))
        continue;
      filter.Restrict(dimension, KeysOf(data, member.id));
    }
    // An impossible tuple contributes no rows to the union.
    if (!possible)
      continue;
    // Rows are taken over the whole fact range, from row 0 up to the largest row number.
    const std::vector<uint64_t> matching =
        MatchingRows(cube, filter.Bitmaps(), 0, std::numeric_limits<uint64_t>::max());
    std::vector<uint64_t> both;
    both.reserve(rows.size() + matching.size());
    // std::set_union assumes both lists are ascending and keeps a shared row once, so a row that
    // two tuples match is aggregated once.
    std::set_union(rows.begin(), rows.end(), matching.begin(), matching.end(),
                   std::back_inserter(both));
    rows = std::move(both);
  }
  // When no tuple yields rows, rows stays empty and the cell is empty for every aggregator.
  return AggregateRows(cube, measure, rows);
}


}  // namespace engine
