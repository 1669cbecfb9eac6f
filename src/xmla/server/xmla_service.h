#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "adomd/statement_limits.h"
#include "xmla/server/catalog_folder.h"
#include "xmla/server/server_rowsets.h"
#include "xmla/xmla_request.h"
#include "xmla/xmla_response.h"

namespace xmla {

// What the service answers to one request body.
struct XmlaReply {
  // 200 for an answer, 500 for a SOAP fault.
  int status = 200;
  std::string body;
  // For the request log: "Discover MDSCHEMA_CUBES", "Execute", or the reason of a fault.
  std::string summary;
  // Set instead of body for a rowset answer (a drill-through), sent as it is written.
  std::shared_ptr<ExecuteResponseStream> stream;
};

// Answers XMLA Discover and Execute requests from a folder of cube files. Every failure,
// from a malformed document to a statement the engine rejects, becomes a SOAP fault; nothing
// escapes. Safe to call from several threads at once.
class XmlaService {
 public:
  // The limits every statement, and every Discover of a cube's schema, runs under; read_only
  // is set whatever they say, so that no client statement writes on the server's disk.
  explicit XmlaService(CatalogFolder& folder,
                       adomd::StatementLimits limits = adomd::ToolStatementLimits(),
                       ServerFacts facts = {});
  // cancelled, when given, is asked now and then while a statement runs (see
  // StatementLimits::cancelled): the request's client gone, the server stopping.
  XmlaReply Handle(const std::string& body,
                   const std::function<std::optional<std::string>()>& cancelled = {});
  const adomd::StatementLimits& Limits() const { return limits_; }

 private:
  std::string Discover(const XmlaRequest& request, const adomd::StatementLimits& limits);
  void Execute(const XmlaRequest& request, const adomd::StatementLimits& limits,
               XmlaReply& reply);

  CatalogFolder& folder_;
  adomd::StatementLimits limits_;
  const ServerFacts facts_;
};

}  // namespace xmla
