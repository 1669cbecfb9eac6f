#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/model/fact_columns.h"

// How a scan folds the rows of a chunk that reach the aggregates into their slots' lanes.
namespace engine::scan {

// Rows are taken a chunk at a time, so that a chunk's slots and selection stay in the
// first-level cache between the loops over its columns.
constexpr size_t kChunk = 2048;

// The rows of a chunk that reach the aggregates.
struct Selection {
  size_t begin = 0;                   // the chunk's first row
  const uint16_t* offsets = nullptr;  // from begin; nullptr: the chunk's rows in order
  // Per selected row its slot's lane (see ScanPlan::lane_shift); nullptr: all in slot 0.
  const uint32_t* lanes = nullptr;
  size_t count = 0;
  size_t Row(size_t j) const { return begin + (offsets ? offsets[j] : j); }
};

// Folds the values of the selected rows, none of them null, into their lanes with op, and
// counts the rows into counts when Counted. Without grouping the value is held in a register.
template <bool Counted, class Acc, class T, class Op>
void Fold(const T* at, const Selection& rows, Acc* acc, uint64_t* counts, Op op) {
  const uint16_t* offsets = rows.offsets;
  const uint32_t* lanes = rows.lanes;
  const size_t count = rows.count;
  if (!lanes) {
    Acc a = acc[0];
    if (offsets)
      for (size_t j = 0; j < count; ++j)
        a = op(a, static_cast<Acc>(at[offsets[j]]));
    else
      for (size_t i = 0; i < count; ++i)
        a = op(a, static_cast<Acc>(at[i]));
    acc[0] = a;
    if constexpr (Counted)
      counts[0] += count;
    return;
  }
  if (offsets) {
    for (size_t j = 0; j < count; ++j) {
      acc[lanes[j]] = op(acc[lanes[j]], static_cast<Acc>(at[offsets[j]]));
      if constexpr (Counted)
        ++counts[lanes[j]];
    }
    return;
  }
  for (size_t i = 0; i < count; ++i) {
    acc[lanes[i]] = op(acc[lanes[i]], static_cast<Acc>(at[i]));
    if constexpr (Counted)
      ++counts[lanes[i]];
  }
}

// Calls f(offset from the chunk's first row, lane) for each selected row, with the choices
// of the selection made once rather than per row.
template <class F>
void ForEachRow(const Selection& rows, F f) {
  // Held apart from `rows`, which a store through f could otherwise alias.
  const uint16_t* offsets = rows.offsets;
  const uint32_t* lanes = rows.lanes;
  const size_t count = rows.count;
  if (offsets && lanes)
    for (size_t j = 0; j < count; ++j)
      f(offsets[j], lanes[j]);
  else if (offsets)
    for (size_t j = 0; j < count; ++j)
      f(offsets[j], uint32_t{0});
  else if (lanes)
    for (size_t j = 0; j < count; ++j)
      f(j, lanes[j]);
  else
    for (size_t j = 0; j < count; ++j)
      f(j, uint32_t{0});
}

// The same for a column with nulls: rows without a value are skipped, those with one
// counted into valued, which has one entry per slot rather than per lane.
template <class Acc, class T, class Op>
void FoldValued(const NumberColumn& column, const T* values, const Selection& rows,
                uint32_t lane_shift, Acc* acc, uint64_t* valued, Op op) {
  ForEachRow(rows, [&](size_t offset, uint32_t lane) {
    const size_t row = rows.begin + offset;
    if (column.IsNull(row))
      return;
    ++valued[lane >> lane_shift];
    acc[lane] = op(acc[lane], static_cast<Acc>(values[row]));
  });
}

inline void CountRows(const Selection& rows, const uint64_t* fact_rows, uint64_t* counts) {
  if (fact_rows) {
    const uint64_t* chunk_rows = fact_rows + rows.begin;
    ForEachRow(rows, [&](size_t offset, uint32_t lane) { counts[lane] += chunk_rows[offset]; });
    return;
  }
  if (!rows.lanes) {
    counts[0] += rows.count;
    return;
  }
  const uint32_t* lanes = rows.lanes;
  const size_t count = rows.count;
  for (size_t j = 0; j < count; ++j)
    ++counts[lanes[j]];
}

// Adds a rollup's counts of rows with a value into their slots.
inline void AddValuedCounts(const Selection& rows, const uint64_t* valued_counts,
                            uint32_t lane_shift, uint64_t* valued) {
  ForEachRow(rows, [&](size_t offset, uint32_t lane) {
    valued[lane >> lane_shift] += valued_counts[rows.begin + offset];
  });
}

}  // namespace engine::scan
