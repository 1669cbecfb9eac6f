/*
 * A fixed table with one row per calculation kind, in kind order from 1 to 15, found at position
 * kind − 1. Any kind outside that range reads as the Add row.
 */
#include "display/calculation_kind.h"

#include <array>

namespace {

constexpr std::array<TCalculationKindInfo, 15> kKinds{{
    {"Add", "", "+", "+", true, false},
    {"Subtract", "", "-", "+", true, false},
    {"Multiply", "", "*", "+", true, false},
    {"Divide", "", "/", "+", true, false},
    {"Percent", "Percent", ",", "+", false, false},
    {"Maximum", "Max", ",", ",", false, true},
    {"Minimum", "Min", ",", ",", false, true},
    {"Average", "Avg", ",", ",", false, true},
    {"Variance", "Variance", ",", ",", false, false},
    {"Percent Variance ", "% Variance", ",", ",", false, false},
    {"Standard Deviation", "Std Deviation", ",", ",", false, true},
    {"Rank", "Rank", "", "", false, false},
    {"Percent of Display", "% Display", "", "", false, false},
    {"Percent Growth", "% Growth", "", "", false, false},
    {"Growth", "", "", "", false, false},
}};

}  // namespace

const TCalculationKindInfo& CalculationKindInfo(uint8_t kind) {
  // For example, kind 12 reads row 11 (Rank), while 0 or 16 read the Add row.
  return kind >= 1 && kind <= kKinds.size() ? kKinds[kind - 1u] : kKinds[0];
}

// 0 and every value above 4 count as function kinds.
bool IsFunctionKind(uint8_t kind) { return kind < ckAdd || kind > ckDivide; }

bool IsGridComputedKind(uint8_t kind) { return kind == ckRank || kind == ckPercentOfDisplay; }
