/*
 * Answers XMLA Discover requests for schema rowsets. DiscoverSchemaRowset looks up the request
 * type's definition and drops empty restrictions while refusing unknown ones. It then hands off to
 * the server rowsets, lists the catalog folder, or opens one catalog and walks it through
 * SchemaWalk, whose nested Cubes, Dimensions, Hierarchies and Levels visitors apply the path
 * restrictions and charge each object to a DiscoverBudget. Each rowset function turns the visited
 * objects into rows of named values for a RowsetBuilder built from the definition, and Filtered
 * then applies the restrictions the walk did not. The order of values within a row matters,
 * because the builder keeps the first value of a name.
 */
#include "xmla/server/schema_rowsets.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>

#include "adomd/provider_error.h"
#include "xmla/server/discover_budget.h"
#include "xmla/server/rowset_builder.h"
#include "xmla/server/rowset_definitions.h"
#include "xmla/xsd_value.h"

namespace xmla {

namespace {

using Row = RowsetBuilder::Row;

// Tree operations of the MEMBERS rowset.
constexpr int kTreeOpChildren = 0x01;
// Bit flags that a TREE_OP restriction may combine, for example 0x08 | 0x01 = 9 for the member and
// its children.
constexpr int kTreeOpSiblings = 0x02;
constexpr int kTreeOpParent = 0x04;
constexpr int kTreeOpSelf = 0x08;
constexpr int kTreeOpDescendants = 0x10;
constexpr int kTreeOpAncestors = 0x20;

// MEMBER_TYPE values.
constexpr int kMemberTypeRegular = 1;
constexpr int kMemberTypeAll = 2;
constexpr int kMemberTypeMeasure = 3;

// OLE DB for OLAP codes the cube rowsets carry.
constexpr int kDataTypeDouble = 5;     // DBTYPE_R8
constexpr int kDataTypeText = 130;     // DBTYPE_WSTR
constexpr int kDataTypeVariant = 12;   // DBTYPE_VARIANT
constexpr int kDataTypeUnsigned = 19;  // DBTYPE_UI4
constexpr int kPropertyOfMember = 1;   // MDPROP_MEMBER
constexpr int kPropertyOfCell = 2;     // MDPROP_CELL
constexpr int kStructureBalanced = 0;  // MD_STRUCTURE_FULLYBALANCED
constexpr int kOriginUserDefined = 1;  // MD_ORIGIN_USER_DEFINED
constexpr int kUniqueByKey = 1;        // MDDIMENSIONS_MEMBER_KEY_UNIQUE
constexpr int kSourceCubes = 1;        // CUBE_SOURCE: cubes
constexpr int kVisible = 1;            // *_VISIBILITY: visible objects

// The properties every member carries; any other property of a level's members is a member
// property of that level, listed in MDSCHEMA_PROPERTIES.
constexpr std::string_view kStandardMemberProperties[] = {
    "CATALOG_NAME",          "SCHEMA_NAME",          "CUBE_NAME",    "DIMENSION_UNIQUE_NAME",
    "HIERARCHY_UNIQUE_NAME", "LEVEL_UNIQUE_NAME",    "LEVEL_NUMBER", "MEMBER_ORDINAL",
    "MEMBER_NAME",           "MEMBER_UNIQUE_NAME",   "MEMBER_TYPE",  "MEMBER_GUID",
    "MEMBER_CAPTION",        "CHILDREN_CARDINALITY", "PARENT_LEVEL", "PARENT_UNIQUE_NAME",
    "PARENT_COUNT",          "DESCRIPTION",          "EXPRESSION",   "MEMBER_KEY",
    "IS_PLACEHOLDERMEMBER",  "IS_DATAMEMBER",        "DEPTH",        "DISPLAY_INFO",
    "FORMAT_STRING",         "MEASURE_AGGREGATOR"};

// True when the restriction is absent or the value is one of those it admits.
bool Admits(const XmlaRequest& request, const std::string& name, const std::string& value) {
  // A restriction may carry several values, and a value passes when it equals any of them exactly.
  const std::vector<std::string> values = request.Restriction(name);
  if (values.empty())
    return true;
  return std::find(values.begin(), values.end(), value) != values.end();
}

// False when a visibility or source restriction asks only for what the server does not have
// (hidden objects, dimensions seen as cubes).
bool AdmitsAny(const XmlaRequest& request) {
  // Only the names ending in _VISIBILITY and CUBE_SOURCE are tested here; every other restriction
  // passes and is applied by the walk or by Filtered.
  for (const auto& [name, value] : request.restrictions) {
    if (!name.ends_with("_VISIBILITY") && name != "CUBE_SOURCE")
      continue;
    int flags = 0;
    try {
      // std::stoi skips leading spaces, reads leading digits and ignores what follows, so "1x"
      // counts as 1. No digits at all, or a value beyond int, lands in the catch.
      flags = std::stoi(value);
    } catch (const std::exception&) {
      throw adomd::ProviderError("The restriction " + name + " \"" + value + "\" is not a number.");
    }
    // CUBE_SOURCE must include the cubes bit, and each visibility restriction must include the
    // visible bit. DIMENSION_VISIBILITY of 2 gives 2 & 1 = 0, which empties the whole rowset,
    // while 3 passes.
    if (!(flags & (name == "CUBE_SOURCE" ? kSourceCubes : kVisible)))
      return false;
  }
  return true;
}

std::string IsoTime(std::filesystem::file_time_type time) {
  // file_clock has its own epoch, so the time goes through system_clock before it becomes a
  // time_t.
  const auto system = std::chrono::file_clock::to_sys(time);
  const std::time_t seconds = std::chrono::system_clock::to_time_t(system);
  std::tm parts{};
  // gmtime_r yields UTC parts, so the text is a UTC time with no zone suffix. Its 19 characters
  // plus the terminator fit the buffer.
  gmtime_r(&seconds, &parts);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &parts);
  return buffer;
}

adomd::Variant PropertyValue(const adomd::Properties& properties, std::string_view name) {
  // The first property with that exact name wins; a missing one gives a blank Variant, which
  // callers read as absent.
  for (int i = 0; i < properties.Count(); ++i)
    if (properties.Item(i)->Name() == name)
      return properties.Item(i)->Value();
  return {};
}

// The caption a provider gives among an object's properties, else its name.
std::string CaptionOf(const adomd::Properties& properties, std::string_view key,
                      const std::string& name) {
  const adomd::Variant caption = PropertyValue(properties, key);
  // Only a blank caption, as PropertyValue gives for a missing property, falls back to the
  // object's name.
  return caption.IsBlank() ? name : caption.ToText();
}

bool IsMeasures(const adomd::Dimension& dimension) {
  return dimension.UniqueName() == "[Measures]";
}

// Walks the cube structure of one catalog along the restrictions of a request, within the
// request's budget: every object visited is a step of it.
class SchemaWalk {
 public:
  SchemaWalk(const XmlaRequest& request, std::string catalog,
             std::shared_ptr<adomd::Connection> connection, DiscoverBudget& budget)
      : request_(request),
        catalog_(std::move(catalog)),
        connection_(std::move(connection)),
        budget_(budget) {}

