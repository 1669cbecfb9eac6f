#pragma once

// Which measures a copy made through statements takes, and from where: the source's detail
// rows, or its cells when it gives no detail rows.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "adomd/connection.h"
#include "engine/model/cube_content.h"

namespace engine {

struct PlannedMeasure {
  std::shared_ptr<adomd::Member> member;
  Aggregator aggregator = Aggregator::Sum;
};

// How a copy reads the measures: from the detail rows when the server gives them (every
// measure whose values they carry), or else from cells (the measures that can be summed
// again from them).
struct MeasurePlan {
  bool from_cells = false;
  std::vector<PlannedMeasure> copied;
  std::vector<std::pair<std::string, std::string>> left_out;  // unique name, why
};

// Looks the measures up (raising ProviderError for one that is missing or calculated) and asks
// the source, one small DRILLTHROUGH each, whether its detail rows carry their values.
MeasurePlan PlanMeasures(adomd::Connection& source, const adomd::CubeDef& cube,
                         const std::vector<std::string>& unique_names);

// The text of the first property of that name; empty when none.
std::string SourceProperty(const std::shared_ptr<adomd::Properties>& properties,
                           const std::string& name);

}  // namespace engine
