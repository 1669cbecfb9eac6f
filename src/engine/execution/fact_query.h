#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/execution/aggregate_cache.h"
#include "engine/execution/query_member.h"
#include "engine/execution/query_scope.h"
#include "engine/execution/fact_scan.h"

namespace engine {

// Whether another hierarchy of the dimension is at a member other than its default, so that
// this hierarchy's default member does not restrict the dimension.
bool ConstrainedElsewhere(const QueryHierarchies& hierarchies, const Tuple& coordinate,
                          int hierarchy);

// The stored measures at cell coordinates, answered from scans of the fact columns. The
// cells of one statement that touch the same levels under the same key filters share one
// scan: it groups every fact row by the members of those levels, and its result is kept for
// the statement and in the shared AggregateCache.
class FactQuery {
 public:
  // measures: the stored measures the statement may read (StatementMeasures), scanned
  // together.
  FactQuery(const QueryScope& scope, std::vector<int> measures)
      : scope_(scope), measures_(std::move(measures)) {}

  // The value of a stored measure at a coordinate of plain members and key aggregates;
  // nothing for an empty cell.
  std::optional<double> StoredValue(const Tuple& coordinate, int measure);
  // Marks the hierarchies of the statement's axes, whose members change from cell to cell;
  // the others keep the slicer's member in every cell that calculations do not move.
  void SetAxisHierarchies(std::vector<bool> on_axis);

 private:
  // Narrows the rows of the dimension to keys, known in scan keys by signature.
  void AddFilter(int dimension, const KeyBitmap& keys, const std::string& signature);
  // The aggregates of a scan from the shared cache, or scanned and stored there.
  std::shared_ptr<const GroupedAggregates> Scan(const std::string& key, const ScanRequest& request);

  const QueryScope& scope_;
  std::vector<int> measures_;
  // The scans of this statement, by the levels, filters and measures they cover.
  std::unordered_map<std::string, std::shared_ptr<const GroupedAggregates>> scans_;
  std::vector<bool> on_axis_;
  // The keys of members filtered on rather than grouped by, by their signatures.
  std::unordered_map<std::string, std::shared_ptr<const KeyBitmap>> member_filters_;
  // Intersections of two key filters on one dimension, by their signatures.
  std::unordered_map<std::string, std::shared_ptr<const KeyBitmap>> combined_filters_;
  // Scratch of StoredValue, kept so that a cell found in scans_ allocates nothing.
  std::vector<LevelRef> levels_;
  std::vector<MemberId> members_;
  std::vector<const KeyBitmap*> filters_;
  std::vector<std::string> filter_signatures_;
  std::string key_;
};

}  // namespace engine