  // The budget is charged for each cube before the CUBE_NAME test, so cubes that a restriction
  // rejects still count as steps.
  void Cubes(const std::function<void(const adomd::CubeDef&)>& visit) {
    const auto cubes = connection_->GetCubeDefs();
    for (int i = 0; i < cubes->Count(); ++i) {
      budget_.Check();
      const auto cube = cubes->Item(i);
      if (Admits(request_, "CUBE_NAME", cube->Name()))
        visit(*cube);
    }
  }

  // Runs inside Cubes, so only admitted cubes are entered. The index passed on is the dimension's
  // position in the cube's full list, counted before filtering, and becomes DIMENSION_ORDINAL.
  void Dimensions(
      const std::function<void(const adomd::CubeDef&, const adomd::Dimension&, int)>& visit) {
    Cubes([&](const adomd::CubeDef& cube) {
      const auto dimensions = cube.GetDimensions();
      for (int i = 0; i < dimensions->Count(); ++i) {
        budget_.Check();
        const auto dimension = dimensions->Item(i);
        if (Admits(request_, "DIMENSION_UNIQUE_NAME", dimension->UniqueName()))
          visit(cube, *dimension, i);
      }
    });
  }

  // The same pattern one level down; the index is the hierarchy's position within its dimension
  // and becomes HIERARCHY_ORDINAL.
  void Hierarchies(const std::function<void(const adomd::CubeDef&, const adomd::Dimension&,
                                            const adomd::Hierarchy&, int)>& visit) {
    Dimensions([&](const adomd::CubeDef& cube, const adomd::Dimension& dimension, int) {
      const auto hierarchies = dimension.GetHierarchies();
      for (int i = 0; i < hierarchies->Count(); ++i) {
        budget_.Check();
        const auto hierarchy = hierarchies->Item(i);
        if (Admits(request_, "HIERARCHY_UNIQUE_NAME", hierarchy->UniqueName()))
          visit(cube, dimension, *hierarchy, i);
      }
    });
  }

  void Levels(const std::function<void(const adomd::CubeDef&, const adomd::Dimension&,
                                       const adomd::Hierarchy&, const adomd::Level&)>& visit) {
    Hierarchies([&](const adomd::CubeDef& cube, const adomd::Dimension& dimension,
                    const adomd::Hierarchy& hierarchy, int) {
      const auto levels = hierarchy.GetLevels();
      for (int i = 0; i < levels->Count(); ++i) {
        budget_.Check();
        const auto level = levels->Item(i);
        // Restriction values are text, so the depth is compared as decimal text: a restriction of
        // "1" admits only levels of depth 1.
        if (Admits(request_, "LEVEL_UNIQUE_NAME", level->UniqueName()) &&
            Admits(request_, "LEVEL_NUMBER", std::to_string(level->Depth())))
          visit(cube, dimension, hierarchy, *level);
      }
    });
  }

