#pragma once

#include <cstdint>

// The places of the query state an entry can stand on. Saved views store these numbers.
enum TAxisCode : uint8_t {
  acNone = 0,
  acRows = 1,
  acColumns = 2,
  acSlicer = 3,
  acMeasures = 4,
};
