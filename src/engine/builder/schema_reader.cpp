/*
 * Parses the text of a cube-schema XML file with pugixml into the Schema structs, checking each
 * element's attributes and children and throwing on the first fault it meets. Reader::Read walks
 * the root's children in document order. Shared Dimensions go into a map, or into a map of fault
 * messages when they fail; each Cube or VirtualCube is read against the shared dimensions and
 * cubes seen so far, so these must come earlier in the file. A cube that fails keeps its message
 * in fault instead of ending the read. Aggregate-table notes gathered by the const read methods in
 * notes_ are appended to the schema's notes at the end.
 */
#include "engine/builder/schema_reader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>

#include "base/unique_name.h"
#include "engine/builder/build_error.h"
#include "engine/builder/schema_xml.h"
#include "engine/model/cube_content.h"

namespace engine {

namespace {

// Maps each levelType attribute value to its level-type constant; the function-local static is
// built once, on first use, and shared by every Reader.
const std::map<std::string, int>& LevelTypes() {
  static const std::map<std::string, int> types = {{"Regular", kLevelRegular},
                                                   {"TimeYears", kLevelTimeYears},
                                                   {"TimeHalfYears", kLevelTimeHalfYears},
                                                   {"TimeQuarters", kLevelTimeQuarters},
                                                   {"TimeMonths", kLevelTimeMonths},
                                                   {"TimeWeeks", kLevelTimeWeeks},
                                                   {"TimeDays", kLevelTimeDays},
                                                   {"TimeHours", kLevelTimeHours},
                                                   {"TimeMinutes", kLevelTimeMinutes},
                                                   {"TimeSeconds", kLevelTimeSeconds},
                                                   {"TimeUndefined", kLevelTimeUndefined}};
  return types;
}

// Each Read* method takes one pugixml node, checks it and returns the matching struct, calling the
// Read* method of each nested element in turn, so a fault is reported at the innermost element
// that holds it. The private base supplies text_, source_ and the node helpers used throughout.
class Reader : private SchemaXml {
 public:
  Reader(const std::string& text, std::string source) : SchemaXml(text, std::move(source)) {}

  // Returns the whole schema or throws; only faults inside a shared Dimension, Cube or VirtualCube
  // are caught and kept, while anything else, such as an unknown child of Schema or a bad
  // schema-level NamedSet, ends the read.
  Schema Read() {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed =
        document.load_buffer(text_.data(), text_.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed)
      throw BuildError(source_ + ", line " + std::to_string(LineOf(parsed.offset)) +
                       ": the schema is not valid XML: " + parsed.description() + ".");
    const pugi::xml_node root = document.document_element();
    // Only the document element is checked; a schema whose root is anything else fails before any
    // cube is read.
    if (std::string(root.name()) != "Schema")
      throw Error(root, "the schema's root element must be Schema.");
    Schema schema;
    schema.source = source_;
    Attributes(root, {"name", "description", "measuresCaption", "defaultRole"});
    schema.name = Required(root, "name");
    schema.description = root.attribute("description").value();

    // Keyed by dimension name; cubes later in the file look up DimensionUsage sources here, and a
    // name sits in at most one of the two maps unless it is defined twice.
    std::map<std::string, SchemaDimension> shared;
    std::map<std::string, std::string> shared_faults;
    std::vector<SchemaNamedSet> schema_sets;
    for (const pugi::xml_node child : Elements(root)) {
      const std::string element = child.name();
      if (element == "Dimension") {
        // Read before the try, so that the catch can key the fault by the written name even when
        // ReadDimension itself throws; a missing name gives an empty key.
        const std::string name = child.attribute("name").value();
        try {
          Attributes(child, {"name", "type", "caption", "description", "visible"});
          SchemaDimension dimension = ReadDimension(child);
          // Both maps are checked, so a second Dimension of a taken name faults. Example: a valid
          // "Time" followed by another "Time" leaves "Time" in shared and also puts it in
          // shared_faults, and ReadDimensionUsage, which tests the faults first, then refuses
          // every use of it. A later fault under a name already in shared_faults does not replace
          // the first message, as emplace keeps the existing entry.
          if (shared.count(dimension.name) || shared_faults.count(dimension.name))
            throw Error(child, "a shared dimension of this name is already defined.");
          shared.emplace(dimension.name, dimension);
        } catch (const BuildError& error) {
          // Only the cubes that use it fail: a build of another cube warns.
          shared_faults.emplace(name, error.what());
        }
      } else if (element == "Cube") {
        // The lambda captures by reference and runs inside CubeOrFault, so the cube sees only the
        // shared dimensions defined above it in the file.
        schema.cubes.push_back(
            CubeOrFault(child, [&] { return ReadCube(child, shared, shared_faults); }));
      } else if (element == "VirtualCube") {
        // ReadVirtualCube runs to completion before push_back, so the schema.cubes it reads holds
        // only the cubes above it and is not changed while it is being read.
        schema.cubes.push_back(
            CubeOrFault(child, [&] { return ReadVirtualCube(child, shared, schema.cubes); }));
      } else if (element == "NamedSet") {
        // Schema-level sets are held aside and merged into every cube after the loop, once all
        // cubes exist.
        schema_sets.push_back(ReadNamedSet(child));
      } else if (element == "Role") {
        Attributes(child, {"name"});
        // One note per Role element; only its name attribute is allowed, and its content is not
        // read.
        schema.notes.push_back(Place(child) +
                               "roles are not enforced: every user sees every cube whole.");
      } else if (element == "Annotations") {
        // Read only to check its form; the schema's annotations are not kept.
        ReadAnnotations(child);
      } else {
        throw Error(child,
                    "unknown element; a Schema holds Dimension, Cube, VirtualCube, NamedSet, "
                    "Role and Annotations elements.");
      }
    }
    // Cubes with a fault count here, so a schema whose every cube fails still reads, and the fault
    // surfaces when one of them is built.
    if (schema.cubes.empty())
      throw Error(root, "the schema defines no Cube.");
    // A cube's own named set wins over a schema set of the same name; the rest are appended after
    // the cube's own sets, faulted cubes included.
    for (auto& cube : schema.cubes) {
      for (const auto& set : schema_sets)
        if (std::none_of(cube.named_sets.begin(), cube.named_sets.end(),
                         [&](const SchemaNamedSet& own) { return own.name == set.name; }))
          cube.named_sets.push_back(set);
    }
    // Role notes, pushed in document order during the loop, come first, then the aggregate-table
    // notes in the order their Tables were read.
    schema.notes.insert(schema.notes.end(), notes_.begin(), notes_.end());
    return schema;
  }

