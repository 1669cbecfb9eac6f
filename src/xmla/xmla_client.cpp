/*
 * Sends Discover and Execute requests through one HTTP client and reads each answer as it arrives.
 * Each public method builds an XmlaRequest with Format and Content properties, picks a content
 * reader for the expected shape, and hands both to Call. Call feeds each body piece to an
 * XmlaAnswerReader and turns HTTP statuses into ProviderError texts. A reader's result is taken
 * only after Call returns without raising.
 */
#include "xmla/xmla_client.h"

#include "adomd/provider_error.h"
#include "xmla/md_data_set_reader.h"
#include "xmla/rowset_reader.h"
#include "xmla/soap_envelope.h"
#include "xmla/statement_dialect.h"
#include "xmla/xmla_namespaces.h"

namespace xmla {

XmlaClient::XmlaClient(std::string url, std::string user_name, std::string password,
                       std::chrono::seconds timeout, std::chrono::seconds connect_timeout,
                       const std::string& trusted_certificates)
    : http_(std::move(url), std::move(user_name), std::move(password), timeout, connect_timeout,
            trusted_certificates) {}

void XmlaClient::Call(const char* action, const XmlaRequest& request, AnswerContentReader& content,
                      const Cancelled& cancelled) {
  // A successful answer is read as it arrives, never held whole; the answers of other
  // statuses are small, and read once they are complete.
  XmlaAnswerReader answer(content);
  // The callback feeds pieces straight into the streaming reader; Finish is called on that reader
  // only for status 200.
  const HttpResponse response = http_.Post(
      action, WriteXmlaRequest(request), [&](std::string_view piece) { answer.Feed(piece); },
      cancelled);
  // Authentication statuses are checked before the body, so a 401 or 403 never shows the server's
  // fault text.
  if (response.status == 401 || response.status == 403)
    throw adomd::ProviderError("The server refused the user name or password.");
  if (response.status == 200) {
    answer.Finish();
    return;
  }
  // SOAP servers answer faults with an error status; their text is the message to show.
  if (const auto fault = SoapFaultText(response.body))
    throw adomd::ProviderError(*fault);
  // Only when the body holds no SOAP fault do 404, 413 and other statuses get their own texts.
  if (response.status == 404)
    throw adomd::ProviderError("There is no XMLA service at " + Url() + " (HTTP status 404).");
  if (response.status == 413)
    throw adomd::ProviderError("The request is larger than the server at " + Url() +
                               " accepts (HTTP status 413).");
  throw adomd::ProviderError("The server at " + Url() + " answered with HTTP status " +
                             std::to_string(response.status) + ".");
}

namespace {

XmlaRequest::NameValues Properties(const std::string& catalog, const char* format) {
  XmlaRequest::NameValues properties;
  // An empty catalog sends no Catalog property at all.
  if (!catalog.empty())
    properties.emplace_back("Catalog", catalog);
  properties.emplace_back("Format", format);
  // SchemaData asks for the rowset's schema along with its data.
  properties.emplace_back("Content", "SchemaData");
  return properties;
}

}  // namespace

TabularRowset XmlaClient::Discover(const std::string& request_type,
                                   const XmlaRequest::NameValues& restrictions,
                                   const std::string& catalog) {
  XmlaRequest request;
  request.method = XmlaRequest::Method::Discover;
  request.request_type = request_type;
  request.restrictions = restrictions;
  request.properties = Properties(catalog, "Tabular");
  RowsetReader rowset;
  // Discover passes no cancel check, so a schema request runs until it is answered or the HTTP
  // client stops it.
  Call(kDiscoverAction, request, rowset);
  return rowset.Take();
}

MdDataSet XmlaClient::ExecuteMultidimensional(const std::string& statement,
                                              const std::string& catalog,
                                              const Cancelled& cancelled) {
  XmlaRequest request;
  request.method = XmlaRequest::Method::Execute;
  request.statement = InStandardMdx(statement);
  request.properties = Properties(catalog, "Multidimensional");
  // TupleFormat asks the server to list each axis as tuples, the shape each MdAxis holds.
  request.properties.emplace_back("AxisFormat", "TupleFormat");
  MdDataSetReader data_set;
  Call(kExecuteAction, request, data_set, cancelled);
  return data_set.Take();
}

TabularRowset XmlaClient::ExecuteTabular(const std::string& statement, const std::string& catalog,
                                         const Cancelled& cancelled) {
  XmlaRequest request;
  request.method = XmlaRequest::Method::Execute;
  request.statement = InStandardMdx(statement);
  request.properties = Properties(catalog, "Tabular");
  RowsetReader rowset;
  Call(kExecuteAction, request, rowset, cancelled);
  return rowset.Take();
}

}  // namespace xmla
