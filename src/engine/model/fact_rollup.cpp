#include "engine/model/fact_rollup.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <optional>
#include <thread>
#include <type_traits>

#include "engine/model/cube_data.h"

namespace engine {

namespace {

// Cubes with fewer fact rows keep no rollups: their scans take well under a millisecond.
constexpr size_t kMinFactRows = size_t{1} << 14;
// A dimension enters rollups at the deepest level of its default hierarchy that has at most
// this many members, so that rollups of two dimensions stay small.
constexpr size_t kGrainMembers = 64;
// Rollup groups are numbered densely, at most this many per rollup.
constexpr uint64_t kMaxGroups = uint64_t{1} << 22;
// A rollup is kept when it has at most this share of the fact rows...
constexpr size_t kMinShrink = 8;
// ...and all rollups together at most this share of the fact columns' bytes.
constexpr size_t kBudgetShare = 4;
// Rollups of two dimensions pair those of the deepest hierarchies, the ones browsed together.
constexpr size_t kPairedDimensions = 3;
constexpr size_t kChunk = 2048;

using Wide = __int128;

// A rollup's grain: per dimension a depth of its default hierarchy (0, the all level, folds it).
using Grain = std::vector<int>;

// Where each dimension sits in rollups: `depth` when it is one of the rollup's dimensions,
// `fold` otherwise (the all level; a dimension without one is always at `depth`).
struct DimensionPlace {
  int depth = 0;
  int fold = 0;
};

bool EveryKeyAt(const HierarchyData& hierarchy, int depth) {
  const auto members = hierarchy.Level(depth).MemberOfKey();
  return std::none_of(members.begin(), members.end(),
                      [](MemberId member) { return member == kNoMember; });
}

std::optional<DimensionPlace> PlaceOf(const DimensionData& dimension) {
  const HierarchyData& hierarchy = dimension.Hierarchy(dimension.DefaultHierarchy());
  DimensionPlace place;
  place.depth = -1;
  for (int depth = hierarchy.LevelCount() - 1; depth >= 0 && place.depth < 0; --depth)
    if (hierarchy.LevelMembers(depth).size() <= kGrainMembers && EveryKeyAt(hierarchy, depth))
      place.depth = depth;
  if (hierarchy.HasAll()) {
    place.fold = 0;
    place.depth = std::max(place.depth, 0);
    return place;
  }
  // Without an all member the dimension is in every rollup, at its top level at the least.
  if (place.depth < 0 && EveryKeyAt(hierarchy, 0))
    place.depth = 0;
  if (place.depth < 0)
    return std::nullopt;
  place.fold = place.depth;
  return place;
}

// What a rollup is built from: the facts, or a finer rollup.
struct RollupSource {
  size_t rows = 0;
  const std::vector<KeyColumn>* keys = nullptr;
  const uint64_t* fact_rows = nullptr;  // nullptr: one fact row each
  std::vector<const NumberColumn*> values;
  std::vector<const uint64_t*> valued;  // nullptr: by the column's nulls
};

RollupSource FactSource(const CubeData& cube) {
  RollupSource source;
  source.rows = cube.FactCount();
  source.keys = &cube.Facts().keys;
  for (const MeasureInfo& measure : cube.Measures()) {
    source.values.push_back(
        measure.calculated ? nullptr : &cube.Facts().numbers[static_cast<size_t>(measure.column)]);
    source.valued.push_back(nullptr);
  }
  return source;
}

RollupSource SourceOf(const FactRollup& rollup) {
  RollupSource source;
  source.rows = rollup.row_count;
  source.keys = &rollup.keys;
  source.fact_rows = rollup.fact_rows.data();
  for (const FactRollup::Measure& measure : rollup.measures) {
    source.values.push_back(&measure.values);
    source.valued.push_back(measure.valued.empty() ? nullptr : measure.valued.data());
  }
  return source;
}

bool Held(const MeasureInfo& measure) {
  return !measure.calculated && measure.aggregator != Aggregator::DistinctCount;
}

// The first key of each member of a level, by the member's position in it.
std::vector<uint32_t> FirstKeys(const HierarchyData& hierarchy, int depth) {
  const auto member_of_key = hierarchy.Level(depth).MemberOfKey();
  std::vector<uint32_t> first(hierarchy.LevelMembers(depth).size(), 0);
  std::vector<bool> seen(first.size(), false);
  for (size_t key = 0; key < member_of_key.size(); ++key) {
    const auto index = static_cast<size_t>(hierarchy.IndexInLevel(member_of_key[key]));
    if (!seen[index]) {
      seen[index] = true;
      first[index] = static_cast<uint32_t>(key);
    }
  }
  return first;
}

// Each key's representative at a depth: the first key of its member there.
std::shared_ptr<const std::vector<uint32_t>> Representatives(const HierarchyData& hierarchy,
                                                             int depth) {
  const auto member_of_key = hierarchy.Level(depth).MemberOfKey();
  const std::vector<uint32_t> first = FirstKeys(hierarchy, depth);
  auto representative = std::make_shared<std::vector<uint32_t>>(member_of_key.size());
  for (size_t key = 0; key < member_of_key.size(); ++key)
    (*representative)[key] = first[static_cast<size_t>(hierarchy.IndexInLevel(member_of_key[key]))];
  return representative;
}

// One measure's aggregates per group while a rollup is built.
struct MeasureTotals {
  std::vector<int64_t> narrow;  // sums of integers of up to 32 bits, minima and maxima of integers
  std::vector<Wide> wide;       // sums of 64-bit integers
  std::vector<double> real;
  std::vector<uint64_t> valued;

