/*
 * Builds one cube in memory from its parts and answers lookups on it. The constructor moves the
 * content in, checks that the dimensions, fact key columns, measure columns, default measure and
 * named sets fit together, then derives per-dimension key presence, per-measure key-of-code tables
 * and finally the fact rollups, which read the finished object. The Find methods turn bracketed
 * unique names into dimension, hierarchy, level or member references through one shared splitter,
 * ResolveHierarchy. Content reverses the constructor, giving back parts that rebuild an equal
 * cube.
 */
#include "engine/model/cube_data.h"

#include <cmath>
#include <ctime>
#include <stdexcept>

#include "base/unique_name.h"
#include "engine/model/code_keys.h"

namespace engine {

// Formats the present moment in UTC as "YYYY-MM-DD HH:MM:SS"; the 19 characters and terminator fit
// the 32-byte buffer.
std::string CurrentUtcTime() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
  return text;
}

// Maps each aggregator to its lowercase text name.
const char* AggregatorName(Aggregator aggregator) {
  switch (aggregator) {
    case Aggregator::Sum:
      return "sum";
    case Aggregator::Count:
      return "count";
    case Aggregator::Min:
      return "min";
    case Aggregator::Max:
      return "max";
    case Aggregator::Avg:
      return "avg";
    case Aggregator::DistinctCount:
      return "distinct-count";
  }
  // Reached only for a value outside the listed enumerators, which then reads as "sum".
  return "sum";
}

namespace {

// One more than the largest code of a distinct-count column; scans keep a bit per code, so
// codes must be whole numbers from 0 to below 2^32.
uint64_t CodeSpace(const NumberColumn& column, const std::string& what) {
  // Null rows are skipped, so an empty or all-null column gives a code space of 0. For codes {0,
  // 5, 2} the result is 6.
  return column.Visit([&](auto codes) {
    uint64_t space = 0;
    for (size_t row = 0; row < codes.size(); ++row) {
      if (column.IsNull(row))
        continue;
      const auto code = codes[row];
      // The negated form also rejects NaN, since every comparison with NaN is false; 3.5 fails the
      // floor test, and 4294967296 fails the range test.
      if (!(code >= 0 && code < 4294967296.0) || static_cast<double>(code) != std::floor(code))
        throw std::invalid_argument(what + " are not whole numbers from 0 to 2^32.");
      space = std::max(space, static_cast<uint64_t>(code) + 1);
    }
    return space;
  });
}

}  // namespace

