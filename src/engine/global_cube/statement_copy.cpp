/*
 * Copies a source cube into a CubeContent by sending MDX statements over an adomd connection. Run
 * finds the source cube, plans the measures, and reads the chosen hierarchies' members into
 * CopiedHierarchy records. It then collects facts in one of two ways: drill-through detail rows
 * (ReadRows, which splits a part of the cube that is too big or that fails), or non-empty cells at
 * the copy's grain (ReadCells). Both ways pass source member indices to AddFact, which gives each
 * distinct combination of kept leaves a dense per-dimension key and appends the measure values.
 * Run then moves the gathered hierarchies, keys and values into the result, which
 * CopyCubeThroughStatements writes to the STORAGE file.
 */
#include "engine/global_cube/statement_copy.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "adomd/provider_error.h"
#include "base/text.h"
#include "base/unique_name.h"
#include "engine/global_cube/statement_copy_measures.h"
#include "engine/model/cube_data.h"
#include "engine/storage/cube_file.h"

namespace engine {

namespace {

using adomd::ProviderError;

// Stands for a caption two siblings share.
constexpr int kAmbiguous = -2;
// Rows asked for in one drill-through; a part of the cube with more is split.
constexpr uint64_t kRowsPerStatement = 50'000;

// The source dimension's default hierarchy, or its first when it names none.
std::shared_ptr<adomd::Hierarchy> DefaultHierarchy(const std::shared_ptr<adomd::Dimension>& dimension) {
  const auto hierarchies = dimension->GetHierarchies();
  // The first hierarchy stays chosen when no hierarchy's unique name equals the DEFAULT_HIERARCHY
  // property.
  std::shared_ptr<adomd::Hierarchy> hierarchy = hierarchies->Item(0);
  const std::string default_name = SourceProperty(dimension->GetProperties(), "DEFAULT_HIERARCHY");
  for (int h = 0; h < hierarchies->Count(); ++h)
    if (hierarchies->Item(h)->UniqueName() == default_name)
      hierarchy = hierarchies->Item(h);
  return hierarchy;
}

// The top members of a source dimension without an all member, whose default member would
// hide the rest of its rows; nothing for a dimension with one.
std::optional<std::vector<std::string>> TopMembersWithoutAll(
    const std::shared_ptr<adomd::Dimension>& dimension) {
  // Only the top level of the default hierarchy decides. LEVEL_TYPE is read as text, so the
  // all-level constant is compared in its decimal form.
  const auto top = DefaultHierarchy(dimension)->GetLevels()->Item(0);
  if (SourceProperty(top->GetProperties(), "LEVEL_TYPE") == std::to_string(kLevelAll))
    return std::nullopt;
  std::vector<std::string> tops;
  const auto members = top->GetMembers();
  for (int m = 0; m < members->Count(); ++m)
    tops.push_back(members->Item(m)->UniqueName());
  return tops;
}

// A member of a copied hierarchy as the source lists it, in the source's hierarchy order.
struct SourceMember {
  std::string unique_name;
  std::string name;
  std::string caption;
  std::string key;
  // Index of the source level the member was listed under, not its place in the copy.
  int depth = 0;
  // Index into CopiedHierarchy::members of the parent, set while the hierarchy order is built; -1
  // for a member whose parent is not listed.
  int parent = -1;
  // Indices into the same members vector, in listed order. SplitAndRead walks them, including
  // children on levels the copy drops.
  std::vector<int> children;
};

struct SourceLevel {
  std::string name;
  std::string caption;
  // Used when the source gives no LEVEL_TYPE.
  int level_type = kLevelRegular;
};

// One hierarchy of the copy: what the source has and what the statement keeps of it.
struct CopiedHierarchy {
  std::shared_ptr<adomd::Hierarchy> source;
  std::string name;
  std::string display_folder;
  std::vector<SourceLevel> levels;
  std::vector<SourceMember> members;       // hierarchy order
  // Exact unique name to index in members; used for MEMBER lists and for the members a cellset
  // returns.
  std::map<std::string, int> by_unique_name;
  // (parent, caption) -> member, for the levels detail rows show; the parent is -1 on the
  // first of them. kAmbiguous where two siblings share a caption.
  std::map<std::pair<int, std::string>, int> by_caption;
  // Source level indices. BuildHierarchy sorts and deduplicates them, and fills in every level
  // when the list is empty.
  std::vector<int> depths;                 // the levels kept
  std::vector<int> kept_members;           // the MEMBER list; empty keeps every member
  bool restricted = false;                 // the statement's LEVEL/MEMBER list is for this one
  // The copy's member of each source member; -1 when left out.
  std::vector<int> copy_member;
  HierarchyContent content;

