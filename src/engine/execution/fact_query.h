#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/execution/aggregate_cache.h"
#include "engine/execution/query_member.h"
#include "engine/model/fact_scan.h"
#include "engine/execution/query_scope.h"

namespace engine {

// The stored measures at cell coordinates, answered from scans of the fact columns. The
// cells of one statement that touch the same levels under the same key filters share one
// scan: it groups every fact row by the members of those levels, and its result is kept for
// the statement and in the shared AggregateCache.
class FactQuery {
 public:
  explicit FactQuery(const QueryScope& scope) : scope_(scope) {}

  // The value of a stored measure at a coordinate of plain members and key aggregates;
  // nothing for an empty cell.
  std::optional<double> StoredValue(const Tuple& coordinate, int measure);

 private:
  // Whether another hierarchy of the dimension is at a member other than its default, so
  // that this hierarchy's default member does not restrict the dimension.
  bool ConstrainedElsewhere(const Tuple& coordinate, int hierarchy) const;
  std::shared_ptr<const GroupedAggregates> Scan(const std::string& key,
                                                const ScanRequest& request);

  const QueryScope& scope_;
  std::unordered_map<std::string, std::shared_ptr<const GroupedAggregates>> scans_;
  // Intersections of two key filters on one dimension, by their signatures.
  std::unordered_map<std::string, std::shared_ptr<const KeyBitmap>> combined_filters_;
};

}  // namespace engine
