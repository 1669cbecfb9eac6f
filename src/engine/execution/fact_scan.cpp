#include "engine/execution/fact_scan.h"

#include "engine/execution/code_grouped_scan.h"
#include "engine/execution/passing_rows.h"
#include "engine/execution/scan_plan.h"
#include "engine/execution/scan_rows.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <limits>
#include <numeric>
#include <span>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

namespace engine {

namespace {

using scan::AddValuedCounts;
using scan::CheckFilters;
using scan::kChunk;
using scan::kDistinctBitLimit;
using scan::FactSource;
using scan::KeyTable;
using scan::MeasurePlan;
using scan::PassingRows;
using scan::PlanDistinctCounts;
using scan::PlanScan;
using scan::ScanPlan;
using scan::CountRows;
using scan::Fold;
using scan::FoldValued;
using scan::ForEachRow;
using scan::Selection;

// The rows a worker takes at a time.
constexpr size_t kMorsel = 16 * kChunk;
// A scan is shared by as many workers as the machine has cores, each for at least this many
// rows, and by none when each worker's aggregates would be larger than this many slots.
constexpr size_t kRowsPerThread = size_t{1} << 14;
constexpr size_t kMaxSlotsPerThread = size_t{1} << 20;
// Each part holds aggregates of its own; beyond this many cores they cost more than they save.
constexpr size_t kMaxThreads = 16;

// Stored integers are summed exactly: those of up to 32 bits as 64-bit integers, 64-bit ones
// as 128-bit integers, so that no order of the rows (nor split of a scan) changes a sum.
// Floating columns are summed as doubles. Minima and maxima keep the column's own values.
using Wide = __int128;
template <class T>
using SumAccumulator =
    std::conditional_t<std::is_floating_point_v<T>, double,
                       std::conditional_t<(sizeof(T) <= 4), int64_t, Wide>>;
template <class T>
using ExtremeAccumulator = std::conditional_t<std::is_floating_point_v<T>, double, int64_t>;

// One worker's aggregates per slot; the slots of several workers are merged at the end.
struct MeasureSlots {
  std::vector<int64_t> whole;          // sums of narrow integers, minima and maxima of integers
  std::vector<Wide> wide;              // sums of 64-bit integers
  std::vector<double> real;            // sums, minima and maxima of other columns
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
  const size_t lanes = plan.slot_count << plan.lane_shift;
  aggregates.rows.assign(lanes, 0);
  for (const MeasurePlan& measure : plan.measures) {
    MeasureSlots& slots = aggregates.measures.emplace_back();
    if (measure.Valued())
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
          using T = typename decltype(values)::value_type;
          if (min || max) {
            using Acc = ExtremeAccumulator<T>;
            const Acc start =
                min ? std::numeric_limits<Acc>::max() : std::numeric_limits<Acc>::lowest();
            if constexpr (std::is_same_v<Acc, int64_t>)
              slots.whole.assign(lanes, start);
            else
              slots.real.assign(lanes, start);
            return;
          }
          using Acc = SumAccumulator<T>;
          if constexpr (std::is_same_v<Acc, int64_t>)
            slots.whole.assign(lanes, 0);
          else if constexpr (std::is_same_v<Acc, Wide>)
            slots.wide.assign(lanes, 0);
          else
            slots.real.assign(lanes, 0);
        });
        break;
      }
    }
  }
  return aggregates;
}

template <class Acc, class T>
void FoldMeasure(const MeasurePlan& measure, std::span<const T> values, const Selection& rows,
                 uint32_t lane_shift, Acc* acc, uint64_t* valued, uint64_t* counts) {
  const NumberColumn& column = *measure.column;
  const T* at = values.data() + rows.begin;
  auto fold = [&](auto op) {
    if (measure.valued_counts) {
      // A rollup row without values holds a value that changes nothing.
      Fold<false>(at, rows, acc, counts, op);
      AddValuedCounts(rows, measure.valued_counts, lane_shift, valued);
    } else if (column.HasNulls())
      FoldValued(column, values.data(), rows, lane_shift, acc, valued, op);
    else if (counts)
      Fold<true>(at, rows, acc, counts, op);
    else
      Fold<false>(at, rows, acc, counts, op);
  };
  if (measure.aggregator == Aggregator::Min)
    fold([](Acc a, Acc v) { return std::min(a, v); });
  else if (measure.aggregator == Aggregator::Max)
    fold([](Acc a, Acc v) { return std::max(a, v); });
  else
    fold([](Acc a, Acc v) { return a + v; });
}