  Wide Whole(uint64_t group) const { return narrow.empty() ? wide[group] : Wide{narrow[group]}; }
};

// Adds the source's rows into the groups of a grain.
class GroupAdder {
 public:
  GroupAdder(const CubeData& cube, const Grain& grain, const RollupSource& source)
      : cube_(cube), grain_(grain), source_(source) {
    uint64_t stride = 1;
    tables_.resize(grain.size());
    for (size_t d = grain.size(); d-- > 0;) {
      const HierarchyData& hierarchy = DefaultHierarchy(d);
      const auto member_of_key = hierarchy.Level(grain[d]).MemberOfKey();
      tables_[d].resize(member_of_key.size());
      for (size_t key = 0; key < member_of_key.size(); ++key)
        tables_[d][key] =
            static_cast<uint32_t>(hierarchy.IndexInLevel(member_of_key[key]) * stride);
      radix_.insert(radix_.begin(), std::max<size_t>(1, hierarchy.LevelMembers(grain[d]).size()));
      stride *= radix_.front();
    }
    groups_ = stride;
  }

  // The product of the grain's level sizes, computed before any table is made.
  static uint64_t GroupCount(const CubeData& cube, const Grain& grain) {
    uint64_t groups = 1;
    for (size_t d = 0; d < grain.size(); ++d) {
      const DimensionData& dimension = cube.Dimension(static_cast<int>(d));
      const uint64_t size = std::max<size_t>(
          1, dimension.Hierarchy(dimension.DefaultHierarchy()).LevelMembers(grain[d]).size());
      if (groups > kMaxGroups / size)
        return kMaxGroups + 1;
      groups *= size;
    }
    return groups;
  }

  FactRollup Build() {
    rows_.assign(groups_, 0);
    totals_.resize(cube_.Measures().size());
    for (size_t m = 0; m < totals_.size(); ++m)
      if (Held(cube_.Measures()[m]))
        StartTotals(m);
    std::vector<uint32_t> slots(kChunk);
    for (size_t begin = 0; begin < source_.rows; begin += kChunk) {
      const size_t n = std::min(kChunk, source_.rows - begin);
      Slot(begin, n, slots.data());
      for (size_t i = 0; i < n; ++i)
        rows_[slots[i]] += source_.fact_rows ? source_.fact_rows[begin + i] : 1;
      for (size_t m = 0; m < totals_.size(); ++m)
        if (Held(cube_.Measures()[m]))
          AddMeasure(m, begin, n, slots.data());
    }
    return Emit();
  }

 private:
  const HierarchyData& DefaultHierarchy(size_t d) const {
    const DimensionData& dimension = cube_.Dimension(static_cast<int>(d));
    return dimension.Hierarchy(dimension.DefaultHierarchy());
  }

