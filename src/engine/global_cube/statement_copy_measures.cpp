/*
 * Decides which measures a copy made through statements takes and whether it reads detail rows or
 * cells. PlanMeasures finds each named measure among the members of the cube's [Measures]
 * dimension, maps its MEASURE_AGGREGATOR code to an Aggregator, and probes the source with a
 * one-row DRILLTHROUGH per measure. Only after every measure is probed does it pick the mode; each
 * measure is then copied or listed with its reason.
 */
#include "engine/global_cube/statement_copy_measures.h"

#include <algorithm>

#include "adomd/provider_error.h"
#include "base/text.h"
#include "base/unique_name.h"

namespace engine {

using adomd::ProviderError;

// A null collection gives the empty text, the same as a missing name; names compare exactly, with
// case.
std::string SourceProperty(const std::shared_ptr<adomd::Properties>& properties,
                           const std::string& name) {
  if (!properties)
    return {};
  for (int i = 0; i < properties->Count(); ++i)
    if (properties->Item(i)->Name() == name)
      return properties->Item(i)->Value().ToText();
  return {};
}

namespace {

// OLE DB for OLAP MEASURE_AGGREGATOR codes.
constexpr int kAggregatorCodes[][2] = {{1, static_cast<int>(Aggregator::Sum)},
                                       {2, static_cast<int>(Aggregator::Count)},
                                       {3, static_cast<int>(Aggregator::Min)},
                                       {4, static_cast<int>(Aggregator::Max)},
                                       {5, static_cast<int>(Aggregator::Avg)},
                                       {8, static_cast<int>(Aggregator::DistinctCount)}};

// Sum, count, min and max of a group follow from the same figure of its cells; an average or a
// distinct count does not.
bool SummableFromCells(Aggregator aggregator) {
  return aggregator != Aggregator::Avg && aggregator != Aggregator::DistinctCount;
}

}  // namespace

MeasurePlan PlanMeasures(adomd::Connection& source, const adomd::CubeDef& cube,
                         const std::vector<std::string>& unique_names) {
  std::shared_ptr<adomd::Members> members;
  const auto dimensions = cube.GetDimensions();
  // Takes the first dimension named [Measures] and the members of its first hierarchy's first
  // level; with none, members stays null and every name below raises.
  for (int d = 0; d < dimensions->Count() && !members; ++d)
    if (dimensions->Item(d)->UniqueName() == "[Measures]")
      members = dimensions->Item(d)->GetHierarchies()->Item(0)->GetLevels()->Item(0)->GetMembers();
  std::vector<PlannedMeasure> found;
  std::vector<bool> in_rows;
  for (const std::string& unique_name : unique_names) {
    PlannedMeasure planned;
    for (int i = 0; members && i < members->Count() && !planned.member; ++i)
      if (base::SameTextIgnoringCase(members->Item(i)->UniqueName(), unique_name))
        planned.member = members->Item(i);
    if (!planned.member)
      throw ProviderError("The measure " + unique_name + " was not found in the cube " +
                          base::QuoteName(cube.Name()) + ".");
    const auto properties = planned.member->GetProperties();
    const std::string code = SourceProperty(properties, "MEASURE_AGGREGATOR");
    const auto aggregator =
        std::find_if(std::begin(kAggregatorCodes), std::end(kAggregatorCodes),
                     [&](const auto& pair) { return std::to_string(pair[0]) == code; });
    // A calculated measure or an unlisted code (say 6) throws, ending the whole plan rather than
    // leaving that measure out.
    if (!SourceProperty(properties, "EXPRESSION").empty() || aggregator == std::end(kAggregatorCodes))
      throw ProviderError("The measure " + unique_name +
                          " is calculated or sums its values in a way a copy cannot repeat.");
    planned.aggregator = static_cast<Aggregator>((*aggregator)[1]);
    // Whether the detail rows carry the measure's values.
    bool carried = true;
    // Any ProviderError from the probe counts as not carried; the returned rows are not read.
    try {
      source.Execute("DRILLTHROUGH MAXROWS 1 SELECT FROM " + base::QuoteName(cube.Name()) + " RETURN " +
                     planned.member->UniqueName());
    } catch (const ProviderError&) {
      carried = false;
    }
    found.push_back(planned);
    in_rows.push_back(carried);
  }
  MeasurePlan plan;
  // With three measures and no probe succeeding, the copy reads cells; if one succeeds, it reads
  // rows and the other two are left out. An empty list reads rows and copies nothing.
  plan.from_cells = !found.empty() && std::none_of(in_rows.begin(), in_rows.end(),
                                                   [](bool carried) { return carried; });
  for (size_t i = 0; i < found.size(); ++i) {
    const std::string name = found[i].member->UniqueName();
    // In rows mode the aggregator is not checked; in cells mode only it decides.
    if (plan.from_cells ? SummableFromCells(found[i].aggregator) : in_rows[i])
      plan.copied.push_back(found[i]);
    else
      plan.left_out.emplace_back(
          name, plan.from_cells
                    ? "the server gives no detail rows, and it cannot be summed again from cells"
                    : "the server's detail rows do not carry its values, and it cannot be "
                      "summed again from cells");
  }
  return plan;
}

}  // namespace engine