void AddRows(const ScanPlan& plan, const Selection& rows, SlotAggregates& out) {
  const uint32_t shift = plan.lane_shift;
  if (plan.counting_measure < 0 && plan.count_rows)
    CountRows(rows, plan.source.fact_rows, out.rows.data());
  for (size_t m = 0; m < plan.measures.size(); ++m) {
    const MeasurePlan& measure = plan.measures[m];
    const NumberColumn& column = *measure.column;
    MeasureSlots& slots = out.measures[m];
    if (measure.aggregator == Aggregator::Count) {
      if (measure.valued_counts)
        AddValuedCounts(rows, measure.valued_counts, shift, slots.valued.data());
      else if (column.HasNulls())
        ForEachRow(rows, [&](size_t offset, uint32_t lane) {
          slots.valued[lane >> shift] += column.IsNull(rows.begin + offset) ? 0 : 1;
        });
      continue;
    }
    column.Visit([&](auto values) {
      using T = typename decltype(values)::value_type;
      if (measure.aggregator == Aggregator::DistinctCount) {
        const T* at = values.data() + rows.begin;
        const uint64_t words = measure.code_words;
        uint64_t* bits = slots.bits.data();
        if (words > 0 && !column.HasNulls()) {
          auto set = [&](size_t offset, uint32_t lane) {
            const auto code = static_cast<uint64_t>(at[offset]);
            bits[(lane >> shift) * words + (code >> 6)] |= uint64_t{1} << (code & 63);
          };
          if (static_cast<int>(m) == plan.counting_measure)
            ForEachRow(rows, [&, counts = out.rows.data()](size_t offset, uint32_t lane) {
              set(offset, lane);
              ++counts[lane];
            });
          else
            ForEachRow(rows, set);
          return;
        }
        ForEachRow(rows, [&](size_t offset, uint32_t lane) {
          if (column.IsNull(rows.begin + offset))
            return;
          const auto code = static_cast<uint64_t>(at[offset]);
          const uint64_t slot = lane >> shift;
          if (words > 0)
            bits[slot * words + (code >> 6)] |= uint64_t{1} << (code & 63);
          else
            slots.pairs.insert(slot << 32 | code);
        });
        return;
      }
      uint64_t* counts = static_cast<int>(m) == plan.counting_measure ? out.rows.data() : nullptr;
      uint64_t* valued = slots.valued.data();
      if (measure.aggregator == Aggregator::Min || measure.aggregator == Aggregator::Max) {
        using Acc = ExtremeAccumulator<T>;
        if constexpr (std::is_same_v<Acc, int64_t>)
          FoldMeasure(measure, values, rows, shift, slots.whole.data(), valued, counts);
        else
          FoldMeasure(measure, values, rows, shift, slots.real.data(), valued, counts);
        return;
      }
      using Acc = SumAccumulator<T>;
      if constexpr (std::is_same_v<Acc, int64_t>)
        FoldMeasure(measure, values, rows, shift, slots.whole.data(), valued, counts);
      else if constexpr (std::is_same_v<Acc, Wide>)
        FoldMeasure(measure, values, rows, shift, slots.wide.data(), valued, counts);
      else
        FoldMeasure(measure, values, rows, shift, slots.real.data(), valued, counts);
    });
  }
}

// Sets the code bits of the selected rows of a scan planned with first_word_of_key: the slot,
// the code and the bit of each row in one loop.
void SetCodeBits(const ScanPlan& plan, const Selection& rows, SlotAggregates& out) {
  const uint32_t* first_word = plan.first_word_of_key.data();
  uint64_t* bits = out.measures.front().bits.data();
  plan.source.KeysOf(plan.words_dimension).Visit([&](auto keys) {
    plan.measures.front().column->Visit([&](auto codes) {
      const auto* key = keys.data() + rows.begin;
      const auto* code_of = codes.data() + rows.begin;
      ForEachRow(rows, [&](size_t offset, uint32_t) {
        const auto code = static_cast<uint64_t>(code_of[offset]);
        bits[first_word[key[offset]] + (code >> 6)] |= uint64_t{1} << (code & 63);
      });
    });
  });
}

