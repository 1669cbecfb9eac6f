#include "engine/execution/scan_plan.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace engine::scan {

void CheckFilters(const CubeData& cube, const std::vector<const KeyBitmap*>& filters) {
  if (filters.size() > cube.Dimensions().size())
    throw std::invalid_argument("A scan has more filters than the cube has dimensions.");
  for (size_t d = 0; d < filters.size(); ++d)
    if (filters[d] && filters[d]->Size() != cube.Dimension(static_cast<int>(d)).KeyCount())
      throw std::invalid_argument("A scan filter does not match its dimension's keys.");
}

namespace {

ScanPlan PlanTables(const CubeData& cube, const ScanRequest& request) {
  CheckFilters(cube, request.filters);
  ScanPlan plan;
  plan.source = {cube.FactCount(), &cube.Facts().keys, nullptr};
  for (int m : request.measures) {
    if (m < 0 || m >= static_cast<int>(cube.Measures().size()) ||
        cube.Measures()[static_cast<size_t>(m)].calculated)
      throw std::invalid_argument("A scan asks for a measure that is not stored.");
    const MeasureInfo& info = cube.Measures()[static_cast<size_t>(m)];
    plan.measures.push_back(
        MeasurePlan{info.aggregator, &cube.Facts().numbers[static_cast<size_t>(info.column)]});
  }

  for (const LevelRef& level : request.group_by) {
    const uint64_t radix = std::max<uint64_t>(
        cube.Hierarchy({level.dimension, level.hierarchy}).LevelMembers(level.depth).size(), 1);
    if (plan.group_space > std::numeric_limits<uint64_t>::max() / radix)
      throw std::invalid_argument("A scan groups by more members than it can number.");
    plan.group_space *= radix;
    plan.radix.push_back(radix);
  }

  // One table per dimension, however many of its hierarchies are grouped.
  auto table_of = [&](int dimension) -> KeyTable& {
    for (KeyTable& table : plan.tables)
      if (table.dimension == dimension)
        return table;
    KeyTable& table = plan.tables.emplace_back();
    table.dimension = dimension;
    table.add.assign(cube.Dimension(dimension).KeyCount(), 0);
    return table;
  };
  uint64_t stride = plan.group_space;
  for (size_t g = 0; g < request.group_by.size(); ++g) {
    const LevelRef& level = request.group_by[g];
    stride /= plan.radix[g];
    const HierarchyData& hierarchy = cube.Hierarchy({level.dimension, level.hierarchy});
    const auto member_of_key = hierarchy.Level(level.depth).MemberOfKey();
    KeyTable& table = table_of(level.dimension);
    table.groups = true;
    for (size_t key = 0; key < member_of_key.size(); ++key) {
      if (member_of_key[key] == kNoMember) {
        // The key's member lies above the level, or its ragged branch skips it: its rows
        // belong to no member of the level.
        table.fails.resize(table.add.size());
        table.fails[key] = 1;
        plan.filtered = true;
        continue;
      }
      table.add[key] += static_cast<uint64_t>(hierarchy.IndexInLevel(member_of_key[key])) * stride;
    }
  }
  for (size_t d = 0; d < request.filters.size(); ++d) {
    const KeyBitmap* filter = request.filters[d];
    if (!filter)
      continue;
    KeyTable& table = table_of(static_cast<int>(d));
    table.fails.resize(table.add.size());
    for (uint32_t key = 0; key < table.add.size(); ++key)
      table.fails[key] |= filter->Test(key) ? 0 : 1;
    plan.filtered = true;
  }

  plan.dense = plan.group_space <= kDenseGroupLimit;
  if (plan.dense) {
    plan.slot_count = plan.group_space;
    if (plan.group_space > 1 && plan.group_space << kLaneShift <= kMaxLanes)
      plan.lane_shift = kLaneShift;
    for (KeyTable& table : plan.tables) {
      uint64_t highest = 0;
      for (uint64_t add : table.add)
        highest = std::max(highest, add << plan.lane_shift);
      auto fill = [&](auto narrow) {
        using Entry = decltype(narrow);
        std::vector<Entry> entries(table.add.size());
        for (size_t key = 0; key < entries.size(); ++key)
          entries[key] = static_cast<Entry>(table.add[key] << plan.lane_shift);
        table.dense = std::move(entries);
      };
      if (highest <= std::numeric_limits<uint8_t>::max())
        fill(uint8_t{});
      else if (highest <= std::numeric_limits<uint16_t>::max())
        fill(uint16_t{});
      else
        fill(uint32_t{});
    }
  }
  return plan;
}

// Whether a rollup gives each group and filter of a plan the rows the facts would: every key
// of a dimension the plan reads must add and fail as its representative does.
bool Covers(const FactRollup& rollup, const ScanRequest& request, const ScanPlan& plan) {
  for (int m : request.measures)
    if (!rollup.measures[static_cast<size_t>(m)].held)
      return false;
  for (const KeyTable& table : plan.tables) {
    const auto& representative = rollup.representative[static_cast<size_t>(table.dimension)];
    for (size_t key = 0; key < table.add.size(); ++key) {
      const size_t to = representative ? (*representative)[key] : 0;
      if (table.add[key] != table.add[to] ||
          (!table.fails.empty() && table.fails[key] != table.fails[to]))
        return false;
    }
  }
  return true;
}

// Reads the smallest rollup that covers the plan instead of the facts, when there is one.
void ChooseSource(const CubeData& cube, const ScanRequest& request, ScanPlan& plan) {
  for (const FactRollup& rollup : cube.Rollups()) {
    if (!Covers(rollup, request, plan))
      continue;
    plan.source = {rollup.row_count, &rollup.keys, rollup.fact_rows.data()};
    for (size_t m = 0; m < plan.measures.size(); ++m) {
      const FactRollup::Measure& held = rollup.measures[static_cast<size_t>(request.measures[m])];
      plan.measures[m].column = &held.values;
      plan.measures[m].valued_counts = held.valued.empty() ? nullptr : held.valued.data();
    }
    return;
  }
}

// Notes the runs of keys a filter passes, when they are few.
void FindPassingRuns(KeyTable& table) {
  const std::vector<uint8_t>& fails = table.fails;
  std::vector<KeyRun> runs;
  for (size_t key = 0; key < fails.size(); ++key) {
    if (fails[key])
      continue;
    if (runs.size() == kMaxPassingRuns)
      return;
    size_t last = key;
    while (last + 1 < fails.size() && !fails[last + 1])
      ++last;
    runs.push_back({static_cast<uint32_t>(key), static_cast<uint32_t>(last - key)});
    key = last;
  }
  table.by_runs = true;
  table.passing_runs = std::move(runs);
}

// Orders the filters that fail some rows, the one failing the larger share of its keys
// first. Over the facts a filter failing only keys no fact has is dropped: the default year
// of a cube whose facts are all of that year costs nothing.
void OrderFilters(const CubeData& cube, ScanPlan& plan) {
  plan.filtered = false;
  plan.filter_order.clear();
  std::vector<double> failing(plan.tables.size(), 0.0);
  for (size_t t = 0; t < plan.tables.size(); ++t) {
    std::vector<uint8_t>& fails = plan.tables[t].fails;
    if (!plan.source.fact_rows && !fails.empty()) {
      const std::vector<uint8_t>& present = cube.KeysInFacts(plan.tables[t].dimension);
      for (size_t key = 0; key < fails.size(); ++key)
        fails[key] &= present[key];
      if (std::find(fails.begin(), fails.end(), uint8_t{1}) == fails.end())
        fails.clear();
    }
    if (fails.empty())
      continue;
    plan.filtered = true;
    plan.filter_order.push_back(t);
    FindPassingRuns(plan.tables[t]);
    failing[t] = static_cast<double>(std::count(fails.begin(), fails.end(), uint8_t{1})) /
                 static_cast<double>(fails.size());
  }
  std::stable_sort(plan.filter_order.begin(), plan.filter_order.end(),
                   [&](size_t a, size_t b) { return failing[a] > failing[b]; });
}

// Over the facts, the first measure folded row by row with no null among its values counts
// the rows on its way.
void ChooseCountingMeasure(ScanPlan& plan) {
  if (plan.source.fact_rows)
    return;
  for (size_t m = 0; m < plan.measures.size() && plan.counting_measure < 0; ++m) {
    const MeasurePlan& measure = plan.measures[m];
    if (measure.aggregator != Aggregator::Count &&
        measure.aggregator != Aggregator::DistinctCount && !measure.Valued())
      plan.counting_measure = static_cast<int>(m);
  }
}

// A scan of one distinct count that counts no rows and groups by one dimension sets each
// row's bit from its key: per key, the first word of its slot's codes.
void PlanCodeBitsByKey(ScanPlan& plan) {
  if (!plan.dense || plan.measures.size() != 1)
    return;
  const KeyTable* grouping = nullptr;
  for (const KeyTable& table : plan.tables) {
    if (!table.groups)
      continue;
    if (grouping)
      return;  // the slot is the sum of several tables' parts
    grouping = &table;
  }
  const uint64_t words = plan.measures.front().code_words;
  if (!grouping || plan.slot_count * words > std::numeric_limits<uint32_t>::max())
    return;
  plan.words_dimension = grouping->dimension;
  plan.first_word_of_key.resize(grouping->add.size());
  for (size_t key = 0; key < grouping->add.size(); ++key)
    plan.first_word_of_key[key] = static_cast<uint32_t>(grouping->add[key] * words);
}

}  // namespace

