#pragma once

#include <chrono>
#include <cstdint>

#include "adomd/statement_limits.h"
#include "engine/execution/evaluation_error.h"

namespace engine {

// A statement that went over its limits or was cancelled: it fails as a whole, never as
// one cell's error.
class StatementStopped : public adomd::ProviderError {
 public:
  using adomd::ProviderError::ProviderError;
};

// What one statement may still spend: its time, the tuples its sets may hold in all, and
// whether it was cancelled. Every set a function builds passes through Spend, and every
// evaluation step through Check, so that a function added later is held to the same limits
// without doing anything for it. Owned by one statement's evaluation.
class StatementBudget {
 public:
  explicit StatementBudget(const adomd::StatementLimits& limits);

  // Counts the tuples of a set just built, then checks as Check does; raises
  // StatementStopped when the statement has built more tuples than it may.
  void Spend(uint64_t tuples);
  // Raises StatementStopped when a set of that many tuples, about to be built, would take
  // the statement over its tuples; counts nothing (Spend counts the set once it is built).
  void Expect(uint64_t tuples) const;
  // Raises StatementStopped when the time is up or the statement was cancelled. Cheap: the
  // clock and the cancel question are consulted once every few hundred calls.
  void Check() {
    if (++calls_ % kCallsPerLook == 0)
      Look();
  }

 private:
  static constexpr uint32_t kCallsPerLook = 256;
  void Look();

  const adomd::StatementLimits& limits_;
  std::chrono::steady_clock::time_point deadline_;
  uint64_t tuples_ = 0;
  // The first Check looks at once, so that a statement cancelled before it starts stops there.
  uint32_t calls_ = kCallsPerLook - 1;
};

}  // namespace engine
