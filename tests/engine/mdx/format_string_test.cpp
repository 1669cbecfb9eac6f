/*
 * Checks that FormatString turns a format text and an optional double into display text,
 * table-driven: each case pairs a format and a value with the exact output expected. ExpectFormats
 * runs every row through a new FormatString. The tables cover named formats, digit placeholders
 * with grouping, scaling and exponents, sections chosen by sign, and literal text. A last test
 * covers a missing value and values that are not finite.
 */
#include "engine/mdx/format_string.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using engine::mdx::FormatString;

// One table row: the text given to the FormatString constructor, the value passed to Format, and
// the exact string Format must return.
struct FormatCase {
  const char* format;
  double value;
  const char* expected;
};

// Walks the half-open range [begin, end) and builds a new FormatString for each row, so no object
// is shared between cases; the streamed message names the format and value, which the two compared
// strings alone would not show.
void ExpectFormats(const FormatCase* begin, const FormatCase* end) {
  for (const FormatCase* c = begin; c != end; ++c)
    EXPECT_EQ(FormatString(c->format).Format(c->value), c->expected)
        << "format \"" << c->format << "\", value " << c->value;
}

TEST(FormatString, AppliesTheNamedFormats) {
  // "standard" in lower case gives the same text as "Standard", so names match whatever their
  // case. Currency puts a negative in parentheses, while Percent multiplies by 100 and keeps the
  // minus sign. General Number is expected to give "0.3" for 0.1 + 0.2, not the longer binary
  // expansion, and exponent form at 1e20. An empty format writes 565238.13 as it stands.
  const FormatCase cases[] = {
      {"Standard", 1234.5, "1,234.50"},
      {"Standard", -1234.567, "-1,234.57"},
      {"Standard", 0, "0.00"},
      {"standard", 0.004, "0.00"},
      {"Currency", 1234.5, "$1,234.50"},
      {"Currency", -1234.5, "($1,234.50)"},
      {"Currency", 0, "$0.00"},
      {"Percent", 0.1234, "12.34%"},
      {"Percent", -0.5, "-50.00%"},
      {"Percent", 1, "100.00%"},
      {"Fixed", 1234.5, "1234.50"},
      {"Fixed", -0.125, "-0.13"},
      {"General Number", 1234.5678, "1234.5678"},
      {"General Number", -74748, "-74748"},
      {"General Number", 0.1 + 0.2, "0.3"},
      {"General Number", 1e20, "1E+20"},
      {"", 565238.13, "565238.13"},
      {"Scientific", 1234.5, "1.23E+03"},
      {"Scientific", 0.000123, "1.23E-04"},
      {"Scientific", 0, "0.00E+00"},
      {"Scientific", -9.999, "-1.00E+01"},
      {"Yes/No", 3, "Yes"},
      {"Yes/No", 0, "No"},
      {"True/False", -1, "True"},
      {"On/Off", 0, "Off"},
  };
  // std::begin and std::end on the array give the pointer range that ExpectFormats walks.
  ExpectFormats(std::begin(cases), std::end(cases));
}

// Rounding follows the decimal value: 2.675, which a double holds just below, still gives 2.68. A
// negative that rounds to zero loses its sign, so -0.4 gives "0". Each comma right before the
// decimal point divides by 1000: "#,##0," turns 1234567 into 1234.567 and then "1,235".
TEST(FormatString, AppliesDigitPlaceholdersSeparatorsAndScaling) {
  // A "#" writes nothing for a leading or trailing zero, so "#" on 0 is empty and "#.##" on 0.5 is
  // ".5". A "?" pads with a space. "E+" always writes the exponent's sign, "e-" only a minus.
  // Three integer places in "##0.0E+0" keep the exponent a multiple of three: 12345 gives
  // "12.3E+3".
  const FormatCase cases[] = {
      // The browser's own calculated measure format.
      {"#,0.0###", 1234.5, "1,234.5"},
      {"#,0.0###", 1234, "1,234.0"},
      {"#,0.0###", 0.12345, "0.1235"},
      {"#,0.0###", -0.00004, "0.0"},
      {"#,0.0###", 1234567.891, "1,234,567.891"},
      {"#,##0", 74748, "74,748"},
      {"#,##0", 266773.5, "266,774"},
      {"#,##0", 999.5, "1,000"},
      {"#,##0", 0.4, "0"},
      {"#,##0", -0.4, "0"},
      {"#,##0", 1e21, "1,000,000,000,000,000,000,000"},
      {"#,##0.00", 2.675, "2.68"},
      {"#,##0.00", 565238.13, "565,238.13"},
      {"#,##0.00", 0.07, "0.07"},
      {"#,##0.00", 123456789.125, "123,456,789.13"},
      {"0.0000", 0.00005, "0.0001"},
      {"#,##0", 999999999999999, "999,999,999,999,999"},
      {"#,##0.0", 99999999999999.95, "100,000,000,000,000.0"},
      {"$#,##0.00", 1234.5, "$1,234.50"},
      {"$#,##0.00", -1234.5, "-$1,234.50"},
      {"0.00%", 0.00125, "0.13%"},
      {"0%", 0.5, "50%"},
      {"#.##", 0.5, ".5"},
      {"#.##", 12, "12."},
      {"000", 7, "007"},
      {"000", 12345, "12345"},
      {"0.000", 1.0005, "1.001"},
      {"#", 0, ""},
      {"?0.0?", 1.5, " 1.5 "},
      {".00", 12.345, "12.35"},
      {"#,##0,", 1234567, "1,235"},
      {"#,##0,,", 1234567890, "1,235"},
      {"0.0,,\" M\"", 2500000, "2.5 M"},
      {"##0.0E+0", 12345, "12.3E+3"},
      {"0.0e-00", 0.0012, "1.2e-03"},
      {"0.0e-00", 1200, "1.2e03"},
  };
  ExpectFormats(std::begin(cases), std::end(cases));
}

