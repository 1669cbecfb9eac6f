#include "xmla/xmla_endpoint.h"

#include <cctype>
#include <charconv>

#include "adomd/provider_error.h"
#include "adomd/provider_registry.h"
#include "base/text.h"

namespace xmla {

namespace {

bool IsHostNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

}  // namespace

std::string XmlaEndpointUrl(const std::string& data_source) {
  const std::string text = base::Trim(data_source);
  if (base::StartsWithIgnoringCase(text, "http://") || base::StartsWithIgnoringCase(text, "https://"))
    return text;

  const auto invalid = [&]() {
    return adomd::ProviderError("The data source \"" + text +
                                "\" is neither an http:// or https:// address nor a host name.");
  };
  std::string host;
  std::string port_text;
  if (text.starts_with("[")) {
    const size_t close = text.find(']');
    if (close == std::string::npos)
      throw invalid();
    host = text.substr(0, close + 1);
    for (char c : host.substr(1, host.size() - 2))
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.')
        throw invalid();
    const std::string rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest[0] != ':')
        throw invalid();
      port_text = rest.substr(1);
    }
  } else {
    const size_t colon = text.find(':');
    host = text.substr(0, colon);
    if (colon != std::string::npos)
      port_text = text.substr(colon + 1);
    for (char c : host)
      if (!IsHostNameChar(c))
        throw invalid();
  }
  if (host.empty() || host == "[]")
    throw invalid();

  int port = adomd::kDefaultServerPort;
  // A trailing colon with nothing after it still goes through the parse, which fails on empty
  // text, so "server:" is refused instead of getting the default port. "server:80:90" stops
  // parsing at the second colon and is refused as well.
  if (!port_text.empty() || text.back() == ':') {
    const auto parsed =
        std::from_chars(port_text.data(), port_text.data() + port_text.size(), port);
    if (parsed.ec != std::errc() || parsed.ptr != port_text.data() + port_text.size() || port < 1 ||
        port > 65535)
      throw adomd::ProviderError("The port \"" + port_text + "\" of the data source \"" + text +
                                 "\" is not a port number (1 to 65535).");
  }
  return "http://" + host + ":" + std::to_string(port) + "/xmla";
}

}  // namespace xmla