  // An Annotations element: Annotation elements with a name and a text.
  SchemaAnnotations ReadAnnotations(const pugi::xml_node node) const {
    // Each Annotation becomes a name and its element text; names are not checked for duplicates,
    // so the same name may appear twice in the result.
    Attributes(node, {});
    SchemaAnnotations annotations;
    for (const pugi::xml_node child : Elements(node)) {
      if (std::string(child.name()) != "Annotation")
        throw Error(child, "unknown element; Annotations hold Annotation elements.");
      Attributes(child, {"name"});
      annotations.push_back({Required(child, "name"), child.text().get()});
    }
    return annotations;
  }

  // An expression element: SQL elements, one per dialect; SQLite evaluates the one of the
  // dialect "sqlite", else the "generic" one.
  SchemaExpression ReadExpression(const pugi::xml_node node) const {
    Attributes(node, {});
    SchemaExpression expression{node.name(), "", Line(node)};
    std::string generic;
    bool has_generic = false;
    bool has_sqlite = false;
    // Walks node.children() and skips non-element nodes, so comments and text between the SQL
    // elements are ignored.
    for (const pugi::xml_node child : node.children()) {
      if (child.type() != pugi::node_element)
        continue;
      if (std::string(child.name()) != "SQL")
        throw Error(child, "unknown element; an expression holds SQL elements.");
      Attributes(child, {"dialect"});
      const std::string dialect = child.attribute("dialect").value();
      const std::string text = Trimmed(child.text().get());
      // The sqlite text wins whatever the order of the SQL elements; among several generic ones
      // the last wins, and other dialects are passed over. Example: SQL dialect="mysql", then
      // dialect="generic" with a, then dialect="sqlite" with b gives sql "b"; without the sqlite
      // element it gives "a".
      if (dialect == "sqlite") {
        expression.sql = text;
        has_sqlite = true;
      } else if (dialect == "generic" || dialect.empty()) {
        generic = text;
        has_generic = true;
      }
    }
    if (!has_sqlite) {
      if (!has_generic)
        throw Error(node, "no SQL element of the dialect \"sqlite\" or \"generic\".");
      expression.sql = generic;
    }
    // Checked after trimming and after the choice, so a sqlite element holding only whitespace
    // fails even when a generic one has text.
    if (expression.sql.empty())
      throw Error(node, "the SQL expression is empty.");
    return expression;
  }

  // Aggregate tables speed up servers that read SQL at query time; the engine scans its own
  // columns, so it passes them over.
  void NoteAggregates(const pugi::xml_node table) const {
    // rfind(..., 0) is a prefix test: every child's name must begin with "Agg", and any other
    // child fails before the note is added.
    for (const pugi::xml_node child : Elements(table)) {
      const std::string element = child.name();
      if (element.rfind("Agg", 0) != 0)
        throw Error(child, "unknown element; a Table holds only aggregate-table elements.");
    }
    // One note per Table with aggregates, however many aggregate elements it holds.
    notes_.push_back(Place(table) +
                     "its aggregate tables (AggName, AggExclude, AggPattern) are passed over; "
                     "the engine needs none.");
  }

  SchemaTable ReadTable(const pugi::xml_node node) const {
    // The schema attribute is allowed but not kept; an alias equal to the table's name is
    // accepted.
    Attributes(node, {"name", "schema", "alias"});
    const SchemaTable table{Required(node, "name"), Line(node)};
    if (const auto alias = node.attribute("alias"); alias && table.name != alias.value())
      throw Error(node, "an alias other than the table's name is not read.");
    // A Table with no child elements adds no note.
    if (!Elements(node).empty())
      NoteAggregates(node);
    return table;
  }