// Folds the lanes of each slot into one, leaving one entry per slot.
void FoldLanes(const ScanPlan& plan, SlotAggregates& out) {
  const size_t lanes = size_t{1} << plan.lane_shift;
  if (lanes == 1)
    return;
  auto fold = [&](auto& values, auto op) {
    for (size_t s = 0; s < plan.slot_count; ++s) {
      auto folded = values[s * lanes];
      for (size_t l = 1; l < lanes; ++l)
        folded = op(folded, values[s * lanes + l]);
      values[s] = folded;
    }
    values.resize(plan.slot_count);
  };
  auto add = [](auto a, auto b) { return a + b; };
  fold(out.rows, add);
  for (size_t m = 0; m < plan.measures.size(); ++m) {
    MeasureSlots& slots = out.measures[m];
    const Aggregator aggregator = plan.measures[m].aggregator;
    auto op = [aggregator](auto a, auto b) {
      return aggregator == Aggregator::Min   ? std::min(a, b)
             : aggregator == Aggregator::Max ? std::max(a, b)
                                             : a + b;
    };
    if (!slots.whole.empty())
      fold(slots.whole, op);
    if (!slots.wide.empty())
      fold(slots.wide, op);
    if (!slots.real.empty())
      fold(slots.real, op);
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
    fold(a.wide, b.wide);
    fold(a.real, b.real);
  }
}

// The lanes of the selected rows of a chunk in a dense scan: the sum of what each key adds
// (its part of the group number, times the lanes per slot), plus a lane that changes from one
// row to the next.
void DenseLanes(const ScanPlan& plan, const Selection& rows, uint32_t* lanes) {
  const uint32_t mask = (uint32_t{1} << plan.lane_shift) - 1;
  bool first = true;
  for (const KeyTable& table : plan.tables) {
    if (!table.groups)
      continue;
    std::visit(
        [&](const auto& dense) {
          const auto* add = dense.data();
          plan.source.KeysOf(table.dimension).Visit([&](auto keys) {
            const auto* key = keys.data() + rows.begin;
            const uint16_t* offsets = rows.offsets;
            if (offsets && first)
              for (size_t j = 0; j < rows.count; ++j)
                lanes[j] = add[key[offsets[j]]] + (static_cast<uint32_t>(j) & mask);
            else if (offsets)
              for (size_t j = 0; j < rows.count; ++j)
                lanes[j] += add[key[offsets[j]]];
            else if (first)
              for (size_t i = 0; i < rows.count; ++i)
                lanes[i] = add[key[i]] + (static_cast<uint32_t>(i) & mask);
            else
              for (size_t i = 0; i < rows.count; ++i)
                lanes[i] += add[key[i]];
          });
        },
        table.dense);
    first = false;
  }
}

