#pragma once

#include <cstdint>
#include <vector>

#include "engine/model/fact_columns.h"

namespace engine {

// Stands for a code no fact row has.
constexpr uint32_t kNoKeyOfCode = UINT32_MAX;
// Codes beyond this many are not mapped to keys: the table would cost more than it saves.
constexpr uint64_t kMaxMappedCodes = uint64_t{1} << 22;

// When every fact row with a code has the same key as the others with that code (the
// customer of a distinct count of customers has one gender), the key of each code, up to
// code_space; kNoKeyOfCode for codes no row has. Empty when some code has two keys, or when the
// codes have nulls or pass kMaxMappedCodes.
std::vector<uint32_t> FindKeysOfCodes(const NumberColumn& codes, uint64_t code_space,
                                      const KeyColumn& keys);

}  // namespace engine
