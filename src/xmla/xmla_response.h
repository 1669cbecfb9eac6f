#pragma once

#include <pugixml.hpp>

#include <string>
#include <vector>

#include "xmla/md_data_set.h"
#include "xmla/response_content.h"
#include "xmla/rowset_xml.h"
#include "xmla/tabular_rowset.h"

// The answers of the two methods: DiscoverResponse and ExecuteResponse envelopes whose return
// element holds a rowset or a multidimensional data set.
namespace xmla {

std::string WriteDiscoverResponse(const TabularRowset& rowset, const ResponseContent& content = {},
                                  const RowDecorator& decorate = {});
std::string WriteExecuteResponse(const MdDataSet& data_set, const ResponseContent& content = {});
std::string WriteExecuteResponse(const TabularRowset& rowset, const ResponseContent& content = {});

// An Execute response with a rowset, written a piece at a time so that a large answer (a
// drill-through) is never held whole as a document or as text. The pieces joined are what
// WriteExecuteResponse writes for the same rowset and content.
class ExecuteResponseStream {
 public:
  ExecuteResponseStream(TabularRowset rowset, const ResponseContent& content = {});
  // The next piece: the text before the first row, then a few hundred rows at a time, then
  // the rest. False once everything has been given.
  bool Next(std::string& piece);
  size_t RowCount() const { return rowset_.rows.size(); }

 private:
  TabularRowset rowset_;
  std::vector<std::string> element_names_;
  std::string head_;
  std::string tail_;
  size_t next_row_ = 0;
  enum class Stage { kHead, kRows, kTail, kDone } stage_ = Stage::kHead;
};


}  // namespace xmla
