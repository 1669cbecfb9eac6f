/*
 * Holds the fixed list of "RRGGBB" strings that single-series charts take colours from in turn,
 * and turns one such string into a packed 0xRRGGBB integer.
 */
#include "chart/chart_palette.h"

#include <cctype>

const std::vector<std::string>& ChartPalette() {
  static const std::vector<std::string> palette = {
      "000000", "004F9A", "E7B400", "009900", "CC66CC", "800000", "FF0000", "FFF2CA", "996666",
      "33CC00", "3366CC", "CCCC99", "CCCC66", "000066", "FFFF00", "999933", "336666", "33CCCC",
      "9999FF", "663366", "CC6666", "663333", "3399CC", "999999", "FFFFFF", "FF9999", "0000FF",
      "9999CC", "339966", "00FF99", "336633", "8EC751", "647D41", "006EB1", "00848A", "332D2C",
      "F16254", "DEE28F", "00B1B5", "894091", "312B4A", "666666"};
  return palette;
}

// Text of any length other than six, or with any character that is not a hex digit, gives 0, the
// same value an entry of six zeros gives.
uint32_t ChartColorFromHex(const std::string& hex) {
  if (hex.size() != 6) return 0;
  uint32_t color = 0;
  for (const char c : hex) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return 0;
    // Each digit moves the total up one hex place, so "0A" gives 0 * 16 + 10 = 10; upper- and
    // lower-case letters read the same.
    color = color * 16 + static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(c))
                                                   ? c - '0'
                                                   : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10);
  }
  return color;
}
