#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "adomd/statement_limits.h"

namespace xmla {

// What one Discover of a cube's schema may spend: the rows of its answer, its time, and
// whether it was cancelled, under the limits statements run under. A request restricted to
// nothing but its catalog would otherwise list every member of every level, however many.
class DiscoverBudget {
 public:
  DiscoverBudget(std::string request_type, const adomd::StatementLimits& limits);

  // Counts one row of the answer; raises ProviderError when the answer would hold more rows
  // than it may, then checks as Check does.
  void CountRow();
  // Raises ProviderError when the time is up or the request was cancelled. Cheap: the clock
  // and the cancel question are consulted once every few hundred calls.
  void Check() {
    if (++calls_ % kCallsPerLook == 0)
      Look();
  }

 private:
  static constexpr uint32_t kCallsPerLook = 256;
  void Look();

  const std::string request_type_;
  const adomd::StatementLimits& limits_;
  std::chrono::steady_clock::time_point deadline_;
  uint64_t rows_ = 0;
  // The first Check looks at once, so that a request cancelled before it starts stops there.
  uint32_t calls_ = kCallsPerLook - 1;
};

}  // namespace xmla
