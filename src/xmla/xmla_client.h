#pragma once

#include <chrono>
#include <string>

#include "xmla/http_client.h"
#include "xmla/md_data_set.h"
#include "xmla/tabular_rowset.h"
#include "xmla/xmla_answer_reader.h"
#include "xmla/xmla_request.h"

namespace xmla {

// The two XMLA methods against one endpoint. Every failure raises ProviderError with the text
// the user reads: the server's own fault text, or what went wrong on the way.
class XmlaClient {
 public:
  // trusted_certificates: see HttpClient.
  XmlaClient(std::string url, std::string user_name, std::string password,
             std::chrono::seconds timeout, std::chrono::seconds connect_timeout,
             const std::string& trusted_certificates = {});

  // A schema rowset; the catalog (when not empty) is sent as the Catalog property.
  TabularRowset Discover(const std::string& request_type,
                         const XmlaRequest::NameValues& restrictions, const std::string& catalog);
  // Asked while a statement waits for its answer; a reason abandons it (see HttpClient::Post).
  using Cancelled = std::function<std::optional<std::string>()>;
  // A SELECT into the multidimensional format.
  MdDataSet ExecuteMultidimensional(const std::string& statement, const std::string& catalog,
                                    const Cancelled& cancelled = {});
  // A statement that returns rows (DRILLTHROUGH) into the tabular format.
  TabularRowset ExecuteTabular(const std::string& statement, const std::string& catalog,
                               const Cancelled& cancelled = {});

  const std::string& Url() const { return http_.Url(); }

 private:
  // Sends a request and hands the answer's root to the content reader as it arrives.
  void Call(const char* action, const XmlaRequest& request, AnswerContentReader& content,
            const Cancelled& cancelled = {});

  HttpClient http_;
};

}  // namespace xmla
