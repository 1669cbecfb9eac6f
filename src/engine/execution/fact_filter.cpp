/*
 * Keeps, per dimension of a cube, an optional bitmap of the keys that fact rows may have. Restrict
 * intersects each new bitmap into its dimension's slot, while KeysOf and Bitmaps hand out pointers
 * where null means the dimension is unrestricted. The free functions build the bitmap of one
 * member's keys and the union of such bitmaps over members of one dimension.
 */
#include "engine/execution/fact_filter.h"

#include <stdexcept>

namespace engine {

void FactFilter::Restrict(int dimension, const KeyBitmap& keys) {
  // at() throws std::out_of_range for a dimension beyond the cube's count.
  auto& slot = keys_.at(static_cast<size_t>(dimension));
  if (keys.Size() != cube_->Dimension(dimension).KeyCount())
    throw std::invalid_argument("A filter does not match its dimension's keys.");
  // The first restriction copies the bitmap and later ones AND into it, so repeated calls only
  // narrow a dimension.
  if (slot)
    *slot &= keys;
  else
    slot = keys;
}

const KeyBitmap* FactFilter::KeysOf(int dimension) const {
  const auto& slot = keys_.at(static_cast<size_t>(dimension));
  return slot ? &*slot : nullptr;
}

std::vector<const KeyBitmap*> FactFilter::Bitmaps() const {
  std::vector<const KeyBitmap*> bitmaps;
  bitmaps.reserve(keys_.size());
  for (const auto& slot : keys_)
    bitmaps.push_back(slot ? &*slot : nullptr);
  return bitmaps;
}

KeyBitmap KeysOf(const HierarchyData& hierarchy, MemberId member) {
  // member_of_key gives, for each dimension key, its member at the member's level. For example,
  // {5, 7, 5} with member 5 sets keys 0 and 2.
  const auto member_of_key = hierarchy.Level(hierarchy.Depth(member)).MemberOfKey();
  KeyBitmap keys(static_cast<uint32_t>(member_of_key.size()));
  for (uint32_t key = 0; key < member_of_key.size(); ++key)
    if (member_of_key[key] == member)
      keys.Set(key);
  return keys;
}

KeyBitmap KeysOfAny(const CubeData& cube, const std::vector<MemberRef>& members) {
  if (members.empty())
    throw std::invalid_argument("KeysOfAny needs at least one member.");
  // Sized by the first member's dimension; each member's keys are ORed in, so duplicates change
  // nothing.
  KeyBitmap keys(cube.Dimension(members.front().dimension).KeyCount());
  for (const MemberRef& member : members) {
    if (member.dimension != members.front().dimension)
      throw std::invalid_argument("KeysOfAny takes members of one dimension.");
    keys |= KeysOf(cube.Hierarchy({member.dimension, member.hierarchy}), member.member);
  }
  return keys;
}

}  // namespace engine
