#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/model/fact_columns.h"

namespace engine {

class CubeData;

// Fact rows added up ahead of time at a coarser grain: per dimension one level of its default
// hierarchy, or the whole dimension folded into its all member. A scan whose groups and
// filters fall on whole members of that grain reads a few thousand rollup rows instead of
// every fact row, and gets the same aggregates. Each rollup row stands for its members by a
// representative key (the first key of each member), so a scan reads it as it reads facts.
struct FactRollup {
  struct Measure {
    // False for measures a rollup cannot add up ahead (distinct counts, calculated ones).
    bool held = false;
    // Per row: the sum (sums and averages), minimum or maximum of the fact values, at the
    // fact column's scale; nothing for counts.
    NumberColumn values;
    // Per row, the fact rows with a value; empty when the fact column has no nulls.
    std::vector<uint64_t> valued;
  };

  // Per dimension, each key's representative; nullptr for a folded dimension, whose keys all
  // have key 0. Rollups that keep a dimension at the same level share its table.
  std::vector<std::shared_ptr<const std::vector<uint32_t>>> representative;
  size_t row_count = 0;
  // Per dimension, the representative key of each row.
  std::vector<KeyColumn> keys;
  // Per row, the fact rows it adds up.
  std::vector<uint64_t> fact_rows;
  // Per measure of the cube, in measure order.
  std::vector<Measure> measures;

  size_t ByteSize() const;
};

// The rollups worth keeping for a cube's facts, fewest rows first; none for small cubes,
// whose scans cost less than the rollups would.
std::vector<FactRollup> BuildFactRollups(const CubeData& cube);

}  // namespace engine
