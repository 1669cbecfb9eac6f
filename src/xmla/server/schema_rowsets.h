#pragma once

#include <optional>
#include <string>

#include "adomd/statement_limits.h"
#include "xmla/server/catalog_folder.h"
#include "xmla/server/server_rowsets.h"
#include "xmla/tabular_rowset.h"
#include "xmla/xmla_request.h"

namespace xmla {

// The catalog a request is about: the CATALOG_NAME restriction, else the Catalog property,
// else the first catalog of the folder; nothing when the folder has none.
std::optional<std::string> RequestedCatalog(const XmlaRequest& request,
                                            const CatalogFolder& folder);

// Answers a Discover: the rowsets about the server, DBSCHEMA_CATALOGS from the files of the
// folder, and the cube rowsets (MDSCHEMA_CUBES to _SETS) from a catalog opened through the
// data-access object model. The restrictions on the path down (cube, dimension, hierarchy,
// level, member) choose what is read; every other restriction filters the rows; a restriction
// given empty restricts nothing. Raises ProviderError for a request type the server does not
// answer, a restriction that request type does not know, an unknown catalog, a tree
// operation that is not a number, and an answer over the limits (max_schema_rows, timeout,
// cancelled).
TabularRowset DiscoverSchemaRowset(const XmlaRequest& request, CatalogFolder& folder,
                                   const ServerFacts& facts = {},
                                   const adomd::StatementLimits& limits = {});

}  // namespace xmla