// The group numbers of all rows of a sparse scan, made slots in the order the groups
// appear; slot 0 holds the rows that fail a filter.
std::vector<uint32_t> SparseSlots(const ScanPlan& plan, std::vector<uint64_t>& group_of_slot) {
  const size_t rows = plan.source.rows;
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
      plan.source.KeysOf(table.dimension).Visit([&](auto keys) {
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
SlotAggregates AddMorsels(const ScanPlan& plan, const std::vector<uint32_t>& slot_of_row,
                          std::atomic<size_t>& next) {
  SlotAggregates out = EmptyAggregates(plan);
  std::vector<uint32_t> slots(kChunk);
  std::vector<uint16_t> offsets(kChunk);
  std::vector<uint8_t> fails(kChunk);
  const bool grouped = !plan.dense || plan.group_space > 1;
  const size_t rows = plan.source.rows;
  for (size_t first = next.fetch_add(kMorsel); first < rows; first = next.fetch_add(kMorsel)) {
    const size_t last = std::min(rows, first + kMorsel);
    for (size_t begin = first; begin < last; begin += kChunk) {
      Selection selection;
      selection.begin = begin;
      selection.count = std::min(kChunk, last - begin);
      // The filters first: the rows that fail them are neither slotted nor read further.
      if (plan.filtered) {
        const size_t n = selection.count;
        selection.count = PassingRows(plan, begin, n, fails.data(), offsets.data());
        if (selection.count == 0)
          continue;
        if (selection.count < n)
          selection.offsets = offsets.data();
      }
      if (plan.words_dimension >= 0) {
        SetCodeBits(plan, selection, out);
        continue;
      }
      if (grouped) {
        if (plan.dense)
          DenseLanes(plan, selection, slots.data());
        else
          for (size_t j = 0; j < selection.count; ++j)
            slots[j] = slot_of_row[selection.Row(j)];
        selection.lanes = slots.data();
      }
      AddRows(plan, selection, out);
    }
  }
  FoldLanes(plan, out);
  return out;
}

// Aggregates every fact row, on several of the machine's cores when that pays. Sums of
// floating-point columns may differ in their last bits from one run to the next, as the
// morsels meet in another order; every other aggregate is exact.
SlotAggregates AddAllRows(const ScanPlan& plan, const std::vector<uint32_t>& slot_of_row) {
  const size_t rows = plan.source.rows;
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
          partial[w] = AddMorsels(plan, slot_of_row, next);
        } catch (...) {
          failures[w] = std::current_exception();
          next = rows;  // the others stop too
        }
      });
    partial[0] = AddMorsels(plan, slot_of_row, next);
  }
  for (const auto& failure : failures)
    if (failure)
      std::rethrow_exception(failure);
  for (size_t w = 1; w < workers; ++w)
    Merge(plan, partial[0], partial[w]);
  return std::move(partial[0]);
}

// The code bits of a slot of a distinct count kept as bits.
std::span<const uint64_t> SlotCodes(const ScanPlan& plan, const SlotAggregates& aggregates,
                                    size_t m, size_t slot) {
  const uint64_t words = plan.measures[m].code_words;
  return std::span(aggregates.measures[m].bits).subspan(slot * words, words);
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
      for (uint64_t word : SlotCodes(plan, aggregates, m, slot))
        count += static_cast<uint64_t>(std::popcount(word));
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
  const double total = !slots.whole.empty()  ? static_cast<double>(slots.whole[slot])
                       : !slots.wide.empty() ? static_cast<double>(slots.wide[slot])
                                             : slots.real[slot];
  const double value = total / measure.column->Divisor();
  return measure.aggregator == Aggregator::Avg ? value / static_cast<double>(rows) : value;
}

// Where the rows were not counted, notes a row in each slot that has codes, so that it is
// not taken for empty.
void MarkSlotsWithCodes(const ScanPlan& plan, SlotAggregates& aggregates) {
  for (size_t m = 0; m < plan.measures.size(); ++m)
    for (size_t slot = 0; slot < plan.slot_count; ++slot) {
      const auto codes = SlotCodes(plan, aggregates, m, slot);
      if (std::any_of(codes.begin(), codes.end(), [](uint64_t word) { return word != 0; }))
        aggregates.rows[slot] = 1;
    }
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
  if (auto groups = ScanGroupedByCodes(cube, request))
    return std::move(*groups);
  ScanPlan plan = PlanScan(cube, request);
  std::vector<uint64_t> group_of_slot;
  std::vector<uint32_t> slot_of_row;
  if (!plan.dense) {
    slot_of_row = SparseSlots(plan, group_of_slot);
    plan.slot_count = group_of_slot.size();
  }
  PlanDistinctCounts(cube, request, plan);
  SlotAggregates aggregates = AddAllRows(plan, slot_of_row);
  slot_of_row = {};
  if (!plan.count_rows)
    MarkSlotsWithCodes(plan, aggregates);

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
    if (request.row_counts)
      out.row_count = aggregates.rows[slot];
    if (request.keep_codes && plan.measures.size() == 1 && plan.measures[0].code_words > 0) {
      const auto codes = SlotCodes(plan, aggregates, 0, slot);
      out.codes.assign(codes.begin(), codes.end());
    }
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
