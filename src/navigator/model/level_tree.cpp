/*
 * Builds a dimension's navigator tree from its hierarchies and levels. Every level node carries a
 * payload holding the level's unique name and the cardinality read from the cube. BuildLevelTree
 * decides the layout. A dimension with one hierarchy lists that hierarchy's levels flat. Otherwise
 * the default hierarchy's levels come first, indented, then a "Hierarchies" branch of the other
 * hierarchies, each under its display folder.
 */
#include "navigator/model/level_tree.h"

#include "metadata/schema_queries.h"

namespace {

std::unique_ptr<TDimensionObject> LevelObject(const std::shared_ptr<adomd::Dimension>& dimension,
                                              const std::shared_ptr<adomd::Hierarchy>& hierarchy,
                                              const std::shared_ptr<adomd::Level>& level) {
  auto object = std::make_unique<TDimensionObject>();
  object->Dimension = dimension;
  object->Hierarchy = hierarchy;
  object->Kind = okLevel;
  object->UniqueName = level->UniqueName();
  // Position -1 and the estimated count are set the same way for every level payload.
  object->Position = -1;
  object->EstimatedCount = ReadLevelCardinality(level);
  return object;
}

// One node per level of the hierarchy. The (All) level names its owner in parentheses
// (after a blank unless inside the "Hierarchies" branch); deeper levels are indented by one
// blank per level above them when asked.
void AddLevels(std::vector<std::unique_ptr<TLevelTreeNode>>& nodes,
               const std::shared_ptr<adomd::Dimension>& dimension,
               const std::shared_ptr<adomd::Hierarchy>& hierarchy, const std::string& owner,
               const std::string& all_separator, bool indent, const TLevelTreeOptions& options) {
  const auto levels = hierarchy->GetLevels();
  for (int i = 0; i < levels->Count(); ++i) {
    const auto level = levels->Item(i);
    auto node = std::make_unique<TLevelTreeNode>();
    node->Image = ltiLevel;
    node->Object = LevelObject(dimension, hierarchy, level);
    std::string caption;
    if (IsAllLevel(level)) {
      caption = level->Name() + all_separator + "(" + owner + ")";
    } else {
      caption = level->Name();
      if (options.ShowMemberCounts) {
        // CountText is kept apart so the count can be shown without the name; (All) levels never
        // get one.
        node->CountText = "(" + std::to_string(node->Object->EstimatedCount) + ")";
        caption += " " + node->CountText;
      }
    }
    // With indent on, level i gets i leading blanks: the third level (i = 2) starts with two.
    node->Caption = (indent ? std::string(static_cast<size_t>(i), ' ') : "") + caption;
    nodes.push_back(std::move(node));
  }
}

// Folders are found by caption among nodes without a payload, so hierarchies in the same display
// folder share one node, created the first time it is seen.
TLevelTreeNode* FolderNode(TLevelTreeNode& parent, const std::string& folder) {
  for (const auto& child : parent.Children)
    if (!child->Object && child->Caption == folder)
      return child.get();
  auto node = std::make_unique<TLevelTreeNode>();
  node->Caption = folder;
  node->Image = ltiFolder;
  parent.Children.push_back(std::move(node));
  return parent.Children.back().get();
}

void AddHierarchiesBranch(TLevelTree& tree, const std::shared_ptr<adomd::Dimension>& dimension,
                          const std::shared_ptr<adomd::Hierarchy>& left_out,
                          const TLevelTreeOptions& options) {
  auto branch = std::make_unique<TLevelTreeNode>();
  branch->Caption = "Hierarchies";
  branch->Image = ltiFolder;
  const auto hierarchies = dimension->GetHierarchies();
  for (int i = 0; i < hierarchies->Count(); ++i) {
    const auto hierarchy = hierarchies->Item(i);
    // The main hierarchy, listed above, is skipped by unique name. The branch is still added when
    // nothing is left in it.
    if (left_out && hierarchy->UniqueName() == left_out->UniqueName())
      continue;
    const std::string folder = ReadHierarchyDisplayFolder(hierarchy->GetProperties());
    TLevelTreeNode* parent = folder.empty() ? branch.get() : FolderNode(*branch, folder);
    auto node = std::make_unique<TLevelTreeNode>();
    node->Caption = hierarchy->Name();
    node->Image = ltiHierarchy;
    const auto levels = hierarchy->GetLevels();
    // Adding or dragging a hierarchy node places its top level.
    if (levels->Count() > 0)
      node->Object = LevelObject(dimension, hierarchy, levels->Item(0));
    // Inside the branch the (All) caption has no blank before the owner's name, and levels are
    // indented.
    AddLevels(node->Children, dimension, hierarchy, hierarchy->Name(), "", true, options);
    parent->Children.push_back(std::move(node));
  }
  tree.push_back(std::move(branch));
}

}  // namespace

TLevelTree BuildLevelTree(const std::shared_ptr<adomd::Dimension>& dimension,
                          const TLevelTreeOptions& options) {
  TLevelTree tree;
  const auto hierarchies = dimension->GetHierarchies();
  if (hierarchies->Count() == 1) {
    // One hierarchy: its levels are not indented, and the (All) level is captioned with the
    // dimension's name.
    AddLevels(tree, dimension, hierarchies->Item(0), dimension->Name(), " ", false, options);
    return tree;
  }
  const auto main = DefaultHierarchy(dimension);
  // Without a default hierarchy, all hierarchies go under the branch and none is listed at the
  // top.
  if (!main) {
    AddHierarchiesBranch(tree, dimension, nullptr, options);
    return tree;
  }
  AddLevels(tree, dimension, main, main->Name(), " ", true, options);
  if (!options.IgnoreAdditionalHierarchies)
    AddHierarchiesBranch(tree, dimension, main, options);
  return tree;
}
