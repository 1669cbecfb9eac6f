#include "engine/model/hierarchy_data.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "base/unique_name.h"

namespace engine {

namespace {

[[noreturn]] void Fault(const std::string& hierarchy, const std::string& what) {
  throw std::invalid_argument("Hierarchy " + hierarchy + ": " + what);
}

}  // namespace

std::string HierarchyData::ChildKey(MemberId parent, std::string_view name) {
  std::string key(sizeof parent, '\0');
  std::memcpy(key.data(), &parent, sizeof parent);
  key.append(name);
  return key;
}

HierarchyData::HierarchyData(HierarchyContent content, const std::string& dimension_name,
                             bool qualified, uint32_t key_count)
    : content_(std::move(content)) {
  unique_name_ = base::QuoteName(dimension_name);
  if (qualified)
    unique_name_ += "." + base::QuoteName(content_.name);
  const std::string& un = unique_name_;

  const auto level_count = static_cast<int>(content_.levels.size());
  if (level_count == 0)
    Fault(un, "it has no levels.");
  if (content_.has_all != (content_.levels.front().level_type == kLevelAll))
    Fault(un, "its first level must be the all level exactly when it has an all member.");
  levels_.resize(content_.levels.size());
  for (int depth = 0; depth < level_count; ++depth) {
    LevelData& level = levels_[static_cast<size_t>(depth)];
    level.content_ = content_.levels[static_cast<size_t>(depth)];
    level.depth_ = depth;
    level.unique_name_ = un + "." + base::QuoteName(level.content_.name);
    if (depth > 0 && level.content_.level_type == kLevelAll)
      Fault(un, "only its first level may be an all level.");
  }

  const size_t member_count = content_.members.size();
  index_in_level_.resize(member_count);
  first_child_.assign(member_count, 0);
  child_count_.assign(member_count, 0);
  subtree_end_.resize(member_count);
  child_by_name_.reserve(member_count);
  // Hierarchy order: a member's parent is on the path from the top to the member before it.
  // The parent may be more than one level up: a ragged hierarchy skips the levels of hidden
  // members, and a parent-child hierarchy's members sit at the depth of their chain.
  std::vector<MemberId> open;
  for (size_t i = 0; i < member_count; ++i) {
    const auto id = static_cast<MemberId>(i);
    const MemberRow& row = content_.members[i];
    if (row.depth < 0 || row.depth >= level_count)
      Fault(un, "member " + std::to_string(i) + " lies outside the levels.");
    while (!open.empty() && open.back() != row.parent)
      open.pop_back();
    if (row.parent == kNoMember ? row.depth != 0
                                : open.empty() ||
                                      content_.members[static_cast<size_t>(row.parent)].depth >=
                                          row.depth)
      Fault(un, "member " + std::to_string(i) + " is not in hierarchy order.");
    if (content_.has_all && (row.depth == 0) != (i == 0))
      Fault(un, "the all member must be its only member at depth 0.");
    open.push_back(id);

    LevelData& level = levels_[static_cast<size_t>(row.depth)];
    if (!row.properties.empty() && row.properties.size() != level.content_.properties.size())
      Fault(un, "member " + std::to_string(i) + " does not have its level's properties.");
    index_in_level_[i] = static_cast<int32_t>(level.members_.size());
    level.members_.push_back(id);
    if (row.parent != kNoMember)
      ++child_count_[static_cast<size_t>(row.parent)];
    if (!child_by_name_.emplace(ChildKey(row.parent, row.name), id).second)
      Fault(un, "two members under the same parent are named \"" + row.name + "\".");
  }
  // Each member's children in one run of children_, in member order. (They are not one run of
  // the next level's members when the children lie at several depths.)
  int32_t next_child = 0;
  for (size_t m = 0; m < member_count; ++m) {
    first_child_[m] = next_child;
    next_child += child_count_[m];
  }
  children_.resize(static_cast<size_t>(next_child));
  std::vector<int32_t> filled(member_count, 0);
  for (size_t i = 0; i < member_count; ++i)
    if (const MemberId parent = content_.members[i].parent; parent != kNoMember) {
      const auto p = static_cast<size_t>(parent);
      children_[static_cast<size_t>(first_child_[p] + filled[p]++)] = static_cast<MemberId>(i);
    }
  // One past the last descendant: descendants follow their ancestor, so the end of a subtree
  // is the end of its last child's subtree.
  for (size_t i = member_count; i-- > 0;) {
    subtree_end_[i] = std::max(subtree_end_[i], static_cast<MemberId>(i + 1));
    if (const MemberId parent = content_.members[i].parent; parent != kNoMember)
      subtree_end_[static_cast<size_t>(parent)] =
          std::max(subtree_end_[static_cast<size_t>(parent)], subtree_end_[i]);
  }

  if (content_.default_member != kNoMember &&
      (content_.default_member < 0 || static_cast<size_t>(content_.default_member) >= member_count))
    Fault(un, "its default member is not one of its members.");
  if (content_.leaf_of_key.size() != key_count)
    Fault(un, "it maps " + std::to_string(content_.leaf_of_key.size()) +
                  " dimension keys; the dimension has " + std::to_string(key_count) + ".");
  for (auto& level : levels_)
    level.member_of_key_.assign(key_count, kNoMember);
  for (uint32_t key = 0; key < key_count; ++key) {
    // A key may name a member of any level: a parent-child member has facts of its own, a
    // ragged branch ends above the deepest level, and the facts of a virtual cube's part that
    // the dimension does not apply to belong to the all member. Levels the member's chain
    // does not pass through have no member for the key.
    MemberId member = content_.leaf_of_key[key];
    if (member < 0 || static_cast<size_t>(member) >= member_count)
      Fault(un, "dimension key " + std::to_string(key) + " does not name a member.");
    for (; member != kNoMember; member = content_.members[static_cast<size_t>(member)].parent)
      levels_[static_cast<size_t>(Depth(member))].member_of_key_[key] = member;
  }
}

int LevelData::FindProperty(std::string_view name) const {
  for (size_t i = 0; i < content_.properties.size(); ++i)
    if (content_.properties[i].name == name)
      return static_cast<int>(i);
  return -1;
}

MemberId HierarchyData::DefaultMember() const {
  if (content_.default_member != kNoMember)
    return content_.default_member;
  const auto top = TopMembers();
  return top.empty() ? kNoMember : top.front();
}

int HierarchyData::FindLevel(std::string_view name) const {
  for (const auto& level : levels_)
    if (level.Name() == name)
      return level.Depth();
  return -1;
}

std::string HierarchyData::MemberUniqueName(MemberId member) const {
  std::vector<MemberId> path;
  for (MemberId m = member; m != kNoMember; m = Parent(m))
    path.push_back(m);
  std::string name = unique_name_;
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    // The all member stands alone; below it names start at the first real level.
    if (*it == AllMember() && path.size() > 1)
      continue;
    name += "." + base::QuoteName(Member(*it).name);
  }
  return name;
}