  // Only valid once BuildHierarchy has run, because depths may be empty before then.
  int LeafDepth() const { return depths.back(); }
  // Detail rows have no column for an all level, so their caption paths start one level lower when
  // the top level is an all level.
  int FirstRowDepth() const { return levels.front().level_type == kLevelAll ? 1 : 0; }
  // Walks parent links upward from member, so the cost grows with the member's depth. A member
  // counts as its own ancestor.
  bool IsAncestorOrSelf(int ancestor, int member) const {
    for (int m = member; m >= 0; m = members[static_cast<size_t>(m)].parent)
      if (m == ancestor)
        return true;
    return false;
  }
};

struct CopiedDimension {
  std::shared_ptr<adomd::Dimension> source;
  std::vector<CopiedHierarchy> hierarchies;
  // Index into the reordered hierarchies vector. It stays 0 when the source's default hierarchy is
  // not copied.
  int default_hierarchy = 0;
  // Keys are handed out in the order combinations are first seen, so they run densely from 0 to
  // size minus 1.
  std::map<std::vector<int>, uint32_t> keys;  // the copy's leaf members -> the copy's key
};

struct CopiedMeasure {
  std::string unique_name;
  std::string name;
  std::string caption;
  std::string format_string;
  Aggregator aggregator = Aggregator::Sum;
  // values and nulls are parallel, with one entry per fact in the order AddFact received them. A
  // blank is stored as 0 with a true null flag.
  std::vector<double> values;
  std::vector<bool> nulls;
};

class StatementCopy {
 public:
  // Keeps references to the connection and the statement, so both must outlive the object.
  StatementCopy(adomd::Connection& source, const mdx::CreateGlobalCubeStatement& statement,
                const std::function<std::optional<std::string>()>& cancelled)
      : source_(source), statement_(statement), cancelled_(cancelled) {}

  CubeContent Run();

 private:
  std::shared_ptr<adomd::CubeDef> FindCube() const;
  mdx::Identifier WithoutCube(const mdx::Identifier& name) const;
  void ChooseMeasures();
  void ChooseDimensions();
  CopiedHierarchy& Choose(CopiedDimension& dimension, const std::shared_ptr<adomd::Hierarchy>& h);
  void ReadMembers(CopiedHierarchy& hierarchy) const;
  void KeepLevelsAndMembers(CopiedHierarchy& hierarchy, const mdx::GlobalCubeDimension& written) const;
  void BuildHierarchy(CopiedHierarchy& hierarchy) const;
  std::string ReturnClause() const;
  std::vector<std::vector<std::string>> FirstParts() const;
  void ReadRows(std::vector<std::string> part, int depth_guard);
  bool SplitAndRead(const std::vector<std::string>& part, int depth_guard);
  void AddRow(const std::vector<adomd::Variant>& row);
  // One fact: the source member of each copied hierarchy, in order, then the measures' values.
  void AddFact(const std::vector<int>& source_leaves,
               std::vector<adomd::Variant>::const_iterator values);
  int MemberOfPath(const CopiedHierarchy& hierarchy, const std::vector<adomd::Variant>& row,
                   size_t& column) const;
  void CheckCancelled() const;
  void ReadCells();
  void ReadCellsOf(const std::vector<std::string>& part);