ScanPlan PlanScan(const CubeData& cube, const ScanRequest& request) {
  ScanPlan plan = PlanTables(cube, request);
  if (request.rollups)
    ChooseSource(cube, request, plan);
  OrderFilters(cube, plan);
  ChooseCountingMeasure(plan);
  return plan;
}

void PlanDistinctCounts(const CubeData& cube, const ScanRequest& request, ScanPlan& plan) {
  // Whether every measure is a distinct count kept as bits, with no code missing: a group
  // then has rows when it has codes.
  bool all_bits = !plan.measures.empty();
  for (size_t m = 0; m < plan.measures.size(); ++m) {
    MeasurePlan& measure = plan.measures[m];
    if (measure.aggregator != Aggregator::DistinctCount) {
      all_bits = false;
      continue;
    }
    const uint64_t codes = cube.Measures()[static_cast<size_t>(request.measures[m])].code_space;
    const uint64_t words = std::max<uint64_t>(1, (codes + 63) / 64);
    if (plan.slot_count <= kDistinctBitLimit / (words * 64))
      measure.code_words = words;
    // Without another measure to count the rows, one whose codes are set as bits, with none
    // missing, counts them as it sets them.
    if (plan.counting_measure < 0 && !plan.source.fact_rows && measure.code_words > 0 &&
        !measure.Valued())
      plan.counting_measure = static_cast<int>(m);
    all_bits = all_bits && measure.code_words > 0 && !measure.Valued();
  }
  if (!request.row_counts && all_bits) {
    plan.count_rows = false;
    plan.counting_measure = -1;
  }
  if (!plan.count_rows)
    PlanCodeBitsByKey(plan);
}

}  // namespace engine::scan
