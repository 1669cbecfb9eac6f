/*
 * Converts a cellset read through the object model into the MDDataSet form. Each axis becomes a
 * list of member tuples named Axis0, Axis1 and so on, the filter axis becomes the slicer, and the
 * cells that are not empty are kept by ordinal. An axis's hierarchies and requested member
 * properties are settled from its first position and reused for every later one. The product of
 * the axis sizes is checked against kMaxCellsPerAnswer before any cell is read.
 */
#include "xmla/server/md_data_set_builder.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "adomd/provider_error.h"
#include "base/text.h"
#include "base/unique_name.h"

namespace xmla {

std::string HierarchyOfLevel(const std::string& level_unique_name) {
  return base::WithoutLastPart(level_unique_name);
}

namespace {

// The properties every member of an axis carries anyway, which DIMENSION PROPERTIES does not
// repeat.
bool CarriedAnyway(const std::string& name) {
  static const char* const kCarried[] = {"MEMBER_UNIQUE_NAME", "MEMBER_CAPTION",
                                         "LEVEL_UNIQUE_NAME", "LEVEL_NUMBER", "DISPLAY_INFO"};
  return std::any_of(std::begin(kCarried), std::end(kCarried),
                     [&](const char* carried) { return base::SameTextIgnoringCase(name, carried); });
}

// The value of the member's property of that name, if it has one.
std::optional<std::string> PropertyOf(const adomd::Member& member, const std::string& name) {
  const auto properties = member.GetProperties();
  for (int i = 0; i < properties->Count(); ++i)
    if (base::SameTextIgnoringCase(properties->Item(i)->Name(), name))
      return properties->Item(i)->Value().ToText();
  return std::nullopt;
}

// The DIMENSION PROPERTIES of an axis that a hierarchy's members may carry: those named with
// the hierarchy or one of its levels, and those named alone.
std::vector<std::pair<std::string, std::string>> PropertiesOf(const adomd::Axis& axis,
                                                              const std::string& hierarchy) {
  std::vector<std::pair<std::string, std::string>> found;
  for (const std::string& unique_name : axis.DimensionProperties()) {
    const auto parts = base::SplitUniqueName(unique_name);
    // A property named alone, or one whose name does not split, applies to every hierarchy unless
    // every member already carries it. A qualified property applies only when its owner is this
    // hierarchy or one of its levels.
    if (!parts || parts->size() == 1) {
      if (const std::string name = parts ? parts->front() : unique_name; !CarriedAnyway(name))
        found.emplace_back(name, unique_name);
      continue;
    }
    const std::string owner = base::WithoutLastPart(unique_name);
    if (owner == hierarchy || HierarchyOfLevel(owner) == hierarchy)
      found.emplace_back(parts->back(), unique_name);
  }
  return found;
}

MdAxis BuildAxis(const std::string& name, const adomd::Axis& axis) {
  MdAxis result;
  result.name = name;
  const auto positions = axis.GetPositions();
  for (int p = 0; p < positions->Count(); ++p) {
    const auto members = positions->Item(p)->GetMembers();
    std::vector<MdMember> tuple;
    tuple.reserve(static_cast<size_t>(members->Count()));
    for (int m = 0; m < members->Count(); ++m) {
      const auto member = members->Item(m);
      MdMember md;
      md.level_name = member->LevelName();
      md.hierarchy = HierarchyOfLevel(md.level_name);
      md.unique_name = member->UniqueName();
      md.caption = member->Caption();
      md.level_number = member->LevelDepth();
      md.child_count = member->ChildCount();
      // Only the first position records each member's hierarchy and properties; later positions
      // find them by the member's place m in the tuple.
      if (p == 0) {
        result.hierarchies.push_back(md.hierarchy);
        result.properties.push_back(PropertiesOf(axis, md.hierarchy));
      }
      // A property the member lacks is left out rather than written empty.
      for (const auto& [property, unique_name] : result.properties[static_cast<size_t>(m)])
        if (auto value = PropertyOf(*member, property))
          md.properties.emplace_back(property, std::move(*value));
      tuple.push_back(std::move(md));
    }
    result.tuples.push_back(std::move(tuple));
  }
  return result;
}

}  // namespace

MdDataSet BuildMdDataSet(const adomd::CellsetData& data, const std::string& cube_name) {
  MdDataSet data_set;
  data_set.cube_name = cube_name;
  // Starts at 1 so that a result with no axes has its single cell; two axes of 3 and 4 tuples give
  // 12 cells.
  int64_t cell_count = 1;
  for (int a = 0; a < data.AxisCount(); ++a) {
    data_set.axes.push_back(BuildAxis("Axis" + std::to_string(a), *data.AxisAt(a)));
    cell_count *= static_cast<int64_t>(data_set.axes.back().tuples.size());
    // The check runs after each axis, so an oversized product stops the build before the later
    // axes are read.
    if (cell_count > kMaxCellsPerAnswer)
      throw adomd::ProviderError("The result has more than " + std::to_string(kMaxCellsPerAnswer) +
                                 " cells, more than the server sends in one answer.");
  }
  if (const auto filter = data.FilterAxis())
    data_set.slicer = BuildAxis("SlicerAxis", *filter);
  for (int64_t ordinal = 0; ordinal < cell_count; ++ordinal) {
    const adomd::Cell cell = data.CellAt(ordinal);
    if (cell.Value().IsBlank() && cell.FormattedValue().empty())
      continue;  // empty: left out
    MdCell md;
    md.value = cell.Value();
    md.formatted_value = cell.FormattedValue();
    // A cell whose value is empty yet which has formatted text is marked as an error.
    md.error = cell.Value().IsEmpty() && !cell.FormattedValue().empty();
    data_set.cells.emplace(ordinal, std::move(md));
  }
  return data_set;
}

}  // namespace xmla