  Aggregator AggregatorOf(size_t m) const { return cube_.Measures()[m].aggregator; }

  void StartTotals(size_t m) {
    MeasureTotals& totals = totals_[m];
    const NumberColumn& column = *source_.values[m];
    if (source_.valued[m] || column.HasNulls())
      totals.valued.assign(groups_, 0);
    const Aggregator aggregator = AggregatorOf(m);
    if (aggregator == Aggregator::Count)
      return;
    const bool min = aggregator == Aggregator::Min;
    const bool max = aggregator == Aggregator::Max;
    column.Visit([&](auto values) {
      using T = typename decltype(values)::value_type;
      if constexpr (std::is_floating_point_v<T>)
        totals.real.assign(groups_, min   ? std::numeric_limits<double>::max()
                                    : max ? std::numeric_limits<double>::lowest()
                                          : 0.0);
      else if (min || max || sizeof(T) <= 4)
        totals.narrow.assign(groups_, min   ? std::numeric_limits<int64_t>::max()
                                      : max ? std::numeric_limits<int64_t>::lowest()
                                            : 0);
      else
        totals.wide.assign(groups_, 0);
    });
  }

  void Slot(size_t begin, size_t n, uint32_t* slots) const {
    std::fill(slots, slots + n, 0u);
    for (size_t d = 0; d < grain_.size(); ++d) {
      if (radix_[d] <= 1)
        continue;
      const uint32_t* add = tables_[d].data();
      (*source_.keys)[d].Visit([&](auto keys) {
        const auto* key = keys.data() + begin;
        for (size_t i = 0; i < n; ++i)
          slots[i] += add[key[i]];
      });
    }
  }

  void AddMeasure(size_t m, size_t begin, size_t n, const uint32_t* slots) {
    MeasureTotals& totals = totals_[m];
    const NumberColumn& column = *source_.values[m];
    const uint64_t* valued = source_.valued[m];
    // The rows with a value, each with how many fact rows' values it holds.
    auto weight = [&](size_t row) -> uint64_t {
      if (valued)
        return valued[row];
      return column.IsNull(row) ? 0 : 1;
    };
    if (!totals.valued.empty())
      for (size_t i = 0; i < n; ++i)
        totals.valued[slots[i]] += weight(begin + i);
    if (AggregatorOf(m) == Aggregator::Count)
      return;
    const Aggregator aggregator = AggregatorOf(m);
    const bool checked = !totals.valued.empty();
    column.Visit([&](auto values) {
      using T = typename decltype(values)::value_type;
      auto fold = [&](auto& acc, auto op) {
        using Acc = std::decay_t<decltype(acc[0])>;
        for (size_t i = 0; i < n; ++i) {
          const size_t row = begin + i;
          if (checked && weight(row) == 0)
            continue;
          acc[slots[i]] = op(acc[slots[i]], static_cast<Acc>(values[row]));
        }
      };
      auto with = [&](auto& acc) {
        if (aggregator == Aggregator::Min)
          fold(acc, [](auto a, auto v) { return std::min(a, v); });
        else if (aggregator == Aggregator::Max)
          fold(acc, [](auto a, auto v) { return std::max(a, v); });
        else
          fold(acc, [](auto a, auto v) { return a + v; });
      };
      if constexpr (std::is_floating_point_v<T>)
        with(totals.real);
      else if (!totals.narrow.empty())
        with(totals.narrow);
      else
        with(totals.wide);
    });
  }

