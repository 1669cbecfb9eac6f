#include "engine/execution/fact_scan.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

namespace engine {

namespace {

// Rows are taken a chunk at a time, so that a chunk's slots and selection stay in the
// first-level cache between the loops over its columns.
constexpr size_t kChunk = 2048;
// Groups numbered up to this many are their own slots; beyond, slots are given as groups
// appear.
constexpr uint64_t kDenseGroupLimit = uint64_t{1} << 20;
// Distinct codes per slot as one bit per code while slots times codes stay below this many
// bits; beyond, a hash set of (slot, code) pairs.
constexpr uint64_t kDistinctBitLimit = uint64_t{1} << 30;
// The rows a worker takes at a time.
constexpr size_t kMorsel = 16 * kChunk;
// A scan is shared by as many workers as the machine has cores, each for at least this many
// rows, and by none when each worker's aggregates would be larger than this many slots.
constexpr size_t kRowsPerThread = size_t{1} << 14;
constexpr size_t kMaxSlotsPerThread = size_t{1} << 20;
// Each part holds aggregates of its own; beyond this many cores they cost more than they save.
constexpr size_t kMaxThreads = 16;

// Stored numbers summed exactly as integers where the column's width allows; 64-bit and
// floating columns are summed as doubles.
template <class T>
using Accumulator = std::conditional_t<std::is_integral_v<T> && sizeof(T) <= 4, int64_t, double>;

// How a scan reads one dimension's key column: what each key adds to a row's group number
// (the mixed-radix number of its members' positions in the grouped levels), and which keys
// fail the dimension's filter.
struct KeyTable {
  int dimension = 0;
  std::vector<uint64_t> add;
  std::vector<uint8_t> fails;  // empty: every key passes
  // Dense scans: `add` as 32 bits, a failing key adding the failed rows' slot.
  std::vector<uint32_t> dense;
};

struct MeasurePlan {
  Aggregator aggregator = Aggregator::Sum;
  const NumberColumn* column = nullptr;
  // Distinct counts: 64-bit words of code bits per slot; 0 keeps (slot, code) pairs in a
  // hash set instead.
  uint64_t code_words = 0;
};

// Everything a scan decides before it reads a row.
struct ScanPlan {
  std::vector<uint64_t> radix;  // per group_by entry
  uint64_t group_space = 1;
  std::vector<KeyTable> tables;  // those without a filter first
  bool filtered = false;
  bool dense = true;
  size_t slot_count = 0;
  uint32_t failed_slot = 0;  // where rows that fail a filter go
  std::vector<MeasurePlan> measures;
};

// One worker's aggregates per slot; the slots of several workers are merged at the end.
struct MeasureSlots {
  std::vector<int64_t> whole;          // sums, minima or maxima of integer columns
  std::vector<double> real;            // the same of other columns
  std::vector<uint64_t> valued;        // rows with a value, kept only when the column has nulls
  std::vector<uint64_t> bits;          // distinct codes, code_words per slot
  std::unordered_set<uint64_t> pairs;  // distinct (slot << 32 | code) beyond the bit limit
};

struct SlotAggregates {
  std::vector<uint64_t> rows;
  std::vector<MeasureSlots> measures;
};

SlotAggregates EmptyAggregates(const ScanPlan& plan) {
  SlotAggregates aggregates;
  aggregates.rows.assign(plan.slot_count, 0);
  for (const MeasurePlan& measure : plan.measures) {
    MeasureSlots& slots = aggregates.measures.emplace_back();
    if (measure.column->HasNulls())
      slots.valued.assign(plan.slot_count, 0);
    switch (measure.aggregator) {
      case Aggregator::Count:
        break;
      case Aggregator::DistinctCount:
        slots.bits.assign(plan.slot_count * measure.code_words, 0);
        break;
      case Aggregator::Sum:
      case Aggregator::Avg:
      case Aggregator::Min:
      case Aggregator::Max: {
        const bool min = measure.aggregator == Aggregator::Min;
        const bool max = measure.aggregator == Aggregator::Max;
        measure.column->Visit([&](auto values) {
          using Acc = Accumulator<typename decltype(values)::value_type>;
          const Acc start = min   ? std::numeric_limits<Acc>::max()
                            : max ? std::numeric_limits<Acc>::lowest()
                                  : Acc{0};
          if constexpr (std::is_same_v<Acc, int64_t>)
            slots.whole.assign(plan.slot_count, start);
          else
            slots.real.assign(plan.slot_count, start);
        });
        break;
      }
    }
  }
  return aggregates;
}

// The selected rows of a chunk: offsets from its first row and their slots.
struct Selection {
  const uint16_t* offsets;
  const uint32_t* slots;
  size_t count;
};

// Folds each selected row's value into its slot with op; rows without a value are skipped
// and, when the column has nulls, the rows with one are counted.
template <class Acc, class T, class Op>
void Fold(const NumberColumn& column, std::span<const T> values, size_t begin,
          const Selection& rows, Acc* acc, uint64_t* valued, Op op) {
  const T* at = values.data() + begin;
  if (!column.HasNulls()) {
    for (size_t j = 0; j < rows.count; ++j) {
      Acc& slot = acc[rows.slots[j]];
      slot = op(slot, static_cast<Acc>(at[rows.offsets[j]]));
    }
    return;
  }
  for (size_t j = 0; j < rows.count; ++j) {
    if (column.IsNull(begin + rows.offsets[j]))
      continue;
    ++valued[rows.slots[j]];
    Acc& slot = acc[rows.slots[j]];
    slot = op(slot, static_cast<Acc>(at[rows.offsets[j]]));
  }
}

void AddRows(const ScanPlan& plan, size_t begin, const Selection& rows, SlotAggregates& out) {
  for (size_t j = 0; j < rows.count; ++j)
    ++out.rows[rows.slots[j]];
  for (size_t m = 0; m < plan.measures.size(); ++m) {
    const MeasurePlan& measure = plan.measures[m];
    const NumberColumn& column = *measure.column;
    MeasureSlots& slots = out.measures[m];
    if (measure.aggregator == Aggregator::Count) {
      if (column.HasNulls())
        for (size_t j = 0; j < rows.count; ++j)
          slots.valued[rows.slots[j]] += column.IsNull(begin + rows.offsets[j]) ? 0 : 1;
      continue;
    }
    column.Visit([&](auto values) {
      using T = typename decltype(values)::value_type;
      if (measure.aggregator == Aggregator::DistinctCount) {
        for (size_t j = 0; j < rows.count; ++j) {
          const size_t row = begin + rows.offsets[j];
          if (column.HasNulls() && column.IsNull(row))
            continue;
          const auto code = static_cast<uint64_t>(values[row]);
          const uint64_t slot = rows.slots[j];
          if (measure.code_words > 0)
            slots.bits[slot * measure.code_words + (code >> 6)] |= uint64_t{1} << (code & 63);
          else
            slots.pairs.insert(slot << 32 | code);
        }
        return;
      }
      using Acc = Accumulator<T>;
      Acc* acc;
      if constexpr (std::is_same_v<Acc, int64_t>)
        acc = slots.whole.data();
      else
        acc = slots.real.data();
      uint64_t* valued = slots.valued.data();
      if (measure.aggregator == Aggregator::Min)
        Fold(column, values, begin, rows, acc, valued, [](Acc a, Acc v) { return std::min(a, v); });
      else if (measure.aggregator == Aggregator::Max)
        Fold(column, values, begin, rows, acc, valued, [](Acc a, Acc v) { return std::max(a, v); });
      else
        Fold(column, values, begin, rows, acc, valued, [](Acc a, Acc v) { return a + v; });
    });
  }
}

void Merge(const ScanPlan& plan, SlotAggregates& into, const SlotAggregates& from) {
  for (size_t s = 0; s < into.rows.size(); ++s)
    into.rows[s] += from.rows[s];
  for (size_t m = 0; m < plan.measures.size(); ++m) {
    MeasureSlots& a = into.measures[m];
    const MeasureSlots& b = from.measures[m];
    for (size_t s = 0; s < a.valued.size(); ++s)
      a.valued[s] += b.valued[s];
    for (size_t i = 0; i < a.bits.size(); ++i)
      a.bits[i] |= b.bits[i];
    a.pairs.insert(b.pairs.begin(), b.pairs.end());
    const Aggregator aggregator = plan.measures[m].aggregator;
    auto fold = [aggregator](auto& x, const auto& y) {
      for (size_t s = 0; s < x.size(); ++s)
        x[s] = aggregator == Aggregator::Min   ? std::min(x[s], y[s])
               : aggregator == Aggregator::Max ? std::max(x[s], y[s])
                                               : x[s] + y[s];
    };
    fold(a.whole, b.whole);
    fold(a.real, b.real);
  }
}

// The slots of a chunk's rows in a dense scan: the sum of what each key adds, the failed
// slot for a row that fails a filter.
void DenseSlots(const CubeData& cube, const ScanPlan& plan, size_t begin, size_t n,
                uint32_t* slots) {
  if (plan.tables.empty()) {
    std::fill(slots, slots + n, 0);
    return;
  }
  bool first = true;
  for (const KeyTable& table : plan.tables) {
    const uint32_t* add = table.dense.data();
    const bool filters = !table.fails.empty();
    const uint32_t failed = plan.failed_slot;
    cube.KeysOf(table.dimension).Visit([&](auto keys) {
      const auto* key = keys.data() + begin;
      if (first) {
        for (size_t i = 0; i < n; ++i)
          slots[i] = add[key[i]];
      } else if (filters) {
        // Filtering tables come last; clamping keeps a failed row's slot where it belongs.
        for (size_t i = 0; i < n; ++i)
          slots[i] = std::min(slots[i] + add[key[i]], failed);
      } else {
        for (size_t i = 0; i < n; ++i)
          slots[i] += add[key[i]];
      }
    });
    first = false;
  }
}

// The group numbers of all rows of a sparse scan, made slots in the order the groups
// appear; slot 0 holds the rows that fail a filter.
std::vector<uint32_t> SparseSlots(const CubeData& cube, const ScanPlan& plan,
                                  std::vector<uint64_t>& group_of_slot) {
  const size_t rows = cube.FactCount();
  std::vector<uint32_t> slot_of_row(rows);
  std::unordered_map<uint64_t, uint32_t> slot_of_group;
  group_of_slot.assign(1, 0);
  std::vector<uint64_t> number(kChunk);
  std::vector<uint8_t> fails(kChunk);
  for (size_t begin = 0; begin < rows; begin += kChunk) {
    const size_t n = std::min(kChunk, rows - begin);
    std::fill_n(number.begin(), n, 0);
    std::fill_n(fails.begin(), n, 0);
    for (const KeyTable& table : plan.tables)
      cube.KeysOf(table.dimension).Visit([&](auto keys) {
        const auto* key = keys.data() + begin;
        for (size_t i = 0; i < n; ++i)
          number[i] += table.add[key[i]];
        if (!table.fails.empty())
          for (size_t i = 0; i < n; ++i)
            fails[i] |= table.fails[key[i]];
      });
    for (size_t i = 0; i < n; ++i) {
      if (fails[i]) {
        slot_of_row[begin + i] = 0;
        continue;
      }
      const auto [found, added] =
          slot_of_group.emplace(number[i], static_cast<uint32_t>(group_of_slot.size()));
      if (added)
        group_of_slot.push_back(number[i]);
      slot_of_row[begin + i] = found->second;
    }
  }
  return slot_of_row;
}

// Aggregates morsels of rows into a worker's slots, taking the next one not yet taken until
// none is left, so that a worker on a busy core simply takes fewer.
SlotAggregates AddMorsels(const CubeData& cube, const ScanPlan& plan,
                          const std::vector<uint32_t>& slot_of_row, std::atomic<size_t>& next) {
  SlotAggregates out = EmptyAggregates(plan);
  std::vector<uint32_t> slots(kChunk);
  std::vector<uint16_t> offsets(kChunk);
  std::vector<uint32_t> kept(kChunk);
  std::vector<uint16_t> all(kChunk);
  std::iota(all.begin(), all.end(), uint16_t{0});
  const size_t rows = cube.FactCount();
  for (size_t first = next.fetch_add(kMorsel); first < rows; first = next.fetch_add(kMorsel)) {
    const size_t last = std::min(rows, first + kMorsel);
    for (size_t begin = first; begin < last; begin += kChunk) {
      const size_t n = std::min(kChunk, last - begin);
      if (plan.dense)
        DenseSlots(cube, plan, begin, n, slots.data());
      else
        std::copy_n(slot_of_row.begin() + static_cast<long>(begin), n, slots.begin());
      if (!plan.filtered) {
        AddRows(plan, begin, Selection{all.data(), slots.data(), n}, out);
        continue;
      }
      // Only the rows that pass every filter reach the measure columns.
      size_t count = 0;
      for (size_t i = 0; i < n; ++i) {
        offsets[count] = static_cast<uint16_t>(i);
        kept[count] = slots[i];
        count += slots[i] != plan.failed_slot ? 1 : 0;
      }
      AddRows(plan, begin, Selection{offsets.data(), kept.data(), count}, out);
    }
  }
  return out;
}

// Aggregates every fact row, on several of the machine's cores when that pays. Sums of
// floating-point columns may differ in their last bits from one run to the next, as the
// morsels meet in another order; every other aggregate is exact.
SlotAggregates AddAllRows(const CubeData& cube, const ScanPlan& plan,
                          const std::vector<uint32_t>& slot_of_row) {
  const size_t rows = cube.FactCount();
  size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, kMaxThreads);
  workers = std::min(workers, std::max<size_t>(1, rows / kRowsPerThread));
  // Distinct codes kept as pairs are not split; those kept as bits, only while all workers'
  // bits stay within the bound of one.
  uint64_t bits = 0;
  bool pairs = false;
  for (const MeasurePlan& measure : plan.measures)
    if (measure.aggregator == Aggregator::DistinctCount) {
      pairs = pairs || measure.code_words == 0;
      bits += plan.slot_count * measure.code_words * 64;
    }
  if (bits > 0)
    workers = std::min<size_t>(workers, std::max<uint64_t>(1, kDistinctBitLimit / bits));
  if (pairs || plan.slot_count > kMaxSlotsPerThread)
    workers = 1;
  std::atomic<size_t> next{0};
  std::vector<SlotAggregates> partial(workers);
  std::vector<std::exception_ptr> failures(workers);
  {
    std::vector<std::jthread> threads;
    for (size_t w = 1; w < workers; ++w)
      threads.emplace_back([&, w] {
        try {
          partial[w] = AddMorsels(cube, plan, slot_of_row, next);
        } catch (...) {
          failures[w] = std::current_exception();
          next = rows;  // the others stop too
        }
      });
    partial[0] = AddMorsels(cube, plan, slot_of_row, next);
  }
  for (const auto& failure : failures)
    if (failure)
      std::rethrow_exception(failure);
  for (size_t w = 1; w < workers; ++w)
    Merge(plan, partial[0], partial[w]);
  return std::move(partial[0]);
}

void CheckFilters(const CubeData& cube, const std::vector<const KeyBitmap*>& filters) {
  if (filters.size() > cube.Dimensions().size())
    throw std::invalid_argument("A scan has more filters than the cube has dimensions.");
  for (size_t d = 0; d < filters.size(); ++d)
    if (filters[d] && filters[d]->Size() != cube.Dimension(static_cast<int>(d)).KeyCount())
      throw std::invalid_argument("A scan filter does not match its dimension's keys.");
}

ScanPlan PlanScan(const CubeData& cube, const ScanRequest& request) {
  CheckFilters(cube, request.filters);
  ScanPlan plan;
  for (int m : request.measures) {
    if (m < 0 || m >= static_cast<int>(cube.Measures().size()) ||
        cube.Measures()[static_cast<size_t>(m)].calculated)
      throw std::invalid_argument("A scan asks for a measure that is not stored.");
    const MeasureInfo& info = cube.Measures()[static_cast<size_t>(m)];
    plan.measures.push_back(
        MeasurePlan{info.aggregator, &cube.Facts().numbers[static_cast<size_t>(info.column)], 0});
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
    for (size_t key = 0; key < member_of_key.size(); ++key)
      table.add[key] += static_cast<uint64_t>(hierarchy.IndexInLevel(member_of_key[key])) * stride;
  }
  for (size_t d = 0; d < request.filters.size(); ++d) {
    const KeyBitmap* filter = request.filters[d];
    if (!filter)
      continue;
    KeyTable& table = table_of(static_cast<int>(d));
    table.fails.resize(table.add.size());
    for (uint32_t key = 0; key < table.add.size(); ++key)
      table.fails[key] = filter->Test(key) ? 0 : 1;
    plan.filtered = true;
  }
  std::stable_partition(plan.tables.begin(), plan.tables.end(),
                        [](const KeyTable& table) { return table.fails.empty(); });

  plan.dense = plan.group_space <= kDenseGroupLimit;
  if (plan.dense) {
    plan.failed_slot = static_cast<uint32_t>(plan.group_space);
    plan.slot_count = plan.group_space + 1;
    for (KeyTable& table : plan.tables) {
      table.dense.resize(table.add.size());
      for (size_t key = 0; key < table.add.size(); ++key)
        table.dense[key] = !table.fails.empty() && table.fails[key]
                               ? plan.failed_slot
                               : static_cast<uint32_t>(table.add[key]);
    }
  }
  return plan;
}

// Sizes the distinct-count bits once the number of slots is known.
void PlanDistinctCounts(const CubeData& cube, const ScanRequest& request, ScanPlan& plan) {
  for (size_t m = 0; m < plan.measures.size(); ++m) {
    MeasurePlan& measure = plan.measures[m];
    if (measure.aggregator != Aggregator::DistinctCount)
      continue;
    const uint64_t codes = cube.Measures()[static_cast<size_t>(request.measures[m])].code_space;
    const uint64_t words = std::max<uint64_t>(1, (codes + 63) / 64);
    if (plan.slot_count <= kDistinctBitLimit / (words * 64))
      measure.code_words = words;
  }
}

std::optional<double> GroupValue(const ScanPlan& plan, const SlotAggregates& aggregates,
                                 const std::vector<uint64_t>& pair_counts, size_t m,
                                 uint32_t slot) {
  const MeasurePlan& measure = plan.measures[m];
  const MeasureSlots& slots = aggregates.measures[m];
  const uint64_t rows = slots.valued.empty() ? aggregates.rows[slot] : slots.valued[slot];
  switch (measure.aggregator) {
    case Aggregator::Count:
      return static_cast<double>(rows);
    case Aggregator::DistinctCount: {
      if (measure.code_words == 0)
        return static_cast<double>(pair_counts[slot]);
      uint64_t count = 0;
      for (uint64_t w = 0; w < measure.code_words; ++w)
        count += static_cast<uint64_t>(std::popcount(slots.bits[slot * measure.code_words + w]));
      return static_cast<double>(count);
    }
    case Aggregator::Sum:
    case Aggregator::Min:
    case Aggregator::Max:
    case Aggregator::Avg:
      break;
  }
  if (rows == 0)
    return std::nullopt;
  const double total =
      slots.whole.empty() ? slots.real[slot] : static_cast<double>(slots.whole[slot]);
  const double value = total / measure.column->Divisor();
  return measure.aggregator == Aggregator::Avg ? value / static_cast<double>(rows) : value;
}

// Marks the rows of a chunk that pass every filter.
void FilterChunk(const CubeData& cube, const std::vector<const KeyBitmap*>& filters, size_t begin,
                 size_t n, std::vector<uint8_t>& pass) {
  std::fill(pass.begin(), pass.begin() + static_cast<long>(n), uint8_t{1});
  for (size_t d = 0; d < filters.size(); ++d) {
    if (!filters[d])
      continue;
    cube.KeysOf(static_cast<int>(d)).Visit([&](auto keys) {
      for (size_t i = 0; i < n; ++i)
        pass[i] &= filters[d]->Test(keys[begin + i]) ? 1 : 0;
    });
  }
}

}  // namespace