  const std::string& Catalog() const { return catalog_; }
  // Handed out so that member trees, which the walk does not visit itself, can charge the same
  // budget.
  DiscoverBudget& Budget() { return budget_; }

 private:
  const XmlaRequest& request_;
  std::string catalog_;
  std::shared_ptr<adomd::Connection> connection_;
  DiscoverBudget& budget_;
};

// SCHEMA_NAME is never given, so it stays blank in every row.
Row CubePath(const std::string& catalog, const adomd::CubeDef& cube) {
  return {{"CATALOG_NAME", catalog}, {"CUBE_NAME", cube.Name()}};
}

// Yields four entries: CATALOG_NAME, CUBE_NAME, DIMENSION_UNIQUE_NAME and HIERARCHY_UNIQUE_NAME.
// MembersRowset relies on that size to place the provider's own values right after them.
Row LevelPath(const std::string& catalog, const adomd::CubeDef& cube,
              const adomd::Dimension& dimension, const adomd::Hierarchy& hierarchy) {
  Row row = CubePath(catalog, cube);
  row.emplace_back("DIMENSION_UNIQUE_NAME", dimension.UniqueName());
  row.emplace_back("HIERARCHY_UNIQUE_NAME", hierarchy.UniqueName());
  return row;
}

const RowsetDefinition& Definition(const char* name) {
  // Dereferences without a check, so it accepts only names present in the rowset table.
  return *FindRowsetDefinition(name);
}

TabularRowset Catalogs(const XmlaRequest& request, CatalogFolder& folder) {
  RowsetBuilder builder(Definition("DBSCHEMA_CATALOGS"));
  // Lists the folder directly, with no walk or budget. CATALOG_NAME is this rowset's only
  // restriction and is applied here, so the result skips Filtered.
  for (const CatalogFolder::Entry& entry : folder.List())
    if (Admits(request, "CATALOG_NAME", entry.name))
      builder.Add({{"CATALOG_NAME", entry.name}, {"DATE_MODIFIED", IsoTime(entry.modified)}});
  return std::move(builder).Finish();
}

TabularRowset CubesRowset(SchemaWalk& walk) {
  RowsetBuilder builder(Definition("MDSCHEMA_CUBES"));
  walk.Cubes([&](const adomd::CubeDef& cube) {
    Row row = CubePath(walk.Catalog(), cube);
    // Provider properties are appended after these defaults, so for a name that both give, the
    // value set here is kept.
    row.emplace_back("CUBE_TYPE", "CUBE");
    row.emplace_back("DESCRIPTION", cube.Description());
    row.emplace_back("CUBE_CAPTION", CaptionOf(*cube.GetProperties(), "CUBE_CAPTION", cube.Name()));
    row.emplace_back("IS_WRITE_ENABLED", false);
    row.emplace_back("IS_LINKABLE", false);
    row.emplace_back("IS_SQL_ENABLED", false);
    RowsetBuilder::AddProperties(row, *cube.GetProperties());
    builder.Add(row);
  });
  return std::move(builder).Finish();
}

TabularRowset DimensionsRowset(SchemaWalk& walk) {
  RowsetBuilder builder(Definition("MDSCHEMA_DIMENSIONS"));
  walk.Dimensions([&](const adomd::CubeDef& cube, const adomd::Dimension& dimension, int index) {
    Row row = CubePath(walk.Catalog(), cube);
    row.emplace_back("DIMENSION_NAME", dimension.Name());
    row.emplace_back("DIMENSION_UNIQUE_NAME", dimension.UniqueName());
    row.emplace_back("DIMENSION_CAPTION",
                     CaptionOf(*dimension.GetProperties(), "DIMENSION_CAPTION", dimension.Name()));
    row.emplace_back("DIMENSION_ORDINAL", index);
    row.emplace_back("IS_VIRTUAL", false);
    row.emplace_back("IS_READWRITE", false);
    row.emplace_back("DIMENSION_UNIQUE_SETTINGS", kUniqueByKey);
    row.emplace_back("DIMENSION_IS_VISIBLE", true);
    RowsetBuilder::AddProperties(row, *dimension.GetProperties());
    builder.Add(row);
  });
  return std::move(builder).Finish();
}

TabularRowset HierarchiesRowset(SchemaWalk& walk) {
  RowsetBuilder builder(Definition("MDSCHEMA_HIERARCHIES"));
  walk.Hierarchies([&](const adomd::CubeDef& cube, const adomd::Dimension& dimension,
                       const adomd::Hierarchy& hierarchy, int index) {
    Row row = CubePath(walk.Catalog(), cube);
    row.emplace_back("DIMENSION_UNIQUE_NAME", dimension.UniqueName());
    row.emplace_back("HIERARCHY_NAME", hierarchy.Name());
    row.emplace_back("HIERARCHY_UNIQUE_NAME", hierarchy.UniqueName());
    row.emplace_back("HIERARCHY_CAPTION",
                     CaptionOf(*hierarchy.GetProperties(), "HIERARCHY_CAPTION", hierarchy.Name()));
    row.emplace_back("HIERARCHY_ORDINAL", index);
    // Fixed values: every hierarchy is reported as balanced, not parent-child, and of user-defined
    // origin. A provider property of the same name comes later and is dropped.
    row.emplace_back("STRUCTURE", kStructureBalanced);
    row.emplace_back("IS_VIRTUAL", false);
    row.emplace_back("IS_READWRITE", false);
    row.emplace_back("DIMENSION_UNIQUE_SETTINGS", kUniqueByKey);
    row.emplace_back("DIMENSION_IS_VISIBLE", true);
    row.emplace_back("HIERARCHY_IS_VISIBLE", true);
    row.emplace_back("DIMENSION_IS_SHARED", true);
    row.emplace_back("HIERARCHY_ORIGIN", kOriginUserDefined);
    row.emplace_back("PARENT_CHILD", false);
    RowsetBuilder::AddProperties(row, *hierarchy.GetProperties());
    builder.Add(row);
  });
  return std::move(builder).Finish();
}

TabularRowset LevelsRowset(SchemaWalk& walk) {
  RowsetBuilder builder(Definition("MDSCHEMA_LEVELS"));
  walk.Levels([&](const adomd::CubeDef& cube, const adomd::Dimension& dimension,
                  const adomd::Hierarchy& hierarchy, const adomd::Level& level) {
    // LevelPath already carries the dimension and hierarchy unique names, so the row adds only the
    // level's own values.
    Row row = LevelPath(walk.Catalog(), cube, dimension, hierarchy);
    row.emplace_back("LEVEL_NAME", level.Name());
    row.emplace_back("LEVEL_UNIQUE_NAME", level.UniqueName());
    row.emplace_back("LEVEL_CAPTION", level.Caption());
    row.emplace_back("LEVEL_NUMBER", level.Depth());
    row.emplace_back("CUSTOM_ROLLUP_SETTINGS", 0);
    row.emplace_back("LEVEL_UNIQUE_SETTINGS", 0);
    row.emplace_back("LEVEL_IS_VISIBLE", true);
    row.emplace_back("LEVEL_ORIGIN", kOriginUserDefined);
    RowsetBuilder::AddProperties(row, *level.GetProperties());
    builder.Add(row);
  });
  return std::move(builder).Finish();
}

// The member of a hierarchy with that unique name. Unique names are paths of names, so the
// search goes down through the members whose name is a prefix of it; a hierarchy named
// otherwise is searched level by level.
std::shared_ptr<adomd::Member> FindMember(const adomd::Hierarchy& hierarchy,
                                          const std::string& unique_name) {
  const auto levels = hierarchy.GetLevels();
  if (levels->Count() == 0)
    return nullptr;
  // The descent starts from the top level's members, so it reaches only members whose ancestors'
  // unique names prefix the one sought.
  std::shared_ptr<adomd::Members> candidates = levels->Item(0)->GetMembers();
  while (candidates) {
    std::shared_ptr<adomd::Members> next;
    for (int i = 0; i < candidates->Count(); ++i) {
      const auto member = candidates->Item(i);
      const std::string name = member->UniqueName();
      if (name == unique_name)
        return member;
      // Only the first member whose unique name plus a dot prefixes the target is followed. For
      // [Geo].[Europe].[France], the top member [Geo].[Europe] matches, and its children are
      // searched next.
      if (!next && unique_name.starts_with(name + "."))
        next = member->Children();
    }
    // When no candidate leads further, next stays null and the descent ends, falling through to
    // the level-by-level scan.
    candidates = next;
  }
  // Scans every member of every level in order; this finds names that are not paths of their
  // ancestors' names.
  for (int l = 0; l < levels->Count(); ++l) {
    const auto members = levels->Item(l)->GetMembers();
    for (int i = 0; i < members->Count(); ++i)
      if (members->Item(i)->UniqueName() == unique_name)
        return members->Item(i);
  }
  return nullptr;
}

std::shared_ptr<adomd::Member> ParentOf(const adomd::Hierarchy& hierarchy,
                                        const adomd::Member& member) {
  // An empty parent name marks a top-level member and gives nullptr; otherwise the parent is found
  // by a fresh FindMember search.
  const std::string parent = PropertyValue(*member.GetProperties(), "PARENT_UNIQUE_NAME").ToText();
  return parent.empty() ? nullptr : FindMember(hierarchy, parent);
}

int TreeOperation(const XmlaRequest& request) {
  const auto op = request.Restriction("TREE_OP");
  // No TREE_OP means the starting member alone, and only the first value counts when several are
  // given.
  if (op.empty())
    return kTreeOpSelf;
  try {
    return std::stoi(op.front());
  } catch (const std::exception&) {
    throw adomd::ProviderError("The TREE_OP restriction \"" + op.front() + "\" is not a number.");
  }
}

// The members a tree operation reaches from one member, in the order: ancestors from the
// top, parent, siblings, the member itself, then children or all descendants depth first.
std::vector<std::shared_ptr<adomd::Member>> TreeOf(const adomd::Hierarchy& hierarchy,
                                                   const std::shared_ptr<adomd::Member>& member,
                                                   int tree_op, DiscoverBudget& budget) {
  std::vector<std::shared_ptr<adomd::Member>> reached;
  const auto parent = ParentOf(hierarchy, *member);
  if (tree_op & kTreeOpAncestors) {
    std::vector<std::shared_ptr<adomd::Member>> ancestors;
    // Each step up costs another ParentOf search. Inserting at the front turns the bottom-up walk
    // into top-first order: parent P and grandparent G give G, P.
    for (auto up = parent; up; up = ParentOf(hierarchy, *up))
      ancestors.insert(ancestors.begin(), up);
    reached.insert(reached.end(), ancestors.begin(), ancestors.end());
  } else if ((tree_op & kTreeOpParent) && parent) {
    reached.push_back(parent);
  }
  if (tree_op & kTreeOpSiblings) {
    // A top member's siblings are the other members of the first level. The unique-name test
    // leaves the member itself out, so all its siblings come before it whatever their position.
    const auto siblings =
        parent ? parent->Children() : hierarchy.GetLevels()->Item(0)->GetMembers();
    for (int i = 0; i < siblings->Count(); ++i)
      if (siblings->Item(i)->UniqueName() != member->UniqueName())
        reached.push_back(siblings->Item(i));
  }
  if (tree_op & kTreeOpSelf)
    reached.push_back(member);
  // Children are added in provider order. With the descendants flag, each child is followed at
  // once by its own subtree, giving depth-first pre-order, and every child reached is charged to
  // the budget.
  const std::function<void(const adomd::Member&)> down = [&](const adomd::Member& from) {
    const auto children = from.Children();
    for (int i = 0; i < children->Count(); ++i) {
      budget.Check();
      reached.push_back(children->Item(i));
      if (tree_op & kTreeOpDescendants)
        down(*children->Item(i));
    }
  };
  // Either flag starts the descent; the children flag alone stops after one level, since down
  // recurses only under the descendants flag.
  if (tree_op & (kTreeOpChildren | kTreeOpDescendants))
    down(*member);
  return reached;
}

TabularRowset MembersRowset(const XmlaRequest& request, SchemaWalk& walk) {
  RowsetBuilder builder(Definition("MDSCHEMA_MEMBERS"));
  const int tree_op = TreeOperation(request);
  const auto add = [&](const Row& path, const adomd::Member& member, bool measures) {
    // Each member row is counted against the budget, including members reached by a tree operation
    // outside the walk.
    walk.Budget().CountRow();
    const auto properties = member.GetProperties();
    Row row = path;
    row.emplace_back("LEVEL_UNIQUE_NAME", member.LevelName());
    row.emplace_back("LEVEL_NUMBER", member.LevelDepth());
    row.emplace_back("MEMBER_NAME", member.Name());
    row.emplace_back("MEMBER_UNIQUE_NAME", member.UniqueName());
    // For a measure, the measure type goes in first, so the level-based MEMBER_TYPE that follows
    // is dropped by the builder.
    if (measures)
      row.emplace_back("MEMBER_TYPE", kMemberTypeMeasure);
    row.emplace_back("MEMBER_TYPE", member.LevelName().ends_with(".[(All)]") ? kMemberTypeAll
                                                                             : kMemberTypeRegular);
    row.emplace_back("MEMBER_CAPTION", member.Caption());
    row.emplace_back("CHILDREN_CARDINALITY", member.ChildCount());
    row.emplace_back("DEPTH", member.LevelDepth());
    row.emplace_back("MEMBER_ORDINAL", 0);
    // The provider's own values (MEMBER_TYPE of a calculated measure, ordinals, parents) come
    // before the defaults above would, as the builder keeps the first value of a name.
    Row provided;
    RowsetBuilder::AddProperties(provided, *properties);
    // Each provided MEMBER_TYPE or MEMBER_ORDINAL is inserted right after the four path entries,
    // ahead of the defaults. All provided properties are then appended too, so for other names,
    // such as LEVEL_NUMBER, the defaults above win.
    for (const auto& [name, value] : provided)
      if (name == "MEMBER_TYPE" || name == "MEMBER_ORDINAL")
        row.insert(row.begin() + static_cast<ptrdiff_t>(path.size()), {name, value});
    row.insert(row.end(), provided.begin(), provided.end());
    builder.Add(row);
  };

  const std::vector<std::string> wanted = request.Restriction("MEMBER_UNIQUE_NAME");
  if (wanted.empty()) {
    // The level restrictions choose the members; a tree operation needs a member to start from.
    walk.Levels([&](const adomd::CubeDef& cube, const adomd::Dimension& dimension,
                    const adomd::Hierarchy& hierarchy, const adomd::Level& level) {
      // Every member of each admitted level is listed, and each row carries the path of the
      // hierarchy that holds the level.
      const Row path = LevelPath(walk.Catalog(), cube, dimension, hierarchy);
      const auto members = level.GetMembers();
      for (int i = 0; i < members->Count(); ++i)
        add(path, *members->Item(i), IsMeasures(dimension));
    });
    return std::move(builder).Finish();
  }
  // MEMBER_UNIQUE_NAME names the member the tree operation starts from; the level
  // restrictions then do not filter the rows it reaches.
  walk.Hierarchies([&](const adomd::CubeDef& cube, const adomd::Dimension& dimension,
                       const adomd::Hierarchy& hierarchy, int) {
    const Row path = LevelPath(walk.Catalog(), cube, dimension, hierarchy);
    for (const std::string& unique_name : wanted) {
      // A name is searched only in hierarchies whose unique name, or their dimension's, plus a dot
      // prefixes it. This avoids a FindMember search in every other hierarchy of the cube.
      if (!unique_name.starts_with(hierarchy.UniqueName() + ".") &&
          !unique_name.starts_with(dimension.UniqueName() + "."))
        continue;
      const auto member = FindMember(hierarchy, unique_name);
      // A name the hierarchy does not hold gives no rows and no error.
      if (!member)
        continue;
      for (const auto& reached : TreeOf(hierarchy, member, tree_op, walk.Budget()))
        add(path, *reached, IsMeasures(dimension));
    }
  });
  return std::move(builder).Finish();
}

// Every measure of a cube, through the measures dimension.
void ForEachMeasure(const adomd::CubeDef& cube,
                    const std::function<void(const adomd::Member&)>& visit) {
  // Not charged to the budget, and only the cube restriction reaches this far; MEASURE_NAME and
  // similar restrictions are left to Filtered.
  const auto dimensions = cube.GetDimensions();
  for (int d = 0; d < dimensions->Count(); ++d) {
    const auto dimension = dimensions->Item(d);
    if (!IsMeasures(*dimension))
      continue;
    const auto hierarchies = dimension->GetHierarchies();
    for (int h = 0; h < hierarchies->Count(); ++h) {
      const auto levels = hierarchies->Item(h)->GetLevels();
      for (int l = 0; l < levels->Count(); ++l) {
        const auto members = levels->Item(l)->GetMembers();
        for (int m = 0; m < members->Count(); ++m)
          visit(*members->Item(m));
      }
    }
  }
}

TabularRowset MeasuresRowset(SchemaWalk& walk) {
  RowsetBuilder builder(Definition("MDSCHEMA_MEASURES"));
  walk.Cubes([&](const adomd::CubeDef& cube) {
    ForEachMeasure(cube, [&](const adomd::Member& measure) {
      const auto properties = measure.GetProperties();
      Row row = CubePath(walk.Catalog(), cube);
      row.emplace_back("MEASURE_NAME", measure.Name());
      row.emplace_back("MEASURE_UNIQUE_NAME", measure.UniqueName());
      row.emplace_back("MEASURE_CAPTION", measure.Caption());
      row.emplace_back("MEASURE_UNQUALIFIED_CAPTION", measure.Caption());
      // The engine computes every measure, stored or calculated, as a double.
      row.emplace_back("DATA_TYPE", kDataTypeDouble);
      row.emplace_back("MEASURE_IS_VISIBLE", true);
      // Blank when the measure has no FORMAT_STRING property.
      row.emplace_back("DEFAULT_FORMAT_STRING", PropertyValue(*properties, "FORMAT_STRING"));
      RowsetBuilder::AddProperties(row, *properties);
      builder.Add(row);
    });
  });
  return std::move(builder).Finish();
}

TabularRowset PropertiesRowset(const XmlaRequest& request, SchemaWalk& walk) {
  RowsetBuilder builder(Definition("MDSCHEMA_PROPERTIES"));
  walk.Levels([&](const adomd::CubeDef& cube, const adomd::Dimension& dimension,
                  const adomd::Hierarchy& hierarchy, const adomd::Level& level) {
    const auto members = level.GetMembers();
    if (members->Count() == 0)
      return;
    // Member properties come from the level's first member only. Its names decide which properties
    // are listed, and its values decide DATA_TYPE: a number gives the double code and anything
    // else the text code. A level without members lists none.
    const auto properties = members->Item(0)->GetProperties();
    for (int i = 0; i < properties->Count(); ++i) {
      const std::string name = properties->Item(i)->Name();
      if (std::find(std::begin(kStandardMemberProperties), std::end(kStandardMemberProperties),
                    name) != std::end(kStandardMemberProperties))
        continue;
      Row row = LevelPath(walk.Catalog(), cube, dimension, hierarchy);
      row.emplace_back("LEVEL_UNIQUE_NAME", level.UniqueName());
      row.emplace_back("PROPERTY_NAME", name);
      row.emplace_back("PROPERTY_CAPTION", name);
      row.emplace_back("PROPERTY_TYPE", kPropertyOfMember);
      row.emplace_back("DATA_TYPE",
                       properties->Item(i)->Value().IsNumber() ? kDataTypeDouble : kDataTypeText);
      row.emplace_back("PROPERTY_CONTENT_TYPE", 0);
      row.emplace_back("PROPERTY_ORIGIN", kOriginUserDefined);
      row.emplace_back("PROPERTY_IS_VISIBLE", true);
      builder.Add(row);
    }
  });
  // The cell properties belong to the cube, not to a part of it.
  const bool below_cube = !request.Restriction("DIMENSION_UNIQUE_NAME").empty() ||
                          !request.Restriction("HIERARCHY_UNIQUE_NAME").empty() ||
                          !request.Restriction("LEVEL_UNIQUE_NAME").empty();
  // Without a dimension, hierarchy or level restriction, each admitted cube also gets the four
  // cell properties; a MEMBER_UNIQUE_NAME restriction alone does not withhold them.
  if (!below_cube) {
    walk.Cubes([&](const adomd::CubeDef& cube) {
      const std::pair<const char*, int> cell_properties[] = {{"VALUE", kDataTypeVariant},
                                                             {"FORMATTED_VALUE", kDataTypeText},
                                                             {"CELL_ORDINAL", kDataTypeUnsigned},
                                                             {"FORMAT_STRING", kDataTypeText}};
      for (const auto& [name, data_type] : cell_properties) {
        Row row = CubePath(walk.Catalog(), cube);
        row.emplace_back("PROPERTY_NAME", name);
        row.emplace_back("PROPERTY_CAPTION", name);
        row.emplace_back("PROPERTY_TYPE", kPropertyOfCell);
        row.emplace_back("DATA_TYPE", data_type);
        row.emplace_back("PROPERTY_CONTENT_TYPE", 0);
        row.emplace_back("PROPERTY_IS_VISIBLE", true);
        builder.Add(row);
      }
    });
  }
  return std::move(builder).Finish();
}

TabularRowset SetsRowset(SchemaWalk& walk) {
  // Sets defined with the cube are global to its sessions, and evaluated once, statically.
  constexpr int kScopeGlobal = 1;
  constexpr int kEvaluationStatic = 1;
  RowsetBuilder builder(Definition("MDSCHEMA_SETS"));
  walk.Cubes([&](const adomd::CubeDef& cube) {
    // DESCRIPTION, DIMENSIONS and SET_DISPLAY_FOLDER are never given, so they stay blank.
    for (const adomd::NamedSetDef& set : cube.NamedSets()) {
      Row row = CubePath(walk.Catalog(), cube);
      row.emplace_back("SET_NAME", set.name);
      row.emplace_back("SCOPE", kScopeGlobal);
      row.emplace_back("EXPRESSION", set.expression);
      row.emplace_back("SET_CAPTION", set.caption);
      row.emplace_back("SET_EVALUATION_CONTEXT", kEvaluationStatic);
      builder.Add(row);
    }
  });
  return std::move(builder).Finish();
}

// Applies the restrictions on columns that the walk did not already apply.
TabularRowset Filtered(TabularRowset rowset, const XmlaRequest& request,
                       const std::vector<std::string>& applied) {
  // Each remaining restriction removes the rows whose value, written as XSD text, it does not
  // admit. A restriction that names no column of the rowset, such as CUBE_SOURCE, is skipped here.
  for (const auto& [name, value] : request.restrictions) {
    if (std::find(applied.begin(), applied.end(), name) != applied.end())
      continue;
    const auto column = rowset.ColumnIndex(name);
    if (!column)
      continue;
    // Every row has an entry at column, because Finish pads each row to the full column count.
    std::erase_if(rowset.rows, [&, column = *column, name = name](const auto& row) {
      return !Admits(request, name, XsdText(row[column]));
    });
  }
  return rowset;
}

// The request without its empty restrictions, which clients send for "any"; a restriction the
// request type does not know is refused.
XmlaRequest Checked(const XmlaRequest& request, const RowsetDefinition& definition) {
  // Copies the whole request, properties included, and rebuilds only its restriction list.
  XmlaRequest checked = request;
  checked.restrictions.clear();
  for (const auto& [name, value] : request.restrictions) {
    const RowsetColumnDefinition* column = definition.Column(name);
    // Column-only names are refused as well as unknown ones: DESCRIPTION on MDSCHEMA_CUBES throws,
    // while the restriction-only CUBE_SOURCE passes.
    if (!column || !column->IsRestriction())
      throw adomd::ProviderError("The request type " + request.request_type +
                                 " has no restriction \"" + name + "\".");
    // The name is checked before the value, so an unknown name throws even with an empty value. A
    // known name with an empty value is dropped and restricts nothing.
    if (!value.empty())
      checked.restrictions.emplace_back(name, value);
  }
  return checked;
}

std::string KnownRequestTypes() {
  std::string list;
  // Names in table order, separated by a comma and a space, for the error about an unknown request
  // type.
  for (const RowsetDefinition& definition : AllRowsetDefinitions())
    list += (list.empty() ? "" : ", ") + std::string(definition.name);
  return list;
}

}  // namespace