CubeData::CubeData(CubeContent content)
    : name_(std::move(content.name)),
      caption_(std::move(content.caption)),
      description_(std::move(content.description)),
      named_sets_(std::move(content.named_sets)),
      annotations_(std::move(content.annotations)),
      last_data_update_(std::move(content.last_data_update)),
      drillthrough_enabled_(content.drillthrough_enabled),
      facts_(std::move(content.facts)) {
  // Prefix for every error message below, so each one names the cube.
  const std::string cube = "Cube " + base::QuoteName(name_) + ": ";
  if (name_.empty())
    throw std::invalid_argument("A cube has no name.");
  dimensions_.reserve(content.dimensions.size());
  for (auto& dimension : content.dimensions) {
    if (dimension.name == "Measures")
      throw std::invalid_argument(cube + "a dimension may not be named Measures.");
    dimensions_.emplace_back(std::move(dimension));
    // FindDimension returns the first match, so any index other than the one just added means an
    // earlier dimension has the same name.
    if (FindDimension(dimensions_.back().Name()) != static_cast<int>(dimensions_.size()) - 1)
      throw std::invalid_argument(cube + "two dimensions are named \"" + dimensions_.back().Name() +
                                  "\".");
  }

  // The facts must hold exactly one key column per dimension, in dimension order.
  if (facts_.keys.size() != dimensions_.size())
    throw std::invalid_argument(cube + "the facts have " + std::to_string(facts_.keys.size()) +
                                " key columns for " + std::to_string(dimensions_.size()) +
                                " dimensions.");
  for (size_t d = 0; d < dimensions_.size(); ++d) {
    const KeyColumn& keys = facts_.keys[d];
    if (keys.RowCount() != facts_.row_count)
      throw std::invalid_argument(cube + "a key column does not hold one key per fact.");
    // Every key must name a key of its dimension: scans index tables with it.
    const uint32_t key_count = dimensions_[d].KeyCount();
    // Takes the largest key and compares it with the key count; an empty column passes. With a key
    // count of 4, keys {0, 3, 1} pass and a key of 4 fails.
    const bool in_range = keys.Visit([key_count](auto values) {
      uint32_t high = 0;
      for (auto v : values)
        high = std::max<uint32_t>(high, v);
      return values.empty() || high < key_count;
    });
    if (!in_range)
      throw std::invalid_argument(cube + "the facts hold keys that dimension " +
                                  dimensions_[d].UniqueName() + " does not have.");
  }
  for (const auto& column : facts_.numbers)
    if (column.RowCount() != facts_.row_count)
      throw std::invalid_argument(cube + "a measure column does not hold one value per fact.");

  // Every number column must back at least one stored measure; several measures may share one
  // column.
  std::vector<bool> column_used(facts_.numbers.size(), false);
  for (auto& measure : content.measures) {
    MeasureInfo info;
    info.name = std::move(measure.name);
    info.unique_name = "[Measures]." + base::QuoteName(info.name);
    info.calculated = measure.calculated;
    info.aggregator = measure.aggregator;
    // A calculated measure gets no column, whatever the content gave it.
    info.column = measure.calculated ? -1 : measure.column;
    info.expression = std::move(measure.expression);
    info.format_string = std::move(measure.format_string);
    // An empty caption becomes the name here; Content undoes this by writing an empty caption
    // whenever it equals the name.
    info.caption = measure.caption.empty() ? info.name : std::move(measure.caption);
    info.visible = measure.visible;
    info.solve_order = measure.solve_order;
    if (info.name.empty())
      throw std::invalid_argument(cube + "a measure has no name.");
    // Searches only the measures already pushed, so the second of two equal names is the one
    // rejected.
    if (FindMeasure(info.name) >= 0)
      throw std::invalid_argument(cube + "two measures are named \"" + info.name + "\".");
    if (!info.calculated) {
      if (info.column < 0 || info.column >= static_cast<int>(facts_.numbers.size()))
        throw std::invalid_argument(cube + "measure \"" + info.name + "\" has no fact column.");
      const NumberColumn& column = facts_.numbers[static_cast<size_t>(info.column)];
      // A Count measure needs a column whose HasValues is false, and every other aggregator needs
      // one whose HasValues is true; the equality rejects both mismatches.
      if (column.HasValues() == (info.aggregator == Aggregator::Count))
        throw std::invalid_argument(cube + "the column of measure \"" + info.name +
                                    "\" does not suit its aggregator.");
      column_used[static_cast<size_t>(info.column)] = true;
      if (info.aggregator == Aggregator::DistinctCount)
        info.code_space = CodeSpace(column, cube + "the codes of measure \"" + info.name + "\"");
    } else if (info.expression.find_first_not_of(" \t\r\n") == std::string::npos) {
      throw std::invalid_argument(cube + "calculated measure \"" + info.name +
                                  "\" has no expression.");
    }
    measures_.push_back(std::move(info));
  }
  for (bool used : column_used)
    if (!used)
      throw std::invalid_argument(cube + "a measure column belongs to no measure.");
  // With no default measure named, default_measure_ stays 0, the first measure.
  if (!content.default_measure.empty()) {
    default_measure_ = FindMeasure(content.default_measure);
    if (default_measure_ < 0)
      throw std::invalid_argument(cube + "the default measure \"" + content.default_measure +
                                  "\" is not one of its measures.");
  }
  for (size_t i = 0; i < named_sets_.size(); ++i) {
    if (named_sets_[i].expression.find_first_not_of(" \t\r\n") == std::string::npos)
      throw std::invalid_argument(cube + "named set \"" + named_sets_[i].name +
                                  "\" has no expression.");
    // FindNamedSet returns the first set with the name, so a different address means an earlier
    // duplicate.
    if (FindNamedSet(named_sets_[i].name) != &named_sets_[i])
      throw std::invalid_argument(cube + "two named sets are named \"" + named_sets_[i].name +
                                  "\".");
  }
  for (size_t d = 0; d < dimensions_.size(); ++d) {
    // One byte per dimension key, set to 1 for keys some fact row holds; the range check above
    // keeps every key below the vector's size.
    std::vector<uint8_t>& present = keys_in_facts_.emplace_back(dimensions_[d].KeyCount(), 0);
    facts_.keys[d].Visit([&](auto keys) {
      for (auto key : keys)
        present[key] = 1;
    });
  }
  for (const MeasureInfo& measure : measures_) {
    // One entry per measure, each with one vector per dimension, so KeysOfCodes can index any
    // pair; only stored distinct-count measures get them filled.
    auto& keys = keys_of_codes_.emplace_back(dimensions_.size());
    if (measure.aggregator != Aggregator::DistinctCount || measure.calculated)
      continue;
    const NumberColumn& codes = facts_.numbers[static_cast<size_t>(measure.column)];
    for (size_t d = 0; d < dimensions_.size(); ++d)
      keys[d] = FindKeysOfCodes(codes, measure.code_space, facts_.keys[d]);
  }
  // BuildFactRollups reads the cube through its accessors, so this must stay the last step, after
  // every other member is set.
  rollups_ = BuildFactRollups(*this);
}