  // Attributes are read before the child elements, so the expression and Closure checks below can
  // rely on column, nameColumn and parentColumn; a missing attribute reads as an empty string.
  SchemaLevel ReadLevel(const pugi::xml_node node) const {
    Attributes(node, {"name", "caption", "description", "table", "column", "nameColumn",
                      "captionColumn", "ordinalColumn", "parentColumn", "nullParentValue", "type",
                      "levelType", "uniqueMembers", "approxRowCount", "hideMemberIf", "visible"});
    SchemaLevel level;
    level.line = Line(node);
    level.name = Required(node, "name");
    level.caption = node.attribute("caption").value();
    level.column = node.attribute("column").value();
    level.table = node.attribute("table").value();
    level.name_column = node.attribute("nameColumn").value();
    level.caption_column = node.attribute("captionColumn").value();
    level.ordinal_column = node.attribute("ordinalColumn").value();
    level.parent_column = node.attribute("parentColumn").value();
    level.null_parent_value = node.attribute("nullParentValue").value();
    level.type = node.attribute("type").value();
    // An empty type passes and stays empty on the level, unlike a Property's, which becomes
    // "String".
    CheckType(node, level.type);
    // Without a levelType attribute, level_type keeps its default of 0.
    if (const auto level_type = node.attribute("levelType")) {
      const auto found = LevelTypes().find(level_type.value());
      if (found == LevelTypes().end())
        throw Error(node, "the levelType \"" + std::string(level_type.value()) +
                              "\" is not known (Regular, TimeYears, TimeHalfYears, "
                              "TimeQuarters, TimeMonths, TimeWeeks, TimeDays, TimeHours, "
                              "TimeMinutes, TimeSeconds, TimeUndefined).");
      level.level_type = found->second;
    }
    level.unique_members = Boolean(node, "uniqueMembers", false);
    // approxRowCount only has to be an integer; its value is not stored.
    if (const auto count = node.attribute("approxRowCount"))
      Integer(node, "approxRowCount", count.value());
    level.hide_member_if = node.attribute("hideMemberIf").value();
    // An absent or empty hideMemberIf becomes "Never" before the check, so only a non-empty
    // unknown value fails.
    if (level.hide_member_if.empty())
      level.hide_member_if = "Never";
    if (level.hide_member_if != "Never" && level.hide_member_if != "IfBlankName" &&
        level.hide_member_if != "IfParentsName")
      throw Error(node, "the hideMemberIf \"" + level.hide_member_if +
                            "\" is not one of Never, IfBlankName, IfParentsName.");
    if (level.name == "(All)")
      throw Error(node, "the level name \"(All)\" is reserved.");
    for (const pugi::xml_node child : Elements(node)) {
      const std::string element = child.name();
      // A column attribute and the matching expression exclude each other, and each expression may
      // be given once. Example: column="id" with a KeyExpression child fails with "the level
      // already has a column.", and a second KeyExpression fails the same way.
      auto expression = [&](std::optional<SchemaExpression>& into, const std::string& column,
                            const char* attribute) {
        if (into || !column.empty())
          throw Error(child, "the level already has a " + std::string(attribute) + ".");
        into = ReadExpression(child);
      };
      if (element == "KeyExpression") {
        expression(level.key_expression, level.column, "column");
      } else if (element == "NameExpression") {
        expression(level.name_expression, level.name_column, "nameColumn");
      } else if (element == "CaptionExpression") {
        expression(level.caption_expression, level.caption_column, "captionColumn");
      } else if (element == "OrdinalExpression") {
        expression(level.ordinal_expression, level.ordinal_column, "ordinalColumn");
      } else if (element == "Property") {
        level.properties.push_back(ReadProperty(child));
        // Compares the property just added with each earlier one, so the first repeated name
        // faults at its own element.
        for (size_t i = 0; i + 1 < level.properties.size(); ++i)
          if (level.properties[i].name == level.properties.back().name)
            throw Error(child, "the level already has a property of this name.");
      } else if (element == "Closure") {
        // Passes the level so that the Closure can check parentColumn, already read from the
        // attributes above whatever the order of the child elements.
        ReadClosure(child, level);
      } else if (element == "Annotations") {
        level.annotations = ReadAnnotations(child);
      } else {
        throw Error(child,
                    "unknown element; a Level holds KeyExpression, NameExpression, "
                    "CaptionExpression, OrdinalExpression, Property, Closure and Annotations "
                    "elements.");
      }
    }
    // Checked after the children, since a KeyExpression child can supply the key in place of the
    // column attribute.
    if (level.column.empty() && !level.key_expression)
      throw Error(node, "the attribute \"column\" or a KeyExpression is required.");
    if (level.parent_column.empty() && !level.null_parent_value.empty())
      throw Error(node, "nullParentValue is given without parentColumn.");
    return level;
  }

  // Empty means no type was given and is accepted; the caller decides what empty stands for. The
  // names compare case-sensitively.
  void CheckType(const pugi::xml_node node, const std::string& type) const {
    static const char* const kTypes[] = {"String", "Numeric", "Integer",  "Boolean",
                                         "Date",   "Time",    "Timestamp"};
    if (!type.empty() && std::none_of(std::begin(kTypes), std::end(kTypes),
                                      [&](const char* t) { return type == t; }))
      throw Error(node, "the type \"" + type +
                            "\" is not one of String, Numeric, Integer, Boolean, Date, Time, "
                            "Timestamp.");
  }

  // A Property must name both its member property and its column; the type defaults to "String"
  // after the check.
  SchemaProperty ReadProperty(const pugi::xml_node node) const {
    Attributes(node, {"name", "column", "type", "caption", "description"});
    if (!Elements(node).empty())
      throw Error(node, "a Property holds no elements.");
    SchemaProperty property{Required(node, "name"), Required(node, "column"),
                            node.attribute("type").value(), node.attribute("caption").value(),
                            Line(node)};
    CheckType(node, property.type);
    if (property.type.empty())
      property.type = "String";
    return property;
  }

  // A closure table lists every ancestor of every member, for servers that read SQL at query
  // time; the builder walks parentColumn itself, so only the element's form is checked.
  void ReadClosure(const pugi::xml_node node, const SchemaLevel& level) const {
    // The attributes are required but not kept, and the inner Table is not read through ReadTable,
    // so its own attributes go unchecked.
    Attributes(node, {"parentColumn", "childColumn"});
    Required(node, "parentColumn");
    Required(node, "childColumn");
    const auto children = Elements(node);
    if (children.size() != 1 || std::string(children[0].name()) != "Table")
      throw Error(node, "a Closure holds one Table.");
    if (level.parent_column.empty())
      throw Error(node, "a Closure needs the level's parentColumn.");
  }