std::span<const MemberId> HierarchyData::Children(MemberId member) const {
  const auto index = static_cast<size_t>(member);
  return std::span<const MemberId>(children_).subspan(static_cast<size_t>(first_child_[index]),
                                                      static_cast<size_t>(child_count_[index]));
}

MemberId HierarchyData::Ancestor(MemberId member, int depth) const {
  if (depth < 0 || depth > Depth(member))
    return kNoMember;
  while (Depth(member) > depth)
    member = Parent(member);
  return Depth(member) == depth ? member : kNoMember;
}

MemberId HierarchyData::AncestorAtOrAbove(MemberId member, int depth) const {
  while (member != kNoMember && Depth(member) > depth)
    member = Parent(member);
  return member;
}

std::span<const MemberId> HierarchyData::Descendants(MemberId member, int depth) const {
  if (depth < Depth(member) || depth >= LevelCount())
    return {};
  const auto members = LevelMembers(depth);
  const auto begin = std::lower_bound(members.begin(), members.end(), member);
  const auto end =
      std::lower_bound(begin, members.end(), subtree_end_[static_cast<size_t>(member)]);
  return members.subspan(static_cast<size_t>(begin - members.begin()),
                         static_cast<size_t>(end - begin));
}

MemberId HierarchyData::Lag(MemberId member, int64_t offset) const {
  const auto members = LevelMembers(Depth(member));
  const int64_t index = IndexInLevel(member) - offset;
  if (index < 0 || index >= static_cast<int64_t>(members.size()))
    return kNoMember;
  return members[static_cast<size_t>(index)];
}

MemberId HierarchyData::FindChild(MemberId parent, std::string_view name) const {
  const auto found = child_by_name_.find(ChildKey(parent, name));
  return found == child_by_name_.end() ? kNoMember : found->second;
}

MemberId HierarchyData::FindMember(std::span<const std::string> names) const {
  if (names.empty())
    return kNoMember;
  MemberId member = kNoMember;
  size_t next = 0;
  if (HasAll()) {
    member = AllMember();
    if (names.front() == Member(member).name)
      next = 1;
  }
  for (; next < names.size(); ++next) {
    member = FindChild(member, names[next]);
    if (member == kNoMember)
      return kNoMember;
  }
  return member;
}

}  // namespace engine
