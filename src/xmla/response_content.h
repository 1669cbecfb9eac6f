#pragma once

#include <optional>
#include <string>

namespace xmla {

// The parts of an answer a request asks for with its Content property: the schema (the
// rowset's XML Schema, the OlapInfo of a data set), the data (rows; axes and cells), both
// (SchemaData, the default) or neither (None).
struct ResponseContent {
  bool schema = true;
  bool data = true;
};

// Raises ProviderError for a value other than None, Schema, Data and SchemaData.
ResponseContent ReadResponseContent(const std::optional<std::string>& property);

}  // namespace xmla
