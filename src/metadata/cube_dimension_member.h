#pragma once

#include <memory>
#include <string>

// One line of a dimension model: a member, or the first level of a hierarchy.
struct TDimensionMember {
  // The member's caption, or the level's.
  std::string Caption;
  // The member's LevelDepth, or the level's Depth.
  int LevelDepth = 0;
  // The current query shows the member.
  bool Selected = false;
  // The member's unique name, or the level's.
  std::string UniqueName;

  void Assign(const TDimensionMember& other) { *this = other; }
  std::unique_ptr<TDimensionMember> Copy() const {
    return std::make_unique<TDimensionMember>(*this);
  }
};