std::optional<std::string> RequestedCatalog(const XmlaRequest& request,
                                            const CatalogFolder& folder) {
  // The first CATALOG_NAME value wins, so a request naming several catalogs walks only the first.
  // An empty value falls through to the Catalog property and then to the folder's first entry.
  if (const auto named = request.Restriction("CATALOG_NAME");
      !named.empty() && !named.front().empty())
    return named.front();
  if (const auto property = request.Property("Catalog"); property && !property->empty())
    return property;
  const auto entries = folder.List();
  // An empty folder gives no catalog, and the caller then answers with an empty rowset.
  if (entries.empty())
    return std::nullopt;
  return entries.front().name;
}

TabularRowset DiscoverSchemaRowset(const XmlaRequest& original, CatalogFolder& folder,
                                   const ServerFacts& facts,
                                   const adomd::StatementLimits& limits) {
  const std::string& type = original.request_type;
  const RowsetDefinition* definition = FindRowsetDefinition(type);
  if (!definition)
    throw adomd::ProviderError("The request type \"" + type +
                               "\" is not supported. This server answers " + KnownRequestTypes() +
                               ".");
  // Every later step uses the checked request, so from here an empty restriction means any value,
  // and an unknown restriction has already thrown.
  const XmlaRequest request = Checked(original, *definition);
  if (IsServerRowset(type))
    return Filtered(ServerRowset(request, facts), request, {});
  if (type == "DBSCHEMA_CATALOGS")
    return Catalogs(request, folder);

  const std::optional<std::string> catalog = RequestedCatalog(request, folder);
  // No catalog, or a visibility or source restriction the server cannot meet, gives the rowset's
  // columns with no rows, before any catalog is opened.
  if (!catalog || !AdmitsAny(request))
    return RowsetBuilder(*definition).Finish();
  // One budget per request, shared by the walk and by tree operations through SchemaWalk::Budget.
  DiscoverBudget budget(type, limits);
  // Only the chosen catalog is opened, and the walk stays within it.
  SchemaWalk walk(request, *catalog, folder.Open(*catalog), budget);
  // Restrictions applied during the walk or by MembersRowset; Filtered skips every name listed
  // here, whichever rowset is answered.
  const std::vector<std::string> path = {
      "CATALOG_NAME",      "CUBE_NAME",    "DIMENSION_UNIQUE_NAME", "HIERARCHY_UNIQUE_NAME",
      "LEVEL_UNIQUE_NAME", "LEVEL_NUMBER", "MEMBER_UNIQUE_NAME",    "TREE_OP"};
  if (type == "MDSCHEMA_CUBES")
    return Filtered(CubesRowset(walk), request, path);
  if (type == "MDSCHEMA_DIMENSIONS")
    return Filtered(DimensionsRowset(walk), request, path);
  if (type == "MDSCHEMA_HIERARCHIES")
    return Filtered(HierarchiesRowset(walk), request, path);
  if (type == "MDSCHEMA_LEVELS")
    return Filtered(LevelsRowset(walk), request, path);
  if (type == "MDSCHEMA_MEMBERS")
    return Filtered(MembersRowset(request, walk), request, path);
  if (type == "MDSCHEMA_MEASURES")
    return Filtered(MeasuresRowset(walk), request, path);
  if (type == "MDSCHEMA_PROPERTIES")
    return Filtered(PropertiesRowset(request, walk), request, path);
  // The final branch builds the named sets rowset for MDSCHEMA_SETS and for any type that passes
  // every test above.
  return Filtered(SetsRowset(walk), request, path);
}

}  // namespace xmla
