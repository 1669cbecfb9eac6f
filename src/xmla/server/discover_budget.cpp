/*
 * Enforces a Discover's row limit, deadline and cancellation. CountRow checks the row count on
 * every call, while Look, reached through Check, consults the clock and the cancel callback.
 */
#include "xmla/server/discover_budget.h"

#include "adomd/provider_error.h"

namespace xmla {

namespace {

std::string Seconds(std::chrono::milliseconds time) {
  // Whole seconds are written as seconds and anything else as milliseconds: 30000 gives "30 s" and
  // 1500 gives "1500 ms".
  if (time.count() % 1000 == 0)
    return std::to_string(time.count() / 1000) + " s";
  return std::to_string(time.count()) + " ms";
}

}  // namespace

// A timeout of zero or less means no deadline, since the time point max is never passed.
DiscoverBudget::DiscoverBudget(std::string request_type, const adomd::StatementLimits& limits)
    : request_type_(std::move(request_type)),
      limits_(limits),
      deadline_(limits.timeout.count() > 0 ? std::chrono::steady_clock::now() + limits.timeout
                                           : std::chrono::steady_clock::time_point::max()) {}

void DiscoverBudget::CountRow() {
  // A maximum of zero or less turns the row limit off, and rows_ is then not counted.
  if (limits_.max_schema_rows > 0 && ++rows_ > limits_.max_schema_rows)
    throw adomd::ProviderError("The " + request_type_ + " rowset would hold more than " +
                               std::to_string(limits_.max_schema_rows) +
                               " rows, the most one Discover may return; restrict it to a "
                               "cube, a hierarchy or a level.");
  Check();
}

void DiscoverBudget::Look() {
  if (limits_.cancelled)
    if (const std::optional<std::string> reason = limits_.cancelled())
      throw adomd::ProviderError(*reason);
  if (std::chrono::steady_clock::now() > deadline_)
    throw adomd::ProviderError("The Discover of " + request_type_ + " ran longer than the " +
                               Seconds(limits_.timeout) + " a request may run; it was stopped.");
}

}  // namespace xmla
