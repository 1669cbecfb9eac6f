/*
 * Answers stored measures at a coordinate by turning it into levels to group by and per-dimension
 * key filters, then encoding both with the measures into a string key. That key is looked up in
 * the statement's scans_, then in the shared AggregateCache through Scan, and only then are the
 * facts scanned. AddFilter intersects several filters on one dimension and caches each
 * intersection under its combined signature. SetAxisHierarchies must precede StoredValue for
 * distinct counts to filter on slicer members; while on_axis_ is empty, every member is grouped.
 */
#include "engine/execution/fact_query.h"

#include <algorithm>
#include <charconv>

#include "engine/execution/evaluation_error.h"
#include "engine/execution/fact_filter.h"
#include "engine/execution/fact_scan.h"

namespace engine {

bool ConstrainedElsewhere(const QueryHierarchies& hierarchies, const Tuple& coordinate,
                          int hierarchy) {
  const int dimension = hierarchies.Ref(hierarchy).dimension;
  // Starts at 1, as StoredValue does, and returns at the first other hierarchy of the dimension
  // that is calculated or off its default.
  for (int h = 1; h < hierarchies.Count(); ++h) {
    if (h == hierarchy || hierarchies.Ref(h).dimension != dimension)
      continue;
    const QueryMember& member = coordinate[static_cast<size_t>(h)];
    if (member.IsCalculated() || member.id != hierarchies.Data(h).DefaultMember())
      return true;
  }
  return false;
}

namespace {

void AppendNumber(std::string& text, int64_t number) {
  // 24 chars hold any int64_t in decimal, sign included.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  text.append(digits, end);
}

}  // namespace

std::optional<double> FactQuery::StoredValue(const Tuple& coordinate, int measure) {
  const QueryHierarchies& hierarchies = scope_.Hierarchies();
  const CubeData& cube = scope_.Cube();
  // Scratch kept between cells: a statement asks for many, and most are found in scans_.
  levels_.clear();
  members_.clear();
  // Filters are reset to null for every dimension. Signatures need only the size, since one is
  // read only where its filter is set, and AddFilter overwrites it then.
  filters_.assign(cube.Dimensions().size(), nullptr);
  filter_signatures_.resize(cube.Dimensions().size());
  key_.clear();
  const auto& measures = cube.Measures();
  // A distinct count keeps a set of codes per group: it is not grouped by the members of
  // hierarchies that stay put from cell to cell (the slicer's), but filtered on them.
  const bool distinct =
      measures[static_cast<size_t>(measure)].aggregator == Aggregator::DistinctCount;
  for (int h = 1; h < hierarchies.Count(); ++h) {
    const QueryMember& member = coordinate[static_cast<size_t>(h)];
    // A null member makes the whole cell empty.
    if (member.IsNull())
      return std::nullopt;
    const HierarchyRef ref = hierarchies.Ref(h);
    if (member.IsCalculated()) {
      const CalculatedMember& aggregate = *member.calculated;
      if (!aggregate.IsKeyAggregate())
        throw EvaluationError("The calculated member " + aggregate.unique_name +
                              " was read as stored data.");
      AddFilter(ref.dimension, *aggregate.keys, aggregate.keys_signature);
      continue;
    }
    const HierarchyData& data = hierarchies.Data(h);
    // An All member neither groups nor filters, so every row of the dimension counts.
    if (data.HasAll() && member.id == data.AllMember())
      continue;
    if (!data.HasAll() && member.id == data.DefaultMember() && ConstrainedElsewhere(scope_.Hierarchies(), coordinate, h))
      continue;
    if (distinct && !on_axis_.empty() && !on_axis_[static_cast<size_t>(h)]) {
      std::string signature = "#";
      AppendNumber(signature, h);
      signature += '.';
      AppendNumber(signature, member.id);
      // The signature is "#h.id", e.g. "#2.40" for member 40 of hierarchy 2. Its bitmap is built
      // once and then reused.
      auto& keys = member_filters_[signature];
      if (!keys)
        keys = std::make_shared<KeyBitmap>(KeysOf(data, member.id));
      AddFilter(ref.dimension, *keys, signature);
      continue;
    }
    // Only "h:depth," enters the key, e.g. "2:1,", since the scan groups every member of the level
    // and members_ picks the group afterwards.
    levels_.push_back(LevelRef{ref.dimension, ref.hierarchy, data.Depth(member.id)});
    members_.push_back(member.id);
    AppendNumber(key_, h);
    key_ += ':';
    AppendNumber(key_, levels_.back().depth);
    key_ += ',';
  }
  key_ += '|';
  // Each filtered dimension adds "d=signature;" in dimension order, e.g. "0=#3.7;".
  for (size_t d = 0; d < filters_.size(); ++d)
    if (filters_[d]) {
      AppendNumber(key_, static_cast<int64_t>(d));
      key_ += '=';
      key_ += filter_signatures_[d];
      key_ += ';';
    }

  // One scan answers the statement's measures but the distinct counts, which cost a set of
  // codes per group and are scanned alone, as is a measure the statement did not name.
  const bool named = std::find(measures_.begin(), measures_.end(), measure) != measures_.end();
  const bool together = named && !distinct;
  key_ += '|';
  // '*' lets all named measures share one scan, so a key may read "2:1,|0=#3.7;|*".
  if (together)
    key_ += '*';
  else
    AppendNumber(key_, measure);

  // A new entry starts null and is filled once by Scan.
  auto& local = scans_[key_];
  if (!local) {
    ScanRequest request;
    request.row_counts = false;
    request.group_by = levels_;
    request.filters = filters_;
    if (together) {
      for (int m : measures_)
        if (measures[static_cast<size_t>(m)].aggregator != Aggregator::DistinctCount)
          request.measures.push_back(m);
    } else {
      request.measures = {measure};
    }
    // The shared cache outlives the statement, so its key names the measures themselves.
    std::string shared_key = key_;
    shared_key += '|';
    for (int m : request.measures) {
      AppendNumber(shared_key, m);
      shared_key += ',';
    }
    local = Scan(shared_key, request);
  }
  // members_ follows the order of levels_, matching how the scan keyed its groups.
  return local->Find(MemberGroupKey(members_), measure);
}

void FactQuery::SetAxisHierarchies(std::vector<bool> on_axis) {
  on_axis_ = std::move(on_axis);
}

void FactQuery::AddFilter(int dimension, const KeyBitmap& keys, const std::string& signature) {
  auto& filter = filters_[static_cast<size_t>(dimension)];
  auto& filter_signature = filter_signatures_[static_cast<size_t>(dimension)];
  // The first filter on a dimension is referenced, not copied.
  if (!filter) {
    filter = &keys;
    filter_signature = signature;
    return;
  }
  // Signatures accumulate as "a&b&c", and each step intersects the previous, possibly cached,
  // result.
  filter_signature += "&" + signature;
  auto& combined = combined_filters_[filter_signature];
  if (!combined) {
    auto both = std::make_shared<KeyBitmap>(*filter);
    *both &= keys;
    combined = std::move(both);
  }
  filter = combined.get();
}

std::shared_ptr<const GroupedAggregates> FactQuery::Scan(const std::string& key,
                                                         const ScanRequest& request) {
  AggregateCache& cache = AggregateCache::Shared();
  // Entries are looked up by both cube pointer and key.
  if (auto shared = cache.Find(scope_.CubePtr(), key))
    return shared;
  auto aggregates = std::make_shared<GroupedAggregates>();
  aggregates->measures = request.measures;
  for (ScanGroup& group : ScanFacts(scope_.Cube(), request))
    aggregates->groups.emplace(MemberGroupKey(group.members), std::move(group.values));
  cache.Store(scope_.CubePtr(), key, aggregates);
  return aggregates;
}

}  // namespace engine
