/*
 * Parses a connection string into key/value pairs in written order, keeping keys that repeat. Get
 * searches those pairs from the end, so the last value of a key wins. Quote writes a value that
 * Parse reads back as one quoted value.
 */
#include "adomd/connection_string.h"


#include "adomd/provider_error.h"
#include "base/text.h"

namespace adomd {

namespace {


}  // namespace

ConnectionString ConnectionString::Parse(const std::string& text) {
  ConnectionString result;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    while (i < n && (text[i] == ';' || std::isspace(static_cast<unsigned char>(text[i])))) ++i;
    if (i >= n) break;
    const size_t equals = text.find('=', i);
    const size_t semicolon = text.find(';', i);
    // A ';' before any '=' means this entry has no '='; the message quotes the entry up to that
    // ';'.
    if (equals == std::string::npos || (semicolon != std::string::npos && semicolon < equals))
      throw ProviderError("The connection string is not valid: \"" +
                          text.substr(i, semicolon == std::string::npos ? std::string::npos
                                                                        : semicolon - i) +
                          "\" is not a key=value pair.");
    // Keys are trimmed but keep their letter case; Get compares them ignoring case.
    const std::string key = base::Trim(text.substr(i, equals - i));
    if (key.empty()) throw ProviderError("The connection string is not valid: a key is empty.");
    i = equals + 1;
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::string value;
    if (i < n && (text[i] == '"' || text[i] == '\'')) {
      const char quote = text[i++];
      bool closed = false;
      while (i < n) {
        if (text[i] == quote) {
          // A doubled quote inside the value stands for one: "a""b" reads as a"b.
          if (i + 1 < n && text[i + 1] == quote) {
            value += quote;
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        value += text[i++];
      }
      if (!closed)
        throw ProviderError("The connection string is not valid: the value of " + key +
                            " has no closing quote.");
      // After the closing quote only white space may come before the next ';' or the end; i stops
      // on that ';', which the outer loop then skips.
      while (i < n && text[i] != ';') {
        if (!std::isspace(static_cast<unsigned char>(text[i])))
          throw ProviderError("The connection string is not valid: unexpected text after the "
                              "quoted value of " + key + ".");
        ++i;
      }
    } else {
      // A bare value runs to the next ';' and is trimmed, so it cannot hold ';'; an empty bare
      // value is kept as "".
      const size_t end = text.find(';', i);
      value = base::Trim(text.substr(i, end == std::string::npos ? std::string::npos : end - i));
      i = end == std::string::npos ? n : end;
    }
    result.pairs_.emplace_back(key, value);
  }
  return result;
}

std::optional<std::string> ConnectionString::Get(const std::string& key) const {
  // As with the platform's providers, a key given twice takes its last value.
  for (auto it = pairs_.rbegin(); it != pairs_.rend(); ++it)
    if (base::SameTextIgnoringCase(it->first, key)) return it->second;
  return std::nullopt;
}

std::string ConnectionString::GetOr(const std::string& key, const std::string& fallback) const {
  return Get(key).value_or(fallback);
}

std::string ConnectionString::Quote(const std::string& value) {
  std::string text = "\"";
  for (const char c : value) {
    // Each double quote is doubled: a"b is written as "a""b".
    if (c == '"')
      text += '"';
    text += c;
  }
  return text + "\"";
}

}  // namespace adomd
