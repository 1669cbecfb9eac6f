/*
 * Scans every fact row of a cube in chunks, keeping the rows whose keys pass per-dimension key
 * bitmaps. ScanFacts gives each kept row a group number built from its members' positions in the
 * requested levels and maps that number to a slot: the number itself when the group space is
 * small, or through a hash map plus a second pass otherwise. It adds the requested stored measures
 * into a measure-major SlotTable, then turns each non-empty slot back into members and values,
 * ordered by group number. MatchingRows reuses the same filter pass to list row indices a page at
 * a time. Both check the filters against the cube's dimensions first and throw invalid_argument on
 * a mismatch.
 */
#include "engine/model/fact_scan.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace engine {

namespace {

// Rows per chunk. The per-chunk buffers are sized to it, so a chunk's n never exceeds their
// length.
constexpr size_t kChunk = 4096;
// Up to 2^20 groups, the group number is itself the slot, and every slot's aggregates are
// allocated before the scan.
constexpr uint64_t kDenseGroupLimit = uint64_t{1} << 20;

// Copies keys[begin, begin + n) of a column into out, whatever the column's width.
void DecodeKeys(const KeyColumn& column, size_t begin, size_t n, uint32_t* out) {
  column.Visit([&](auto keys) {
    for (size_t i = 0; i < n; ++i)
      out[i] = keys[begin + i];
  });
}

struct GroupCode {
  uint64_t group;
  uint32_t code;
  bool operator==(const GroupCode&) const = default;
};

struct GroupCodeHash {
  size_t operator()(const GroupCode& g) const {
    // Combines both fields into one value so that std::hash can hash the pair.
    return std::hash<uint64_t>()(g.group * 0x9E3779B97F4A7C15ull ^ g.code);
  }
};

// Distinct codes per group as one bit per code, when groups times codes stay below this many
// bits; beyond, a hash set of (group, code) pairs.
constexpr uint64_t kDistinctBitLimit = uint64_t{1} << 30;

// The aggregates of every group as flat arrays indexed by the group's slot (measure-major),
// so that the inner loops touch no pointers and grow nothing per row.
struct SlotTable {
  // Must be set before Resize, because the per-measure arrays hold slots times this many entries.
  size_t measure_count = 0;
  std::vector<uint64_t> rows;
  std::vector<double> sum;
  std::vector<double> min;
  std::vector<double> max;
  std::vector<uint64_t> count;  // rows with a value

  // Min starts at +infinity and max at -infinity, so the first value always replaces them. Resize
  // is called once per scan: before it for dense groups, after the first pass for sparse ones.
  void Resize(size_t slots) {
    rows.resize(slots, 0);
    sum.resize(slots * measure_count, 0);
    min.resize(slots * measure_count, std::numeric_limits<double>::infinity());
    max.resize(slots * measure_count, -std::numeric_limits<double>::infinity());
    count.resize(slots * measure_count, 0);
  }
  // Measure-major: with 5 slots, measure 2 at slot 3 lies at 2*5+3=13. It takes the slot count
  // from rows.size(), so it is valid only after Resize.
  size_t At(uint32_t slot, size_t measure) const { return measure * rows.size() + slot; }
};

// The largest code of a distinct-count column, plus one.
uint64_t CodeSpace(const NumberColumn& column) {
  // Negative values count as code 0. For example, values {3, -1, 7} give a space of 8.
  return column.Visit([](auto values) {
    uint64_t space = 0;
    for (auto v : values)
      space = std::max<uint64_t>(space, static_cast<uint64_t>(v < 0 ? 0 : v) + 1);
    return space;
  });
}

// Marks the rows of a chunk that pass every filter.
void FilterChunk(const CubeData& cube, const std::vector<const KeyBitmap*>& filters, size_t begin,
                 size_t n, std::vector<uint8_t>& pass, std::vector<uint32_t>& keys) {
  // All rows start as passing, and each filtered dimension clears the rows whose key fails. A null
  // filter leaves its dimension unconstrained.
  std::fill(pass.begin(), pass.begin() + static_cast<long>(n), uint8_t{1});
  for (size_t d = 0; d < filters.size(); ++d) {
    if (!filters[d])
      continue;
    DecodeKeys(cube.KeysOf(static_cast<int>(d)), begin, n, keys.data());
    for (size_t i = 0; i < n; ++i)
      pass[i] &= filters[d]->Test(keys[i]) ? 1 : 0;
  }
}

// There may be fewer filters than dimensions; the dimensions past the end are unfiltered. A
// non-null bitmap must have one entry per key of its dimension.
void CheckFilters(const CubeData& cube, const std::vector<const KeyBitmap*>& filters) {
  if (filters.size() > cube.Dimensions().size())
    throw std::invalid_argument("A scan has more filters than the cube has dimensions.");
  for (size_t d = 0; d < filters.size(); ++d)
    if (filters[d] && filters[d]->Size() != cube.Dimension(static_cast<int>(d)).KeyCount())
      throw std::invalid_argument("A scan filter does not match its dimension's keys.");
}

}  // namespace

