/*
 * Writes an MdDataSet as the multidimensional XML format with pugixml under a root element
 * carrying its namespaces. The content flags choose whether the OlapInfo schema part and the Axes
 * and CellData part are written. The schema lists each axis's hierarchies with the standard member
 * elements and the requested properties, whose element names are encoded from property names. The
 * data repeats those element names in every member, puts the slicer after the query axes, and
 * writes one Cell per stored ordinal. MdDataSetReader reads the same element names back.
 */
#include "xmla/md_data_set_xml.h"

#include <algorithm>

#include "xmla/xml_name.h"
#include "xmla/xml_tools.h"
#include "xmla/xmla_namespaces.h"
#include "xmla/xsd_value.h"

namespace xmla {

namespace {

// DisplayInfo can carry only 16 bits of child count, so counts are clamped to this range.
constexpr int kDisplayInfoChildMask = 0xFFFF;

void WriteHierarchyInfo(pugi::xml_node axis_info, const MdAxis& axis) {
  axis_info.append_attribute("name") = axis.name.c_str();
  for (size_t h = 0; h < axis.hierarchies.size(); ++h) {
    const std::string& hierarchy = axis.hierarchies[h];
    pugi::xml_node info = axis_info.append_child("HierarchyInfo");
    info.append_attribute("name") = hierarchy.c_str();
    const auto add = [&](const char* element, const char* property, const char* type) {
      pugi::xml_node node = info.append_child(element);
      // Example: hierarchy "[Date]" gives "[Date].[MEMBER_UNIQUE_NAME]".
      node.append_attribute("name") = (hierarchy + "." + property).c_str();
      if (type)
        node.append_attribute("type") = type;
    };
    add("UName", "[MEMBER_UNIQUE_NAME]", "xsd:string");
    add("Caption", "[MEMBER_CAPTION]", "xsd:string");
    add("LName", "[LEVEL_UNIQUE_NAME]", "xsd:string");
    add("LNum", "[LEVEL_NUMBER]", "xsd:int");
    add("DisplayInfo", "[DISPLAY_INFO]", "xsd:unsignedInt");
    // properties runs parallel to hierarchies and may be shorter, hence the bound check.
    if (h < axis.properties.size())
      for (const auto& [name, unique_name] : axis.properties[h]) {
        // Property names need not be valid XML names; the reader decodes them back.
        pugi::xml_node node = info.append_child(EncodeXmlName(name).c_str());
        node.append_attribute("name") = unique_name.c_str();
        node.append_attribute("type") = "xsd:string";
      }
  }
}

void WriteAxis(pugi::xml_node axes, const MdAxis& axis) {
  pugi::xml_node node = axes.append_child("Axis");
  node.append_attribute("name") = axis.name.c_str();
  pugi::xml_node tuples = node.append_child("Tuples");
  for (const auto& tuple : axis.tuples) {
    pugi::xml_node tuple_node = tuples.append_child("Tuple");
    for (const MdMember& member : tuple) {
      pugi::xml_node m = tuple_node.append_child("Member");
      m.append_attribute("Hierarchy") = member.hierarchy.c_str();
      m.append_child("UName").text() = member.unique_name.c_str();
      m.append_child("Caption").text() = member.caption.c_str();
      m.append_child("LName").text() = member.level_name.c_str();
      m.append_child("LNum").text() = member.level_number;
      // Example: 70000 children are written as 65535 and a negative count as 0; an unknown count
      // writes no DisplayInfo.
      if (member.child_count)
        m.append_child("DisplayInfo").text() =
            std::clamp(*member.child_count, 0, kDisplayInfoChildMask);
      for (const auto& [name, value] : member.properties)
        m.append_child(EncodeXmlName(name).c_str()).text() = value.c_str();
    }
  }
}

void WriteOlapInfo(pugi::xml_node root, const MdDataSet& data_set) {
  pugi::xml_node olap_info = root.append_child("OlapInfo");
  olap_info.append_child("CubeInfo").append_child("Cube").append_child("CubeName").text() =
      data_set.cube_name.c_str();
  pugi::xml_node axes_info = olap_info.append_child("AxesInfo");
  for (const MdAxis& axis : data_set.axes)
    WriteHierarchyInfo(axes_info.append_child("AxisInfo"), axis);
  if (data_set.slicer)
    WriteHierarchyInfo(axes_info.append_child("AxisInfo"), *data_set.slicer);
  pugi::xml_node cell_info = olap_info.append_child("CellInfo");
  cell_info.append_child("Value").append_attribute("name") = "VALUE";
  cell_info.append_child("FmtValue").append_attribute("name") = "FORMATTED_VALUE";
}

}  // namespace

void WriteMdDataSet(pugi::xml_node parent, const MdDataSet& data_set,
                    const ResponseContent& content) {
  pugi::xml_node root = parent.append_child("root");
  root.append_attribute("xmlns") = kMdDataSetNs;
  root.append_attribute("xmlns:xsd") = kXsdNs;
  root.append_attribute("xmlns:xsi") = kXsiNs;
  if (content.schema)
    WriteOlapInfo(root, data_set);
  // Schema alone is allowed: without the data flag no Axes or CellData follow.
  if (!content.data)
    return;

  pugi::xml_node axes = root.append_child("Axes");
  for (const MdAxis& axis : data_set.axes)
    WriteAxis(axes, axis);
  if (data_set.slicer)
    WriteAxis(axes, *data_set.slicer);

  pugi::xml_node cell_data = root.append_child("CellData");
  // The map yields ascending ordinals, and each cell states its ordinal, so cells left out leave
  // gaps.
  for (const auto& [ordinal, cell] : data_set.cells) {
    pugi::xml_node node = cell_data.append_child("Cell");
    node.append_attribute("CellOrdinal") = static_cast<long long>(ordinal);
    // The error code is fixed at 500; formatted_value holds the error text, so it also goes into
    // FmtValue.
    if (cell.error) {
      pugi::xml_node error = node.append_child("Value").append_child("Error");
      error.append_child("ErrorCode").text() = "500";
      error.append_child("Description").text() = cell.formatted_value.c_str();
    } else if (!cell.value.IsBlank()) {
      pugi::xml_node value = node.append_child("Value");
      value.append_attribute("xsi:type") = XsdTypeOf(cell.value).c_str();
      value.text() = XsdText(cell.value).c_str();
    }
    if (!cell.formatted_value.empty())
      node.append_child("FmtValue").text() = cell.formatted_value.c_str();
  }
}

}  // namespace xmla