  // hasAll defaults to true; allMemberCaption and allLevelName are allowed but not stored.
  SchemaHierarchy ReadHierarchy(const pugi::xml_node node) const {
    Attributes(node, {"name", "caption", "description", "hasAll", "allMemberName",
                      "allMemberCaption", "allLevelName", "primaryKey", "primaryKeyTable",
                      "displayFolder", "defaultMember", "visible"});
    SchemaHierarchy hierarchy;
    hierarchy.line = Line(node);
    hierarchy.name = node.attribute("name").value();
    hierarchy.caption = node.attribute("caption").value();
    hierarchy.default_member = node.attribute("defaultMember").value();
    hierarchy.has_all = Boolean(node, "hasAll", true);
    hierarchy.all_member_name = node.attribute("allMemberName").value();
    hierarchy.primary_key = node.attribute("primaryKey").value();
    hierarchy.primary_key_table = node.attribute("primaryKeyTable").value();
    hierarchy.display_folder = node.attribute("displayFolder").value();
    // An allMemberName given with hasAll="false" is a fault rather than being ignored.
    if (!hierarchy.has_all && !hierarchy.all_member_name.empty())
      throw Error(node, "allMemberName is given, but hasAll is \"false\".");
    for (const pugi::xml_node child : Elements(node)) {
      const std::string element = child.name();
      if (element == "Table" || element == "Join") {
        // Only one source may be given, so a second Table or Join faults.
        if (hierarchy.table || hierarchy.join)
          throw Error(child, "a Hierarchy has one source, a Table or a Join.");
        if (element == "Table") {
          hierarchy.table = ReadTable(child);
        } else {
          hierarchy.join = ReadJoin(child);
        }
      } else if (element == "Level") {
        // The source must come first among the children, so a Level before the Table or Join
        // faults even when a source follows.
        if (!hierarchy.table && !hierarchy.join)
          throw Error(child, "the Hierarchy's Table or Join must come before its levels.");
        hierarchy.levels.push_back(ReadLevel(child));
        // A new level's name is compared with each earlier level's.
        for (size_t i = 0; i + 1 < hierarchy.levels.size(); ++i)
          if (hierarchy.levels[i].name == hierarchy.levels.back().name)
            throw Error(child, "the hierarchy already has a level of this name.");
      } else if (element == "Annotations") {
        hierarchy.annotations = ReadAnnotations(child);
      } else {
        throw Error(child,
                    "unknown element; a Hierarchy holds a Table or a Join, then Levels (and "
                    "Annotations).");
      }
    }
    if (!hierarchy.table && !hierarchy.join)
      throw Error(node, "the hierarchy has no Table or Join to read its members from.");
    if (hierarchy.levels.empty())
      throw Error(node, "the hierarchy has no Level.");
    // primaryKey is required with a Table as well as with a Join; primaryKeyTable only with a
    // Join.
    if (hierarchy.primary_key.empty())
      throw Error(node, "the attribute \"primaryKey\" is required.");
    if (hierarchy.join && hierarchy.primary_key_table.empty())
      throw Error(node, "the attribute \"primaryKeyTable\" is required with a Join.");
    // The message is built directly with source_ and the level's own line, so it points at the
    // Level rather than the Hierarchy. Any level with a parentColumn in a hierarchy of two or more
    // levels faults, whatever its position.
    for (size_t l = 0; l < hierarchy.levels.size(); ++l) {
      const SchemaLevel& level = hierarchy.levels[l];
      if (!level.parent_column.empty() && hierarchy.levels.size() != 1)
        throw BuildError(source_ + ", line " + std::to_string(level.line) + ": Level \"" +
                         level.name +
                         "\": a parent-child level (parentColumn) must be the hierarchy's only "
                         "level.");
    }
    return hierarchy;
  }

  SchemaJoin ReadJoin(const pugi::xml_node node) const {
    Attributes(node, {"leftKey", "rightKey", "leftAlias", "rightAlias"});
    SchemaJoin join;
    join.line = Line(node);
    join.left_key = Required(node, "leftKey");
    join.right_key = Required(node, "rightKey");
    // Exactly two Table children: a nested Join, a third table or any other child faults.
    const auto children = Elements(node);
    if (children.size() != 2 || std::string(children[0].name()) != "Table" ||
        std::string(children[1].name()) != "Table")
      throw Error(node, "a Join joins exactly two Table elements (nested joins are not read).");
    join.left = ReadTable(children[0]);
    join.right = ReadTable(children[1]);
    if (join.left.name == join.right.name)
      throw Error(node, "a Join of a table with itself is not read.");
    // The aliases may only repeat the table names, as no Table carries another alias.
    if (const auto alias = node.attribute("leftAlias"); alias && join.left.name != alias.value())
      throw Error(node, "leftAlias must name the left Table.");
    if (const auto alias = node.attribute("rightAlias"); alias && join.right.name != alias.value())
      throw Error(node, "rightAlias must name the right Table.");
    return join;
  }

