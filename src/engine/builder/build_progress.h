#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

// How far a long build has come, for a caller that shows it (hexvane-cube on a terminal).
struct BuildProgress {
  std::string stage;   // what is being done, e.g. "Reading the facts of Sales"
  uint64_t done = 0;   // rows so far
  uint64_t total = 0;  // rows expected
};

// Called now and then during a stage, and once when the stage ends (done == total).
using BuildProgressSink = std::function<void(const BuildProgress&)>;

// Reports every this many rows: often enough to look alive, rarely enough to cost nothing.
inline constexpr uint64_t kProgressStep = 1 << 16;

}  // namespace engine
