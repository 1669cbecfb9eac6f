#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The colours the points of a single-series chart take in turn, as "RRGGBB" strings.
const std::vector<std::string>& ChartPalette();

// "RRGGBB" as 0xRRGGBB; 0 for text that is not six hexadecimal digits.
uint32_t ChartColorFromHex(const std::string& hex);