  // Checks no attributes itself; the caller does, with a list that differs between a shared
  // Dimension and a cube's own, which may also carry foreignKey.
  SchemaDimension ReadDimension(const pugi::xml_node node) const {
    SchemaDimension dimension;
    dimension.line = Line(node);
    dimension.name = Required(node, "name");
    dimension.caption = node.attribute("caption").value();
    if (dimension.name == "Measures")
      throw Error(node, "the name Measures is reserved.");
    const std::string type = node.attribute("type").value();
    if (!type.empty() && type != "StandardDimension" && type != "TimeDimension")
      throw Error(node, "the type \"" + type + "\" is not StandardDimension or TimeDimension.");
    // An empty type reads as a standard dimension.
    dimension.time = type == "TimeDimension";
    for (const pugi::xml_node child : Elements(node)) {
      if (std::string(child.name()) == "Annotations") {
        dimension.annotations = ReadAnnotations(child);
        continue;
      }
      if (std::string(child.name()) != "Hierarchy")
        throw Error(child, "unknown element; a Dimension holds Hierarchy elements.");
      dimension.hierarchies.push_back(ReadHierarchy(child));
      SchemaHierarchy& added = dimension.hierarchies.back();
      // An unnamed hierarchy takes the dimension's name before the duplicate check, so two unnamed
      // hierarchies, or an unnamed one and one named after the dimension, clash.
      if (added.name.empty())
        added.name = dimension.name;
      for (size_t i = 0; i + 1 < dimension.hierarchies.size(); ++i)
        if (dimension.hierarchies[i].name == added.name)
          throw Error(child, "the dimension already has a hierarchy named \"" + added.name + "\".");
    }
    if (dimension.hierarchies.empty())
      throw Error(node, "the dimension has no Hierarchy.");
    return dimension;
  }

  // A cube that cannot be built keeps its fault, so that a build of another cube of the file
  // can go on.
  template <typename Read>
  SchemaCube CubeOrFault(const pugi::xml_node node, const Read& read) const {
    // Only a BuildError is caught; the cube returned then holds just the name, line and message,
    // with an empty name when the name attribute is missing, and no virtual parts, so base_cube
    // treats it as a cube of its own.
    try {
      return read();
    } catch (const BuildError& error) {
      SchemaCube cube;
      cube.name = node.attribute("name").value();
      cube.line = Line(node);
      cube.fault = error.what();
      return cube;
    }
  }

