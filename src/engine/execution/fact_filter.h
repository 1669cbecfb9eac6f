#pragma once

#include <optional>
#include <vector>

#include "engine/model/cube_data.h"
#include "engine/execution/key_bitmap.h"

namespace engine {

// The dimension keys fact rows must have, per dimension of a cube; a dimension never
// restricted lets every key pass.
class FactFilter {
 public:
  explicit FactFilter(const CubeData& cube) : cube_(&cube), keys_(cube.Dimensions().size()) {}

  // Keeps only the keys of the dimension that are also in keys.
  void Restrict(int dimension, const KeyBitmap& keys);
  // The keys of the dimension that pass; nullptr when all do.
  const KeyBitmap* KeysOf(int dimension) const;
  // One entry per dimension, as ScanFacts and MatchingRows take them; valid while the filter
  // lives and is not restricted further.
  std::vector<const KeyBitmap*> Bitmaps() const;

 private:
  const CubeData* cube_;
  std::vector<std::optional<KeyBitmap>> keys_;
};

// The dimension keys that belong to the member.
KeyBitmap KeysOf(const HierarchyData& hierarchy, MemberId member);

// The keys of a dimension that belong to any of the members (all of that dimension).
KeyBitmap KeysOfAny(const CubeData& cube, const std::vector<MemberRef>& members);

}  // namespace engine
