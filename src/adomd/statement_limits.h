#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace adomd {

// What one statement is allowed to do and to spend. The defaults suit a program running its
// user's own statements; a server or a tool sets them for statements from elsewhere.
struct StatementLimits {
  // Only statements that read (SELECT, DRILLTHROUGH) run; one that would write a file, such
  // as CREATE GLOBAL CUBE, is refused. Decided from the parsed statement, never from its text.
  bool read_only = false;
  // The most cells a SELECT may return; a larger result is refused from the sizes of its
  // axes, before any cell is computed.
  int64_t max_cells = 2'000'000;
  // How long a statement may run; zero for no limit.
  std::chrono::milliseconds timeout{0};
  // The most tuples the sets of one statement may hold in all, counted as each set is built;
  // zero for no limit. It bounds both the work and the memory of a statement.
  uint64_t max_tuples = 0;
  // The most rows a DRILLTHROUGH returns, whatever its MAXROWS; one that would return more
  // is refused.
  uint64_t max_drillthrough_rows = 1'000'000;
  // The most rows one Discover of a cube's schema (members, levels...) returns; one that
  // would return more is refused. Zero for no limit. Discovers also keep to the timeout and
  // stop when cancelled.
  uint64_t max_schema_rows = 0;
  // Asked now and then while the statement runs: a reason stops it with that reason as its
  // error; nothing lets it go on. Called on the statement's own thread.
  std::function<std::optional<std::string>()> cancelled;
};

// The limits of hexvane-server and hexvane-mdx unless their options say otherwise.
inline StatementLimits ToolStatementLimits() {
  StatementLimits limits;
  limits.timeout = std::chrono::seconds(60);
  limits.max_tuples = 5'000'000;
  limits.max_cells = 1'000'000;
  limits.max_drillthrough_rows = 100'000;
  limits.max_schema_rows = 100'000;
  return limits;
}

}  // namespace adomd
