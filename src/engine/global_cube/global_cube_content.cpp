/*
 * Builds the content of the cube that CREATE GLOBAL CUBE asks for from the source cube. Measure
 * names become stored measure indexes, and dimension names become a map from source dimension to
 * the hierarchies, levels and members kept. Each kept hierarchy is copied with a table from source
 * members to copied ones. Each dimension's keys are renumbered and their leaves mapped into the
 * copies, and dropped keys restrict a FactFilter. The fact rows it passes are copied one for one
 * with the new keys and the number columns the measures use.
 */
#include "engine/global_cube/global_cube_content.h"

#include <algorithm>
#include <limits>
#include <map>

#include "adomd/provider_error.h"
#include "base/text.h"
#include "base/unique_name.h"
#include "engine/execution/fact_filter.h"
#include "engine/execution/fact_scan.h"
#include "engine/statement_names.h"

namespace engine {

namespace {

using adomd::ProviderError;

// What the statement keeps of one hierarchy.
struct HierarchyChoice {
  int hierarchy = 0;
  std::vector<int> depths;        // the levels kept, in depth order; empty: all of them
  std::vector<MemberId> members;  // the members kept; empty: all of them
};

struct DimensionChoice {
  std::vector<HierarchyChoice> hierarchies;  // in the source's hierarchy order
};

// A hierarchy as the copy holds it, with the way from source members and keys to its own.
struct CopiedHierarchy {
  HierarchyContent content;
  std::vector<MemberId> new_member;  // per source member; kNoMember when left out
  int leaf_depth = 0;                // the source depth of the copy's deepest level
};

std::string QuoteCube(const CubeData& cube) {
  return base::QuoteName(cube.Name());
}

// The name without the leading source cube part ("[Sales].[Store]" -> "[Store]").
mdx::Identifier WithoutCube(const mdx::Identifier& name, const CubeData& source,
                            const std::string& source_name) {
  // A single part is never taken for the cube's name; the first part is matched, without regard to
  // case, against both the name the statement wrote and the cube's own name.
  mdx::Identifier rest = name;
  if (rest.parts.size() >= 2 && (base::SameTextIgnoringCase(rest.parts.front().name, source_name) ||
                                 base::SameTextIgnoringCase(rest.parts.front().name, source.Name())))
    rest.parts.erase(rest.parts.begin());
  return rest;
}

std::vector<int> ChosenMeasures(const StatementNames& names,
                                const mdx::CreateGlobalCubeStatement& statement) {
  std::vector<int> measures;
  for (const auto& written : statement.measures) {
    mdx::Identifier name = WithoutCube(written, names.Cube(), statement.source_cube);
    // A bare name such as [Sales] is taken as [Measures].[Sales]; a measure named twice keeps the
    // first place it was named.
    if (!IsMeasureName(name))
      name.parts.insert(name.parts.begin(), mdx::NamePart{"Measures"});
    const int m = names.StoredMeasure(name);
    if (std::find(measures.begin(), measures.end(), m) == measures.end())
      measures.push_back(m);
  }
  if (measures.empty())
    throw ProviderError("CREATE GLOBAL CUBE names no measure to copy.");
  return measures;
}

// The level of that name, compared exactly first and then without regard to case, or -1.
int LevelNamed(const HierarchyData& hierarchy, const std::string& name) {
  int depth = hierarchy.FindLevel(name);
  // The loop stops at the first match, so among names that differ only in case the shallowest
  // level wins.
  for (int d = 0; depth < 0 && d < hierarchy.LevelCount(); ++d)
    if (base::SameTextIgnoringCase(hierarchy.Level(d).Name(), name))
      depth = d;
  return depth;
}

void ChooseLevelsAndMembers(const StatementNames& names, HierarchyRef ref,
                            const mdx::GlobalCubeDimension& written, HierarchyChoice& choice) {
  const HierarchyData& hierarchy = names.Cube().Hierarchy(ref);
  for (const auto& level : written.levels) {
    // A level is found by its last name part alone; a name with no parts gives -1 and so the error
    // below.
    const int depth = level.parts.empty() ? -1 : LevelNamed(hierarchy, level.parts.back().name);
    if (depth < 0)
      throw ProviderError("The level " + level.UniqueName() + " was not found in the hierarchy " +
                          hierarchy.UniqueName() + ".");
    choice.depths.push_back(depth);
  }
  // Sorted and deduplicated over every depth in the choice, so levels named in any order, or
  // twice, come out once each in depth order.
  std::sort(choice.depths.begin(), choice.depths.end());
  choice.depths.erase(std::unique(choice.depths.begin(), choice.depths.end()), choice.depths.end());
  for (const auto& name : written.members) {
    const MemberRef member = names.Member(name);
    // A member must belong to the very hierarchy being restricted, not just to its dimension.
    if (member.dimension != ref.dimension || member.hierarchy != ref.hierarchy)
      throw ProviderError("The member " + name.UniqueName() + " is not of the hierarchy " +
                          hierarchy.UniqueName() + ".");
    choice.members.push_back(member.member);
  }
}

std::map<int, DimensionChoice> ChosenDimensions(const StatementNames& names,
                                                const mdx::CreateGlobalCubeStatement& statement) {
  const CubeData& source = names.Cube();
  std::map<int, DimensionChoice> chosen;
  for (const auto& written : statement.dimensions) {
    const mdx::Identifier name = WithoutCube(written.name, source, statement.source_cube);
    const std::string unique_name = name.UniqueName();
    std::vector<HierarchyRef> refs;
    HierarchyRef restricted;
    // A single part naming a dimension selects all its hierarchies, with levels and members
    // applied to its default hierarchy; anything else must name one hierarchy by its exact unique
    // name.
    const int whole = name.parts.size() == 1 ? source.FindDimension(name.parts.front().name) : -1;
    if (whole >= 0) {
      for (int h = 0; h < static_cast<int>(source.Dimension(whole).Hierarchies().size()); ++h)
        refs.push_back({whole, h});
      restricted = {whole, source.Dimension(whole).DefaultHierarchy()};
    } else {
      const auto ref = source.FindHierarchy(unique_name);
      if (!ref || source.Hierarchy(*ref).UniqueName() != unique_name)
        throw ProviderError("The dimension " + written.name.UniqueName() +
                            " was not found in the cube " + QuoteCube(source) + ".");
      refs.push_back(*ref);
      restricted = *ref;
    }
    // Keyed by source dimension, so a dimension named twice is merged into one entry, and the map
    // runs in source dimension order.
    DimensionChoice& dimension = chosen[restricted.dimension];
    for (const HierarchyRef& ref : refs) {
      auto found = std::find_if(dimension.hierarchies.begin(), dimension.hierarchies.end(),
                                [&](const auto& c) { return c.hierarchy == ref.hierarchy; });
      if (found == dimension.hierarchies.end()) {
        dimension.hierarchies.push_back({ref.hierarchy, {}, {}});
        found = dimension.hierarchies.end() - 1;
      }
      // Only the restricted hierarchy takes the written levels and members; its siblings are kept
      // whole.
      if (ref == restricted)
        ChooseLevelsAndMembers(names, ref, written, *found);
    }
    // Re-sorted after each written name, since a later name may add a hierarchy that comes before
    // those already chosen.
    std::sort(dimension.hierarchies.begin(), dimension.hierarchies.end(),
              [](const auto& a, const auto& b) { return a.hierarchy < b.hierarchy; });
  }
  return chosen;
}

// Keeps the members above a kept member and everything at or below it: with [2024] kept, its
// ancestors, itself and all below it stay, while [2023] does not.
bool Related(const HierarchyData& hierarchy, MemberId member, const std::vector<MemberId>& kept) {
  if (kept.empty())
    return true;
  return std::any_of(kept.begin(), kept.end(), [&](MemberId k) {
    return hierarchy.IsAncestorOrSelf(k, member) || hierarchy.IsAncestorOrSelf(member, k);
  });
}

CopiedHierarchy CopyHierarchy(const HierarchyData& hierarchy, const HierarchyChoice& choice) {
  // Keeping Year and Month out of Year, Quarter, Month makes new_depth {0, -1, 1}; has_all carries
  // over only when level 0 is kept.
  std::vector<int> depths = choice.depths;
  if (depths.empty())
    for (int depth = 0; depth < hierarchy.LevelCount(); ++depth)
      depths.push_back(depth);
  const HierarchyContent& from = hierarchy.Content();
  CopiedHierarchy copy;
  copy.leaf_depth = depths.back();
  HierarchyContent& to = copy.content;
  to.name = from.name;
  to.display_folder = from.display_folder;
  to.has_all = from.has_all && depths.front() == 0;
  to.all_member_name = from.all_member_name;
  std::vector<int> new_depth(static_cast<size_t>(hierarchy.LevelCount()), -1);
  for (size_t i = 0; i < depths.size(); ++i) {
    to.levels.push_back(from.levels[static_cast<size_t>(depths[i])]);
    new_depth[static_cast<size_t>(depths[i])] = static_cast<int>(i);
  }
  copy.new_member.assign(from.members.size(), kNoMember);
  for (MemberId m = 0; m < hierarchy.MemberCount(); ++m) {
    const MemberRow& row = hierarchy.Member(m);
    if (new_depth[static_cast<size_t>(row.depth)] < 0 || !Related(hierarchy, m, choice.members))
      continue;
    MemberRow kept = row;
    kept.depth = new_depth[static_cast<size_t>(row.depth)];
    kept.parent = kNoMember;
    // Members are visited in id order, so only ancestors with lower ids are already copied here; a
    // month whose quarter level was left out gets its year as parent.
    for (MemberId up = row.parent; up != kNoMember; up = hierarchy.Parent(up))
      if (copy.new_member[static_cast<size_t>(up)] != kNoMember) {
        kept.parent = copy.new_member[static_cast<size_t>(up)];
        break;
      }
    copy.new_member[static_cast<size_t>(m)] = static_cast<MemberId>(to.members.size());
    to.members.push_back(std::move(kept));
  }
  return copy;
}

// Whether a dimension key's leaf lies under one of the members kept.
bool KeyKept(const HierarchyData& hierarchy, uint32_t key, const std::vector<MemberId>& kept) {
  // Only keys whose leaf lies at or below a kept member pass; a leaf above every kept member is
  // dropped.
  if (kept.empty())
    return true;
  const MemberId leaf = hierarchy.Content().leaf_of_key[key];
  return std::any_of(kept.begin(), kept.end(),
                     [&](MemberId k) { return hierarchy.IsAncestorOrSelf(k, leaf); });
}

// The values of the rows, in their order.
NumberColumn RowsOf(const NumberColumn& column, const std::vector<uint64_t>& rows) {
  // Each alternative's vector is replaced by the values at the given rows, in their order; a
  // monostate column holds no values to pick.
  NumberColumn::Storage storage = column.Data();
  std::visit(
      [&](auto& values) {
        if constexpr (!std::is_same_v<std::decay_t<decltype(values)>, std::monostate>) {
          std::decay_t<decltype(values)> picked;
          picked.reserve(rows.size());
          for (uint64_t row : rows)
            picked.push_back(values[row]);
          values = std::move(picked);
        }
      },
      storage);
  std::vector<uint64_t> nulls;
  if (column.HasNulls()) {
    // One bit per new row, 64 to a word: new row i sets bit i & 63 of word i >> 6, so 70 rows need
    // 2 words. No bitmap is made when the source column has no nulls.
    nulls.assign((rows.size() + 63) / 64, 0);
    for (size_t i = 0; i < rows.size(); ++i)
      if (column.IsNull(rows[i]))
        nulls[i >> 6] |= uint64_t{1} << (i & 63);
  }
  return NumberColumn(std::move(storage), column.Scale(), rows.size(), std::move(nulls));
}

}  // namespace

CubeContent GlobalCubeContent(const StatementNames& names,
                              const mdx::CreateGlobalCubeStatement& statement) {
  const CubeData& source = names.Cube();
  const std::vector<int> measures = ChosenMeasures(names, statement);
  const std::map<int, DimensionChoice> dimensions = ChosenDimensions(names, statement);

  CubeContent content;
  content.name = statement.cube_name;
  content.description = source.Description();
  content.last_data_update = source.LastDataUpdate();
  content.drillthrough_enabled = source.DrillthroughEnabled();

  FactFilter filter(source);
  std::vector<std::vector<uint32_t>> new_key_of;  // per copied dimension, per source key
  std::vector<int> source_dimension;
  for (const auto& [d, choice] : dimensions) {
    const DimensionData& dimension = source.Dimension(d);
    std::vector<CopiedHierarchy> copies;
    for (const HierarchyChoice& h : choice.hierarchies)
      copies.push_back(CopyHierarchy(dimension.Hierarchy(h.hierarchy), h));

    // Dropped keys keep the maximum value; kept ones are numbered from 0 in source order, so
    // keeping keys 0, 2 and 5 makes them 0, 1 and 2.
    std::vector<uint32_t> new_key(dimension.KeyCount(), std::numeric_limits<uint32_t>::max());
    KeyBitmap kept_keys(dimension.KeyCount());
    uint32_t key_count = 0;
    for (uint32_t key = 0; key < dimension.KeyCount(); ++key) {
      bool kept = true;
      // A key stays only when every chosen hierarchy of the dimension keeps it.
      for (const HierarchyChoice& h : choice.hierarchies)
        kept = kept && KeyKept(dimension.Hierarchy(h.hierarchy), key, h.members);
      if (!kept)
        continue;
      new_key[key] = key_count++;
      kept_keys.Set(key);
      for (size_t i = 0; i < copies.size(); ++i) {
        const HierarchyData& hierarchy = dimension.Hierarchy(choice.hierarchies[i].hierarchy);
        // The nearest copied member over the key's own: a parent-child or ragged key's
        // member may lie above the deepest level kept, or at a level left out.
        MemberId leaf =
            hierarchy.AncestorAtOrAbove(hierarchy.Content().leaf_of_key[key], copies[i].leaf_depth);
        while (leaf != kNoMember && copies[i].new_member[static_cast<size_t>(leaf)] == kNoMember)
          leaf = hierarchy.Parent(leaf);
        if (leaf == kNoMember)
          throw ProviderError("The hierarchy " + hierarchy.UniqueName() +
                              " cannot be copied with the levels named: some of its facts "
                              "belong to none of their members.");
        // Entries are appended in the order keys are kept, so each key's new number is its index
        // in the copy's leaf_of_key.
        copies[i].content.leaf_of_key.push_back(copies[i].new_member[static_cast<size_t>(leaf)]);
      }
    }
    // The filter is restricted only when some key was dropped, so a dimension kept whole does not
    // narrow the rows.
    if (key_count < dimension.KeyCount())
      filter.Restrict(d, kept_keys);

    DimensionContent& to = content.dimensions.emplace_back();
    to.name = dimension.Name();
    to.dimension_type = dimension.DimensionType();
    to.key_count = key_count;
    for (size_t i = 0; i < copies.size(); ++i) {
      // default_hierarchy is set only when the source's default hierarchy is among those copied.
      if (choice.hierarchies[i].hierarchy == dimension.DefaultHierarchy())
        to.default_hierarchy = static_cast<int>(i);
      to.hierarchies.push_back(std::move(copies[i].content));
    }
    new_key_of.push_back(std::move(new_key));
    source_dimension.push_back(d);
  }

  // Dimensions not named get no entry and no key column; rows are copied one for one, and rows
  // that now share all their keys are not merged.
  const std::vector<uint64_t> rows =
      MatchingRows(source, filter.Bitmaps(), 0, std::numeric_limits<uint64_t>::max());
  content.facts.row_count = rows.size();
  for (size_t i = 0; i < source_dimension.size(); ++i) {
    const KeyColumn& keys = source.KeysOf(source_dimension[i]);
    std::vector<uint32_t> copied;
    copied.reserve(rows.size());
    for (uint64_t row : rows)
      copied.push_back(new_key_of[i][keys[row]]);
    content.facts.keys.push_back(KeyColumn::FromKeys(copied, content.dimensions[i].key_count));
  }
  std::map<int, int> new_column;
  for (int m : measures) {
    const MeasureInfo& info = source.Measures()[static_cast<size_t>(m)];
    // Measures on one source column share one copied column. new_column.size() is read before the
    // insertion, so a new column gets the next index: two measures on source column 3 both get
    // column 0 when it is the first one used.
    auto [found, added] = new_column.emplace(info.column, static_cast<int>(new_column.size()));
    if (added)
      content.facts.numbers.push_back(
          RowsOf(source.Facts().numbers[static_cast<size_t>(info.column)], rows));
    MeasureContent& measure = content.measures.emplace_back();
    measure.name = info.name;
    measure.aggregator = info.aggregator;
    measure.column = found->second;
    measure.format_string = info.format_string;
  }
  return content;
}

}  // namespace engine
