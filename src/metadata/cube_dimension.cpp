/*
 * Holds a dimension's member records in insertion order, owned through unique pointers; lookups
 * scan the list linearly, and Assign rebuilds it from deep copies.
 */
#include "metadata/cube_dimension.h"

int TDimension::AddMember(std::unique_ptr<TDimensionMember> member) {
  Members.push_back(std::move(member));
  // Counted after the push, so the first record gets index 0.
  return MemberCount() - 1;
}

TDimensionMember* TDimension::FindMember(const std::string& unique_name) const {
  for (const auto& member : Members)
    if (member->UniqueName == unique_name)
      return member.get();
  return nullptr;
}

std::string TDimension::CaptionOf(const std::string& unique_name) const {
  const TDimensionMember* member = FindMember(unique_name);
  return member ? member->Caption : std::string();
}

void TDimension::Assign(const TDimension& other) {
  // Without this check, clearing Members would empty the very list the loop then copies from.
  // IsMeasures is not copied.
  if (&other == this)
    return;
  Name = other.Name;
  DimensionType = other.DimensionType;
  UniqueName = other.UniqueName;
  Members.clear();
  for (const auto& member : other.Members)
    Members.push_back(member->Copy());
}