std::vector<ScanGroup> ScanFacts(const CubeData& cube, const ScanRequest& request) {
  ScanPlan plan = PlanScan(cube, request);
  std::vector<uint64_t> group_of_slot;
  std::vector<uint32_t> slot_of_row;
  if (!plan.dense) {
    slot_of_row = SparseSlots(cube, plan, group_of_slot);
    plan.slot_count = group_of_slot.size();
    plan.failed_slot = 0;
  }
  PlanDistinctCounts(cube, request, plan);
  const SlotAggregates aggregates = AddAllRows(cube, plan, slot_of_row);
  slot_of_row = {};

  std::vector<std::vector<uint64_t>> pair_counts(plan.measures.size());
  for (size_t m = 0; m < plan.measures.size(); ++m) {
    if (plan.measures[m].aggregator != Aggregator::DistinctCount || plan.measures[m].code_words > 0)
      continue;
    pair_counts[m].assign(plan.slot_count, 0);
    for (uint64_t pair : aggregates.measures[m].pairs)
      ++pair_counts[m][pair >> 32];
  }

  auto group = [&](uint64_t number, uint32_t slot) {
    ScanGroup out;
    out.row_count = aggregates.rows[slot];
    out.members.resize(plan.radix.size());
    for (size_t g = plan.radix.size(); g-- > 0;) {
      const LevelRef& level = request.group_by[g];
      const auto position = static_cast<size_t>(number % plan.radix[g]);
      number /= plan.radix[g];
      out.members[g] =
          cube.Hierarchy({level.dimension, level.hierarchy}).LevelMembers(level.depth)[position];
    }
    for (size_t m = 0; m < plan.measures.size(); ++m)
      out.values.push_back(GroupValue(plan, aggregates, pair_counts[m], m, slot));
    return out;
  };

  std::vector<ScanGroup> result;
  if (plan.dense) {
    for (uint64_t number = 0; number < plan.group_space; ++number)
      if (aggregates.rows[number] > 0)
        result.push_back(group(number, static_cast<uint32_t>(number)));
  } else {
    std::vector<std::pair<uint64_t, uint32_t>> ordered;
    for (uint32_t slot = 1; slot < group_of_slot.size(); ++slot)
      ordered.emplace_back(group_of_slot[slot], slot);
    std::sort(ordered.begin(), ordered.end());
    for (const auto& [number, slot] : ordered)
      result.push_back(group(number, slot));
  }
  return result;
}

std::vector<uint64_t> MatchingRows(const CubeData& cube,
                                   const std::vector<const KeyBitmap*>& filters, uint64_t skip,
                                   uint64_t max_rows) {
  CheckFilters(cube, filters);
  std::vector<uint64_t> found;
  std::vector<uint8_t> pass(kChunk);
  const size_t rows = cube.FactCount();
  for (size_t begin = 0; begin < rows && found.size() < max_rows; begin += kChunk) {
    const size_t n = std::min(kChunk, rows - begin);
    FilterChunk(cube, filters, begin, n, pass);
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
