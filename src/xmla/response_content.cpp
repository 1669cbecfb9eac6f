/*
 * Maps a request's Content property to the parts its answer carries. A missing or empty value
 * means both, as SchemaData does, and any other unknown value raises ProviderError.
 */
#include "xmla/response_content.h"

#include "adomd/provider_error.h"

namespace xmla {

ResponseContent ReadResponseContent(const std::optional<std::string>& property) {
  if (!property || property->empty() || *property == "SchemaData")
    return {};
  if (*property == "Schema")
    return {true, false};
  if (*property == "Data")
    return {false, true};
  if (*property == "None")
    return {false, false};
  throw adomd::ProviderError("The request's Content \"" + *property +
                             "\" is not known; it may be None, Schema, Data or SchemaData.");
}

}  // namespace xmla