  // A virtual cube takes measures from cubes defined before it, and dimensions: a cube's own
  // (cubeName) or a shared one, which every cube that uses a dimension of that name relates
  // to. Its facts are those of the cubes it takes measures from, each cube's rows with the
  // values of its own measures only.
  SchemaCube ReadVirtualCube(const pugi::xml_node node,
                             const std::map<std::string, SchemaDimension>& shared,
                             const std::vector<SchemaCube>& cubes) const {
    Attributes(node, {"name", "caption", "description", "defaultMeasure", "enabled", "visible"});
    SchemaCube cube;
    cube.line = Line(node);
    cube.name = Required(node, "name");
    cube.caption = node.attribute("caption").value();
    cube.description = node.attribute("description").value();
    cube.default_measure = node.attribute("defaultMeasure").value();
    if (!Boolean(node, "enabled", true))
      throw Error(node, "the cube is not enabled (enabled=\"false\").");
    // Finds the first earlier cube of the name that is not virtual, so a VirtualCube cannot take
    // from another VirtualCube. A faulted cube also matches and its message becomes this cube's
    // fault.
    auto base_cube = [&](const pugi::xml_node child) -> const SchemaCube& {
      const std::string name = Required(child, "cubeName");
      for (const auto& base : cubes)
        if (base.name == name && base.virtual_parts.empty()) {
          if (!base.fault.empty())
            throw Error(child, "the cube \"" + name + "\" cannot be built: " + base.fault);
          return base;
        }
      throw Error(child, "no Cube named \"" + name + "\" is defined before the VirtualCube.");
    };
    // Returns the index of the part for the base cube, adding it with the base's fact table and no
    // foreign keys on first use. Example: measures taken from Sales, Warehouse, then Sales again
    // get parts 0, 1 and 0.
    auto part_of = [&](const SchemaCube& base) {
      for (size_t p = 0; p < cube.virtual_parts.size(); ++p)
        if (cube.virtual_parts[p].cube == base.name)
          return static_cast<int>(p);
      cube.virtual_parts.push_back({base.name, base.fact_table, {}});
      return static_cast<int>(cube.virtual_parts.size() - 1);
    };
    // The dimensions as written: the cube whose own dimension it is, or none for a shared one.
    std::vector<std::pair<const SchemaCube*, pugi::xml_node>> dimensions;
    for (const pugi::xml_node child : Elements(node)) {
      const std::string element = child.name();
      if (element == "VirtualCubeDimension") {
        Attributes(child, {"cubeName", "name", "caption", "visible"});
        const std::string name = Required(child, "name");
        // base_cube runs before the duplicate check, so an unknown or faulted cubeName faults
        // first.
        dimensions.emplace_back(child.attribute("cubeName") ? &base_cube(child) : nullptr, child);
        for (const auto& use : cube.dimensions)
          if (use.dimension.name == name)
            throw Error(child, "the cube already has a dimension named \"" + name + "\".");
        const CubeDimensionUse* found = nullptr;
        // The use is copied whole, its element, foreign key and dimension as the base cube names
        // them.
        if (const SchemaCube* own = dimensions.back().first) {
          for (const auto& use : own->dimensions)
            if (use.dimension.name == name)
              found = &use;
          if (!found)
            throw Error(child, "the cube \"" + own->name + "\" has no dimension of this name.");
          cube.dimensions.push_back(*found);
        } else if (const auto it = shared.find(name); it != shared.end()) {
          // A shared dimension gets an empty foreign key here; the real keys go per part into
          // foreign_keys below.
          cube.dimensions.push_back({"VirtualCubeDimension", "", it->second, Line(child)});
        } else {
          throw Error(child, "no shared Dimension of this name is defined; name the cube whose "
                             "own dimension it is with cubeName.");
        }
      } else if (element == "VirtualCubeMeasure") {
        Attributes(child, {"cubeName", "name", "visible"});
        const SchemaCube& base = base_cube(child);
        const std::string written = Required(child, "name");
        std::vector<std::string> parts;
        // parts stays empty when the name cannot be split, and then faults with the check below
        // like any name that is not exactly two parts headed by Measures.
        if (auto split = base::SplitUniqueName(written))
          parts = std::move(*split);
        if (parts.size() != 2 || parts.front() != "Measures")
          throw Error(child, "the name must be that of a measure, as in [Measures].[Unit Sales].");
        const bool visible = Boolean(child, "visible", true);
        // Stored measures are searched before calculated members, so a stored measure wins when
        // both share the name.
        auto measure = std::find_if(base.measures.begin(), base.measures.end(),
                                    [&](const SchemaMeasure& m) { return m.name == parts[1]; });
        auto calculated = std::find_if(
            base.calculated_members.begin(), base.calculated_members.end(),
            [&](const SchemaCalculatedMember& m) { return m.name == parts[1]; });
        if (measure != base.measures.end()) {
          // The copy stays visible only when both the VirtualCubeMeasure and the base measure are;
          // its ordinal is cleared, and part records which base cube's facts hold its values.
          SchemaMeasure& added = cube.measures.emplace_back(*measure);
          added.part = part_of(base);
          added.visible = visible && added.visible;
          added.member_ordinal.reset();
        } else if (calculated != base.calculated_members.end()) {
          // A calculated member is copied without a part, so it adds none; only stored measures
          // bring in fact parts.
          SchemaCalculatedMember& added = cube.calculated_members.emplace_back(*calculated);
          added.visible = visible && added.visible;
          added.member_ordinal.reset();
        } else {
          throw Error(child, "the cube \"" + base.name + "\" has no measure of this name.");
        }
      } else if (element == "CalculatedMember") {
        cube.calculated_members.push_back(ReadCalculatedMember(child));
      } else if (element == "NamedSet") {
        cube.named_sets.push_back(ReadNamedSet(child));
      } else if (element == "Annotations") {
        cube.annotations = ReadAnnotations(child);
      } else if (element == "CubeUsages") {
        // Lists the cubes the measures already name; nothing to take from it.
      } else {
        throw Error(child,
                    "unknown element; a VirtualCube holds VirtualCubeDimension, "
                    "VirtualCubeMeasure, CalculatedMember, NamedSet, CubeUsages and Annotations "
                    "elements.");
      }
    }
    // Example: a virtual cube that takes only calculated members from its base cubes has no part
    // and faults here.
    if (cube.virtual_parts.empty())
      throw Error(node, "the virtual cube takes no measure from a cube.");
    // Each part's foreign key of each dimension: the cube's own dimension relates to that cube
    // only, a shared one to every cube that uses a dimension of its name.
    for (SchemaFactPart& part : cube.virtual_parts) {
      // Always finds a cube, since each part was added from one that base_cube found in the same
      // vector under the same test; the first match is the same cube base_cube returned.
      const SchemaCube& base = *std::find_if(cubes.begin(), cubes.end(), [&](const SchemaCube& c) {
        return c.name == part.cube && c.virtual_parts.empty();
      });
      for (const auto& [own, child] : dimensions) {
        std::string foreign_key;
        // Pointer comparison: a cube's own dimension gets a key only in that cube's part; a shared
        // one gets the key of the base's dimension of that name, or stays empty when the base does
        // not use it.
        if (!own || own == &base)
          for (const auto& use : base.dimensions)
            if (use.dimension.name == child.attribute("name").value())
              foreign_key = use.foreign_key;
        part.foreign_keys.push_back(foreign_key);
      }
    }
    return cube;
  }

