/*
 * Builds, once, the table of schema rowsets the server can answer, each with its name, OLE DB
 * schema GUID, description and columns. The helpers C, R and O make the columns and differ only in
 * the Use they set. Every cube rowset's list passes through CubePath, so it opens with the
 * catalog, schema and cube names and ends with the CUBE_SOURCE restriction. AllRowsetDefinitions
 * keeps the table in a function-local static, so the definitions and the string views in them last
 * for the rest of the program, and Column and FindRowsetDefinition return pointers into it.
 */
#include "xmla/server/rowset_definitions.h"

#include <algorithm>

namespace xmla {

namespace {

using Use = RowsetColumnDefinition::Use;

// The type names are views of string literals, so each column's type refers to static storage; a
// type written inline in the table, such as the one for RestrictionsMask, is a literal too.
constexpr std::string_view kString = "xsd:string";
constexpr std::string_view kBoolean = "xsd:boolean";
constexpr std::string_view kInt = "xsd:int";
constexpr std::string_view kShort = "xsd:short";
constexpr std::string_view kUnsignedInt = "xsd:unsignedInt";
constexpr std::string_view kUnsignedShort = "xsd:unsignedShort";
constexpr std::string_view kDateTime = "xsd:dateTime";
constexpr std::string_view kUuid = "uuid";

// C makes a column that a response carries but a request cannot restrict. Its type defaults to
// xsd:string, as do those of R and O.
RowsetColumnDefinition C(std::string_view name, std::string_view type = kString) {
  return {name, type, Use::kColumn};
}
// R makes a column that is answered and also accepted as a restriction, so Checked in the rowset
// code lets a request name it.
RowsetColumnDefinition R(std::string_view name, std::string_view type = kString) {
  return {name, type, Use::kColumnAndRestriction};
}
// O makes a restriction-only entry: RowsetBuilder's constructor skips it, so it never becomes a
// response column, yet a request may still give it, as MDSCHEMA_MEMBERS does with TREE_OP.
RowsetColumnDefinition O(std::string_view name, std::string_view type = kString) {
  return {name, type, Use::kRestrictionOnly};
}

// The leading columns of every cube rowset.
std::vector<RowsetColumnDefinition> CubePath(std::vector<RowsetColumnDefinition> more) {
  // The three path columns come first in every cube rowset's declared order, ahead of the columns
  // the caller passes.
  std::vector<RowsetColumnDefinition> columns = {R("CATALOG_NAME"), R("SCHEMA_NAME"),
                                                 R("CUBE_NAME")};
  columns.insert(columns.end(), more.begin(), more.end());
  // Appended after the caller's columns, so it is always the last entry. Being restriction-only,
  // it adds no column and leaves the positions of the answered columns unchanged.
  columns.push_back(O("CUBE_SOURCE", kUnsignedShort));
  return columns;
}

// The order of this list is the order in which KnownRequestTypes names the types and
// FindRowsetDefinition searches them. Within each rowset, the column order is the order
// RowsetBuilder gives its leading columns.
std::vector<RowsetDefinition> MakeDefinitions() {
  return {
      {"DISCOVER_DATASOURCES",
       "",
       "The data sources the server offers.",
       {R("DataSourceName"), C("DataSourceDescription"), R("URL"), C("DataSourceInfo"),
        R("ProviderName"), R("ProviderType"), R("AuthenticationMode")}},
      {"DISCOVER_PROPERTIES",
       "",
       "The XMLA properties the server honours, with their types and values.",
       {R("PropertyName"), C("PropertyDescription"), C("PropertyType"), C("PropertyAccessType"),
        C("IsRequired", kBoolean), C("Value")}},
      {"DISCOVER_SCHEMA_ROWSETS",
       "",
       "The request types of Discover and the restrictions each accepts.",
       {R("SchemaName"), C("SchemaGuid", kUuid), C("Restrictions"), C("Description"),
        C("RestrictionsMask", "xsd:unsignedLong")}},
      {"DISCOVER_ENUMERATORS",
       "",
       "The enumerations the other rowsets use, with their values.",
       {R("EnumName"), C("EnumDescription"), C("EnumType"), C("ElementName"),
        C("ElementDescription"), C("ElementValue")}},
      {"DISCOVER_KEYWORDS", "", "The reserved words of the server's MDX.", {R("Keyword")}},
      {"DISCOVER_LITERALS",
       "",
       "How names and literals are written in statements.",
       {R("LiteralName"), C("LiteralValue"), C("LiteralInvalidChars"),
        C("LiteralInvalidStartingChars"), C("LiteralMaxLength", kInt)}},
      {"DBSCHEMA_CATALOGS",
       "C8B52211-5CF3-11CE-ADE5-00AA0044773D",
       "The catalogs: one per cube file.",
       {R("CATALOG_NAME"), C("DESCRIPTION"), C("ROLES"), C("DATE_MODIFIED", kDateTime)}},
      {"MDSCHEMA_CUBES", "C8B522D8-5CF3-11CE-ADE5-00AA0044773D", "The cubes of a catalog.",
       CubePath({R("CUBE_TYPE"), C("CUBE_GUID", kUuid), C("CREATED_ON", kDateTime),
                 C("LAST_SCHEMA_UPDATE", kDateTime), C("SCHEMA_UPDATED_BY"),
                 C("LAST_DATA_UPDATE", kDateTime), C("DATA_UPDATED_BY"), C("DESCRIPTION"),
                 C("IS_DRILLTHROUGH_ENABLED", kBoolean), C("IS_LINKABLE", kBoolean),
                 C("IS_WRITE_ENABLED", kBoolean), C("IS_SQL_ENABLED", kBoolean), C("CUBE_CAPTION"),
                 R("BASE_CUBE_NAME")})},
      {"MDSCHEMA_DIMENSIONS", "C8B522D9-5CF3-11CE-ADE5-00AA0044773D",
       "The dimensions of the cubes.",
       CubePath({R("DIMENSION_NAME"), R("DIMENSION_UNIQUE_NAME"), C("DIMENSION_GUID", kUuid),
                 C("DIMENSION_CAPTION"), C("DIMENSION_ORDINAL", kUnsignedInt),
                 C("DIMENSION_TYPE", kShort), C("DIMENSION_CARDINALITY", kUnsignedInt),
                 C("DEFAULT_HIERARCHY"), C("DESCRIPTION"), C("IS_VIRTUAL", kBoolean),
                 C("IS_READWRITE", kBoolean), C("DIMENSION_UNIQUE_SETTINGS", kInt),
                 C("DIMENSION_MASTER_UNIQUE_NAME"), C("DIMENSION_IS_VISIBLE", kBoolean),
                 O("DIMENSION_VISIBILITY", kUnsignedShort)})},
      {"MDSCHEMA_HIERARCHIES", "C8B522DA-5CF3-11CE-ADE5-00AA0044773D",
       "The hierarchies of the dimensions.",
       CubePath({R("DIMENSION_UNIQUE_NAME"),
                 R("HIERARCHY_NAME"),
                 R("HIERARCHY_UNIQUE_NAME"),
                 C("HIERARCHY_GUID", kUuid),
                 C("HIERARCHY_CAPTION"),
                 C("DIMENSION_TYPE", kShort),
                 C("HIERARCHY_CARDINALITY", kUnsignedInt),
                 C("DEFAULT_MEMBER"),
                 C("ALL_MEMBER"),
                 C("DESCRIPTION"),
                 C("STRUCTURE", kShort),
                 C("IS_VIRTUAL", kBoolean),
                 C("IS_READWRITE", kBoolean),
                 C("DIMENSION_UNIQUE_SETTINGS", kInt),
                 C("DIMENSION_IS_VISIBLE", kBoolean),
                 C("HIERARCHY_ORDINAL", kUnsignedInt),
                 C("DIMENSION_IS_SHARED", kBoolean),
                 C("HIERARCHY_IS_VISIBLE", kBoolean),
                 R("HIERARCHY_ORIGIN", kUnsignedShort),
                 C("HIERARCHY_DISPLAY_FOLDER"),
                 C("PARENT_CHILD", kBoolean),
                 O("HIERARCHY_VISIBILITY", kUnsignedShort)})},
      {"MDSCHEMA_LEVELS", "C8B522DB-5CF3-11CE-ADE5-00AA0044773D", "The levels of the hierarchies.",
       CubePath({R("DIMENSION_UNIQUE_NAME"), R("HIERARCHY_UNIQUE_NAME"), R("LEVEL_NAME"),
                 R("LEVEL_UNIQUE_NAME"), C("LEVEL_GUID", kUuid), C("LEVEL_CAPTION"),
                 C("LEVEL_NUMBER", kUnsignedInt), C("LEVEL_CARDINALITY", kUnsignedInt),
                 C("LEVEL_TYPE", kInt), C("DESCRIPTION"), C("CUSTOM_ROLLUP_SETTINGS", kInt),
                 C("LEVEL_UNIQUE_SETTINGS", kInt), C("LEVEL_IS_VISIBLE", kBoolean),
                 C("LEVEL_ORDERING_PROPERTY"), C("LEVEL_DBTYPE", kInt),
                 C("LEVEL_KEY_CARDINALITY", kUnsignedShort), R("LEVEL_ORIGIN", kUnsignedShort),
                 O("LEVEL_VISIBILITY", kUnsignedShort)})},
      {"MDSCHEMA_MEASURES", "C8B522DC-5CF3-11CE-ADE5-00AA0044773D", "The measures of the cubes.",
       CubePath({R("MEASURE_NAME"), R("MEASURE_UNIQUE_NAME"), C("MEASURE_CAPTION"),
                 C("MEASURE_GUID", kUuid), C("MEASURE_AGGREGATOR", kInt),
                 C("DATA_TYPE", kUnsignedShort), C("NUMERIC_PRECISION", kUnsignedShort),
                 C("NUMERIC_SCALE", kShort), C("MEASURE_UNITS"), C("DESCRIPTION"), C("EXPRESSION"),
                 C("MEASURE_IS_VISIBLE", kBoolean), C("LEVELS_LIST"),
                 C("MEASURE_NAME_SQL_COLUMN_NAME"), C("MEASURE_UNQUALIFIED_CAPTION"),
                 R("MEASUREGROUP_NAME"), C("MEASURE_DISPLAY_FOLDER"), C("DEFAULT_FORMAT_STRING"),
                 O("MEASURE_VISIBILITY", kUnsignedShort)})},
      {"MDSCHEMA_MEMBERS", "C8B522DE-5CF3-11CE-ADE5-00AA0044773D",
       "The members of the hierarchies, and the members related to one of them.",
       CubePath({R("DIMENSION_UNIQUE_NAME"),
                 R("HIERARCHY_UNIQUE_NAME"),
                 R("LEVEL_UNIQUE_NAME"),
                 R("LEVEL_NUMBER", kUnsignedInt),
                 C("MEMBER_ORDINAL", kUnsignedInt),
                 R("MEMBER_NAME"),
                 R("MEMBER_UNIQUE_NAME"),
                 R("MEMBER_TYPE", kInt),
                 C("MEMBER_GUID", kUuid),
                 R("MEMBER_CAPTION"),
                 C("CHILDREN_CARDINALITY", kUnsignedInt),
                 C("PARENT_LEVEL", kUnsignedInt),
                 C("PARENT_UNIQUE_NAME"),
                 C("PARENT_COUNT", kUnsignedInt),
                 C("DESCRIPTION"),
                 C("EXPRESSION"),
                 C("MEMBER_KEY"),
                 C("IS_PLACEHOLDERMEMBER", kBoolean),
                 C("IS_DATAMEMBER", kBoolean),
                 C("DEPTH", kUnsignedInt),
                 O("TREE_OP", kInt)})},
      {"MDSCHEMA_PROPERTIES", "C8B522DD-5CF3-11CE-ADE5-00AA0044773D",
       "The properties of members and of cells.",
       CubePath({R("DIMENSION_UNIQUE_NAME"),
                 R("HIERARCHY_UNIQUE_NAME"),
                 R("LEVEL_UNIQUE_NAME"),
                 R("MEMBER_UNIQUE_NAME"),
                 R("PROPERTY_NAME"),
                 C("PROPERTY_CAPTION"),
                 R("PROPERTY_TYPE", kShort),
                 C("DATA_TYPE", kUnsignedShort),
                 C("CHARACTER_MAXIMUM_LENGTH", kUnsignedInt),
                 C("CHARACTER_OCTET_LENGTH", kUnsignedInt),
                 C("NUMERIC_PRECISION", kUnsignedShort),
                 C("NUMERIC_SCALE", kShort),
                 C("DESCRIPTION"),
                 R("PROPERTY_CONTENT_TYPE", kShort),
                 C("SQL_COLUMN_NAME"),
                 C("LANGUAGE", kUnsignedShort),
                 R("PROPERTY_ORIGIN", kUnsignedShort),
                 C("PROPERTY_ATTRIBUTE_HIERARCHY_NAME"),
                 C("PROPERTY_CARDINALITY"),
                 C("MIME_TYPE"),
                 C("PROPERTY_IS_VISIBLE", kBoolean),
                 O("PROPERTY_VISIBILITY", kUnsignedShort)})},
      {"MDSCHEMA_SETS", "A07CCD0B-8148-11D0-87BB-00C04FC33942", "The named sets of the cubes.",
       CubePath({R("SET_NAME"), R("SCOPE", kInt), C("DESCRIPTION"), C("EXPRESSION"),
                 C("DIMENSIONS"), C("SET_CAPTION"), C("SET_DISPLAY_FOLDER"),
                 C("SET_EVALUATION_CONTEXT", kInt), O("HIERARCHY_UNIQUE_NAME")})},
      {"MDSCHEMA_FUNCTIONS",
       "A07CCD07-8148-11D0-87BB-00C04FC33942",
       "The functions statements may call.",
       {R("FUNCTION_NAME"), C("DESCRIPTION"), C("PARAMETER_LIST"), C("RETURN_TYPE", kInt),
        R("ORIGIN", kInt), R("INTERFACE_NAME"), R("LIBRARY_NAME"), C("DLL_NAME"), C("HELP_FILE"),
        C("HELP_CONTEXT", kInt), C("OBJECT"), C("CAPTION")}},
  };
}

}  // namespace

const RowsetColumnDefinition* RowsetDefinition::Column(std::string_view column_name) const {
  // The lambda compares string views by their characters, case included, not by where they point.
  const auto found = std::find_if(columns.begin(), columns.end(),
                                  [&](const auto& column) { return column.name == column_name; });
  // Returns the first column with that name, restriction-only entries included, so callers test
  // IsColumn or IsRestriction themselves. The pointer goes into the columns vector, which for the
  // static table lasts for the program's life.
  return found == columns.end() ? nullptr : &*found;
}

std::span<const RowsetDefinition> AllRowsetDefinitions() {
  // Built on the first call only; a function-local static is initialized once even when several
  // threads call at the same time. The returned span views this vector, so it stays valid for the
  // rest of the program.
  static const std::vector<RowsetDefinition> definitions = MakeDefinitions();
  return definitions;
}

// A linear scan in table order that returns the first definition whose name equals the request
// type exactly, so a type spelled in another case is not found.
const RowsetDefinition* FindRowsetDefinition(std::string_view request_type) {
  for (const RowsetDefinition& definition : AllRowsetDefinitions())
    if (definition.name == request_type)
      return &definition;
  // An unknown type gives nullptr, which DiscoverSchemaRowset turns into an error listing
  // KnownRequestTypes.
  return nullptr;
}

}  // namespace xmla
