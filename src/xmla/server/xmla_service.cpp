/*
 * Turns one XMLA request body into a reply. Handle parses the body, copies the service's limits
 * with the caller's cancellation check, and sends the request to Discover or Execute. Discover
 * builds a schema rowset from the catalog folder. Execute checks Format and AxisFormat, opens the
 * requested catalog, and either streams a tabular recordset or writes a multidimensional data set.
 * Any exception becomes a 500 SOAP fault whose fault code is chosen from the message text.
 */
#include "xmla/server/xmla_service.h"

#include "adomd/provider_error.h"
#include "xmla/response_content.h"
#include "xmla/server/md_data_set_builder.h"
#include "xmla/server/rowset_builder.h"
#include "xmla/server/schema_rowsets.h"
#include "xmla/server/statement_scan.h"
#include "xmla/soap_envelope.h"
#include "xmla/xmla_request.h"
#include "xmla/xmla_response.h"

namespace xmla {

namespace {

// "The request's Format \"X\" is not known…" gives a Client fault. Messages that start any other
// way, such as "The server has no catalog…", give a Server fault.
bool IsClientMistake(const std::string& message) {
  return message.starts_with("The request");
}

}  // namespace

XmlaService::XmlaService(CatalogFolder& folder, adomd::StatementLimits limits,
                         ServerFacts facts)
    : folder_(folder), limits_(std::move(limits)), facts_(facts) {
  // Forced after the copy, so limits given to the constructor cannot turn it off.
  limits_.read_only = true;
}

std::string XmlaService::Discover(const XmlaRequest& request,
                                  const adomd::StatementLimits& limits) {
  const ResponseContent content = ReadResponseContent(request.Property("Content"));
  const TabularRowset rowset = DiscoverSchemaRowset(request, folder_, facts_, limits);
  // Only DISCOVER_SCHEMA_ROWSETS gets restrictions built from the rowset; every other request type
  // gets a default RowDecorator.
  return WriteDiscoverResponse(rowset, content,
                               request.request_type == "DISCOVER_SCHEMA_ROWSETS"
                                   ? SchemaRowsetRestrictions(rowset)
                                   : RowDecorator());
}

void XmlaService::Execute(const XmlaRequest& request, const adomd::StatementLimits& limits,
                          XmlaReply& reply) {
  const ResponseContent content = ReadResponseContent(request.Property("Content"));
  const std::string format = request.Property("Format").value_or("");
  // An empty Format and "Native" both take the multidimensional path below, since only "Tabular"
  // branches.
  if (!format.empty() && format != "Multidimensional" && format != "Tabular" && format != "Native")
    throw adomd::ProviderError("The request's Format \"" + format +
                               "\" is not known; it may be Multidimensional or Tabular.");
  const std::string axis_format = request.Property("AxisFormat").value_or("");
  if (!axis_format.empty() && axis_format != "TupleFormat")
    throw adomd::ProviderError("The request's AxisFormat \"" + axis_format +
                               "\" is not supported; this server writes axes in TupleFormat.");
  const std::optional<std::string> catalog = RequestedCatalog(request, folder_);
  if (!catalog)
    throw adomd::ProviderError("The server has no catalog to run the statement on.");
  const auto connection = folder_.Open(*catalog);

  // The rows are copied into the builder and the recordset is released before the answer is built.
  // The answer goes on reply.stream, not body, and the summary becomes e.g. "Execute, 42 rows".
  if (format == "Tabular") {
    std::shared_ptr<adomd::Recordset> recordset = connection->Execute(request.statement, limits);
    RowsetBuilder builder(recordset->ColumnNames());
    for (const auto& values : recordset->Rows())
      builder.AddValues(values);
    recordset.reset();
    reply.stream = std::make_shared<ExecuteResponseStream>(std::move(builder).Finish(), content);
    reply.summary += ", " + std::to_string(reply.stream->RowCount()) + " rows";
    return;
  }
  const auto data = connection->OpenCellset(request.statement, limits);
  reply.body =
      WriteExecuteResponse(BuildMdDataSet(*data, CubeNameOf(request.statement)), content);
}

XmlaReply XmlaService::Handle(const std::string& body,
                              const std::function<std::optional<std::string>()>& cancelled) {
  XmlaReply reply;
  try {
    const XmlaRequest request = ReadXmlaRequest(body);
    // Copied for each call, so concurrent requests each carry their own cancellation check.
    adomd::StatementLimits limits = limits_;
    limits.cancelled = cancelled;
    if (request.method == XmlaRequest::Method::Discover) {
      reply.summary = "Discover " + request.request_type;
      reply.body = Discover(request, limits);
    } else {
      reply.summary = "Execute";
      // Which statement it is comes from the engine's own parse of it under read_only: one
      // that would write a file (CREATE GLOBAL CUBE) never runs on the server's disk.
      Execute(request, limits, reply);
    }
  } catch (const std::exception& error) {
    const std::string message = error.what();
    reply.status = 500;
    // Cleared so that a fault raised after Execute set a stream is sent as the fault body. The
    // summary then reads e.g. "Execute fault: …".
    reply.stream.reset();
    reply.body = WriteSoapFault(IsClientMistake(message) ? "Client" : "Server", message);
    reply.summary += (reply.summary.empty() ? "" : " ") + std::string("fault: ") + message;
  }
  return reply;
}

}  // namespace xmla
