#pragma once

#include <optional>
#include <vector>

#include "engine/execution/fact_scan.h"

namespace engine {

// A distinct count whose codes each go with one key of a dimension (customers, each of one
// gender) need not read that dimension's keys: the rows are grouped by the other levels only,
// and each group's codes are split among the members of the levels the codes determine
// afterwards. The groups of such a request, as ScanFacts gives them; nullopt when the request
// does not lend itself (it must count one distinct measure and leave out row counts).
std::optional<std::vector<ScanGroup>> ScanGroupedByCodes(const CubeData& cube,
                                                         const ScanRequest& request);

}  // namespace engine
