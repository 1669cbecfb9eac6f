#pragma once

#include <cstdint>

// Whether a change to the query state is a user's action of its own, which records an undo
// state (and which the display manager runs at once), or one step of a larger change that
// records and runs once, at its end.
enum TChangeMode : uint8_t {
  cmStep = 0,
  cmUserAction = 1,
};

// What taking a hierarchy off the axes does with the relative time periods of its dimension.
enum TTimePeriodsOnRemove : uint8_t {
  tpKeep = 0,
  tpReset = 1,
};
