#pragma once

#include "xmla/rowset_xml.h"
#include "xmla/tabular_rowset.h"
#include "xmla/xmla_request.h"

namespace xmla {

// What the server says of itself in DISCOVER_DATASOURCES.
struct ServerFacts {
  // Clients must sign in (a users file is in force).
  bool sign_in_required = false;
};

// True for the request types answered from the server itself rather than from a catalog:
// DISCOVER_DATASOURCES, _PROPERTIES, _SCHEMA_ROWSETS, _ENUMERATORS, _KEYWORDS, _LITERALS and
// MDSCHEMA_FUNCTIONS.
bool IsServerRowset(const std::string& request_type);
// The rows of one of those, before the restrictions filter them.
TabularRowset ServerRowset(const XmlaRequest& request, const ServerFacts& facts);
// Writes the restriction lists of a DISCOVER_SCHEMA_ROWSETS answer, one Restrictions element
// with Name and Type per restriction, as XMLA nests them in the row.
RowDecorator SchemaRowsetRestrictions(const TabularRowset& rowset);

}  // namespace xmla
