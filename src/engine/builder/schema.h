#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

// A cube schema as read from its XML file: the subset of the Mondrian 3 schema language that
// the builder honours (docs/cube-schema.md). Every element keeps its line for messages.

struct SchemaTable {
  std::string name;
  int line = 0;
};

struct SchemaJoin {
  std::string left_key;
  std::string right_key;
  SchemaTable left;
  SchemaTable right;
  int line = 0;
};

// A KeyExpression, NameExpression, CaptionExpression, OrdinalExpression or MeasureExpression:
// the SQL of its "sqlite" dialect, else of its "generic" one, which SQLite evaluates.
struct SchemaExpression {
  std::string element;  // "NameExpression", ...
  std::string sql;
  int line = 0;
};

// A member property of a level's members.
struct SchemaProperty {
  std::string name;
  std::string column;
  std::string type;  // "String" (the default), "Numeric", "Integer", "Boolean", ...
  std::string caption;
  int line = 0;
};

struct SchemaAnnotation {
  std::string name;
  std::string value;
};
using SchemaAnnotations = std::vector<SchemaAnnotation>;

struct SchemaLevel {
  std::string name;
  std::string caption;
  std::string table;        // empty: the hierarchy's table, or the joined table that has the column
  std::string column;       // empty when a KeyExpression gives the key
  std::string name_column;  // empty: column
  std::string caption_column;  // empty: the name
  std::string ordinal_column;  // empty: members are ordered by their key
  std::string type;            // "String", "Numeric", "Integer", ... or empty
  int level_type = 0;          // OLE DB for OLAP code of levelType
  bool unique_members = false;
  std::optional<SchemaExpression> key_expression;
  std::optional<SchemaExpression> name_expression;
  std::optional<SchemaExpression> caption_expression;
  std::optional<SchemaExpression> ordinal_expression;
  std::vector<SchemaProperty> properties;
  // Parent-child: the column of the parent's key, and the value that marks a top member.
  std::string parent_column;
  std::string null_parent_value;
  // "Never" (the default), "IfBlankName" or "IfParentsName".
  std::string hide_member_if;
  SchemaAnnotations annotations;
  int line = 0;
};

struct SchemaHierarchy {
  std::string name;  // empty: the dimension's name
  std::string caption;
  std::string default_member;  // empty: the all member, or the first top member
  bool has_all = true;
  std::string all_member_name;  // empty: "All " + name + "s"
  std::string primary_key;
  std::string primary_key_table;
  std::string display_folder;
  std::optional<SchemaTable> table;
  std::optional<SchemaJoin> join;
  std::vector<SchemaLevel> levels;
  SchemaAnnotations annotations;
  int line = 0;
};

struct SchemaDimension {
  std::string name;
  std::string caption;
  bool time = false;  // type="TimeDimension"
  std::vector<SchemaHierarchy> hierarchies;
  SchemaAnnotations annotations;
  int line = 0;
};

// A dimension of a cube: its own, or a shared one brought in by a DimensionUsage.
struct CubeDimensionUse {
  std::string element;  // "Dimension" or "DimensionUsage", for messages
  std::string foreign_key;
  SchemaDimension dimension;  // named as the cube uses it
  int line = 0;
};

struct SchemaMeasure {
  std::string name;
  std::string caption;
  std::string column;  // empty when a MeasureExpression gives the values
  std::optional<SchemaExpression> expression;
  std::string aggregator;
  std::string format_string;
  bool visible = true;
  std::optional<int> member_ordinal;
  SchemaAnnotations annotations;
  int line = 0;
  int part = 0;  // index into the cube's fact parts: whose fact table holds the values
};

struct SchemaCalculatedMember {
  std::string name;
  std::string caption;
  std::string formula;
  std::string format_string;
  bool visible = true;
  int solve_order = 0;
  std::optional<int> member_ordinal;
  SchemaAnnotations annotations;
  int line = 0;
};

struct SchemaNamedSet {
  std::string name;
  std::string caption;
  std::string formula;
  int line = 0;
};

// A fact table of a cube, and the column of it that holds each dimension's foreign key; an
// empty one where the dimension does not apply to the table's facts.
struct SchemaFactPart {
  std::string cube;  // the cube the facts come from, for messages
  SchemaTable fact_table;
  std::vector<std::string> foreign_keys;  // one per dimension of the cube being built
};

struct SchemaCube {
  std::string name;
  std::string caption;
  std::string description;
  std::string default_measure;  // empty: the first measure
  SchemaTable fact_table;
  // A virtual cube's facts: one part per cube it takes measures from. Empty for a cube of its
  // own, whose facts are fact_table's, found by the dimensions' foreign keys.
  std::vector<SchemaFactPart> virtual_parts;
  std::vector<CubeDimensionUse> dimensions;
  std::vector<SchemaMeasure> measures;
  std::vector<SchemaCalculatedMember> calculated_members;
  std::vector<SchemaNamedSet> named_sets;  // the cube's own, then the schema's
  SchemaAnnotations annotations;
  // Why the cube cannot be built; empty when it can. A build of another cube of the file
  // reports it as a warning, a build of this cube stops with it.
  std::string fault;
  int line = 0;
};

struct Schema {
  std::string source;  // the file's name, for messages
  std::string name;
  std::string description;
  std::vector<SchemaCube> cubes;  // VirtualCube elements among them
  // What the build reports without stopping: aggregate tables passed over, roles that are
  // not enforced.
  std::vector<std::string> notes;
};

}  // namespace engine