std::vector<ScanGroup> ScanFacts(const CubeData& cube, const ScanRequest& request) {
  CheckFilters(cube, request.filters);
  for (int m : request.measures)
    if (m < 0 || m >= static_cast<int>(cube.Measures().size()) ||
        cube.Measures()[static_cast<size_t>(m)].calculated)
      throw std::invalid_argument("A scan asks for a measure that is not stored.");

  // A row's group number is the mixed-radix number of its members' positions in their levels.
  struct Grouping {
    int dimension;
    std::vector<uint32_t> position_of_key;
    uint64_t radix;
  };
  std::vector<Grouping> groupings;
  uint64_t group_space = 1;
  // The radix is the level's member count, at least 1 so that an empty level neither zeroes the
  // space nor divides by zero in finish. Grouping by a 3-member level and then a 4-member one
  // gives positions (2,1) the group 2*4+1=9, in a space of 12.
  for (const LevelRef& level : request.group_by) {
    const HierarchyData& hierarchy = cube.Hierarchy({level.dimension, level.hierarchy});
    const LevelData& data = hierarchy.Level(level.depth);
    Grouping grouping{level.dimension, {}, std::max<uint64_t>(data.Members().size(), 1)};
    grouping.position_of_key.reserve(data.MemberOfKey().size());
    for (MemberId member : data.MemberOfKey())
      grouping.position_of_key.push_back(static_cast<uint32_t>(hierarchy.IndexInLevel(member)));
    // Saturates instead of wrapping, and the saturated value is rejected below, so every group
    // number fits in uint64_t.
    group_space = group_space > std::numeric_limits<uint64_t>::max() / grouping.radix
                      ? std::numeric_limits<uint64_t>::max()
                      : group_space * grouping.radix;
    groupings.push_back(std::move(grouping));
  }
  if (group_space == std::numeric_limits<uint64_t>::max())
    throw std::invalid_argument("A scan groups by more members than it can number.");

  const size_t measure_count = request.measures.size();
  const bool dense = group_space <= kDenseGroupLimit;
  bool any_filter = false;
  for (const KeyBitmap* filter : request.filters)
    any_filter = any_filter || filter != nullptr;

  // Dense groups have their number as slot; sparse ones get slots as they appear. The
  // measure-major arrays are laid out for a fixed slot count, so sparse slots are first
  // collected per row and the arrays sized once the scan knows them all.
  std::unordered_map<uint64_t, uint32_t> slot_of_group;
  std::vector<uint64_t> group_of_slot;
  std::vector<uint32_t> slot_of_row;  // per fact row in the sparse case
  const size_t rows = cube.FactCount();
  std::vector<uint8_t> pass(kChunk, 1);
  std::vector<uint32_t> keys(kChunk);
  std::vector<uint64_t> group_of_row(kChunk);
  // Rows that fail a filter aggregate into one slot of their own, left out of the result, so
  // that the loops below need no branch per row: slot 0 of the sparse table, the slot after
  // the last group of the dense one.
  const uint32_t skipped = dense ? static_cast<uint32_t>(group_space) : 0;
  if (!dense)
    group_of_slot.push_back(0);
  std::vector<uint32_t> chunk_slots(kChunk);

  SlotTable table;
  table.measure_count = measure_count;
  if (dense)
    table.Resize(group_space + 1);

  // Distinct counts: per measure either bits per (slot, code) or a hash set.
  struct Distinct {
    uint64_t words_per_slot = 0;  // 0: the hash set
    std::vector<uint64_t> bits;
    std::unordered_set<GroupCode, GroupCodeHash> pairs;
  };
  std::vector<Distinct> distinct(measure_count);
  // Bit sets apply only to dense scans; sparse slots are unknown in advance, so their distinct
  // counts always use the hash set. With 1000 codes there are 16 words, or 1024 bits per slot,
  // which allows up to 2^20 groups. An empty column gives 0 words and falls back to the set.
  for (size_t m = 0; m < measure_count; ++m) {
    const MeasureInfo& measure = cube.Measures()[static_cast<size_t>(request.measures[m])];
    if (measure.aggregator != Aggregator::DistinctCount || !dense)
      continue;
    const uint64_t codes = CodeSpace(cube.Facts().numbers[static_cast<size_t>(measure.column)]);
    const uint64_t words = (codes + 63) / 64;
    if (words > 0 && group_space <= kDistinctBitLimit / (words * 64)) {
      distinct[m].words_per_slot = words;
      distinct[m].bits.assign((group_space + 1) * words, 0);
    }
  }

  // Adds rows [begin, begin+n) using chunk_slots, which the caller has already filled for those
  // rows. base equals At(0, m).
  auto accumulate = [&](size_t begin, size_t n) {
    for (size_t m = 0; m < measure_count; ++m) {
      const MeasureInfo& measure = cube.Measures()[static_cast<size_t>(request.measures[m])];
      const NumberColumn& column = cube.Facts().numbers[static_cast<size_t>(measure.column)];
      const bool nulls = column.HasNulls();
      const size_t base = m * table.rows.size();
      if (measure.aggregator == Aggregator::Count) {
        for (size_t i = 0; i < n; ++i)
          if (!(nulls && column.IsNull(begin + i)))
            ++table.count[base + chunk_slots[i]];
        continue;
      }
      column.Visit([&](auto values) {
        if (measure.aggregator == Aggregator::DistinctCount) {
          Distinct& d = distinct[m];
          for (size_t i = 0; i < n; ++i) {
            const uint32_t slot = chunk_slots[i];
            if (slot == skipped || (nulls && column.IsNull(begin + i)))
              continue;
            // Code 70 goes to word 1, bit 6. The count rises only when the bit is newly set, so it
            // ends as the number of distinct codes.
            const auto code = static_cast<uint32_t>(values[begin + i]);
            if (d.words_per_slot > 0) {
              uint64_t& word = d.bits[slot * d.words_per_slot + (code >> 6)];
              const uint64_t bit = uint64_t{1} << (code & 63);
              if (!(word & bit)) {
                word |= bit;
                ++table.count[base + slot];
              }
            } else if (d.pairs.insert(GroupCode{dense ? slot : group_of_slot[slot], code}).second) {
              ++table.count[base + slot];
            }
          }
          return;
        }
        // One loop per aggregator, each touching only what it needs.
        auto each = [&](auto&& add) {
          for (size_t i = 0; i < n; ++i) {
            if (nulls && column.IsNull(begin + i))
              continue;
            const size_t at = base + chunk_slots[i];
            add(at, static_cast<double>(values[begin + i]));
            ++table.count[at];
          }
        };
        if (measure.aggregator == Aggregator::Min)
          each([&](size_t at, double v) { table.min[at] = std::min(table.min[at], v); });
        else if (measure.aggregator == Aggregator::Max)
          each([&](size_t at, double v) { table.max[at] = std::max(table.max[at], v); });
        else
          each([&](size_t at, double v) { table.sum[at] += v; });
      });
    }
  };

  for (size_t begin = 0; begin < rows; begin += kChunk) {
    const size_t n = std::min(kChunk, rows - begin);
    if (any_filter)
      FilterChunk(cube, request.filters, begin, n, pass, keys);
    // Group numbers are built by multiply-add across the groupings. With no groupings, every row
    // stays in group 0.
    std::fill(group_of_row.begin(), group_of_row.begin() + static_cast<long>(n), 0);
    for (const Grouping& grouping : groupings) {
      DecodeKeys(cube.KeysOf(grouping.dimension), begin, n, keys.data());
      for (size_t i = 0; i < n; ++i)
        group_of_row[i] = group_of_row[i] * grouping.radix + grouping.position_of_key[keys[i]];
    }
    for (size_t i = 0; i < n; ++i) {
      uint32_t slot;
      if (dense) {
        slot = pass[i] ? static_cast<uint32_t>(group_of_row[i]) : skipped;
      } else if (!pass[i]) {
        slot = skipped;
      } else {
        // Offers the next free slot; when the group already has one, found points to it and added
        // is false.
        const auto [found, added] =
            slot_of_group.emplace(group_of_row[i], static_cast<uint32_t>(group_of_slot.size()));
        if (added)
          group_of_slot.push_back(group_of_row[i]);
        slot = found->second;
      }
      chunk_slots[i] = slot;
    }
    // Dense slots are known, so the chunk aggregates at once. Sparse slots are only recorded,
    // because the measure-major table cannot be sized until every group has appeared.
    if (dense) {
      for (size_t i = 0; i < n; ++i)
        ++table.rows[chunk_slots[i]];
      accumulate(begin, n);
    } else {
      slot_of_row.insert(slot_of_row.end(), chunk_slots.begin(),
                         chunk_slots.begin() + static_cast<long>(n));
    }
  }
  if (!dense) {
    // Now that the slots are known, a second pass over the rows' slots aggregates.
    table.Resize(group_of_slot.size());
    for (size_t begin = 0; begin < rows; begin += kChunk) {
      const size_t n = std::min(kChunk, rows - begin);
      // Restores this chunk's slots from the first pass, so accumulate reads them as in the dense
      // case.
      std::copy(slot_of_row.begin() + static_cast<long>(begin),
                slot_of_row.begin() + static_cast<long>(begin + n), chunk_slots.begin());
      for (size_t i = 0; i < n; ++i)
        ++table.rows[chunk_slots[i]];
      accumulate(begin, n);
    }
  }

  // Undoes the multiply-add from the last grouping back to the first. Group 9 with radices 3 and 4
  // gives 9%4=1 for the second level, then 9/4=2 and 2%3=2 for the first. Values are divided by
  // the column's divisor to undo its scale.
  auto finish = [&](uint64_t number, uint32_t slot) {
    ScanGroup out;
    out.row_count = table.rows[slot];
    out.members.resize(groupings.size());
    for (size_t g = groupings.size(); g-- > 0;) {
      const LevelRef& level = request.group_by[g];
      const auto position = number % groupings[g].radix;
      number /= groupings[g].radix;
      out.members[g] = cube.Hierarchy({level.dimension, level.hierarchy})
                           .LevelMembers(level.depth)[static_cast<size_t>(position)];
    }
    for (size_t m = 0; m < measure_count; ++m) {
      const MeasureInfo& measure = cube.Measures()[static_cast<size_t>(request.measures[m])];
      const double divisor = cube.Facts().numbers[static_cast<size_t>(measure.column)].Divisor();
      const size_t at = table.At(slot, m);
      const uint64_t count = table.count[at];
      std::optional<double> value;
      switch (measure.aggregator) {
        // Counts always have a value, 0 when no row of the group had one.
        case Aggregator::Count:
        case Aggregator::DistinctCount:
          value = static_cast<double>(count);
          break;
        case Aggregator::Sum:
          if (count > 0)
            value = table.sum[at] / divisor;
          break;
        case Aggregator::Min:
          if (count > 0)
            value = table.min[at] / divisor;
          break;
        case Aggregator::Max:
          if (count > 0)
            value = table.max[at] / divisor;
          break;
        case Aggregator::Avg:
          // The sum is unscaled and then divided by the number of valued rows, not by all the
          // group's rows.
          if (count > 0)
            value = table.sum[at] / divisor / static_cast<double>(count);
          break;
      }
      out.values.push_back(value);
    }
    return out;
  };

  std::vector<ScanGroup> result;
  // Dense results keep the groups with at least one passing row; the skipped slot at group_space
  // lies outside the loop. Sparse results are sorted by group number, so both paths return the
  // same order.
  if (dense) {
    for (uint64_t number = 0; number < group_space; ++number)
      if (table.rows[number] > 0)
        result.push_back(finish(number, static_cast<uint32_t>(number)));
  } else {
    std::vector<std::pair<uint64_t, uint32_t>> ordered(slot_of_group.begin(), slot_of_group.end());
    std::sort(ordered.begin(), ordered.end());
    for (const auto& [number, slot] : ordered)
      if (slot != skipped)
        result.push_back(finish(number, slot));
  }
  return result;
}

// Returns up to max_rows passing row indices in row order, after dropping the first skip passing
// rows. If the passing rows are 5, 8, 9, 12 and 20, then skip 2 with max_rows 3 gives 9, 12 and
// 20. Scanning stops once max_rows are found, and max_rows 0 scans nothing.
std::vector<uint64_t> MatchingRows(const CubeData& cube,
                                   const std::vector<const KeyBitmap*>& filters, uint64_t skip,
                                   uint64_t max_rows) {
  CheckFilters(cube, filters);
  std::vector<uint64_t> found;
  std::vector<uint8_t> pass(kChunk);
  std::vector<uint32_t> keys(kChunk);
  const size_t rows = cube.FactCount();
  for (size_t begin = 0; begin < rows && found.size() < max_rows; begin += kChunk) {
    const size_t n = std::min(kChunk, rows - begin);
    // Always filters, unlike ScanFacts; with no non-null filter every row passes.
    FilterChunk(cube, filters, begin, n, pass, keys);
    for (size_t i = 0; i < n && found.size() < max_rows; ++i) {
      if (!pass[i])
        continue;
      if (skip > 0) {
        --skip;
        continue;
      }
      found.push_back(begin + i);
    }
  }
  return found;
}

}  // namespace engine
