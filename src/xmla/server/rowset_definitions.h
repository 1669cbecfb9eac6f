#pragma once

#include <span>
#include <string_view>
#include <vector>

// The schema rowsets the server answers, each with its columns, their XML Schema types and the
// restrictions a request may put on them, as the XMLA and OLE DB for OLAP documents give them.
// DISCOVER_SCHEMA_ROWSETS lists this table; requests are checked against it.
namespace xmla {

struct RowsetColumnDefinition {
  enum class Use {
    kColumn,                 // answered, not a restriction
    kColumnAndRestriction,   // answered, and a request may restrict it
    kRestrictionOnly,        // a request may give it; no column carries it (TREE_OP)
  };
  std::string_view name;
  std::string_view type;  // "xsd:string", "xsd:unsignedInt"...
  Use use = Use::kColumn;

  bool IsColumn() const { return use != Use::kRestrictionOnly; }
  bool IsRestriction() const { return use != Use::kColumn; }
};

struct RowsetDefinition {
  std::string_view name;
  // The OLE DB schema GUID; empty for the rowsets that XMLA added and gave none.
  std::string_view guid;
  std::string_view description;
  std::vector<RowsetColumnDefinition> columns;

  const RowsetColumnDefinition* Column(std::string_view column_name) const;
};

std::span<const RowsetDefinition> AllRowsetDefinitions();
// The rowset of that request type; nullptr when the server does not answer it.
const RowsetDefinition* FindRowsetDefinition(std::string_view request_type);

}  // namespace xmla
