/*
 * Converts between adomd::Variant and XML Schema value text. XsdTypeOf names the xsd type a value
 * is declared with, XsdText writes the value in xsd form, and ReadXsdValue reads a server's text
 * by its declared type, prefix dropped, into an integer, double or boolean. Text that fails to
 * parse as its numeric or boolean type raises adomd::ProviderError. Any other type comes back as
 * the text itself.
 */
#include "xmla/xsd_value.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "adomd/provider_error.h"
#include "base/text.h"
#include "xmla/xml_tools.h"

namespace xmla {

namespace {

bool IsIntegerType(std::string_view t) {
  return t == "int" || t == "long" || t == "short" || t == "byte" || t == "integer" ||
         t == "unsignedInt" || t == "unsignedLong" || t == "unsignedShort" || t == "unsignedByte" ||
         t == "nonNegativeInteger" || t == "positiveInteger" || t == "negativeInteger" ||
         t == "nonPositiveInteger";
}

bool IsFloatingType(std::string_view t) {
  return t == "double" || t == "float" || t == "decimal";
}

// Declared noreturn, so the parse branches that call it need no return after it.
[[noreturn]] void Unreadable(std::string_view type, const std::string& text) {
  throw adomd::ProviderError("The server sent \"" + text + "\" as a value of type " +
                             std::string(type) + ".");
}

}  // namespace

std::string XsdTypeOf(const adomd::Variant& value) {
  switch (value.type()) {
    case adomd::Variant::Type::Boolean:
      return "xsd:boolean";
    case adomd::Variant::Type::Integer:
      return "xsd:long";
    case adomd::Variant::Type::Double:
      return "xsd:double";
    case adomd::Variant::Type::Text:
      return "xsd:string";
    default:
      return {};
  }
}

std::string XsdText(const adomd::Variant& value) {
  switch (value.type()) {
    case adomd::Variant::Type::Boolean:
      return value.ToBoolean() ? "true" : "false";
    case adomd::Variant::Type::Double: {
      const double number = value.ToDouble();
      // Special values are written in xsd spelling (NaN, INF, -INF) before to_chars can run.
      // to_chars gives the shortest text that reads back exactly, for example 0.1 gives "0.1" and
      // 1e21 gives "1e+21".
      if (std::isnan(number))
        return "NaN";
      if (std::isinf(number))
        return number > 0 ? "INF" : "-INF";
      char buffer[64];
      const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
      return std::string(buffer, result.ptr);
    }
    default:
      return value.ToText();
  }
}

// The prefix is dropped before the lookup, so "xsd:int" and "int" are read alike.
adomd::Variant ReadXsdValue(std::string_view type, const std::string& text) {
  const std::string_view local = WithoutPrefix(type);
  if (IsIntegerType(local)) {
    const std::string trimmed = base::Trim(text);
    const char* begin = trimmed.data();
    const char* end = begin + trimmed.size();
    // std::from_chars rejects a leading '+', which xsd allows, so one is skipped. "+42" reads 42,
    // "+" alone leaves nothing and is refused, and "12abc" is refused because the parse stops
    // short of the end.
    if (begin != end && *begin == '+')
      ++begin;
    int64_t integer = 0;
    const auto parsed = std::from_chars(begin, end, integer);
    if (parsed.ec == std::errc() && parsed.ptr == end && begin != end)
      return integer;
    // An unsignedLong beyond the signed range still has a value.
    uint64_t unsigned_integer = 0;
    const auto big = std::from_chars(begin, end, unsigned_integer);
    if (big.ec == std::errc() && big.ptr == end && begin != end)
      return static_cast<double>(unsigned_integer);
    Unreadable(local, text);
  }
  if (IsFloatingType(local)) {
    const std::string trimmed = base::Trim(text);
    if (trimmed == "INF" || trimmed == "+INF")
      return std::numeric_limits<double>::infinity();
    if (trimmed == "-INF")
      return -std::numeric_limits<double>::infinity();
    if (trimmed == "NaN")
      return std::numeric_limits<double>::quiet_NaN();
    const char* begin = trimmed.data();
    const char* end = begin + trimmed.size();
    if (begin != end && *begin == '+')
      ++begin;
    double number = 0;
    const auto parsed = std::from_chars(begin, end, number);
    if (parsed.ec == std::errc() && parsed.ptr == end && begin != end)
      return number;
    Unreadable(local, text);
  }
  // Only these four spellings are accepted, so "TRUE" or "yes" is refused.
  if (local == "boolean") {
    const std::string trimmed = base::Trim(text);
    if (trimmed == "true" || trimmed == "1")
      return true;
    if (trimmed == "false" || trimmed == "0")
      return false;
    Unreadable(local, text);
  }
  // Any other type is returned untrimmed.
  return text;
}

}  // namespace xmla
