/*
 * Turns a calculated measure's operands and operator into readable text and MDX text.
 */
#include "query/calculated_measure.h"

namespace {

std::string OperandText(const std::string& text, uint8_t kind) {
  switch (kind) {
    case etNumber:
    case etMeasure:
      return text;
    case etCalculatedMeasure:
      // A nested measure [A] + [B] times 2 gives ([A] + [B]) * 2.
      return "(" + text + ")";
    default:
      return {};
  }
}

std::string OperatorText(const std::string& op) {
  if (op == "+" || op == "-" || op == "*" || op == "/")
    return " " + op + " ";
  // Any other operator writes nothing between the operands.
  return {};
}

}  // namespace

std::string TCalculatedMeasure::Equation() const {
  return OperandText(LeftSide, LeftSideExpressionType) + OperatorText(Operator) +
         OperandText(RightSide, RightSideExpressionType);
}

std::string TCalculatedMeasure::Expression() const {
  const std::string equation = Equation();
  if (Operator != "/")
    return equation;
  // For [Sales] / [Units] this gives iif([Units]=0.0, 0, [Sales] / [Units]).
  return "iif(" + OperandText(RightSide, RightSideExpressionType) + "=0.0, 0, " + equation + ")";
}
