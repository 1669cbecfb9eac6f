#pragma once

#include "engine/execution/query_value.h"
#include "engine/mdx/syntax_tree.h"

namespace engine {

// The number a scalar stands for: empty is 0, a boolean 1 or 0, a string its number;
// raises EvaluationError naming the place for a string that is no number.
double NumberOf(const Scalar& value, const char* place);
// Empty, 0, false and "" are false.
bool TruthOf(const Scalar& value);
// Arithmetic and comparisons as MDX does them: an empty operand counts as 0 except that
// two empty operands give empty; "+" joins strings; dividing by zero raises CellError.
Scalar ApplyOperator(mdx::BinaryOperator op, const Scalar& left, const Scalar& right);
// The text of a scalar, as Name and string functions see it.
std::string TextOf(const Scalar& value);

}  // namespace engine
