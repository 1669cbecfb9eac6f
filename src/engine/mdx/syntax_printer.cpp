/*
 * Turns parsed MDX statements and expressions back into MDX text. ToMdx uses std::visit to pick an
 * ExpressionPrinter or StatementPrinter overload, and each overload calls ToMdx again for its
 * child expressions and names. Each binary operation is printed inside its own parentheses.
 * Operand and BinaryOperand add parentheses only where a number, a sign or NOT beside an operator
 * or dot would otherwise read differently. String text is put in single quotes with inner quotes
 * doubled, and cube names go through base::QuoteName.
 */
#include "engine/mdx/syntax_printer.h"

#include <charconv>

#include "base/unique_name.h"

namespace engine::mdx {

namespace {

// Doubles each quote inside the text, so it's becomes 'it''s' and reads back as the same string.
std::string Quoted(std::string_view text) {
  std::string result = "'";
  for (char c : text) {
    result += c;
    if (c == '\'')
      result += '\'';
  }
  return result + "'";
}

// Without a format, std::to_chars writes the shortest text that reads back as the same double, for
// example 0.1 as "0.1" and 1e21 as "1e+21"; 64 bytes is more than that text needs.
std::string Number(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Operators are written with a space on each side, except ":", so a range prints as a:b.
std::string_view OperatorText(BinaryOperator op) {
  switch (op) {
    case BinaryOperator::kPlus:
      return " + ";
    case BinaryOperator::kMinus:
      return " - ";
    case BinaryOperator::kMultiply:
      return " * ";
    case BinaryOperator::kDivide:
      return " / ";
    case BinaryOperator::kEqual:
      return " = ";
    case BinaryOperator::kNotEqual:
      return " <> ";
    case BinaryOperator::kLess:
      return " < ";
    case BinaryOperator::kLessEqual:
      return " <= ";
    case BinaryOperator::kGreater:
      return " > ";
    case BinaryOperator::kGreaterEqual:
      return " >= ";
    case BinaryOperator::kAnd:
      return " AND ";
    case BinaryOperator::kOr:
      return " OR ";
    case BinaryOperator::kXor:
      return " XOR ";
    case BinaryOperator::kIs:
      return " IS ";
    case BinaryOperator::kRange:
      return ":";
  }
  return " ? ";
}

// Joins the elements from index first onward with ", "; the method form passes 1 because
// arguments[0] is already printed before the dot.
std::string List(const std::vector<ExpressionPtr>& elements, size_t first = 0) {
  std::string result;
  for (size_t i = first; i < elements.size(); ++i) {
    if (i > first)
      result += ", ";
    result += ToMdx(*elements[i]);
  }
  return result;
}

// An operand of a prefix operator or the object of a method: a number or a prefix operation
// there goes in parentheses, which binary operations always have.
std::string Operand(const Expression& expression) {
  // A number right before a dot would run into it, and -a.Children would apply the method to a
  // alone, so such objects print as (2).Lag(1) or (-a).Children.
  const bool wrap = expression.Is<NumberLiteral>() || expression.Is<UnaryOperation>();
  return wrap ? "(" + ToMdx(expression) + ")" : ToMdx(expression);
}

// Has one overload for each alternative of Expression::Node, as std::visit requires.
struct ExpressionPrinter {
  std::string operator()(const NumberLiteral& number) const { return Number(number.value); }
  std::string operator()(const StringLiteral& string) const { return Quoted(string.value); }
  std::string operator()(const NullLiteral&) const { return "NULL"; }
  std::string operator()(const Identifier& name) const { return ToMdx(name); }
  std::string operator()(const SetConstructor& set) const { return "{" + List(set.elements) + "}"; }
  std::string operator()(const TupleConstructor& tuple) const {
    return "(" + List(tuple.elements) + ")";
  }
  // The method form needs at least one argument, the object, and it prints parentheses only for
  // the further arguments: x.Children, x.Lag(1).
  std::string operator()(const FunctionCall& call) const {
    const std::string name(call.function->name);
    if (!call.method_form)
      return name + "(" + List(call.arguments) + ")";
    std::string result = Operand(*call.arguments.front()) + "." + name;
    if (call.arguments.size() > 1)
      result += "(" + List(call.arguments, 1) + ")";
    return result;
  }
  std::string operator()(const UnaryOperation& unary) const {
    if (unary.op == UnaryOperator::kNot)
      return "NOT " + Operand(*unary.operand);
    // Having no space, the sign would run into a nested sign; Operand wraps that case, so negating
    // -a gives -(-a) and negating 5 gives -(5).
    return "-" + Operand(*unary.operand);
  }
  std::string operator()(const BinaryOperation& binary) const {
    // The outer parentheses make nesting explicit: a + b * c prints as (a + (b * c)).
    return "(" + BinaryOperand(binary.op, *binary.left) + std::string(OperatorText(binary.op)) +
           BinaryOperand(binary.op, *binary.right) + ")";
  }

  // NOT binds more loosely than any other operator, and the operands of ":" more tightly
  // than a sign, so "(NOT a) + 1" and "(-1):a" keep their parentheses.
  static std::string BinaryOperand(BinaryOperator op, const Expression& operand) {
    // Range operands get the full Operand wrapping, so a negative start prints as (-1):a.
    if (op == BinaryOperator::kRange)
      return Operand(operand);
    const auto* unary = operand.As<UnaryOperation>();
    if (unary && unary->op == UnaryOperator::kNot)
      return "(" + ToMdx(operand) + ")";
    return ToMdx(operand);
  }
};

// Writes the WITH definitions, then the axes, FROM and WHERE, in the order the grammar has them.
std::string Select(const SelectStatement& select) {
  std::string result;
  if (!select.definitions.empty()) {
    result += "WITH";
    for (const WithDefinition& definition : select.definitions) {
      result += definition.kind == WithDefinition::Kind::kMember ? " MEMBER " : " SET ";
      result += ToMdx(definition.name) + " AS ";
      const std::string expression = ToMdx(*definition.expression);
      if (definition.quoted) {
        // A quoted definition is quoted again with its inner quotes doubled, so it reads back as
        // quoted.
        result += Quoted(expression);
      } else if (definition.expression->Is<StringLiteral>()) {
        result += "(" + expression + ")";  // bare, a string would read as a quoted expression
      } else {
        result += expression;
      }
      for (const CalculationProperty& property : definition.properties)
        result += ", " + property.name + " = " + ToMdx(*property.value);
    }
    // This space separates the last definition from SELECT.
    result += " ";
  }
  result += "SELECT";
  for (size_t i = 0; i < select.axes.size(); ++i) {
    const AxisSpecification& axis = select.axes[i];
    // The first axis follows SELECT after a space, and each later one after a comma.
    result += i == 0 ? " " : ", ";
    if (axis.non_empty)
      result += "NON EMPTY ";
    result += ToMdx(*axis.set);
    for (size_t p = 0; p < axis.properties.size(); ++p)
      result += (p == 0 ? " DIMENSION PROPERTIES " : ", ") + axis.properties[p].UniqueName();
    result += " ON " + AxisName(axis.ordinal);
  }
  // cube_name is stored without brackets, so QuoteName adds them back.
  result += " FROM " + base::QuoteName(select.cube_name);
  if (select.slicer)
    result += " WHERE " + ToMdx(*select.slicer);
  return result;
}

// Has one overload for each Statement alternative; DRILLTHROUGH wraps the printed SELECT in its
// optional MAXROWS, FIRSTROWSET and RETURN parts.
struct StatementPrinter {
  std::string operator()(const SelectStatement& select) const { return Select(select); }
  std::string operator()(const DrillthroughStatement& drillthrough) const {
    std::string result = "DRILLTHROUGH ";
    if (drillthrough.max_rows)
      result += "MAXROWS " + std::to_string(*drillthrough.max_rows) + " ";
    if (drillthrough.first_rowset)
      result += "FIRSTROWSET " + std::to_string(*drillthrough.first_rowset) + " ";
    result += Select(drillthrough.select);
    if (!drillthrough.return_columns.empty())
      result += " RETURN " + List(drillthrough.return_columns);
    return result;
  }
  std::string operator()(const CreateGlobalCubeStatement& create) const {
    std::string result = "CREATE GLOBAL CUBE " + base::QuoteName(create.cube_name) + " STORAGE " +
                         Quoted(create.storage) + " FROM " + base::QuoteName(create.source_cube) + " (";
    std::string items;
    // Puts ", " only before the second and later items: all measures come first, then the
    // dimensions.
    auto add = [&](const std::string& item) { items += (items.empty() ? "" : ", ") + item; };
    for (const Identifier& measure : create.measures)
      add("MEASURE " + ToMdx(measure));
    for (const GlobalCubeDimension& dimension : create.dimensions) {
      std::string restrictions;
      for (const Identifier& level : dimension.levels)
        restrictions += (restrictions.empty() ? "LEVEL " : ", LEVEL ") + ToMdx(level);
      for (const Identifier& member : dimension.members)
        restrictions += (restrictions.empty() ? "MEMBER " : ", MEMBER ") + ToMdx(member);
      add("DIMENSION " + ToMdx(dimension.name) +
          (restrictions.empty() ? "" : " (" + restrictions + ")"));
    }
    // With no measures or dimensions, this prints "()".
    return result + items + ")";
  }
};

}  // namespace

std::string ToMdx(const Expression& expression) {
  return std::visit(ExpressionPrinter{}, expression.node);
}

// Keeps each part in the style it was written in. A bare part stays bare, unlike in UniqueName,
// and a key part gets "&" before its bracketed name.
std::string ToMdx(const Identifier& name) {
  std::string result;
  for (const NamePart& part : name.parts) {
    if (!result.empty())
      result += '.';
    switch (part.style) {
      case NamePart::Style::kBare:
        result += part.name;
        break;
      case NamePart::Style::kBracketed:
        result += base::QuoteName(part.name);
        break;
      case NamePart::Style::kKey:
        result += "&" + base::QuoteName(part.name);
        break;
    }
  }
  return result;
}

std::string ToMdx(const Statement& statement) {
  return std::visit(StatementPrinter{}, statement);
}

}  // namespace engine::mdx
