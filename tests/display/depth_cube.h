#pragma once

#include <string>

// A small cube for the grid's edge cases, built from CSV into a folder: places twelve levels
// deep whose second-level captions repeat the first ("A" under "A") or are 17 and 18
// characters long; kinds Plain, Zero (facts of 0) and Empty (no facts); the measures
// Amount and Count. Plain amounts of the second-level places, in order: A 5,
// ABCDEFGHIJKLMNOPQR 9, ABCDEFGHIJKLMNOPQ 9, X 1, Y none (Y has only a Zero fact), Z 3.
std::string BuildDepthCube(const std::string& folder);
