#pragma once

// Reading a number back from the text a data cell shows, with a spreadsheet number format
// that shows the number as that text again.

#include <optional>
#include <string>

struct TGridNumber {
  double Value = 0;
  // A spreadsheet number format: "0", "#,##0.00", "\"$\"#,##0.00", "0.0%",
  // "#,##0;(#,##0)".
  std::string NumberFormat;
};

// The number a formatted value stands for: an optional sign or parentheses for a negative,
// an optional currency sign, digits with or without thousands separators, optional
// decimals and an optional percent sign ("45.2%" is 0.452). None for any other text.
std::optional<TGridNumber> ReadGridNumber(const std::string& text);