  // Children may come in any order, the fact Table included; the checks that need the whole cube
  // run after the loop.
  SchemaCube ReadCube(const pugi::xml_node node,
                      const std::map<std::string, SchemaDimension>& shared,
                      const std::map<std::string, std::string>& shared_faults) const {
    Attributes(node,
               {"name", "caption", "description", "defaultMeasure", "cache", "enabled", "visible"});
    SchemaCube cube;
    cube.line = Line(node);
    cube.name = Required(node, "name");
    cube.caption = node.attribute("caption").value();
    cube.description = node.attribute("description").value();
    cube.default_measure = node.attribute("defaultMeasure").value();
    // cache must read as a boolean, but its value is not kept.
    Boolean(node, "cache", true);
    if (!Boolean(node, "enabled", true))
      throw Error(node, "the cube is not enabled (enabled=\"false\").");
    bool has_table = false;
    // Compares against the dimensions already added, so the later of two same-named dimensions
    // faults at its own element.
    auto check_name = [&](const pugi::xml_node child, const std::string& name) {
      for (const auto& use : cube.dimensions)
        if (use.dimension.name == name)
          throw Error(child, "the cube already has a dimension named \"" + name + "\".");
    };
    for (const pugi::xml_node child : Elements(node)) {
      const std::string element = child.name();
      if (element == "Table") {
        if (has_table)
          throw Error(child, "a Cube has one fact Table.");
        cube.fact_table = ReadTable(child);
        has_table = true;
      } else if (element == "Dimension") {
        Attributes(child, {"name", "type", "foreignKey", "caption", "description", "visible"});
        // A cube's own Dimension must give foreignKey, the column of the fact table that relates
        // its rows to the dimension.
        CubeDimensionUse use{"Dimension", Required(child, "foreignKey"), ReadDimension(child),
                             Line(child)};
        check_name(child, use.dimension.name);
        cube.dimensions.push_back(std::move(use));
      } else if (element == "DimensionUsage") {
        CubeDimensionUse use = ReadDimensionUsage(child, shared, shared_faults);
        check_name(child, use.dimension.name);
        cube.dimensions.push_back(std::move(use));
      } else if (element == "Measure") {
        cube.measures.push_back(ReadMeasure(child));
      } else if (element == "CalculatedMember") {
        cube.calculated_members.push_back(ReadCalculatedMember(child));
      } else if (element == "NamedSet") {
        cube.named_sets.push_back(ReadNamedSet(child));
        // Only named sets within this cube are compared here; clashes with schema-level sets are
        // settled later in Read.
        for (size_t i = 0; i + 1 < cube.named_sets.size(); ++i)
          if (cube.named_sets[i].name == cube.named_sets.back().name)
            throw Error(child, "the cube already has a named set of this name.");
      } else if (element == "Annotations") {
        cube.annotations = ReadAnnotations(child);
      } else {
        throw Error(child,
                    "unknown element; a Cube holds a Table, Dimension, DimensionUsage, Measure, "
                    "CalculatedMember, NamedSet and Annotations elements.");
      }
    }
    if (!has_table)
      throw Error(node, "the cube has no fact Table.");
    if (cube.measures.empty())
      throw Error(node, "the cube has no Measure.");
    // Stored and calculated measures share one namespace: defaultMeasure may name either, and
    // duplicates across both lists are found after sorting. Example: a Measure "Profit" and a
    // CalculatedMember "Profit" sort next to each other and fault; the defaultMeasure check comes
    // first.
    std::vector<std::string> names;
    for (const auto& m : cube.measures)
      names.push_back(m.name);
    for (const auto& m : cube.calculated_members)
      names.push_back(m.name);
    if (!cube.default_measure.empty() &&
        std::find(names.begin(), names.end(), cube.default_measure) == names.end())
      throw Error(node, "the defaultMeasure \"" + cube.default_measure +
                            "\" is not a measure of the cube.");
    std::sort(names.begin(), names.end());
    if (const auto twice = std::adjacent_find(names.begin(), names.end()); twice != names.end())
      throw Error(node, "two measures are named \"" + *twice + "\".");
    return cube;
  }

  CubeDimensionUse ReadDimensionUsage(
      const pugi::xml_node node, const std::map<std::string, SchemaDimension>& shared,
      const std::map<std::string, std::string>& shared_faults) const {
    // Unlike a cube's own Dimension, no elements may follow: a usage only renames and relates a
    // shared dimension.
    Attributes(node, {"name", "source", "foreignKey", "caption", "description", "visible"});
    if (!Elements(node).empty())
      throw Error(node, "a DimensionUsage holds no elements.");
    const std::string source = Required(node, "source");
    // The fault map is tested first, so a name defined twice is refused even though the first
    // definition sits in shared.
    if (const auto fault = shared_faults.find(source); fault != shared_faults.end())
      throw Error(node, "the shared dimension cannot be used: " + fault->second);
    const auto found = shared.find(source);
    if (found == shared.end())
      throw Error(node, "no shared Dimension named \"" + source + "\" is defined before the cube.");
    // found->second is copied into the use, so the renaming below leaves the shared definition as
    // it was for the other cubes.
    CubeDimensionUse use{"DimensionUsage", Required(node, "foreignKey"), found->second, Line(node)};
    const std::string name = node.attribute("name").value();
    if (!name.empty()) {
      use.dimension.name = name;
      // A hierarchy named after its dimension takes the name under which it is used.
      for (auto& hierarchy : use.dimension.hierarchies)
        if (hierarchy.name == source)
          hierarchy.name = name;
    }
    // Tests the attribute's presence, so even an empty caption replaces the shared dimension's.
    if (const auto caption = node.attribute("caption"))
      use.dimension.caption = caption.value();
    return use;
  }

  // aggregator is required and must match one of the listed names exactly, case included; datatype
  // is checked but not stored.
  SchemaMeasure ReadMeasure(const pugi::xml_node node) const {
    Attributes(node, {"name", "caption", "description", "column", "aggregator", "formatString",
                      "datatype", "visible"});
    SchemaMeasure measure;
    measure.line = Line(node);
    measure.name = Required(node, "name");
    measure.caption = node.attribute("caption").value();
    measure.column = node.attribute("column").value();
    measure.aggregator = Required(node, "aggregator");
    measure.format_string = node.attribute("formatString").value();
    measure.visible = Boolean(node, "visible", true);
    if (const auto type = node.attribute("datatype");
        type && std::string(type.value()) != "Numeric" && std::string(type.value()) != "Integer")
      throw Error(node, "the datatype \"" + std::string(type.value()) +
                            "\" is not Numeric or Integer; measures are numbers.");
    static const char* const kAggregators[] = {"sum", "count", "min",
                                               "max", "avg",   "distinct-count"};
    if (std::none_of(std::begin(kAggregators), std::end(kAggregators),
                     [&](const char* a) { return measure.aggregator == a; }))
      throw Error(node, "the aggregator \"" + measure.aggregator +
                            "\" is not one of sum, count, min, max, avg, distinct-count.");
    for (const pugi::xml_node child : Elements(node)) {
      const std::string element = child.name();
      if (element == "MeasureExpression") {
        // Also guards against a second MeasureExpression.
        if (!measure.column.empty() || measure.expression)
          throw Error(child, "the measure already has a column.");
        measure.expression = ReadExpression(child);
      } else if (element == "CalculatedMemberProperty") {
        // Children are read after the attributes, so a FORMAT_STRING property overrides the
        // formatString attribute; among several properties of one name the last wins.
        const auto [name, value] = ReadMemberProperty(child);
        if (name == "FORMAT_STRING")
          measure.format_string = value;
        else if (name == "MEMBER_ORDINAL")
          measure.member_ordinal = Integer(child, "value", value);
        else
          throw Error(child,
                      "a Measure reads only the properties FORMAT_STRING and "
                      "MEMBER_ORDINAL.");
      } else if (element == "Annotations") {
        measure.annotations = ReadAnnotations(child);
      } else {
        throw Error(child,
                    "unknown element; a Measure holds MeasureExpression, "
                    "CalculatedMemberProperty and Annotations elements.");
      }
    }
    // Checked after the children, since a MeasureExpression can stand in for the column.
    if (measure.column.empty() && !measure.expression)
      throw Error(node, "the attribute \"column\" or a MeasureExpression is required.");
    return measure;
  }

