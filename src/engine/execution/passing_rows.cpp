// Built with the loop vectoriser on (see the engine's CMakeLists.txt): the tests of keys
// against runs are plain loops that it turns into compares of many keys at a time.
#include "engine/execution/passing_rows.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

namespace engine::scan {

namespace {

// Marks with 1 the rows whose key lies outside every run, keeping the marks already made
// when `merge` is set: one pass over the keys for any number of runs up to Runs.
template <size_t Runs, class K>
void FailOutsideRuns(const K* key, size_t n, const std::vector<KeyRun>& runs, bool merge,
                     uint8_t* fails) {
  // A key lies outside a run when its distance above the run's first key, wrapping below
  // it, exceeds the run's span. Runs beyond the keys of this width are left out, and those
  // missing up to Runs repeat the last one.
  constexpr uint32_t kTop = std::numeric_limits<K>::max();
  std::array<K, Runs> first{};
  std::array<K, Runs> span{};
  size_t used = 0;
  for (const KeyRun& run : runs)
    if (run.first <= kTop) {
      first[used] = static_cast<K>(run.first);
      span[used] = static_cast<K>(std::min(run.span, kTop - run.first));
      ++used;
    }
  if (used == 0) {
    std::memset(fails, 1, n);
    return;
  }
  for (size_t r = used; r < Runs; ++r) {
    first[r] = first[used - 1];
    span[r] = span[used - 1];
  }
  auto outside = [&](K k) {
    uint8_t out = 1;
    for (size_t r = 0; r < Runs; ++r)
      out &= static_cast<K>(k - first[r]) > span[r];
    return out;
  };
  if (merge)
    for (size_t i = 0; i < n; ++i)
      fails[i] |= outside(key[i]);
  else
    for (size_t i = 0; i < n; ++i)
      fails[i] = outside(key[i]);
}

template <class K>
void FailOutsideRuns(const K* key, size_t n, const std::vector<KeyRun>& runs, bool merge,
                     uint8_t* fails) {
  static_assert(kMaxPassingRuns == 4);
  if (runs.size() <= 1)
    FailOutsideRuns<1>(key, n, runs, merge, fails);
  else if (runs.size() == 2)
    FailOutsideRuns<2>(key, n, runs, merge, fails);
  else
    FailOutsideRuns<4>(key, n, runs, merge, fails);
}

// For each set of eight pass bits (bit k for the k-th row), the positions of the rows that
// passed, in order: sixteen bytes, so that eight offsets are written by one store.
using Offsets8 = uint16_t __attribute__((vector_size(16)));
// And how many rows passed.
constexpr std::array<uint8_t, 256> kPassCount = [] {
  std::array<uint8_t, 256> table{};
  for (size_t bits = 0; bits < 256; ++bits)
    table[bits] = static_cast<uint8_t>(std::popcount(bits));
  return table;
}();
constexpr std::array<std::array<uint16_t, 8>, 256> kPassPositions = [] {
  std::array<std::array<uint16_t, 8>, 256> table{};
  for (size_t bits = 0; bits < 256; ++bits) {
    size_t next = 0;
    for (uint16_t k = 0; k < 8; ++k)
      if (bits >> k & 1u)
        table[bits][next++] = k;
  }
  return table;
}();

// The offsets of the rows whose fails byte is 0, gathered eight at a time without a branch:
// the eight rows' pass bits index a table of their positions, all eight are written and the
// count moves on by the rows that passed (a branch per row mispredicts on rows in no order).
size_t GatherPassing(const uint8_t* fails, size_t n, uint16_t* offsets) {
  constexpr uint64_t kLowBits = 0x0101010101010101;
  // Multiplying the eight low bits by this gathers them into the top byte.
  constexpr uint64_t kGatherBits = 0x0102040810204080;
  size_t count = 0;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t eight;
    std::memcpy(&eight, fails + i, sizeof eight);
    const auto passes = static_cast<uint8_t>(((~eight & kLowBits) * kGatherBits) >> 56);
    Offsets8 positions;
    std::memcpy(&positions, kPassPositions[passes].data(), sizeof positions);
    positions += static_cast<uint16_t>(i);
    std::memcpy(offsets + count, &positions, sizeof positions);
    count += kPassCount[passes];
  }
  for (; i < n; ++i) {
    offsets[count] = static_cast<uint16_t>(i);
    count += fails[i] ^ 1u;
  }
  return count;
}

}  // namespace

// On x86-64 a second copy for processors with AVX2, chosen when the program starts, tests
// twice the keys per instruction; everything the function calls is compiled into each copy.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("avx2", "default"), flatten))
#endif
size_t PassingRows(const ScanPlan& plan, size_t begin, size_t n, uint8_t* fails,
                   uint16_t* offsets) {
  // Filters whose passing keys are a few runs are tested on every row, many keys at a time;
  // when there is none, the filter failing the most keys is looked up on every row.
  bool marked = false;
  for (size_t t : plan.filter_order) {
    const KeyTable& table = plan.tables[t];
    if (!table.by_runs)
      continue;
    plan.source.KeysOf(table.dimension).Visit([&](auto keys) {
      FailOutsideRuns(keys.data() + begin, n, table.passing_runs, marked, fails);
    });
    marked = true;
  }
  size_t looked_up = plan.tables.size();  // no table
  if (!marked) {
    looked_up = plan.filter_order.front();
    const KeyTable& first = plan.tables[looked_up];
    plan.source.KeysOf(first.dimension).Visit([&](auto keys) {
      const auto* key = keys.data() + begin;
      const uint8_t* fails_of = first.fails.data();
      for (size_t i = 0; i < n; ++i)
        fails[i] = fails_of[key[i]];
    });
  }
  size_t count = GatherPassing(fails, n, offsets);
  // The other filters are looked up only on the rows that passed.
  for (size_t t : plan.filter_order) {
    const KeyTable& table = plan.tables[t];
    if (count == 0)
      break;
    if (table.by_runs || t == looked_up)
      continue;
    const uint8_t* fails_of = table.fails.data();
    plan.source.KeysOf(table.dimension).Visit([&](auto keys) {
      const auto* key = keys.data() + begin;
      size_t kept = 0;
      for (size_t j = 0; j < count; ++j) {
        offsets[kept] = offsets[j];
        kept += fails_of[key[offsets[j]]] ^ 1u;
      }
      count = kept;
    });
  }
  return count;
}

}  // namespace engine::scan
