/*
 * Opens a provider connection to an XMLA server from a connection string. Numeric settings are
 * read strictly, the endpoint and client are made, and the catalogs are asked for at once, so that
 * the chosen catalog is confirmed. Cube definitions are fetched on first use and kept, under a
 * mutex. Statements go to the client, except CREATE GLOBAL CUBE, which is parsed and carried out
 * here through the engine's copy. RegisterXmlaProvider makes this the connection built for server
 * data sources.
 */
#include "xmla/xmla_connection.h"

#include <cctype>
#include <charconv>

#include "adomd/provider_error.h"
#include "adomd/provider_registry.h"
#include "base/text.h"
#include "engine/global_cube/create_global_cube.h"
#include "engine/global_cube/statement_copy.h"
#include "engine/mdx/parser.h"
#include "xmla/xmla_cellset_data.h"
#include "xmla/xmla_endpoint.h"
#include "xmla/xmla_metadata.h"

namespace xmla {

namespace {

// A count of at least 1 (what counts: "seconds", "members"), or the fallback when absent.
int PositiveNumber(const adomd::ConnectionString& connection_string, const std::string& key,
                   int fallback, const std::string& unit) {
  const auto text = connection_string.Get(key);
  // An absent key, or one holding only blanks and tabs, takes the fallback.
  if (!text || text->find_first_not_of(" \t") == std::string::npos)
    return fallback;
  int number = 0;
  const auto first = text->find_first_not_of(" \t");
  const auto last = text->find_last_not_of(" \t");
  // Only the text between the outer blanks is parsed, and all of it must be digits: " 30 " gives
  // 30, while "30s", "+5", "0" and "-5" raise, as does a value beyond int's range.
  const auto parsed = std::from_chars(text->data() + first, text->data() + last + 1, number);
  if (parsed.ec != std::errc() || parsed.ptr != text->data() + last + 1 || number < 1)
    throw adomd::ProviderError("The " + key + " of the connection string, \"" + *text +
                               "\", is not a number of " + unit + ".");
  return number;
}

std::chrono::seconds Seconds(const adomd::ConnectionString& connection_string,
                             const std::string& key, int fallback) {
  return std::chrono::seconds(PositiveNumber(connection_string, key, fallback, "seconds"));
}

std::vector<std::string> CatalogNames(const TabularRowset& rowset) {
  std::vector<std::string> names;
  // One name is taken per row, in the server's order.
  for (size_t row = 0; row < rowset.rows.size(); ++row)
    names.push_back(rowset.Value(row, "CATALOG_NAME").ToText());
  return names;
}

}  // namespace

XmlaConnection::XmlaConnection(const adomd::ConnectionString& connection_string)
    : catalog_(connection_string.GetOr("Initial Catalog", "")),
      member_page_size_(PositiveNumber(connection_string, "Member Page Size",
                                       XmlaCubeContext::kDefaultMemberPageSize, "members")) {
  // An absent Data Source gives XmlaEndpointUrl an empty text.
  const std::string url = XmlaEndpointUrl(connection_string.GetOr("Data Source", ""));
  client_ = std::make_shared<XmlaClient>(
      url, connection_string.GetOr("User ID", ""), connection_string.GetOr("Password", ""),
      Seconds(connection_string, "Timeout", kDefaultTimeoutSeconds),
      Seconds(connection_string, "Connect Timeout", kDefaultConnectTimeoutSeconds),
      connection_string.GetOr("Trusted Certificates", ""));
  // With a catalog set, the request is restricted to it. Without one, the Discover still runs, so
  // a server that is down or a refused password fails in this constructor.
  XmlaRequest::NameValues restrictions;
  if (!catalog_.empty())
    restrictions.emplace_back("CATALOG_NAME", catalog_);
  const std::vector<std::string> names =
      CatalogNames(client_->Discover("DBSCHEMA_CATALOGS", restrictions, {}));
  // The comparison is exact and case-sensitive, so a catalog the server spells differently raises
  // here.
  if (!catalog_.empty() && std::find(names.begin(), names.end(), catalog_) == names.end())
    throw adomd::ProviderError("The catalog \"" + catalog_ + "\" does not exist on the server at " +
                               url + ".");
}

std::shared_ptr<adomd::CubeDefs> XmlaConnection::GetCubeDefs() {
  // The lock makes concurrent first calls fetch once; every later call returns the same
  // collection.
  const std::lock_guard lock(mutex_);
  if (!cube_defs_) {
    XmlaRequest::NameValues restrictions;
    if (!catalog_.empty())
      restrictions.emplace_back("CATALOG_NAME", catalog_);
    const TabularRowset rowset = client_->Discover("MDSCHEMA_CUBES", restrictions, catalog_);
    auto cubes = std::make_shared<adomd::VectorCollection<adomd::CubeDef>>();
    for (size_t row = 0; row < rowset.rows.size(); ++row)
      cubes->Add(std::make_shared<XmlaCubeDef>(
          XmlaCubeContext{client_, catalog_, {}, member_page_size_}, rowset, row));
    cube_defs_ = cubes;
  }
  return cube_defs_;
}

namespace {

bool IsCreateStatement(const std::string& statement) {
  const std::string_view text = base::TrimView(statement);
  // CREATE must be followed by a character that is not a letter or digit, so "CREATE GLOBAL"
  // passes and "CREATED" or a bare "CREATE" does not.
  return text.size() > 6 && base::SameTextIgnoringCase(text.substr(0, 6), "CREATE") &&
         !std::isalnum(static_cast<unsigned char>(text[6]));
}

}  // namespace

// The server applies its own limits to what its clients send; a cancelled statement is
// abandoned, and the server, seeing its client gone, cancels it there too. CREATE GLOBAL CUBE
// is carried out here, on the client: the server reads for it and writes nothing.
std::shared_ptr<adomd::CellsetData> XmlaConnection::OpenCellset(
    const std::string& statement, const adomd::StatementLimits& limits) {
  // A CREATE statement that parses as anything but CREATE GLOBAL CUBE falls through and goes to
  // the server like any other.
  if (IsCreateStatement(statement)) {
    const auto parsed = engine::mdx::ParseStatement(statement);
    if (const auto* create = std::get_if<engine::mdx::CreateGlobalCubeStatement>(&parsed)) {
      // A read-only limit refuses the statement before any reading starts.
      if (limits.read_only)
        throw adomd::ProviderError(
            "Only SELECT and DRILLTHROUGH statements run here: CREATE GLOBAL CUBE would write a "
            "file.");
      // The copy reads the cube through this connection's own statements and uses the same cancel
      // check.
      engine::CopyCubeThroughStatements(*this, *create, limits.cancelled);
      return engine::GlobalCubeAnswer();
    }
  }
  // Other statements run as a multidimensional Execute; the context's cube name starts empty, and
  // XmlaCellsetData sets it from the answer.
  return std::make_shared<XmlaCellsetData>(
      XmlaCubeContext{client_, catalog_, {}, member_page_size_},
      client_->ExecuteMultidimensional(statement, catalog_, limits.cancelled));
}

std::shared_ptr<adomd::Recordset> XmlaConnection::Execute(
    const std::string& statement, const adomd::StatementLimits& limits) {
  // Column names are taken in column order, and the rows are moved across unchanged.
  TabularRowset rowset = client_->ExecuteTabular(statement, catalog_, limits.cancelled);
  std::vector<std::string> names;
  for (const RowsetColumn& column : rowset.columns)
    names.push_back(column.name);
  return std::make_shared<adomd::Recordset>(std::move(names), std::move(rowset.rows));
}

std::vector<std::string> XmlaConnection::ListCatalogs() {
  // With no restriction and no catalog, every catalog the server lists is returned.
  return CatalogNames(client_->Discover("DBSCHEMA_CATALOGS", {}, {}));
}

void RegisterXmlaProvider() {
  // Registered for Server data sources; each connection string opens a new connection, which
  // contacts the server at once.
  adomd::RegisterProvider(adomd::DataSourceKind::Server,
                          [](const adomd::ConnectionString& connection_string) {
                            return std::make_shared<XmlaConnection>(connection_string);
                          });
}

}  // namespace xmla
