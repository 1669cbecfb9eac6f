/*
 * Turns a parsed multidimensional data set into the cell set a caller reads. Each axis and the
 * slicer become axis objects of positions and members. Members are made with a context that names
 * the data set's cube, and cells are kept by ordinal.
 */
#include "xmla/xmla_cellset_data.h"

#include "adomd/provider_error.h"

namespace xmla {

namespace {

// Takes the axis's texts over and lets each tuple go once its members are made, so a large axis
// is not held twice.
std::shared_ptr<adomd::Axis> MakeAxis(const XmlaCubeContext& context, MdAxis& axis) {
  // Position ordinals are their index in the axis, counting from 0.
  std::vector<std::shared_ptr<adomd::Position>> positions;
  positions.reserve(axis.tuples.size());
  for (auto& tuple : axis.tuples) {
    std::vector<std::shared_ptr<adomd::Member>> members;
    members.reserve(tuple.size());
    for (MdMember& m : tuple)
      members.push_back(XmlaMember::FromAxisMember(context, std::move(m)));
    positions.push_back(
        std::make_shared<adomd::Position>(static_cast<int>(positions.size()), std::move(members)));
    // Swapping with an empty vector frees the tuple's storage as well as its elements.
    std::vector<MdMember>().swap(tuple);
  }
  // The axis's dimension count is its number of hierarchies.
  return std::make_shared<adomd::Axis>(static_cast<int>(axis.hierarchies.size()),
                                       std::move(positions));
}

}  // namespace

XmlaCellsetData::XmlaCellsetData(XmlaCubeContext context, MdDataSet data_set)
    : cells_(std::move(data_set.cells)) {
  context.cube = data_set.cube_name;
  for (MdAxis& axis : data_set.axes)
    axes_.push_back(MakeAxis(context, axis));
  // Without a slicer the filter axis has no hierarchies and no positions.
  filter_axis_ = data_set.slicer ? MakeAxis(context, *data_set.slicer)
                                 : std::make_shared<adomd::Axis>(
                                       0, std::vector<std::shared_ptr<adomd::Position>>{});
}

std::shared_ptr<adomd::Axis> XmlaCellsetData::AxisAt(int index) const {
  if (index < 0 || index >= AxisCount())
    throw adomd::ProviderError("The cell set has no axis " + std::to_string(index) + ".");
  return axes_[static_cast<size_t>(index)];
}

adomd::Cell XmlaCellsetData::CellAt(int64_t ordinal) const {
  const auto found = cells_.find(ordinal);
  // An ordinal missing from the answer gives an empty cell, with no value and empty formatted
  // text.
  if (found == cells_.end())
    return adomd::Cell(ordinal, adomd::Variant(), "");
  return adomd::Cell(ordinal, found->second.value, found->second.formatted_value);
}

}  // namespace xmla
