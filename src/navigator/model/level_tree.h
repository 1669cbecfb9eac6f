#pragma once

// What a dimension's tree in the navigator lists: the levels of its main hierarchy and,
// optionally, a "Hierarchies" branch with the others, grouped by display folder. Only levels
// and hierarchies, never members; the counts come from the cube's cardinality properties.

#include <memory>
#include <string>
#include <vector>

#include "adomd/object_model.h"
#include "metadata/dimension_object.h"

enum TLevelTreeImage { ltiFolder = 1, ltiHierarchy = 2, ltiLevel = 3 };

struct TLevelTreeNode {
  std::string Caption;
  // The estimated member count as shown at the end of the caption; empty when not shown.
  std::string CountText;
  int Image = ltiLevel;
  // What adding or dragging the node places; none for folders and "Hierarchies".
  std::unique_ptr<TDimensionObject> Object;
  std::vector<std::unique_ptr<TLevelTreeNode>> Children;
};

using TLevelTree = std::vector<std::unique_ptr<TLevelTreeNode>>;

struct TLevelTreeOptions {
  bool ShowMemberCounts = true;
  bool IgnoreAdditionalHierarchies = false;
};

TLevelTree BuildLevelTree(const std::shared_ptr<adomd::Dimension>& dimension,
                          const TLevelTreeOptions& options);
