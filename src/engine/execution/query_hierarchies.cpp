/*
 * Numbers every hierarchy of a cube for one query and answers names and levels by that number. The
 * measures take index 0 and get fixed names and a single level here, while every other index goes
 * to the cube's own hierarchy data through Ref and Data.
 */
#include "engine/execution/query_hierarchies.h"

#include "engine/objects/engine_object_ref.h"

namespace engine {

QueryHierarchies::QueryHierarchies(const CubeData& cube) : cube_(cube) {
  // Index 0 is always the measures; then each dimension, in order, gets one index per hierarchy.
  // For example, dimensions with 2 and 1 hierarchies give indexes 1, 2 and 3.
  refs_.push_back(HierarchyRef{kMeasuresDimension, 0});
  for (size_t d = 0; d < cube.Dimensions().size(); ++d)
    for (size_t h = 0; h < cube.Dimensions()[d].Hierarchies().size(); ++h)
      refs_.push_back(HierarchyRef{static_cast<int>(d), static_cast<int>(h)});
}

int QueryHierarchies::IndexOf(HierarchyRef ref) const {
  for (size_t i = 0; i < refs_.size(); ++i)
    if (refs_[i] == ref)
      return static_cast<int>(i);
  return -1;
}

int QueryHierarchies::IndexOfDimension(int dimension) const {
  if (dimension == kMeasuresDimension)
    return kMeasures;
  return IndexOf(HierarchyRef{dimension, cube_.Dimension(dimension).DefaultHierarchy()});
}

std::string QueryHierarchies::UniqueName(int index) const {
  return index == kMeasures ? "[Measures]" : Data(index).UniqueName();
}

std::string QueryHierarchies::Name(int index) const {
  return index == kMeasures ? kMeasuresName : Data(index).Name();
}

int QueryHierarchies::LevelCount(int index) const {
  return index == kMeasures ? 1 : Data(index).LevelCount();
}

std::string QueryHierarchies::LevelUniqueName(int index, int depth) const {
  return index == kMeasures ? kMeasuresLevelUniqueName : Data(index).Level(depth).UniqueName();
}

std::string QueryHierarchies::LevelName(int index, int depth) const {
  return index == kMeasures ? kMeasuresLevelName : Data(index).Level(depth).Name();
}

}  // namespace engine
