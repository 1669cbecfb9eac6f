#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "engine/execution/fact_scan.h"

// What a scan of the fact columns decides before it reads a row: how each key column groups
// and filters the rows, which rows it reads (the facts or one of their rollups), and how the
// measures are added up.
namespace engine::scan {

// Groups numbered up to this many are their own slots; beyond, slots are given as groups
// appear.
constexpr uint64_t kDenseGroupLimit = uint64_t{1} << 20;
// Distinct codes per slot as one bit per code while slots times codes stay below this many
// bits; beyond, a hash set of (slot, code) pairs.
constexpr uint64_t kDistinctBitLimit = uint64_t{1} << 30;
// Lanes per slot as a shift, while the lanes stay within the caches.
constexpr uint32_t kLaneShift = 2;
constexpr uint64_t kMaxLanes = uint64_t{1} << 10;

// The keys from `first` to `first + span`.
struct KeyRun {
  uint32_t first = 0;
  uint32_t span = 0;
};
// Filters passing their keys in at most this many runs are tested against the runs.
constexpr size_t kMaxPassingRuns = 4;

// How a scan reads one dimension's key column: what each key adds to a row's group number
// (the mixed-radix number of its members' positions in the grouped levels), and which keys
// fail the dimension's filter.
struct KeyTable {
  int dimension = 0;
  bool groups = false;  // some grouped level is of this dimension
  std::vector<uint64_t> add;
  std::vector<uint8_t> fails;  // empty: every key passes
  // Whether the keys that pass are the few runs in passing_runs (none: no key passes), which
  // rows are tested against instead of looking their keys up in `fails`.
  bool by_runs = false;
  std::vector<KeyRun> passing_runs;
  // Dense scans: `add` as 32 bits.
  // In the narrowest width that holds its entries, so that a table over many keys (the
  // customers, say) stays within the first-level cache.
  std::variant<std::vector<uint8_t>, std::vector<uint16_t>, std::vector<uint32_t>> dense;
};

struct MeasurePlan {
  Aggregator aggregator = Aggregator::Sum;
  const NumberColumn* column = nullptr;
  // Rollups: per row, the fact rows with a value; nullptr when the column's nulls tell.
  const uint64_t* valued_counts = nullptr;
  // Distinct counts: 64-bit words of code bits per slot; 0 keeps (slot, code) pairs in a
  // hash set instead.
  uint64_t code_words = 0;

  // Whether rows may lack a value, so that rows with one are counted apart.
  bool Valued() const { return valued_counts || column->HasNulls(); }
};

// The rows a scan reads: the facts, or a rollup of them.
struct FactSource {
  size_t rows = 0;
  const std::vector<KeyColumn>* keys = nullptr;
  // Per row, the fact rows it stands for; nullptr: one each.
  const uint64_t* fact_rows = nullptr;

  const KeyColumn& KeysOf(int dimension) const { return (*keys)[static_cast<size_t>(dimension)]; }
};

// Everything a scan decides before it reads a row.
struct ScanPlan {
  FactSource source;
  std::vector<uint64_t> radix;  // per group_by entry
  uint64_t group_space = 1;
  std::vector<KeyTable> tables;
  bool filtered = false;
  // The tables that fail some keys, those failing the larger share of their keys first.
  std::vector<size_t> filter_order;
  bool dense = true;
  size_t slot_count = 0;
  std::vector<MeasurePlan> measures;
  // The measure whose pass over the rows also counts them, or -1 for a pass of its own.
  int counting_measure = -1;
  // False when nothing needs the rows counted: a group has rows when it has codes.
  bool count_rows = true;
  // A scan whose only measure is a distinct count kept as bits, counting no rows and grouping
  // by the keys of one dimension (words_dimension), sets each row's bit straight from its key
  // and code: per key, the first word of its slot's bits. -1 and empty otherwise.
  int words_dimension = -1;
  std::vector<uint32_t> first_word_of_key;
  // Each slot has 2^lane_shift lanes, consecutive rows of a slot going to different lanes,
  // folded together at the end: a row added to the lane the row before it just added to
  // would wait for that store.
  uint32_t lane_shift = 0;
};

// Raises std::invalid_argument when the filters do not fit the cube's dimensions.
void CheckFilters(const CubeData& cube, const std::vector<const KeyBitmap*>& filters);

// The plan of a scan, reading the smallest rollup that gives the same groups where the request
// lets it, the facts otherwise.
ScanPlan PlanScan(const CubeData& cube, const ScanRequest& request);

// Sizes the distinct-count bits once the number of slots is known.
void PlanDistinctCounts(const CubeData& cube, const ScanRequest& request, ScanPlan& plan);

}  // namespace engine::scan