  adomd::Connection& source_;
  const mdx::CreateGlobalCubeStatement& statement_;
  std::function<std::optional<std::string>()> cancelled_;
  std::shared_ptr<adomd::CubeDef> cube_;
  std::vector<CopiedMeasure> measures_;
  std::vector<std::string> left_out_;
  std::vector<CopiedDimension> dimensions_;
  // Indexed like dimensions_, with one key appended per fact. Run sizes it before any fact is
  // read, because AddFact indexes it directly.
  std::vector<std::vector<uint32_t>> fact_keys_;  // per copied dimension
  uint64_t rows_ = 0;
  // Set by ChooseMeasures from the measure plan; it selects ReadCells over drill-through in Run.
  bool from_cells_ = false;
  // The source member of a unique name, for splitting a part of the cube: hierarchy, member.
  std::map<std::string, std::pair<const CopiedHierarchy*, int>> members_by_name_;
};

// An empty callback means the copy cannot be cancelled. A returned reason becomes the
// ProviderError message.
void StatementCopy::CheckCancelled() const {
  if (cancelled_)
    if (const auto reason = cancelled_())
      throw ProviderError(*reason);
}

std::shared_ptr<adomd::CubeDef> StatementCopy::FindCube() const {
  const auto cubes = source_.GetCubeDefs();
  // The first pass wants an exact name and the second ignores case, so an exact match wins. With
  // cubes "Sales" and "SALES", asking for "SALES" returns the second cube even though the first
  // matches without case.
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < cubes->Count(); ++i) {
      const auto cube = cubes->Item(i);
      if (pass == 0 ? cube->Name() == statement_.source_cube
                    : base::SameTextIgnoringCase(cube->Name(), statement_.source_cube))
        return cube;
    }
  throw ProviderError("The cube " + base::QuoteName(statement_.source_cube) + " was not found.");
}

mdx::Identifier StatementCopy::WithoutCube(const mdx::Identifier& name) const {
  mdx::Identifier rest = name;
  // The cube name is dropped only when a part follows it. So [Sales].[Measures].[Amount] becomes
  // [Measures].[Amount], while a lone [Sales] stays as it is.
  if (rest.parts.size() >= 2 &&
      base::SameTextIgnoringCase(rest.parts.front().name, statement_.source_cube))
    rest.parts.erase(rest.parts.begin());
  return rest;
}

void StatementCopy::ChooseMeasures() {
  std::vector<std::string> wanted;
  for (const auto& written : statement_.measures) {
    mdx::Identifier name = WithoutCube(written);
    // A name written without the Measures dimension gets it prepended, so [Amount] is asked for as
    // [Measures].[Amount].
    if (name.parts.empty() || !base::SameTextIgnoringCase(name.parts.front().name, "Measures"))
      name.parts.insert(name.parts.begin(), mdx::NamePart{"Measures"});
    wanted.push_back(name.UniqueName());
  }
  // PlanMeasures decides which measures are copied, which are left out and why, and whether facts
  // must come from cells instead of detail rows.
  const MeasurePlan plan = PlanMeasures(source_, *cube_, wanted);
  from_cells_ = plan.from_cells;
  // Each left-out measure becomes a note that Run appends to the copy's description.
  for (const auto& [unique_name, reason] : plan.left_out)
    left_out_.push_back(unique_name + " (" + reason + ")");
  for (const PlannedMeasure& planned : plan.copied) {
    // Skips a measure already copied, so a measure written twice or under two spellings appears
    // once.
    if (std::any_of(measures_.begin(), measures_.end(),
                    [&](const auto& m) { return m.unique_name == planned.member->UniqueName(); }))
      continue;
    const auto properties = planned.member->GetProperties();
    CopiedMeasure& measure = measures_.emplace_back();
    measure.unique_name = planned.member->UniqueName();
    measure.name = planned.member->Name();
    measure.caption = planned.member->Caption();
    measure.format_string = SourceProperty(properties, "FORMAT_STRING");
    // A count read as cells is a number of rows per cell, which the copy sums.
    measure.aggregator = from_cells_ && planned.aggregator == Aggregator::Count
                             ? Aggregator::Sum
                             : planned.aggregator;
  }
  // Raised after planning, so a statement whose every measure is left out fails here rather than
  // producing an empty copy.
  if (measures_.empty())
    throw ProviderError("CREATE GLOBAL CUBE names no measure that can be copied.");
}

CopiedHierarchy& StatementCopy::Choose(CopiedDimension& dimension,
                                       const std::shared_ptr<adomd::Hierarchy>& h) {
  // The same source hierarchy named twice yields one record. The returned reference stays valid
  // only until another hierarchy is added to this dimension.
  for (auto& chosen : dimension.hierarchies)
    if (chosen.source->UniqueName() == h->UniqueName())
      return chosen;
  CopiedHierarchy& chosen = dimension.hierarchies.emplace_back();
  chosen.source = h;
  chosen.name = h->Name();
  chosen.display_folder = SourceProperty(h->GetProperties(), "HIERARCHY_DISPLAY_FOLDER");
  // The whole hierarchy is read once, when it is first chosen; later LEVEL and MEMBER lists reuse
  // it.
  ReadMembers(chosen);
  return chosen;
}

void StatementCopy::ReadMembers(CopiedHierarchy& hierarchy) const {
  const auto levels = hierarchy.source->GetLevels();
  std::vector<SourceMember> listed;
  std::vector<std::string> parent_names;
  std::map<std::string, size_t> index_of;
  for (int l = 0; l < levels->Count(); ++l) {
    CheckCancelled();
    const auto level = levels->Item(l);
    const std::string type = SourceProperty(level->GetProperties(), "LEVEL_TYPE");
    // std::stoi throws std::invalid_argument on a non-numeric LEVEL_TYPE.
    // CopyCubeThroughStatements turns that into a ProviderError.
    hierarchy.levels.push_back(
        {level->Name(), level->Caption(), type.empty() ? kLevelRegular : std::stoi(type)});
    const auto members = level->GetMembers();
    for (int m = 0; m < members->Count(); ++m) {
      const auto member = members->Item(m);
      const auto properties = member->GetProperties();
      SourceMember row;
      row.unique_name = member->UniqueName();
      row.name = member->Name();
      // An empty caption falls back to the name, because detail rows are matched to members by
      // caption.
      row.caption = member->Caption().empty() ? row.name : member->Caption();
      row.key = SourceProperty(properties, "MEMBER_KEY");
      row.depth = l;
      // Maps a unique name to the member's position in listing order, which is used to resolve the
      // parent names below.
      index_of[row.unique_name] = listed.size();
      listed.push_back(std::move(row));
      parent_names.push_back(SourceProperty(properties, "PARENT_UNIQUE_NAME"));
    }
  }
  // The source's hierarchy order: every member before its descendants, siblings as listed.
  std::vector<std::vector<size_t>> children(listed.size());
  std::vector<size_t> roots;
  for (size_t i = 0; i < listed.size(); ++i) {
    const auto parent = index_of.find(parent_names[i]);
    // A parent name that matches no listed member makes the member a root, and this includes every
    // top-level member.
    if (parent == index_of.end())
      roots.push_back(i);
    else
      children[parent->second].push_back(i);
  }
  std::vector<std::pair<size_t, int>> stack;  // a listed member, its parent's place in order
  // Roots and children are pushed in reverse, so popping yields a pre-order in listed order. For
  // roots A and B, where A has children A1 and A2, the order is A, A1, A2, B. Every parent is
  // therefore placed before its children, which BuildHierarchy relies on.
  for (auto r = roots.rbegin(); r != roots.rend(); ++r)
    stack.emplace_back(*r, -1);
  while (!stack.empty()) {
    const auto [i, parent] = stack.back();
    stack.pop_back();
    const int index = static_cast<int>(hierarchy.members.size());
    hierarchy.members.push_back(listed[i]);
    hierarchy.members.back().parent = parent;
    hierarchy.by_unique_name[listed[i].unique_name] = index;
    if (parent >= 0)
      hierarchy.members[static_cast<size_t>(parent)].children.push_back(index);
    for (auto c = children[i].rbegin(); c != children[i].rend(); ++c)
      stack.emplace_back(*c, index);
  }
  // Detail rows name members by the captions of their path below the all member.
  for (size_t m = 0; m < hierarchy.members.size(); ++m) {
    const SourceMember& member = hierarchy.members[m];
    if (member.depth < hierarchy.FirstRowDepth())
      continue;
    // Members on the first row level are keyed under parent -1, so their captions must be unique
    // across that whole level; deeper members are keyed per parent.
    const int parent = member.depth > hierarchy.FirstRowDepth() ? member.parent : -1;
    auto [place, added] = hierarchy.by_caption.emplace(std::make_pair(parent, member.caption),
                                                       static_cast<int>(m));
    // A repeated (parent, caption) pair turns the entry into kAmbiguous. Any further repeat keeps
    // it that way, and MemberOfPath refuses such rows.
    if (!added)
      place->second = kAmbiguous;
  }
}

void StatementCopy::KeepLevelsAndMembers(CopiedHierarchy& hierarchy,
                                         const mdx::GlobalCubeDimension& written) const {
  hierarchy.restricted = true;
  for (const auto& level : written.levels) {
    // Only the last part of the written level name is compared. [Time].[Calendar].[Month]
    // therefore matches a level named Month.
    const std::string name = level.parts.empty() ? std::string() : level.parts.back().name;
    int depth = -1;
    // An exact name is tried before a case-insensitive one, and the first matching level wins.
    for (int pass = 0; pass < 2 && depth < 0; ++pass)
      for (size_t d = 0; d < hierarchy.levels.size() && depth < 0; ++d)
        if (pass == 0 ? hierarchy.levels[d].name == name
                      : base::SameTextIgnoringCase(hierarchy.levels[d].name, name))
          depth = static_cast<int>(d);
    if (depth < 0)
      throw ProviderError("The level " + level.UniqueName() + " was not found in the hierarchy " +
                          hierarchy.source->UniqueName() + ".");
    hierarchy.depths.push_back(depth);
  }
  for (const auto& member : written.members) {
    // MEMBER entries must match a source unique name exactly, with no case folding.
    const auto found = hierarchy.by_unique_name.find(member.UniqueName());
    if (found == hierarchy.by_unique_name.end())
      throw ProviderError("The member " + member.UniqueName() + " is not of the hierarchy " +
                          hierarchy.source->UniqueName() + ".");
    hierarchy.kept_members.push_back(found->second);
  }
}

void StatementCopy::ChooseDimensions() {
  const auto dimensions = cube_->GetDimensions();
  // Each written name is either a dimension's unique name or one of its hierarchies' unique names.
  // Two names in the same dimension merge into one CopiedDimension.
  for (const auto& written : statement_.dimensions) {
    CheckCancelled();
    const mdx::Identifier name = WithoutCube(written.name);
    const std::string unique_name = name.UniqueName();
    std::shared_ptr<adomd::Dimension> dimension;
    std::shared_ptr<adomd::Hierarchy> hierarchy;
    for (int d = 0; d < dimensions->Count() && !dimension; ++d) {
      const auto candidate = dimensions->Item(d);
      // The Measures dimension is never copied as a dimension.
      if (candidate->UniqueName() == "[Measures]")
        continue;
      const auto hierarchies = candidate->GetHierarchies();
      // A whole-dimension match takes the default hierarchy as the one its LEVEL and MEMBER lists
      // apply to.
      if (candidate->UniqueName() == unique_name) {
        dimension = candidate;
        hierarchy = DefaultHierarchy(candidate);
      }
      for (int h = 0; h < hierarchies->Count() && !dimension; ++h)
        if (hierarchies->Item(h)->UniqueName() == unique_name) {
          dimension = candidate;
          hierarchy = hierarchies->Item(h);
        }
    }
    if (!dimension)
      throw ProviderError("The dimension " + written.name.UniqueName() +
                          " was not found in the cube " + base::QuoteName(cube_->Name()) + ".");
    auto copied = std::find_if(dimensions_.begin(), dimensions_.end(), [&](const auto& c) {
      return c.source->UniqueName() == dimension->UniqueName();
    });
    if (copied == dimensions_.end()) {
      dimensions_.emplace_back().source = dimension;
      copied = dimensions_.end() - 1;
    }
    const auto hierarchies = dimension->GetHierarchies();
    // A whole dimension copies all of its hierarchies, but only the default one gets the LEVEL and
    // MEMBER lists; the others keep every level and member.
    const bool whole = dimension->UniqueName() == unique_name;
    for (int h = 0; h < hierarchies->Count(); ++h)
      if (whole || hierarchies->Item(h)->UniqueName() == unique_name) {
        CopiedHierarchy& chosen = Choose(*copied, hierarchies->Item(h));
        if (hierarchies->Item(h)->UniqueName() == hierarchy->UniqueName())
          KeepLevelsAndMembers(chosen, written);
      }
  }
  for (CopiedDimension& dimension : dimensions_) {
    // The source's order of hierarchies, and its default one.
    const auto hierarchies = dimension.source->GetHierarchies();
    std::vector<CopiedHierarchy> ordered;
    const std::string default_name =
        SourceProperty(dimension.source->GetProperties(), "DEFAULT_HIERARCHY");
    // Puts the chosen hierarchies back in the source's order. A moved-from entry has a null source
    // and is skipped by the check.
    for (int h = 0; h < hierarchies->Count(); ++h)
      for (auto& chosen : dimension.hierarchies)
        if (chosen.source && chosen.source->UniqueName() == hierarchies->Item(h)->UniqueName()) {
          if (chosen.source->UniqueName() == default_name)
            dimension.default_hierarchy = static_cast<int>(ordered.size());
          ordered.push_back(std::move(chosen));
        }
    dimension.hierarchies = std::move(ordered);
    for (CopiedHierarchy& hierarchy : dimension.hierarchies) {
      // Must run after the reordering move, so that the member pointers stored next point at the
      // final vector.
      BuildHierarchy(hierarchy);
      for (size_t m = 0; m < hierarchy.members.size(); ++m)
        members_by_name_[hierarchy.members[m].unique_name] = {&hierarchy, static_cast<int>(m)};
    }
  }
}

void StatementCopy::BuildHierarchy(CopiedHierarchy& hierarchy) const {
  // Writing a level twice or out of order is harmless: the depths become a sorted, duplicate-free
  // list.
  std::sort(hierarchy.depths.begin(), hierarchy.depths.end());
  hierarchy.depths.erase(std::unique(hierarchy.depths.begin(), hierarchy.depths.end()),
                         hierarchy.depths.end());
  if (hierarchy.depths.empty())
    for (size_t d = 0; d < hierarchy.levels.size(); ++d)
      hierarchy.depths.push_back(static_cast<int>(d));
  std::vector<int> new_depth(hierarchy.levels.size(), -1);
  HierarchyContent& to = hierarchy.content;
  to.name = hierarchy.name;
  to.display_folder = hierarchy.display_folder;
  // The copy has an all member only when the source's top level is an all level and that level is
  // kept.
  to.has_all = hierarchy.levels.front().level_type == kLevelAll && hierarchy.depths.front() == 0;
  // new_depth maps source levels to copy levels. For source levels All, Year, Quarter, Month with
  // the LEVEL list Month, Year, depths become {1, 3}, new_depth becomes {-1, 0, -1, 1}, and
  // has_all is false.
  for (size_t i = 0; i < hierarchy.depths.size(); ++i) {
    const SourceLevel& level = hierarchy.levels[static_cast<size_t>(hierarchy.depths[i])];
    LevelContent content;
    content.name = level.name;
    content.level_type = level.level_type;
    // A caption is stored only when it differs from the name.
    if (level.caption != level.name)
      content.caption = level.caption;
    to.levels.push_back(std::move(content));
    new_depth[static_cast<size_t>(hierarchy.depths[i])] = static_cast<int>(i);
  }
  hierarchy.copy_member.assign(hierarchy.members.size(), -1);
  for (size_t m = 0; m < hierarchy.members.size(); ++m) {
    const SourceMember& member = hierarchy.members[m];
    if (new_depth[static_cast<size_t>(member.depth)] < 0)
      continue;
    const int self = static_cast<int>(m);
    // With a MEMBER list, a member survives when it is an ancestor, a descendant or one of the
    // kept members. Keeping [2024].[Q1] keeps 2024, Q1 and Q1's months, and drops Q2 with its
    // months.
    if (!hierarchy.kept_members.empty() &&
        std::none_of(hierarchy.kept_members.begin(), hierarchy.kept_members.end(), [&](int k) {
          return hierarchy.IsAncestorOrSelf(k, self) || hierarchy.IsAncestorOrSelf(self, k);
        }))
      continue;
    MemberRow row;
    row.depth = new_depth[static_cast<size_t>(member.depth)];
    row.name = member.name;
    row.caption = member.caption;
    row.key = member.key;
    // The parent is the nearest ancestor the copy kept, which is found through copy_member. This
    // works because ancestors precede descendants in hierarchy order. If Quarter is dropped, a
    // Month's parent becomes its Year.
    for (int up = member.parent; up >= 0; up = hierarchy.members[static_cast<size_t>(up)].parent)
      if (hierarchy.copy_member[static_cast<size_t>(up)] >= 0) {
        row.parent = hierarchy.copy_member[static_cast<size_t>(up)];
        break;
      }
    // has_all guarantees that copy depth 0 is the source's all level, so this member is the all
    // member.
    if (to.has_all && row.depth == 0)
      to.all_member_name = member.name;
    hierarchy.copy_member[m] = static_cast<int>(to.members.size());
    to.members.push_back(std::move(row));
  }
}

std::string StatementCopy::ReturnClause() const {
  std::string clause;
  for (const CopiedDimension& dimension : dimensions_)
    for (const CopiedHierarchy& hierarchy : dimension.hierarchies) {
      const auto levels = hierarchy.source->GetLevels();
      // Every source level from the first row level down to the deepest kept level is returned,
      // dropped levels included, because MemberOfPath follows the full caption path. The column
      // order here is the order AddRow reads.
      for (int d = hierarchy.FirstRowDepth(); d <= hierarchy.LeafDepth(); ++d)
        clause += (clause.empty() ? "" : ", ") + levels->Item(d)->UniqueName();
    }
  for (const CopiedMeasure& measure : measures_)
    clause += (clause.empty() ? "" : ", ") + measure.unique_name;
  return clause;
}

// The parts of the cube to drill through at first: one per combination of the kept members
// of restricted hierarchies and the top members of each dimension without an all member
// (whose default member would otherwise hide the rest of its rows).
std::vector<std::vector<std::string>> StatementCopy::FirstParts() const {
  std::vector<std::vector<std::string>> choices;
  std::set<std::string> covered;  // dimensions a choice already names
  for (const CopiedDimension& dimension : dimensions_)
    for (const CopiedHierarchy& hierarchy : dimension.hierarchies) {
      // Only hierarchies with a MEMBER list add a choice.
      if (hierarchy.kept_members.empty())
        continue;
      std::vector<std::string> tops;
      // A kept member whose ancestor is also kept is dropped, since the ancestor's part already
      // holds its rows. For kept {2024, 2024.Q1} only 2024 remains.
      for (int k : hierarchy.kept_members)
        if (std::none_of(hierarchy.kept_members.begin(), hierarchy.kept_members.end(),
                         [&](int other) { return other != k && hierarchy.IsAncestorOrSelf(other, k); }))
          tops.push_back(hierarchy.members[static_cast<size_t>(k)].unique_name);
      choices.push_back(tops);
      // Marks the dimension as covered, so its top members are not crossed in again below.
      covered.insert(dimension.source->UniqueName());
    }
  const auto dimensions = cube_->GetDimensions();
  for (int d = 0; d < dimensions->Count(); ++d) {
    const auto dimension = dimensions->Item(d);
    if (dimension->UniqueName() == "[Measures]" || covered.count(dimension->UniqueName()))
      continue;
    if (auto tops = TopMembersWithoutAll(dimension))
      choices.push_back(std::move(*tops));
  }
  // Starts from one empty part, so with no choices there is a single statement without a WHERE.
  // Each choice multiplies the count: two kept years times a two-member dimension without an all
  // member gives four parts.
  std::vector<std::vector<std::string>> parts{{}};
  for (const auto& choice : choices) {
    std::vector<std::vector<std::string>> next;
    for (const auto& part : parts)
      for (const std::string& member : choice) {
        next.push_back(part);
        next.back().push_back(member);
      }
    parts = std::move(next);
  }
  return parts;
}

// The part is taken by value; SplitAndRead builds smaller copies from it.
void StatementCopy::ReadRows(std::vector<std::string> part, int depth_guard) {
  CheckCancelled();
  std::string statement =
      "DRILLTHROUGH MAXROWS " + std::to_string(kRowsPerStatement) + " SELECT FROM " +
      base::QuoteName(cube_->Name());
  if (!part.empty()) {
    statement += " WHERE (";
    for (size_t i = 0; i < part.size(); ++i)
      statement += (i ? ", " : "") + part[i];
    statement += ")";
  }
  statement += " RETURN " + ReturnClause();
  std::shared_ptr<adomd::Recordset> rows;
  try {
    rows = source_.Execute(statement);
  } catch (const ProviderError& error) {
    CheckCancelled();
    if (!SplitAndRead(part, depth_guard))
      throw ProviderError(std::string("The server did not give the detail rows a copy is made "
                                      "from: ") + error.what());
    return;
  }
  // A result that reaches MAXROWS cannot be told from a truncated one, so it is split even when it
  // holds exactly the limit.
  if (rows->Rows().size() >= kRowsPerStatement) {
    if (!SplitAndRead(part, depth_guard))
      throw ProviderError("One member of the cube has more than " +
                          std::to_string(kRowsPerStatement) +
                          " detail rows, more than a copy reads in one statement.");
    return;
  }
  for (const auto& row : rows->Rows())
    AddRow(row);
}

// Reads the part again as smaller parts: a member of it with children replaced by each child,
// or else the top members of a copied hierarchy it does not name yet. False when it cannot be
// split.
bool StatementCopy::SplitAndRead(const std::vector<std::string>& part, int depth_guard) {
  // Bounds recursion, so a part is split at most 33 times along any one path.
  if (depth_guard > 32)
    return false;
  // The first named member that has source children is replaced by each child in turn. For
  // example, {[2024]} with four quarters becomes four reads. Children on levels the copy drops
  // still narrow the read.
  for (size_t i = 0; i < part.size(); ++i) {
    const auto found = members_by_name_.find(part[i]);
    if (found == members_by_name_.end())
      continue;
    const auto& [hierarchy, member] = found->second;
    const auto& children = hierarchy->members[static_cast<size_t>(member)].children;
    if (children.empty())
      continue;
    for (int child : children) {
      std::vector<std::string> smaller = part;
      smaller[i] = hierarchy->members[static_cast<size_t>(child)].unique_name;
      ReadRows(smaller, depth_guard + 1);
    }
    return true;
  }
  for (const CopiedDimension& dimension : dimensions_)
    for (const CopiedHierarchy& hierarchy : dimension.hierarchies) {
      if (std::any_of(part.begin(), part.end(), [&](const std::string& name) {
            const auto found = members_by_name_.find(name);
            return found != members_by_name_.end() && found->second.first == &hierarchy;
          }))
        continue;
      // Hierarchies with an all level are split by their top members below it; the others were
      // already split by FirstParts or are ruled out by the check.
      const int top_depth = hierarchy.FirstRowDepth();
      if (top_depth == 0)
        continue;  // its top members are a first part already
      bool split = false;
      for (const SourceMember& member : hierarchy.members)
        if (member.depth == top_depth) {
          std::vector<std::string> smaller = part;
          smaller.push_back(member.unique_name);
          ReadRows(smaller, depth_guard + 1);
          split = true;
        }
      // Stops after the first hierarchy that produced smaller parts.
      if (split)
        return true;
    }
  return false;
}

int StatementCopy::MemberOfPath(const CopiedHierarchy& hierarchy,
                                const std::vector<adomd::Variant>& row, size_t& column) const {
  int member = -1;
  // Reads one column per level from the first row level down to the leaf, and moves column past
  // them for the next hierarchy. For the row 2024, Q1, Jan it looks up (-1, "2024"), then (that
  // member, "Q1"), then (Q1's member, "Jan").
  for (int d = hierarchy.FirstRowDepth(); d <= hierarchy.LeafDepth(); ++d, ++column) {
    const std::string caption = row[column].ToText();
    const auto found = hierarchy.by_caption.find({member, caption});
    if (found == hierarchy.by_caption.end())
      throw ProviderError("A detail row names \"" + caption + "\", which is no member of " +
                          hierarchy.source->UniqueName() + ".");
    if (found->second == kAmbiguous)
      throw ProviderError("Two members of " + hierarchy.source->UniqueName() +
                          " under one parent are both shown as \"" + caption +
                          "\": the copy cannot tell their detail rows apart.");
    member = found->second;
  }
  return member;
}

void StatementCopy::AddRow(const std::vector<adomd::Variant>& row) {
  size_t column = 0;
  std::vector<int> leaves;
  for (const CopiedDimension& dimension : dimensions_)
    for (const CopiedHierarchy& hierarchy : dimension.hierarchies)
      leaves.push_back(MemberOfPath(hierarchy, row, column));
  AddFact(leaves, row.begin() + static_cast<std::ptrdiff_t>(column));
}

void StatementCopy::AddFact(const std::vector<int>& source_leaves,
                            std::vector<adomd::Variant>::const_iterator values) {
  // next walks source_leaves across every dimension's hierarchies in order, so the vector must
  // hold one member per copied hierarchy.
  size_t next = 0;
  for (size_t d = 0; d < dimensions_.size(); ++d) {
    CopiedDimension& dimension = dimensions_[d];
    std::vector<int> leaves;
    for (const CopiedHierarchy& hierarchy : dimension.hierarchies)
      leaves.push_back(hierarchy.copy_member[static_cast<size_t>(source_leaves[next++])]);
    // A new combination of copy leaves gets the next key. For example, (3, 7) gets 0, (3, 8) gets
    // 1, and (3, 7) seen again reuses 0.
    auto [key, added] =
        dimension.keys.emplace(leaves, static_cast<uint32_t>(dimension.keys.size()));
    if (added)
      for (size_t h = 0; h < leaves.size(); ++h)
        dimension.hierarchies[h].content.leaf_of_key.push_back(leaves[h]);
    fact_keys_[d].push_back(key->second);
  }
  // Values are consumed in measures_ order, which matches both the RETURN clause and the cellset
  // columns.
  for (CopiedMeasure& measure : measures_) {
    const adomd::Variant& value = *values++;
    measure.nulls.push_back(value.IsBlank());
    measure.values.push_back(value.IsBlank() ? 0 : value.ToDouble());
  }
  ++rows_;
}

// Without detail rows the facts are the non-empty cells at the copy's grain: one per
// combination of the copied hierarchies' deepest kept members, read in slices of the first
// hierarchy's members so that no statement's rows grow beyond a server's limits.
void StatementCopy::ReadCells() {
  std::vector<std::vector<std::string>> parts{{}};
  // The dimensions left out whose default member would hide the rest of their facts.
  const auto dimensions = cube_->GetDimensions();
  // Dimensions not copied and without an all member have each of their top members as a separate
  // slicer, crossed with one another.
  for (int d = 0; d < dimensions->Count(); ++d) {
    const auto dimension = dimensions->Item(d);
    if (dimension->UniqueName() == "[Measures]" ||
        std::any_of(dimensions_.begin(), dimensions_.end(), [&](const auto& copied) {
          return copied.source->UniqueName() == dimension->UniqueName();
        }))
      continue;
    const auto tops = TopMembersWithoutAll(dimension);
    if (!tops)
      continue;
    std::vector<std::vector<std::string>> next;
    for (const auto& part : parts)
      for (const std::string& top : *tops) {
        next.push_back(part);
        next.back().push_back(top);
      }
    parts = std::move(next);
  }
  for (const auto& part : parts)
    ReadCellsOf(part);
}

void StatementCopy::ReadCellsOf(const std::vector<std::string>& part) {
  constexpr uint64_t kTuplesPerStatement = 200'000;
  std::vector<std::vector<std::string>> leaves;  // per copied hierarchy, in order
  std::vector<const CopiedHierarchy*> hierarchy_order;
  for (const CopiedDimension& dimension : dimensions_)
    for (const CopiedHierarchy& hierarchy : dimension.hierarchies) {
      hierarchy_order.push_back(&hierarchy);
      auto& names = leaves.emplace_back();
      // Only source members on the deepest kept level that the copy kept are asked for.
      for (size_t m = 0; m < hierarchy.members.size(); ++m)
        if (hierarchy.members[m].depth == hierarchy.LeafDepth() && hierarchy.copy_member[m] >= 0)
          names.push_back(hierarchy.members[m].unique_name);
      if (names.empty())
        return;  // nothing of the cube is kept
    }
  // The number of combinations that one member of the first hierarchy contributes.
  uint64_t rest = 1;
  for (size_t h = 1; h < leaves.size(); ++h)
    rest *= leaves[h].size();
  if (rest > kTuplesPerStatement)
    throw ProviderError("The copy is too fine to be read from cells (" + std::to_string(rest) +
                        " combinations of members for each member of its first hierarchy), and "
                        "the server gives no detail rows: keep fewer levels or dimensions.");
  // Chooses how many first-hierarchy members go in one statement, so a statement asks for at most
  // 200,000 combinations. With rest 1,000, the slice is 200, and 450 leaves give statements of
  // 200, 200 and 50 members.
  const size_t slice = std::max<size_t>(1, static_cast<size_t>(kTuplesPerStatement / rest));
  std::string columns;
  for (const CopiedMeasure& measure : measures_)
    columns += (columns.empty() ? "" : ", ") + measure.unique_name;
  auto set_of = [](const std::vector<std::string>& names, size_t from, size_t to) {
    std::string set = "{";
    for (size_t i = from; i < to; ++i)
      set += (i > from ? ", " : "") + names[i];
    return set + "}";
  };
  for (size_t from = 0; from < leaves.front().size(); from += slice) {
    CheckCancelled();
    std::string rows = set_of(leaves.front(), from, std::min(leaves.front().size(), from + slice));
    // The crossjoin follows the order of hierarchy_order, which is how each position's members are
    // matched to hierarchies below.
    for (size_t h = 1; h < leaves.size(); ++h)
      rows += " * " + set_of(leaves[h], 0, leaves[h].size());
    std::string statement = "SELECT {" + columns + "} ON 0, NON EMPTY " + rows + " ON 1 FROM " +
                            base::QuoteName(cube_->Name());
    if (!part.empty()) {
      statement += " WHERE (";
      for (size_t i = 0; i < part.size(); ++i)
        statement += (i ? ", " : "") + part[i];
      statement += ")";
    }
    const auto cells = source_.OpenCellset(statement);
    // An answer without a row axis adds no facts.
    if (cells->AxisCount() < 2)
      continue;
    const auto positions = cells->AxisAt(1)->GetPositions();
    for (int p = 0; p < positions->Count(); ++p) {
      const auto members = positions->Item(p)->GetMembers();
      std::vector<int> leaves;
      for (int h = 0; h < members->Count(); ++h) {
        const CopiedHierarchy& hierarchy = *hierarchy_order[static_cast<size_t>(h)];
        const auto found = hierarchy.by_unique_name.find(members->Item(h)->UniqueName());
        if (found == hierarchy.by_unique_name.end())
          throw ProviderError("The server answered with " + members->Item(h)->UniqueName() +
                              ", which is no member of " + hierarchy.source->UniqueName() + ".");
        leaves.push_back(found->second);
      }
      std::vector<adomd::Variant> values;
      for (size_t m = 0; m < measures_.size(); ++m)
        values.push_back(cells->CellAt(static_cast<int64_t>(p) *
                                           static_cast<int64_t>(measures_.size()) +
                                       static_cast<int64_t>(m))
                             .Value());
      // Like AddRow, this passes source member indices; AddFact turns them into copy members.
      AddFact(leaves, values.cbegin());
    }
  }
}

CubeContent StatementCopy::Run() {
  // The steps depend on this order. cube_ must be set before measures and dimensions are chosen,
  // and fact_keys_ must be sized before any fact arrives.
  cube_ = FindCube();
  ChooseMeasures();
  ChooseDimensions();
  fact_keys_.resize(dimensions_.size());
  if (from_cells_) {
    ReadCells();
  } else {
    for (const auto& part : FirstParts())
      ReadRows(part, 0);
  }
  CheckCancelled();

  CubeContent content;
  content.name = statement_.cube_name;
  content.description = cube_->Description();
  if (!left_out_.empty()) {
    std::string note = "Left out of this copy: ";
    for (size_t i = 0; i < left_out_.size(); ++i)
      note += (i ? "; " : "") + left_out_[i];
    // The left-out measures and their reasons are appended to the source cube's description.
    content.description += (content.description.empty() ? "" : " ") + note + ".";
  }
  content.last_data_update = SourceProperty(cube_->GetProperties(), "LAST_DATA_UPDATE");
  content.facts.row_count = rows_;
  for (size_t d = 0; d < dimensions_.size(); ++d) {
    CopiedDimension& dimension = dimensions_[d];
    DimensionContent& to = content.dimensions.emplace_back();
    to.name = dimension.source->Name();
    const std::string type = SourceProperty(dimension.source->GetProperties(), "DIMENSION_TYPE");
    // Only a DIMENSION_TYPE of "1" makes a time dimension.
    to.dimension_type = type == "1" ? kDimensionTime : kDimensionOther;
    to.default_hierarchy = dimension.default_hierarchy;
    to.key_count = static_cast<uint32_t>(dimension.keys.size());
    for (CopiedHierarchy& hierarchy : dimension.hierarchies)
      to.hierarchies.push_back(std::move(hierarchy.content));
    content.facts.keys.push_back(KeyColumn::FromKeys(fact_keys_[d], to.key_count));
  }
  for (CopiedMeasure& measure : measures_) {
    MeasureContent& to = content.measures.emplace_back();
    to.name = measure.name;
    if (measure.caption != measure.name)
      to.caption = measure.caption;
    to.aggregator = measure.aggregator;
    to.format_string = measure.format_string;
    to.column = static_cast<int>(content.facts.numbers.size());
    content.facts.numbers.push_back(NumberColumn::FromValues(
        measure.values, measure.nulls, measure.aggregator != Aggregator::Count));
  }
  return content;
}

}  // namespace

