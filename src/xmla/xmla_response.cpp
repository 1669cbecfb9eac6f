/*
 * Writes XMLA SOAP answers with pugixml. StartReturn opens an envelope, adds the method's response
 * element in the XMLA namespace and returns its return element, under which a rowset or a data set
 * is written and the whole document saved as text. ExecuteResponseStream writes the envelope once
 * around a single empty row and cuts the text at that row into a head and a tail. Next then gives
 * the head, the rows in batches and the tail.
 */
#include "xmla/xmla_response.h"

#include <algorithm>

#include "xmla/md_data_set_xml.h"
#include "xmla/rowset_xml.h"
#include "xmla/soap_envelope.h"
#include "xmla/xml_tools.h"
#include "xmla/xmla_namespaces.h"

namespace xmla {

namespace {

pugi::xml_node StartReturn(pugi::xml_document& document, const char* response) {
  pugi::xml_node method = StartEnvelope(document).append_child(response);
  method.append_attribute("xmlns") = kXmlaNs;
  return method.append_child("return");
}

}  // namespace

std::string WriteDiscoverResponse(const TabularRowset& rowset, const ResponseContent& content,
                                  const RowDecorator& decorate) {
  pugi::xml_document document;
  WriteRowset(StartReturn(document, "DiscoverResponse"), rowset, content, decorate);
  return SaveDocument(document);
}

std::string WriteExecuteResponse(const MdDataSet& data_set, const ResponseContent& content) {
  pugi::xml_document document;
  WriteMdDataSet(StartReturn(document, "ExecuteResponse"), data_set, content);
  return SaveDocument(document);
}

std::string WriteExecuteResponse(const TabularRowset& rowset, const ResponseContent& content) {
  pugi::xml_document document;
  WriteRowset(StartReturn(document, "ExecuteResponse"), rowset, content);
  return SaveDocument(document);
}

ExecuteResponseStream::ExecuteResponseStream(TabularRowset rowset, const ResponseContent& content)
    : rowset_(std::move(rowset)), element_names_(RowsetElementNames(rowset_.columns)) {
  // With no data wanted, or no rows, the head holds the whole answer. Next then gives it, followed
  // by an empty tail.
  if (!content.data || rowset_.rows.empty()) {
    // Nothing to stream: the answer in one piece.
    rowset_.rows.clear();
    head_ = WriteExecuteResponse(rowset_, content);
    return;
  }
  // The response with one empty row, cut where that row stands: the rows go there.
  pugi::xml_document document;
  WriteRowset(StartReturn(document, "ExecuteResponse"),
              TabularRowset{rowset_.columns, {std::vector<adomd::Variant>{}}}, content);
  std::string text = SaveDocument(document);
  constexpr std::string_view kPlaceholder = "<row/>";
  // The last occurrence of the empty row is taken. The text before it becomes head_ and the text
  // after it becomes tail_.
  const size_t cut = text.rfind(kPlaceholder);
  tail_ = text.substr(cut + kPlaceholder.size());
  text.resize(cut);
  head_ = std::move(text);
}

bool ExecuteResponseStream::Next(std::string& piece) {
  constexpr size_t kRowsPerPiece = 500;
  switch (stage_) {
    case Stage::kHead:
      piece = std::move(head_);
      stage_ = rowset_.rows.empty() ? Stage::kTail : Stage::kRows;
      return true;
    case Stage::kRows: {
      pugi::xml_document rows;
      // At most 500 rows per piece: 1200 rows give pieces of 500, 500 and 200, and then the tail.
      const size_t end = std::min(rowset_.rows.size(), next_row_ + kRowsPerPiece);
      for (; next_row_ < end; ++next_row_) {
        WriteRowsetRow(rows, element_names_, rowset_.rows[next_row_]);
        // Written rows are no longer needed; their memory goes as the answer goes out.
        rowset_.rows[next_row_] = {};
      }
      piece.clear();
      for (const pugi::xml_node& row : rows.children())
        piece += SaveNode(row);
      if (next_row_ == rowset_.rows.size())
        stage_ = Stage::kTail;
      return true;
    }
    case Stage::kTail:
      piece = std::move(tail_);
      stage_ = Stage::kDone;
      return true;
    case Stage::kDone:
      break;
  }
  return false;
}

}  // namespace xmla