const NamedSetContent* CubeData::FindNamedSet(std::string_view name) const {
  for (const auto& set : named_sets_)
    if (set.name == name)
      return &set;
  return nullptr;
}

int CubeData::FindDimension(std::string_view name) const {
  for (size_t i = 0; i < dimensions_.size(); ++i)
    if (dimensions_[i].Name() == name)
      return static_cast<int>(i);
  return -1;
}

int CubeData::FindMeasure(std::string_view name) const {
  for (size_t i = 0; i < measures_.size(); ++i)
    if (measures_[i].name == name)
      return static_cast<int>(i);
  return -1;
}

std::optional<std::pair<HierarchyRef, std::vector<std::string>>> CubeData::ResolveHierarchy(
    std::string_view unique_name) const {
  auto names = base::SplitUniqueName(unique_name);
  if (!names)
    return std::nullopt;
  const int dimension = FindDimension(names->front());
  if (dimension < 0)
    return std::nullopt;
  const DimensionData& data = dimensions_[static_cast<size_t>(dimension)];
  size_t rest = 1;
  int hierarchy = data.DefaultHierarchy();
  // A second name is read as a hierarchy only when the dimension has several.
  // "[Time].[Weekly].[Week]" gives hierarchy Weekly and rest {"Week"}. With a single hierarchy,
  // "[Store].[USA]" gives the default hierarchy and rest {"USA"}. A second name that is no
  // hierarchy also leaves the default and keeps it in the rest.
  if (data.Hierarchies().size() > 1 && names->size() > 1) {
    const int named = data.FindHierarchy((*names)[1]);
    if (named >= 0) {
      hierarchy = named;
      rest = 2;
    }
  }
  return std::make_pair(
      HierarchyRef{dimension, hierarchy},
      std::vector<std::string>(names->begin() + static_cast<long>(rest), names->end()));
}

std::optional<HierarchyRef> CubeData::FindHierarchy(std::string_view unique_name) const {
  const auto resolved = ResolveHierarchy(unique_name);
  // A hierarchy's unique name must leave no names after the hierarchy.
  if (!resolved || !resolved->second.empty())
    return std::nullopt;
  return resolved->first;
}

std::optional<LevelRef> CubeData::FindLevel(std::string_view unique_name) const {
  const auto resolved = ResolveHierarchy(unique_name);
  // A level needs exactly one name after the hierarchy.
  if (!resolved || resolved->second.size() != 1)
    return std::nullopt;
  const int depth = Hierarchy(resolved->first).FindLevel(resolved->second.front());
  if (depth < 0)
    return std::nullopt;
  return LevelRef{resolved->first.dimension, resolved->first.hierarchy, depth};
}

std::optional<MemberRef> CubeData::FindMember(std::string_view unique_name) const {
  const auto resolved = ResolveHierarchy(unique_name);
  if (!resolved)
    return std::nullopt;
  // The remaining names go to the hierarchy, which reports kNoMember when no member matches.
  const MemberId member = Hierarchy(resolved->first).FindMember(resolved->second);
  if (member == kNoMember)
    return std::nullopt;
  return MemberRef{resolved->first.dimension, resolved->first.hierarchy, member};
}

CubeContent CubeData::Content() const {
  CubeContent content;
  content.name = name_;
  content.caption = caption_;
  content.description = description_;
  // Index 0 is written as an empty name, because an empty name rebuilds to 0. A default of 2
  // writes the third measure's name.
  if (!measures_.empty() && default_measure_ != 0)
    content.default_measure = measures_[static_cast<size_t>(default_measure_)].name;
  content.named_sets = named_sets_;
  content.annotations = annotations_;
  content.last_data_update = last_data_update_;
  content.drillthrough_enabled = drillthrough_enabled_;
  for (const auto& dimension : dimensions_) {
    DimensionContent& d = content.dimensions.emplace_back();
    d.name = dimension.Name();
    d.caption = dimension.OwnCaption();
    d.dimension_type = dimension.DimensionType();
    d.default_hierarchy = dimension.DefaultHierarchy();
    d.key_count = dimension.KeyCount();
    for (const auto& hierarchy : dimension.Hierarchies())
      d.hierarchies.push_back(hierarchy.Content());
  }
  for (const auto& measure : measures_)
    content.measures.push_back(MeasureContent{
        measure.name, measure.calculated, measure.aggregator, measure.column, measure.expression,
        measure.format_string, measure.caption == measure.name ? "" : measure.caption,
        measure.visible, measure.solve_order});
  content.facts = facts_;
  return content;
}

}  // namespace engine