  // One rollup row per group with fact rows, its keys the first keys of its members.
  FactRollup Emit() {
    FactRollup rollup;
    std::vector<uint64_t> used;
    for (uint64_t g = 0; g < groups_; ++g)
      if (rows_[g] > 0)
        used.push_back(g);
    rollup.row_count = used.size();
    rollup.fact_rows.reserve(used.size());
    for (uint64_t g : used)
      rollup.fact_rows.push_back(rows_[g]);

    uint64_t stride = groups_;
    for (size_t d = 0; d < grain_.size(); ++d) {
      stride /= radix_[d];
      const HierarchyData& hierarchy = DefaultHierarchy(d);
      const std::vector<uint32_t> first_key = FirstKeys(hierarchy, grain_[d]);
      std::vector<uint32_t> keys;
      keys.reserve(used.size());
      for (uint64_t g : used)
        keys.push_back(first_key[(g / stride) % radix_[d]]);
      rollup.keys.push_back(KeyColumn::FromKeys(
          keys, std::max<uint32_t>(1, cube_.Dimension(static_cast<int>(d)).KeyCount())));
    }

    for (size_t m = 0; m < totals_.size(); ++m) {
      FactRollup::Measure& measure = rollup.measures.emplace_back();
      if (!Held(cube_.Measures()[m]))
        continue;
      const MeasureTotals& totals = totals_[m];
      const NumberColumn& column = *source_.values[m];
      for (uint64_t g : used)
        if (!totals.valued.empty())
          measure.valued.push_back(totals.valued[g]);
      measure.held = true;
      if (!totals.real.empty()) {
        std::vector<double> values;
        for (uint64_t g : used)
          values.push_back(totals.real[g]);
        measure.values = NumberColumn(std::move(values), 0, used.size(), {});
      } else if (!totals.narrow.empty() || !totals.wide.empty()) {
        std::vector<int64_t> values;
        for (uint64_t g : used) {
          const Wide v = totals.Whole(g);
          // A sum beyond 64 bits stays with the facts, where it is added in 128.
          if (v > std::numeric_limits<int64_t>::max() || v < std::numeric_limits<int64_t>::min()) {
            measure = {};
            break;
          }
          values.push_back(static_cast<int64_t>(v));
        }
        if (measure.held)
          measure.values = NumberColumn(std::move(values), column.Scale(), used.size(), {});
      } else {
        measure.values = NumberColumn(std::monostate{}, 0, used.size(), {});
      }
    }
    return rollup;
  }

