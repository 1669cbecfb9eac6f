#pragma once

#include <cstdint>
#include <string>

#include "metadata/measure.h"

// What an operand of a calculated measure holds. The values are stored in view files.
enum TExpressionType : uint8_t {
  etNone = 0,
  // The number as the user typed it.
  etNumber = 1,
  // A cube measure's unique name without the leading "[Measures].".
  etMeasure = 2,
  // The complete Expression of another calculated measure, copied when this one was saved.
  etCalculatedMeasure = 3,
};

// A measure the user defines as one arithmetic operation on two operands; the server
// computes it from the MEMBER definition the query builder writes.
class TCalculatedMeasure : public TMeasure {
 public:
  bool Displayed = false;
  std::string LeftSide;
  uint8_t LeftSideExpressionType = etNone;
  // "+", "-", "*" or "/".
  std::string Operator;
  std::string RightSide;
  uint8_t RightSideExpressionType = etNone;

  bool IsCalculated() const override { return true; }
  // The readable form: "[Store Sales] - [Store Cost]".
  std::string Equation() const;
  // The MDX form; a division yields 0 for a zero divisor instead of an error cell.
  std::string Expression() const;
  // A new record with every field copied.
  TCalculatedMeasure Copy() const { return *this; }
};