void CopyCubeThroughStatements(adomd::Connection& source,
                               const mdx::CreateGlobalCubeStatement& statement,
                               const std::function<std::optional<std::string>()>& cancelled) {
  // Checked before the source is queried, so a missing STORAGE file costs no statements.
  if (statement.storage.empty())
    throw ProviderError("CREATE GLOBAL CUBE names no STORAGE file.");
  std::shared_ptr<const CubeData> cube;
  try {
    cube = std::make_shared<CubeData>(StatementCopy(source, statement, cancelled).Run());
  } catch (const std::invalid_argument& error) {
    throw ProviderError(std::string("The global cube cannot be made: ") + error.what());
  }
  WriteCubeFile(statement.storage, {cube});
}

// Only the measure plan is run; no members or facts are read.
std::vector<std::pair<std::string, std::string>> MeasuresLeftOutOfStatementCopy(
    adomd::Connection& source, const std::string& cube,
    const std::vector<std::string>& measure_unique_names) {
  const auto cubes = source.GetCubeDefs();
  for (int i = 0; i < cubes->Count(); ++i)
    if (cubes->Item(i)->Name() == cube)
      return PlanMeasures(source, *cubes->Item(i), measure_unique_names).left_out;
  throw ProviderError("The cube " + base::QuoteName(cube) + " was not found.");
}

}  // namespace engine