  const CubeData& cube_;
  const Grain& grain_;
  const RollupSource& source_;
  std::vector<std::vector<uint32_t>> tables_;
  std::vector<uint64_t> radix_;
  uint64_t groups_ = 1;
  std::vector<uint64_t> rows_;
  std::vector<MeasureTotals> totals_;
};

// The grains worth building, finest first: each pair of the dimensions of deepest hierarchies,
// each dimension alone, and none, every one with the dimensions that cannot be folded.
std::vector<Grain> Grains(const CubeData& cube, const std::vector<DimensionPlace>& places) {
  Grain base;
  std::vector<int> browsed;
  for (size_t d = 0; d < places.size(); ++d) {
    base.push_back(places[d].fold);
    if (places[d].depth != places[d].fold)
      browsed.push_back(static_cast<int>(d));
  }
  auto depth_of = [&](int d) {
    const DimensionData& dimension = cube.Dimension(d);
    return std::make_pair(dimension.Hierarchy(dimension.DefaultHierarchy()).LevelCount(),
                          dimension.KeyCount());
  };
  std::vector<int> paired = browsed;
  std::stable_sort(paired.begin(), paired.end(),
                   [&](int a, int b) { return depth_of(a) > depth_of(b); });
  paired.resize(std::min(paired.size(), kPairedDimensions));

  auto with = [&](std::initializer_list<int> dimensions) {
    Grain grain = base;
    for (int d : dimensions)
      grain[static_cast<size_t>(d)] = places[static_cast<size_t>(d)].depth;
    return grain;
  };
  std::vector<Grain> grains;
  for (size_t i = 0; i < paired.size(); ++i)
    for (size_t j = i + 1; j < paired.size(); ++j)
      grains.push_back(with({paired[i], paired[j]}));
  // The other dimensions together, from which each alone is then built without reading the
  // facts again (kept too when small enough).
  Grain others = base;
  for (int d : browsed)
    if (std::find(paired.begin(), paired.end(), d) == paired.end())
      others[static_cast<size_t>(d)] = places[static_cast<size_t>(d)].depth;
  if (others != base)
    grains.push_back(others);
  for (int d : browsed)
    grains.push_back(with({d}));
  grains.push_back(base);
  return grains;
}

// Whether every dimension of a grain is at or above its level in another.
bool Coarser(const Grain& grain, const Grain& than) {
  for (size_t d = 0; d < grain.size(); ++d)
    if (grain[d] > than[d])
      return false;
  return true;
}

}  // namespace

size_t FactRollup::ByteSize() const {
  size_t bytes = fact_rows.size() * sizeof(uint64_t);
  for (const KeyColumn& column : keys)
    bytes += column.ByteSize();
  for (const Measure& measure : measures)
    bytes += measure.values.ByteSize() + measure.valued.size() * sizeof(uint64_t);
  return bytes;
}

std::vector<FactRollup> BuildFactRollups(const CubeData& cube) {
  if (cube.FactCount() < kMinFactRows)
    return {};
  std::vector<DimensionPlace> places;
  for (const DimensionData& dimension : cube.Dimensions()) {
    const auto place = PlaceOf(dimension);
    if (!place)
      return {};
    places.push_back(*place);
  }
  const std::vector<Grain> grains = Grains(cube, places);
  const RollupSource facts = FactSource(cube);

  // Finest first, each from the first finer rollup it lies above, else from the facts; those
  // from the facts are built on several cores at once.
  std::vector<std::optional<FactRollup>> built(grains.size());
  std::vector<int> from(grains.size(), -1);
  std::vector<size_t> from_facts;
  for (size_t g = 0; g < grains.size(); ++g) {
    if (GroupAdder::GroupCount(cube, grains[g]) > kMaxGroups)
      continue;
    for (size_t finer = 0; finer < g; ++finer)
      if (Coarser(grains[g], grains[finer]) &&
          GroupAdder::GroupCount(cube, grains[finer]) <= kMaxGroups) {
        from[g] = static_cast<int>(finer);
        break;
      }
    if (from[g] < 0)
      from_facts.push_back(g);
  }
  auto build = [&](size_t g, const RollupSource& source) {
    FactRollup rollup = GroupAdder(cube, grains[g], source).Build();
    if (rollup.row_count <= cube.FactCount() / kMinShrink)
      built[g] = std::move(rollup);
  };
  {
    std::atomic<size_t> next{0};
    auto work = [&] {
      for (size_t i = next++; i < from_facts.size(); i = next++)
        build(from_facts[i], facts);
    };
    const size_t workers =
        std::clamp<size_t>(std::thread::hardware_concurrency(), 1, from_facts.size());
    std::vector<std::jthread> threads;
    for (size_t w = 1; w < workers; ++w)
      threads.emplace_back(work);
    work();
  }
  for (size_t g = 0; g < grains.size(); ++g) {
    if (from[g] < 0)
      continue;
    // The finer rollup may have been too large to keep: then from the facts.
    const auto& finer = built[static_cast<size_t>(from[g])];
    build(g, finer ? SourceOf(*finer) : facts);
  }

  std::vector<std::pair<size_t, FactRollup>> kept;
  for (size_t g = 0; g < grains.size(); ++g)
    if (built[g])
      kept.emplace_back(g, std::move(*built[g]));
  std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
    return a.second.row_count < b.second.row_count;
  });
  size_t budget = cube.Facts().ByteSize() / kBudgetShare;
  // One table of representatives per dimension, shared by the rollups that keep it.
  std::vector<std::shared_ptr<const std::vector<uint32_t>>> tables(places.size());
  std::vector<FactRollup> rollups;
  for (auto& [g, rollup] : kept) {
    if (rollup.ByteSize() > budget)
      continue;
    budget -= rollup.ByteSize();
    rollup.representative.resize(places.size());
    for (size_t d = 0; d < places.size(); ++d) {
      const DimensionData& dimension = cube.Dimension(static_cast<int>(d));
      const HierarchyData& hierarchy = dimension.Hierarchy(dimension.DefaultHierarchy());
      if (hierarchy.HasAll() && grains[g][d] == 0)
        continue;
      if (!tables[d])
        tables[d] = Representatives(hierarchy, grains[g][d]);
      rollup.representative[d] = tables[d];
    }
    rollups.push_back(std::move(rollup));
  }
  return rollups;
}

}  // namespace engine
