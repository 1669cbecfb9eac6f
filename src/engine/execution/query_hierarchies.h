#pragma once

#include <string>
#include <vector>

#include "engine/model/cube_data.h"

namespace engine {

// Every hierarchy of a cube numbered from 0, the measures first: the index a QueryMember
// and a cell coordinate use.
class QueryHierarchies {
 public:
  static constexpr int kMeasures = 0;

  explicit QueryHierarchies(const CubeData& cube);

  int Count() const { return static_cast<int>(refs_.size()); }
  // The cube's hierarchy behind an index (not for the measures).
  HierarchyRef Ref(int index) const { return refs_[static_cast<size_t>(index)]; }
  const HierarchyData& Data(int index) const { return cube_.Hierarchy(Ref(index)); }
  int IndexOf(HierarchyRef ref) const;
  int IndexOfDimension(int dimension) const;  // its default hierarchy
  std::string UniqueName(int index) const;
  std::string Name(int index) const;
  int LevelCount(int index) const;
  std::string LevelUniqueName(int index, int depth) const;
  std::string LevelName(int index, int depth) const;

 private:
  const CubeData& cube_;
  std::vector<HierarchyRef> refs_;
};

}  // namespace engine
