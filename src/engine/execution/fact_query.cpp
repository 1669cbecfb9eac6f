#include "engine/execution/fact_query.h"

#include "engine/execution/evaluation_error.h"
#include "engine/model/fact_scan.h"

namespace engine {

bool FactQuery::ConstrainedElsewhere(const Tuple& coordinate, int hierarchy) const {
  const QueryHierarchies& hierarchies = scope_.Hierarchies();
  const int dimension = hierarchies.Ref(hierarchy).dimension;
  for (int h = 1; h < hierarchies.Count(); ++h) {
    if (h == hierarchy || hierarchies.Ref(h).dimension != dimension)
      continue;
    const QueryMember& member = coordinate[static_cast<size_t>(h)];
    if (member.IsCalculated() || member.id != hierarchies.Data(h).DefaultMember())
      return true;
  }
  return false;
}

std::optional<double> FactQuery::StoredValue(const Tuple& coordinate, int measure) {
  const QueryHierarchies& hierarchies = scope_.Hierarchies();
  const CubeData& cube = scope_.Cube();
  std::vector<LevelRef> levels;
  std::vector<MemberId> members;
  std::vector<const KeyBitmap*> filters(cube.Dimensions().size(), nullptr);
  std::vector<std::string> filter_signatures(cube.Dimensions().size());
  std::string key;
  for (int h = 1; h < hierarchies.Count(); ++h) {
    const QueryMember& member = coordinate[static_cast<size_t>(h)];
    if (member.IsNull())
      return std::nullopt;
    const HierarchyRef ref = hierarchies.Ref(h);
    if (member.IsCalculated()) {
      const CalculatedMember& aggregate = *member.calculated;
      if (!aggregate.IsKeyAggregate())
        throw EvaluationError("The calculated member " + aggregate.unique_name +
                              " was read as stored data.");
      auto& filter = filters[static_cast<size_t>(ref.dimension)];
      auto& signature = filter_signatures[static_cast<size_t>(ref.dimension)];
      if (!filter) {
        filter = aggregate.keys.get();
        signature = aggregate.keys_signature;
      } else {
        signature += "&" + aggregate.keys_signature;
        auto& combined = combined_filters_[signature];
        if (!combined) {
          auto both = std::make_shared<KeyBitmap>(*filter);
          *both &= *aggregate.keys;
          combined = std::move(both);
        }
        filter = combined.get();
      }
      continue;
    }
    const HierarchyData& data = hierarchies.Data(h);
    if (data.HasAll() && member.id == data.AllMember())
      continue;
    if (!data.HasAll() && member.id == data.DefaultMember() && ConstrainedElsewhere(coordinate, h))
      continue;
    levels.push_back(LevelRef{ref.dimension, ref.hierarchy, data.Depth(member.id)});
    members.push_back(member.id);
    key += std::to_string(h) + ":" + std::to_string(levels.back().depth) + ",";
  }
  key += "|";
  for (size_t d = 0; d < filters.size(); ++d)
    if (filters[d])
      key += std::to_string(d) + "=" + filter_signatures[d] + ";";

  // One scan answers every stored measure but the distinct counts, which cost a set of codes
  // per group and are scanned only when asked for.
  ScanRequest request;
  request.group_by = levels;
  request.filters = filters;
  const auto& measures = cube.Measures();
  for (size_t m = 0; m < measures.size(); ++m)
    if (!measures[m].calculated && measures[m].aggregator != Aggregator::DistinctCount)
      request.measures.push_back(static_cast<int>(m));
  if (measures[static_cast<size_t>(measure)].aggregator == Aggregator::DistinctCount) {
    request.measures = {measure};
    key += "|d" + std::to_string(measure);
  }
  return Scan(key, request)->Find(MemberGroupKey(members), measure);
}

std::shared_ptr<const GroupedAggregates> FactQuery::Scan(const std::string& key,
                                                         const ScanRequest& request) {
  auto& local = scans_[key];
  if (local)
    return local;
  AggregateCache& cache = AggregateCache::Shared();
  if (auto shared = cache.Find(scope_.CubePtr(), key))
    return local = std::move(shared);
  auto aggregates = std::make_shared<GroupedAggregates>();
  aggregates->measures = request.measures;
  for (ScanGroup& group : ScanFacts(scope_.Cube(), request))
    aggregates->groups.emplace(MemberGroupKey(group.members), std::move(group.values));
  cache.Store(scope_.CubePtr(), key, aggregates);
  return local = std::move(aggregates);
}

}  // namespace engine
