#pragma once

#include <cstdint>
#include <string>

// The kinds of calculated column. The numbers are stored in view files and must stay.
enum TCalculationKind : uint8_t {
  ckAdd = 1,
  ckSubtract = 2,
  ckMultiply = 3,
  ckDivide = 4,
  ckPercent = 5,
  ckMaximum = 6,
  ckMinimum = 7,
  ckAverage = 8,
  ckVariance = 9,
  ckPercentVariance = 10,
  ckStandardDeviation = 11,
  ckRank = 12,
  ckPercentOfDisplay = 13,
  ckPercentGrowth = 14,
  ckGrowth = 15,
};

// The order of the operands in the equation.
enum TGroupingType : uint8_t {
  gtSelection1First = 0,
  gtSelection2First = 1,
  gtSelectionsThenNumber = 2,
  gtNumberThenSelections = 3,
  gtAllGrouped = 4,
};

// Where the typed number stands in the equation.
enum TValueLocation : uint8_t { vlNone = 0, vlBefore = 1, vlAfter = 2 };

// What the calculated column dialog shows for a kind. A kind outside 1 to 15 reads as Add.
struct TCalculationKindInfo {
  const char* Name;
  const char* ShortName;  // empty where the kind has none
  const char* Operator;   // put between operands in the dialog's caption
  const char* Join;
  bool NumberWithSeveralColumns;
  bool AllGrouped;
};

const TCalculationKindInfo& CalculationKindInfo(uint8_t kind);
// Kinds 1 to 4 read as an equation; every other kind reads like a function call.
bool IsFunctionKind(uint8_t kind);
// Rank and percent of display are computed in the grid from the numbers it shows.
bool IsGridComputedKind(uint8_t kind);