TEST(FormatString, ChoosesTheSectionForPositiveNegativeAndZeroValues) {
  // Sections run positive;negative;zero. A negative written by the second section gets no minus of
  // its own: -1234.5 gives "(1,234.50)". An empty section falls back to the first and keeps the
  // minus ("0.0;;" gives "-2.5"). A semicolon inside quotes does not split sections.
  const FormatCase cases[] = {
      {"#,##0.00;(#,##0.00)", 1234.5, "1,234.50"},
      {"#,##0.00;(#,##0.00)", -1234.5, "(1,234.50)"},
      {"#,##0.00;(#,##0.00)", 0, "0.00"},
      {"#,##0;-#,##0;\"nil\"", 0, "nil"},
      {"#,##0;-#,##0;\"nil\"", -5, "-5"},
      {"#,##0;[#,##0];", 0, "0"},  // an empty zero section takes the first one
      {"0.0;;\"zero\"", -2.5, "-2.5"},
      {"0;\"neg\";\"zero\";\"null\"", 3, "3"},
      {"\"a;b\" 0;(0)", -1, "(1)"},
  };
  ExpectFormats(std::begin(cases), std::end(cases));
}

TEST(FormatString, WritesLiteralTextQuotedEscapedOrAsItStands) {
  // Quoted text, backslash-escaped characters and plain characters such as parentheses and "€" are
  // copied among the digits. An unclosed quote runs to the end, so its "0" is text and the value 5
  // is not shown. A lone trailing backslash writes nothing. "(000) 000-0000" fills the ten digits
  // from the left across the literals.
  const FormatCase cases[] = {
      {"\"Total: \"#,##0", 1234, "Total: 1,234"},
      {"0 \"units\"", 5, "5 units"},
      {"\\#0\\%", 5, "#5%"},
      {"0.0 \\k\\g", 1.25, "1.3 kg"},
      {"(000) 000-0000", 5551234567, "(555) 123-4567"},
      {"\"unterminated 0", 5, "unterminated 0"},
      {"0\\", 5, "5"},
      {"€ #,##0.00", 1234.5, "€ 1,234.50"},
  };
  ExpectFormats(std::begin(cases), std::end(cases));
}

// No value gives empty text whatever the format. The infinities and NaN give words instead of
// digits. 1e308 writes all 309 integer digits in full, and the smallest subnormal rounds to
// "0.00".
TEST(FormatString, GivesEmptyTextForNoValueAndWordsForNonNumbers) {
  EXPECT_EQ(FormatString("#,##0").Format(std::nullopt), "");
  EXPECT_EQ(FormatString("Currency").Format(std::nullopt), "");
  EXPECT_EQ(FormatString("").Format(std::nullopt), "");
  EXPECT_EQ(FormatString("#,##0").Format(std::numeric_limits<double>::infinity()), "Infinity");
  EXPECT_EQ(FormatString("#,##0").Format(-std::numeric_limits<double>::infinity()), "-Infinity");
  EXPECT_EQ(FormatString("#,##0").Format(std::nan("")), "NaN");
  EXPECT_EQ(FormatString("0.00").Format(1e308), "1" + std::string(308, '0') + ".00");
  EXPECT_EQ(FormatString("0.00").Format(5e-324), "0.00");
}

}  // namespace
