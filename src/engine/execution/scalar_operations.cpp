/*
 * Converts MDX scalars to numbers, truth values and text, and applies binary operators to them.
 * ApplyOperator tries three things in turn. The six comparisons go through Compare, which compares
 * as text when each side is a string or empty (but not both empty) and as numbers otherwise. A "+"
 * with a string operand joins the TextOf both sides. Anything else becomes arithmetic through
 * NumberOf, so a non-numeric string raises EvaluationError, while division by zero raises
 * CellError.
 */
#include "engine/execution/scalar_operations.h"

#include <charconv>
#include <cmath>

#include "engine/execution/evaluation_error.h"

namespace engine {

using mdx::BinaryOperator;

double NumberOf(const Scalar& value, const char* place) {
  switch (value.kind) {
    case Scalar::Kind::kEmpty:
      return 0;
    case Scalar::Kind::kNumber:
      return value.number;
    case Scalar::Kind::kBoolean:
      return value.boolean ? 1 : 0;
    case Scalar::Kind::kString: {
      double number = 0;
      const char* begin = value.text.data();
      const char* end = begin + value.text.size();
      // The parse must consume the whole text and the text must not be empty: "12" gives 12, while
      // "12a" stops early and "" parses nothing, so both throw with the place named.
      const auto [rest, error] = std::from_chars(begin, end, number);
      if (error == std::errc() && rest == end && begin != end)
        return number;
      throw EvaluationError(std::string(place) + " needs a number, but was given the string \"" +
                            value.text + "\".");
    }
  }
  return 0;
}

bool TruthOf(const Scalar& value) {
  switch (value.kind) {
    case Scalar::Kind::kEmpty:
      return false;
    case Scalar::Kind::kNumber:
      return value.number != 0;
    case Scalar::Kind::kBoolean:
      return value.boolean;
    case Scalar::Kind::kString:
      return !value.text.empty();
  }
  return false;
}

std::string TextOf(const Scalar& value) {
  switch (value.kind) {
    case Scalar::Kind::kEmpty:
      return "";
    case Scalar::Kind::kString:
      return value.text;
    case Scalar::Kind::kBoolean:
      return value.boolean ? "True" : "False";
    case Scalar::Kind::kNumber: {
      char text[64];
      // With no format given, to_chars writes the shortest text that reads back to the same
      // double, e.g. 0.5 as "0.5"; if it fails the text is empty.
      const auto [end, error] = std::to_chars(text, text + sizeof text, value.number);
      return error == std::errc() ? std::string(text, end) : std::string();
    }
  }
  return "";
}

namespace {

int Compare(const Scalar& left, const Scalar& right) {
  // An empty side against a string compares as "", so Empty < "a" holds; two empties take the
  // numeric path, 0 against 0, and are equal.
  const bool strings = (left.kind == Scalar::Kind::kString || left.IsEmpty()) &&
                       (right.kind == Scalar::Kind::kString || right.IsEmpty()) &&
                       !(left.IsEmpty() && right.IsEmpty());
  if (strings) {
    const int order = TextOf(left).compare(TextOf(right));
    return order < 0 ? -1 : order > 0 ? 1 : 0;
  }
  const double a = NumberOf(left, "A comparison");
  const double b = NumberOf(right, "A comparison");
  return a < b ? -1 : a > b ? 1 : 0;
}

}  // namespace

Scalar ApplyOperator(BinaryOperator op, const Scalar& left, const Scalar& right) {
  switch (op) {
    case BinaryOperator::kEqual:
      return Scalar::Boolean(Compare(left, right) == 0);
    case BinaryOperator::kNotEqual:
      return Scalar::Boolean(Compare(left, right) != 0);
    case BinaryOperator::kLess:
      return Scalar::Boolean(Compare(left, right) < 0);
    case BinaryOperator::kLessEqual:
      return Scalar::Boolean(Compare(left, right) <= 0);
    case BinaryOperator::kGreater:
      return Scalar::Boolean(Compare(left, right) > 0);
    case BinaryOperator::kGreaterEqual:
      return Scalar::Boolean(Compare(left, right) >= 0);
    default:
      break;
  }
  if (op == BinaryOperator::kPlus &&
      (left.kind == Scalar::Kind::kString || right.kind == Scalar::Kind::kString))
    return Scalar::String(TextOf(left) + TextOf(right));
  // Reached only after the string check, so Empty + Empty stays empty, but Empty + 5 gives 5 and
  // Empty - 5 gives -5.
  if (left.IsEmpty() && right.IsEmpty())
    return Scalar::Empty();
  const double a = NumberOf(left, "An arithmetic operator");
  const double b = NumberOf(right, "An arithmetic operator");
  switch (op) {
    case BinaryOperator::kPlus:
      return Scalar::Number(a + b);
    case BinaryOperator::kMinus:
      return Scalar::Number(a - b);
    case BinaryOperator::kMultiply:
      return Scalar::Number(a * b);
    case BinaryOperator::kDivide:
      // Raised as CellError, so only this cell shows the message while the statement goes on.
      if (b == 0)
        throw CellError("#Error: division by zero");
      return Scalar::Number(a / b);
    default:
      throw EvaluationError("This operator does not apply to values.");
  }
}

}  // namespace engine