  std::pair<std::string, std::string> ReadMemberProperty(const pugi::xml_node node) const {
    Attributes(node, {"name", "value", "caption", "description"});
    if (!Elements(node).empty())
      throw Error(node, "a CalculatedMemberProperty holds no elements.");
    // A missing value reads as an empty string, which the callers then use or pass to Integer.
    return {Required(node, "name"), node.attribute("value").value()};
  }

  SchemaCalculatedMember ReadCalculatedMember(const pugi::xml_node node) const {
    Attributes(node, {"name", "caption", "description", "dimension", "hierarchy", "formula",
                      "formatString", "visible"});
    SchemaCalculatedMember member;
    member.line = Line(node);
    member.name = Required(node, "name");
    member.caption = node.attribute("caption").value();
    const std::string dimension = node.attribute("dimension").value();
    const std::string hierarchy = node.attribute("hierarchy").value();
    // Either attribute must point at Measures and neither may point elsewhere. Example:
    // dimension="Measures" or hierarchy="[Measures]" passes; no attribute, or dimension="Time",
    // faults.
    if ((dimension.empty() && hierarchy.empty()) ||
        (!dimension.empty() && dimension != "Measures") ||
        (!hierarchy.empty() && hierarchy != "Measures" && hierarchy != "[Measures]"))
      throw Error(node, "only calculated members of the dimension Measures are read.");
    member.formula = node.attribute("formula").value();
    member.format_string = node.attribute("formatString").value();
    member.visible = Boolean(node, "visible", true);
    for (const pugi::xml_node child : Elements(node)) {
      const std::string element = child.name();
      if (element == "Formula") {
        Attributes(child, {});
        // Only a non-empty formula attribute clashes with the Formula child; formula="" alongside
        // a Formula element is accepted.
        if (!member.formula.empty())
          throw Error(child, "the formula is given twice.");
        // Stored untrimmed; the check after the loop refuses a formula of whitespace only.
        member.formula = child.text().get();
      } else if (element == "CalculatedMemberProperty") {
        const auto [name, value] = ReadMemberProperty(child);
        if (name == "FORMAT_STRING")
          member.format_string = value;
        else if (name == "MEMBER_ORDINAL")
          member.member_ordinal = Integer(child, "value", value);
        else if (name == "SOLVE_ORDER")
          member.solve_order = Integer(child, "value", value);
        else
          throw Error(child,
                      "only the properties FORMAT_STRING, MEMBER_ORDINAL and "
                      "SOLVE_ORDER are read.");
      } else if (element == "Annotations") {
        member.annotations = ReadAnnotations(child);
      } else {
        throw Error(child,
                    "unknown element; a CalculatedMember holds Formula, "
                    "CalculatedMemberProperty and Annotations elements.");
      }
    }
    if (member.formula.find_first_not_of(" \t\r\n") == std::string::npos)
      throw Error(node, "the calculated member has no formula.");
    return member;
  }

  SchemaNamedSet ReadNamedSet(const pugi::xml_node node) const {
    Attributes(node, {"name", "caption", "description", "formula"});
    SchemaNamedSet set{Required(node, "name"), node.attribute("caption").value(),
                       node.attribute("formula").value(), Line(node)};
    for (const pugi::xml_node child : Elements(node)) {
      const std::string element = child.name();
      if (element == "Formula") {
        Attributes(child, {});
        if (!set.formula.empty())
          throw Error(child, "the formula is given twice.");
        set.formula = child.text().get();
      } else if (element != "Annotations") {
        throw Error(child, "unknown element; a NamedSet holds a Formula element.");
      }
    }
    // Trimmed whether it came from the attribute or the Formula child, so a formula of only
    // whitespace faults.
    set.formula = Trimmed(set.formula);
    if (set.formula.empty())
      throw Error(node, "the named set has no formula.");
    return set;
  }

  // Mutable so that the const read methods, NoteAggregates among them, can append notes; Read
  // copies them into the schema once the walk is done.
  mutable std::vector<std::string> notes_;
};

}  // namespace

// A fresh Reader per call, so notes from one read never reach another.
Schema ReadSchemaText(const std::string& text, const std::string& source_name) {
  return Reader(text, source_name).Read();
}

// Binary mode keeps the bytes as they are, and the file is read whole into memory before parsing.
Schema ReadSchemaFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The directory test refuses a path that names a directory, whatever the stream reports on
  // opening it.
  if (!in || std::filesystem::is_directory(path))
    throw BuildError("The schema file " + path + " cannot be read.");
  std::stringstream buffer;
  buffer << in.rdbuf();
  // The path doubles as the source name, so every message names the file it came from.
  return ReadSchemaText(buffer.str(), path);
}

}  // namespace engine
