/*
 * Builds the code-to-key table in one pass over the fact rows, and stops at the first code found
 * with two keys.
 */
#include "engine/model/code_keys.h"

namespace engine {

std::vector<uint32_t> FindKeysOfCodes(const NumberColumn& codes, uint64_t code_space,
                                      const KeyColumn& keys) {
  // Returns an empty table when a code is null, when there are no values, or when the table would
  // pass kMaxMappedCodes.
  if (codes.HasNulls() || !codes.HasValues() || code_space > kMaxMappedCodes)
    return {};
  std::vector<uint32_t> key_of_code(code_space, kNoKeyOfCode);
  const bool determined = codes.Visit([&](auto code_values) {
    return keys.Visit([&](auto key_values) {
      for (size_t row = 0; row < key_values.size(); ++row) {
        // Each code value must be below code_space, since it indexes the table directly.
        uint32_t& key = key_of_code[static_cast<size_t>(code_values[row])];
        const uint32_t row_key = key_values[row];
        if (key != row_key) {
          if (key != kNoKeyOfCode)
            return false;  // most dimensions fail within the first rows
          key = row_key;
        }
      }
      return true;
    });
  });
  if (!determined)
    return {};
  return key_of_code;
}

}  // namespace engine
