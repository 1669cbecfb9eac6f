/*
 * Enforces one statement's limits. The constructor fixes a deadline from the timeout. Spend and
 * Expect weigh tuple counts against the cap. Look, reached through Check, asks the cancel question
 * first and then the clock, and turns either answer into StatementStopped.
 */
#include "engine/execution/statement_budget.h"

#include <algorithm>
#include <string>

namespace engine {

namespace {

// Writes a whole number of seconds as seconds and anything else as milliseconds: 30000 gives "30
// s", 1500 gives "1500 ms".
std::string Seconds(std::chrono::milliseconds time) {
  if (time.count() % 1000 == 0)
    return std::to_string(time.count() / 1000) + " s";
  return std::to_string(time.count()) + " ms";
}

}  // namespace

// A timeout of 0 or less sets the deadline to the clock's maximum, which now() never passes, so
// such a statement never runs out of time.
StatementBudget::StatementBudget(const adomd::StatementLimits& limits)
    : limits_(limits),
      deadline_(limits.timeout.count() > 0 ? std::chrono::steady_clock::now() + limits.timeout
                                           : std::chrono::steady_clock::time_point::max()) {}

void StatementBudget::Spend(uint64_t tuples) {
  Expect(tuples);
  tuples_ += tuples;
  Check();
}

void StatementBudget::Expect(uint64_t tuples) const {
  // Compares with the room left instead of adding, so tuples_ + tuples cannot overflow; a
  // max_tuples of 0 checks nothing.
  if (limits_.max_tuples > 0 && tuples > limits_.max_tuples - std::min(tuples_, limits_.max_tuples))
    throw StatementStopped("The statement's sets would hold more than " +
                           std::to_string(limits_.max_tuples) +
                           " tuples in all, the most one statement may build; it was stopped.");
}

void StatementBudget::Look() {
  if (limits_.cancelled)
    if (const std::optional<std::string> reason = limits_.cancelled())
      throw StatementStopped(*reason);
  if (std::chrono::steady_clock::now() > deadline_)
    throw StatementStopped("The statement ran longer than the " + Seconds(limits_.timeout) +
                           " a statement may run; it was stopped.");
}

}  // namespace engine
