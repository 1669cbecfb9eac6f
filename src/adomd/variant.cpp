/*
 * Converts a Variant's held value (empty, null, boolean, 64-bit integer, double or text) to text,
 * an integer, a double or a boolean. type() reads the std::variant index directly, so the
 * alternatives must stay in the order of the Type enumeration. Each conversion that cannot be made
 * raises ProviderError quoting the value's ToText.
 */
#include "adomd/variant.h"

#include <charconv>
#include <cmath>

#include "adomd/provider_error.h"
#include "base/text.h"

namespace adomd {

namespace {

// Shortest text that reads back as the same double ("0.1", not "0.10000000000000001").
std::string DoubleToText(double value) {
  // NaN and the infinities get fixed words instead of the "nan" and "inf" that to_chars would
  // write.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  char buffer[64];
  // to_chars with no format writes the shortest text that reads back exactly; 64 characters hold
  // any double.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

Variant Variant::Null() { return Variant(NullTag{}); }

Variant::Type Variant::type() const { return static_cast<Type>(value_.index()); }

std::string Variant::ToText() const {
  switch (type()) {
    case Type::Empty:
    case Type::Null:
      // Empty and null both give "", which is also what an error message quotes for them.
      return {};
    case Type::Boolean:
      return std::get<bool>(value_) ? "True" : "False";
    case Type::Integer:
      return std::to_string(std::get<int64_t>(value_));
    case Type::Double:
      return DoubleToText(std::get<double>(value_));
    case Type::Text:
      return std::get<std::string>(value_);
  }
  return {};
}

int64_t Variant::ToInteger() const {
  switch (type()) {
    case Type::Boolean:
      return std::get<bool>(value_) ? -1 : 0;
    case Type::Integer:
      return std::get<int64_t>(value_);
    case Type::Double: {
      const double value = std::get<double>(value_);
      // Beyond ±9.2e18 a rounded value could overflow int64 (its limit is about 9.22e18), and
      // non-finite values have no integer. llround takes halves away from zero: 2.5 gives 3 and
      // -2.5 gives -3.
      if (!std::isfinite(value) || std::fabs(value) > 9.2e18) break;
      return static_cast<int64_t>(std::llround(value));
    }
    case Type::Text: {
      const std::string text = base::Trim(std::get<std::string>(value_));
      int64_t result = 0;
      const char* begin = text.data();
      const char* end = text.data() + text.size();
      // from_chars takes no leading '+', so it is skipped here: "+12" gives 12, while "+" alone
      // leaves nothing to parse and is refused.
      if (!text.empty() && text[0] == '+') ++begin;
      const auto parsed = std::from_chars(begin, end, result);
      // The whole trimmed text must be a number within range: "12abc", "1.5" and "" are refused.
      if (parsed.ec == std::errc() && parsed.ptr == end && begin != end) return result;
      break;
    }
    default:
      break;
  }
  throw ProviderError("Could not convert the value \"" + ToText() + "\" to an integer.");
}

double Variant::ToDouble() const {
  switch (type()) {
    case Type::Boolean:
      return std::get<bool>(value_) ? -1.0 : 0.0;
    case Type::Integer:
      return static_cast<double>(std::get<int64_t>(value_));
    case Type::Double:
      return std::get<double>(value_);
    case Type::Text: {
      const std::string text = base::Trim(std::get<std::string>(value_));
      double result = 0;
      // No '+' is skipped here, so "+1.5" is refused, while from_chars itself accepts forms such
      // as "1e3" or "inf".
      const auto parsed = std::from_chars(text.data(), text.data() + text.size(), result);
      if (parsed.ec == std::errc() && parsed.ptr == text.data() + text.size() && !text.empty())
        return result;
      break;
    }
    default:
      break;
  }
  throw ProviderError("Could not convert the value \"" + ToText() + "\" to a number.");
}

bool Variant::ToBoolean() const {
  switch (type()) {
    case Type::Boolean:
      return std::get<bool>(value_);
    case Type::Integer:
      return std::get<int64_t>(value_) != 0;
    case Type::Double:
      return std::get<double>(value_) != 0.0;
    case Type::Text: {
      // Lowered and trimmed, so " TRUE " matches; other text must be a whole number: "0.0" gives
      // false, "2" gives true.
      const std::string text = base::LowerCase(base::Trim(std::get<std::string>(value_)));
      if (text == "true") return true;
      if (text == "false") return false;
      double number = 0;
      const auto parsed = std::from_chars(text.data(), text.data() + text.size(), number);
      if (parsed.ec == std::errc() && parsed.ptr == text.data() + text.size() && !text.empty())
        return number != 0.0;
      break;
    }
    default:
      break;
  }
  throw ProviderError("Could not convert the value \"" + ToText() + "\" to a boolean.");
}

}  // namespace adomd
