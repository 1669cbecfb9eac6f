/*
 * Builds the rowsets the server answers from its own facts rather than from a catalog: data
 * source, properties, schema rowsets, enumerators, keywords, literals and MDX functions. Each
 * builder takes its columns from the rowset definition of the same name and adds rows as
 * column-to-value pairs. ServerRowset picks the builder by request type. SchemaRowsetRestrictions
 * then adds the nested Restrictions elements when the DISCOVER_SCHEMA_ROWSETS rows are written as
 * XML. The keyword and function rows are read from the MDX engine's own tables, so they follow
 * what the parser knows.
 */
#include "xmla/server/server_rowsets.h"

#include "engine/mdx/function_table.h"
#include "engine/mdx/parser.h"
#include "xmla/server/rowset_builder.h"
#include "xmla/server/rowset_definitions.h"

namespace xmla {

namespace {

using Row = RowsetBuilder::Row;

// The same name serves as data source name, data source info and provider name, and as the value
// of DataSourceInfo and ProviderName in DISCOVER_PROPERTIES.
constexpr const char* kServerName = "hexvane-server";

TabularRowset DataSources(const ServerFacts& facts) {
  // The lookup is dereferenced without a check, so each rowset name used in this file must have a
  // definition.
  RowsetBuilder builder(*FindRowsetDefinition("DISCOVER_DATASOURCES"));
  // Always exactly one row; only AuthenticationMode depends on the facts.
  builder.Add(
      {{"DataSourceName", kServerName},
       {"DataSourceDescription", "Hexvane cube files served over XMLA"},
       {"DataSourceInfo", kServerName},
       {"ProviderName", kServerName},
       {"ProviderType", "MDP"},
       {"AuthenticationMode", facts.sign_in_required ? "Authenticated" : "Unauthenticated"}});
  return std::move(builder).Finish();
}

TabularRowset Properties() {
  struct Entry {
    const char* name;
    const char* description;
    const char* access;
    const char* value;
  };
  // The properties the server reads or reports; it ignores the others a client sends.
  static constexpr Entry kProperties[] = {
      {"AxisFormat", "How the axes of a multidimensional answer are written: TupleFormat.", "Write",
       "TupleFormat"},
      {"Catalog", "The catalog (cube file) a request is about; the first one when none is given.",
       "ReadWrite", ""},
      {"Content", "The parts of an answer: None, Schema, Data or SchemaData.", "Write",
       "SchemaData"},
      {"DataSourceInfo", "The data source, as DISCOVER_DATASOURCES names it.", "ReadWrite",
       kServerName},
      {"Format", "How a statement's answer is written: Multidimensional or Tabular.", "Write",
       "Multidimensional"},
      {"ProviderName", "The name of the server.", "Read", kServerName},
      {"StateSupport", "Sessions the server keeps: None.", "Read", "None"},
  };
  RowsetBuilder builder(*FindRowsetDefinition("DISCOVER_PROPERTIES"));
  // One row per entry, in table order; every property is typed string and none is required.
  for (const Entry& entry : kProperties)
    builder.Add({{"PropertyName", entry.name},
                 {"PropertyDescription", entry.description},
                 {"PropertyType", "string"},
                 {"PropertyAccessType", entry.access},
                 {"IsRequired", false},
                 {"Value", entry.value}});
  return std::move(builder).Finish();
}

TabularRowset SchemaRowsets() {
  RowsetBuilder builder(*FindRowsetDefinition("DISCOVER_SCHEMA_ROWSETS"));
  for (const RowsetDefinition& definition : AllRowsetDefinitions()) {
    // Bit n of the mask says that the n-th restriction may be given.
    int64_t mask = 0;
    int restriction = 0;
    // Only restriction columns advance the bit, so k restrictions give the mask 2^k − 1 wherever
    // they sit among the columns: three restriction columns give 0b111 = 7.
    for (const RowsetColumnDefinition& column : definition.columns)
      if (column.IsRestriction())
        mask |= int64_t{1} << restriction++;
    builder.Add({{"SchemaName", std::string(definition.name)},
                 {"SchemaGuid", std::string(definition.guid)},
                 {"Description", std::string(definition.description)},
                 {"RestrictionsMask", mask}});
  }
  return std::move(builder).Finish();
}

TabularRowset Enumerators() {
  struct Element {
    const char* enumeration;
    const char* name;
    int value;
  };
  // Values are numbered per enumeration; the TreeOp values are bit flags that can be combined, not
  // a sequence.
  static constexpr Element kElements[] = {
      {"ProviderType", "TDP", 0},
      {"ProviderType", "MDP", 1},
      {"ProviderType", "DMP", 2},
      {"AuthenticationMode", "Unauthenticated", 0},
      {"AuthenticationMode", "Authenticated", 1},
      {"AuthenticationMode", "Integrated", 2},
      {"PropertyAccessType", "Read", 1},
      {"PropertyAccessType", "Write", 2},
      {"PropertyAccessType", "ReadWrite", 3},
      {"StateSupport", "None", 0},
      {"Format", "Tabular", 0},
      {"Format", "Multidimensional", 1},
      {"AxisFormat", "TupleFormat", 0},
      {"Content", "None", 0},
      {"Content", "Schema", 1},
      {"Content", "Data", 2},
      {"Content", "SchemaData", 3},
      {"TreeOp", "MDTREEOP_CHILDREN", 0x01},
      {"TreeOp", "MDTREEOP_SIBLINGS", 0x02},
      {"TreeOp", "MDTREEOP_PARENT", 0x04},
      {"TreeOp", "MDTREEOP_SELF", 0x08},
      {"TreeOp", "MDTREEOP_DESCENDANTS", 0x10},
      {"TreeOp", "MDTREEOP_ANCESTORS", 0x20},
  };
  RowsetBuilder builder(*FindRowsetDefinition("DISCOVER_ENUMERATORS"));
  // ElementValue is written as decimal text, so MDTREEOP_DESCENDANTS (0x10) appears as "16".
  for (const Element& element : kElements)
    builder.Add({{"EnumName", element.enumeration},
                 {"EnumType", "string"},
                 {"ElementName", element.name},
                 {"ElementValue", std::to_string(element.value)}});
  return std::move(builder).Finish();
}

TabularRowset Keywords() {
  RowsetBuilder builder(*FindRowsetDefinition("DISCOVER_KEYWORDS"));
  // One row per reserved word, in the order the engine lists them.
  for (const std::string_view word : engine::mdx::ReservedWords())
    builder.Add({{"Keyword", std::string(word)}});
  return std::move(builder).Finish();
}

TabularRowset Literals() {
  struct Literal {
    const char* name;
    const char* value;
    const char* invalid;
  };
  // Names in statements are bracketed, with "]" written "]]", so they may hold any character;
  // only catalog names, being file names, cannot hold "/".
  static constexpr Literal kLiterals[] = {
      {"DBLITERAL_CATALOG_NAME", "", "/"},  {"DBLITERAL_CATALOG_SEPARATOR", ".", ""},
      {"DBLITERAL_CUBE_NAME", "", ""},      {"DBLITERAL_DIMENSION_NAME", "", ""},
      {"DBLITERAL_HIERARCHY_NAME", "", ""}, {"DBLITERAL_LEVEL_NAME", "", ""},
      {"DBLITERAL_MEMBER_NAME", "", ""},    {"DBLITERAL_PROPERTY_NAME", "", ""},
      {"DBLITERAL_QUOTE_PREFIX", "[", ""},  {"DBLITERAL_QUOTE_SUFFIX", "]", ""},
  };
  RowsetBuilder builder(*FindRowsetDefinition("DISCOVER_LITERALS"));
  // An empty value or an empty invalid-character set is written as empty text.
  for (const Literal& literal : kLiterals)
    builder.Add({{"LiteralName", literal.name},
                 {"LiteralValue", literal.value},
                 {"LiteralInvalidChars", literal.invalid}});
  return std::move(builder).Finish();
}

// The interface a function belongs to, by what it returns, and its OLE variant type.
std::pair<const char*, int> InterfaceAndType(engine::mdx::ValueKind kind) {
  using engine::mdx::ValueKind;
  constexpr int kVariant = 12, kDouble = 5, kString = 8, kBoolean = 11;
  // The kAny kind, and any kind not listed here, falls out of the switch and becomes "Other" with
  // the variant type.
  switch (kind) {
    case ValueKind::kSet:
      return {"Set", kVariant};
    case ValueKind::kTuple:
      return {"Tuple", kVariant};
    case ValueKind::kMember:
      return {"Member", kVariant};
    case ValueKind::kLevel:
      return {"Level", kVariant};
    case ValueKind::kHierarchy:
      return {"Hierarchy", kVariant};
    case ValueKind::kDimension:
      return {"Dimension", kVariant};
    case ValueKind::kNumeric:
      return {"Numeric", kDouble};
    case ValueKind::kString:
      return {"String", kString};
    case ValueKind::kBoolean:
      return {"Logical", kBoolean};
    case ValueKind::kAny:
      break;
  }
  return {"Other", kVariant};
}

TabularRowset Functions() {
  constexpr int kOriginBuiltIn = 1;
  RowsetBuilder builder(*FindRowsetDefinition("MDSCHEMA_FUNCTIONS"));
  // One row per engine function, in the engine's order; the name doubles as the caption, and every
  // function is reported as built in.
  for (const engine::mdx::FunctionInfo& function : engine::mdx::AllFunctions()) {
    const auto [interface_name, return_type] = InterfaceAndType(function.kind);
    const std::string name(function.name);
    builder.Add({{"FUNCTION_NAME", name},
                 {"RETURN_TYPE", return_type},
                 {"ORIGIN", kOriginBuiltIn},
                 {"INTERFACE_NAME", interface_name},
                 {"CAPTION", name}});
  }
  return std::move(builder).Finish();
}

}  // namespace

bool IsServerRowset(const std::string& request_type) {
  // Every request type with the DISCOVER_ prefix counts, plus MDSCHEMA_FUNCTIONS.
  return request_type.starts_with("DISCOVER_") || request_type == "MDSCHEMA_FUNCTIONS";
}

TabularRowset ServerRowset(const XmlaRequest& request, const ServerFacts& facts) {
  // MDSCHEMA_FUNCTIONS has no test of its own here; it is answered by the final return.
  const std::string& type = request.request_type;
  if (type == "DISCOVER_DATASOURCES")
    return DataSources(facts);
  if (type == "DISCOVER_PROPERTIES")
    return Properties();
  if (type == "DISCOVER_SCHEMA_ROWSETS")
    return SchemaRowsets();
  if (type == "DISCOVER_ENUMERATORS")
    return Enumerators();
  if (type == "DISCOVER_KEYWORDS")
    return Keywords();
  if (type == "DISCOVER_LITERALS")
    return Literals();
  return Functions();
}

RowDecorator SchemaRowsetRestrictions(const TabularRowset& rowset) {
  const auto column = rowset.ColumnIndex("SchemaName");
  // The lambda holds a reference to rowset, so the rowset must outlive the decorator; it is called
  // with a row index and that row's XML element.
  return [&rowset, column](size_t row, pugi::xml_node element) {
    // Without a SchemaName column, nothing is added to any row.
    if (!column)
      return;
    // The row's SchemaName chooses whose restriction columns are listed; a name with no definition
    // adds nothing.
    const RowsetDefinition* definition = FindRowsetDefinition(rowset.rows[row][*column].ToText());
    if (!definition)
      return;
    // After the SchemaGuid, before the Description, in the order of the columns.
    pugi::xml_node anchor = element.child("SchemaGuid");
    if (!anchor)
      anchor = element.child("SchemaName");
    for (const RowsetColumnDefinition& restriction : definition->columns) {
      if (!restriction.IsRestriction())
        continue;
      // Each new element is inserted after the previous one, so the restrictions keep the
      // definition's column order.
      pugi::xml_node node = element.insert_child_after("Restrictions", anchor);
      node.append_child("Name").text() = std::string(restriction.name).c_str();
      const std::string_view type = restriction.type;
      // Only the part after the first colon is written: "xsd:string" becomes "string", and a type
      // with no colon is kept whole.
      const size_t colon = type.find(':');
      node.append_child("Type").text() =
          std::string(colon == std::string_view::npos ? type : type.substr(colon + 1)).c_str();
      anchor = node;
    }
  };
}

}  // namespace xmla
