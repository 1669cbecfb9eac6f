/*
 * Builds an MdDataSet from streamed XML events on an answer's root, where depth 0 is a child of
 * the root: OlapInfo, Axes or CellData. The section chosen at depth 0 routes each start event to
 * its handler, and text is gathered only while collecting_ is set. Axis information and axis
 * tuples go into separate maps keyed by axis name, since either section may be missing. Finish
 * joins them through Assemble, which renames member properties and checks tuple widths, then
 * checks axis numbering and cell ordinals. Cells are stored by ordinal as they end; Take is meant
 * to follow Finish.
 */
#include "xmla/md_data_set_reader.h"

#include <algorithm>
#include <charconv>

#include "adomd/provider_error.h"
#include "xmla/xml_name.h"
#include "xmla/xsd_value.h"

namespace xmla {

namespace {

// DisplayInfo keeps the child count in its low 16 bits; for example 0x00030005 gives 5.
constexpr int kDisplayInfoChildMask = 0xFFFF;

// Elements of a member beyond these name member properties.
bool IsStandardMemberElement(std::string_view name) {
  // PARENT_UNIQUE_NAME counts as standard, so it is never taken for a requested member property.
  static constexpr std::string_view kStandard[] = {"UName", "Caption",     "LName",
                                                   "LNum",  "DisplayInfo", "PARENT_UNIQUE_NAME"};
  return std::find(std::begin(kStandard), std::end(kStandard), name) != std::end(kStandard);
}

// Trims whitespace, and the whole rest must be a number: " 3 " gives 3, while "3x" or blank text
// raises.
int ReadInt(const std::string& text, const char* what) {
  const auto first = text.find_first_not_of(" \t\r\n");
  const auto last = text.find_last_not_of(" \t\r\n");
  long long value = 0;
  if (first != std::string::npos) {
    const auto parsed = std::from_chars(text.data() + first, text.data() + last + 1, value);
    if (parsed.ec == std::errc() && parsed.ptr == text.data() + last + 1)
      return static_cast<int>(value);
  }
  throw adomd::ProviderError(std::string("The server sent \"") + text + "\" as the " + what +
                             " of a member.");
}

// "Axis0" -> 0; nothing for any other name.
std::optional<int> AxisNumber(std::string_view name) {
  // Rejects "Axis" alone, non-digits such as "AxisX" and negative numbers; from_chars also refuses
  // a leading plus.
  if (!name.starts_with("Axis") || name.size() == 4)
    return std::nullopt;
  int number = 0;
  const auto parsed = std::from_chars(name.data() + 4, name.data() + name.size(), number);
  if (parsed.ec != std::errc() || parsed.ptr != name.data() + name.size() || number < 0)
    return std::nullopt;
  return number;
}

std::string Attribute(const XmlAttributes& attributes, std::string_view name) {
  const char* value = attributes.Find(name);
  return value ? value : "";
}

}  // namespace

void MdDataSetReader::StartElement(std::string_view name, const XmlAttributes& attributes,
                                   int depth) {
  // Every start stops collecting, so a container's text never mixes with its children's.
  collecting_ = false;
  if (depth == 0) {
    section_ = name == "OlapInfo"   ? Section::kOlapInfo
               : name == "Axes"     ? Section::kAxes
               : name == "CellData" ? Section::kCellData
                                    : Section::kNone;
    return;
  }
  switch (section_) {
    case Section::kOlapInfo:
      StartInOlapInfo(name, attributes, depth);
      break;
    case Section::kAxes:
      StartInAxes(name, attributes, depth);
      break;
    case Section::kCellData:
      StartInCellData(name, attributes, depth);
      break;
    case Section::kNone:
      break;
  }
}

void MdDataSetReader::StartInOlapInfo(std::string_view name, const XmlAttributes& attributes,
                                      int depth) {
  // Depth 3 under OlapInfo is CubeInfo/Cube/CubeName; only the first cube name is kept.
  if (depth == 3 && name == "CubeName" && data_set_.cube_name.empty()) {
    collecting_ = true;
    text_.clear();
  } else if (depth == 2 && name == "AxisInfo") {
    // A repeated axis name replaces the earlier entry; the pointer stays valid because std::map
    // nodes do not move on later inserts.
    info_ = &(infos_[Attribute(attributes, "name")] = AxisInfo{});
  } else if (depth == 3 && info_ && name == "HierarchyInfo") {
    info_->hierarchies.push_back(Attribute(attributes, "name"));
    info_->properties.emplace_back();
  } else if (depth == 4 && info_ && !info_->properties.empty() && !IsStandardMemberElement(name)) {
    const std::string tag(name);
    info_->properties.back().emplace_back(DecodeXmlName(tag), Attribute(attributes, "name"));
    info_->property_elements.emplace(tag, DecodeXmlName(tag));
  } else if (depth == 2 && name == "Value" && !declared_type_seen_) {
    declared_type_seen_ = true;
    declared_type_ = Attribute(attributes, "type");
  }
}

void MdDataSetReader::StartInAxes(std::string_view name, const XmlAttributes& attributes,
                                  int depth) {
  if (depth == 1 && name == "Axis") {
    axis_name_ = Attribute(attributes, "name");
    axis_ = &(axes_[axis_name_] = AxisTuples{});
  } else if (depth == 2 && axis_) {
    in_tuples_ = name == "Tuples";
    axis_->tuple_format |= in_tuples_;
    axis_->other_format |= name == "CrossProduct" || name == "Members";
  } else if (depth == 3 && in_tuples_ && name == "Tuple") {
    // Growing tuples can move earlier tuples, but tuple_ is cleared when its tuple ends, so only
    // the newest one is ever pointed at.
    tuple_ = &axis_->tuples.emplace_back();
  } else if (depth == 4 && tuple_ && name == "Member") {
    member_ = &tuple_->emplace_back();
    member_->hierarchy = Attribute(attributes, "Hierarchy");
  } else if (depth == 5 && member_) {
    collecting_ = true;
    element_ = name;
    text_.clear();
  }
}

void MdDataSetReader::StartInCellData(std::string_view name, const XmlAttributes& attributes,
                                      int depth) {
  if (depth == 1 && name == "Cell") {
    // Without CellOrdinal a cell follows the previous one: after cell 4, an unnumbered cell is 5.
    ordinal_ = next_ordinal_;
    if (const char* attribute = attributes.Find("CellOrdinal")) {
      const std::string_view text = attribute;
      const auto parsed = std::from_chars(text.data(), text.data() + text.size(), ordinal_);
      if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size())
        throw adomd::ProviderError("The server sent the cell ordinal \"" + std::string(text) +
                                   "\".");
    }
    next_ordinal_ = ordinal_ + 1;
    cell_ = MdCell{};
    in_value_ = value_nil_ = false;
    error_description_.reset();
    formatted_.reset();
  } else if (depth == 2) {
    element_ = name;
    collecting_ = name == "Value" || name == "FmtValue";
    text_.clear();
    if (name == "Value") {
      in_value_ = true;
      const char* nil = attributes.Find("nil");
      value_nil_ = nil && std::string_view(nil) == "true";
      value_type_ = attributes.Find("type") ? Attribute(attributes, "type") : declared_type_;
    }
  } else if (depth == 3 && element_ == "Value" && name == "Error") {
    cell_.error = true;
    if (const char* description = attributes.Find("Description"))
      error_description_ = description;
  } else if (depth == 4 && cell_.error && name == "Description" && !error_description_) {
    error_description_ = std::string();
    element_ = "Description";
    collecting_ = true;
    text_.clear();
  }
}

void MdDataSetReader::Text(std::string_view text, int) {
  if (collecting_)
    text_.append(text);
}

// An extra element keeps its tag as its name until Assemble renames or drops it.
void MdDataSetReader::EndMemberElement() {
  if (element_ == "UName")
    member_->unique_name = std::move(text_);
  else if (element_ == "Caption")
    member_->caption = std::move(text_);
  else if (element_ == "LName")
    member_->level_name = std::move(text_);
  else if (element_ == "LNum")
    member_->level_number = ReadInt(text_, "level number");
  else if (element_ == "DisplayInfo")
    member_->child_count = ReadInt(text_, "display information") & kDisplayInfoChildMask;
  else if (!IsStandardMemberElement(element_))
    // Named by its element until the axis information says which property it is.
    member_->properties.emplace_back(element_, std::move(text_));
  text_.clear();
}

// An error cell keeps an empty value, and a nil Value becomes Null. At the cell's end a later cell
// with the same ordinal replaces the earlier one.
void MdDataSetReader::EndCellElement(int depth) {
  if (depth == 4 && element_ == "Description") {
    error_description_ = std::move(text_);
    element_.clear();
  } else if (depth == 2 && element_ == "Value") {
    if (!cell_.error)
      cell_.value = value_nil_ ? adomd::Variant::Null() : ReadXsdValue(value_type_, text_);
  } else if (depth == 2 && element_ == "FmtValue") {
    formatted_ = std::move(text_);
  } else if (depth == 1) {
    if (cell_.error)
      cell_.formatted_value = error_description_.value_or("");
    else if (formatted_)
      cell_.formatted_value = std::move(*formatted_);
    data_set_.cells[ordinal_] = std::move(cell_);
  }
}

void MdDataSetReader::EndElement(int depth) {
  // Captured before the reset so the handlers know whether the ending element's text was
  // collected.
  const bool collected = collecting_;
  collecting_ = false;
  switch (section_) {
    case Section::kOlapInfo:
      if (depth == 3 && collected)
        data_set_.cube_name = std::move(text_);
      else if (depth == 2)
        info_ = nullptr;
      break;
    case Section::kAxes:
      if (depth == 5 && member_ && collected)
        EndMemberElement();
      else if (depth == 4)
        member_ = nullptr;
      else if (depth == 3)
        tuple_ = nullptr;
      else if (depth == 2)
        in_tuples_ = false;
      else if (depth == 1 && axis_) {
        // An axis with neither Tuples nor another format is kept with no tuples.
        if (axis_->other_format && !axis_->tuple_format)
          throw adomd::ProviderError("The server answered axis " + axis_name_ +
                                     " in a format other than tuples.");
        axis_ = nullptr;
      }
      break;
    case Section::kCellData:
      EndCellElement(depth);
      break;
    case Section::kNone:
      break;
  }
  if (depth == 0)
    section_ = Section::kNone;
}

// infos_[name] and axes_[name] add empty entries when missing, so an axis known to one section
// only still assembles. Member properties whose tag the axis information never declared are
// dropped.
MdAxis MdDataSetReader::Assemble(const std::string& name) {
  MdAxis result;
  result.name = name;
  AxisInfo& info = infos_[name];
  result.hierarchies = std::move(info.hierarchies);
  result.properties = std::move(info.properties);
  result.tuples = std::move(axes_[name].tuples);
  for (auto& tuple : result.tuples) {
    for (MdMember& member : tuple)
      std::erase_if(member.properties, [&](auto& property) {
        const auto found = info.property_elements.find(property.first);
        if (found == info.property_elements.end())
          return true;
        property.first = found->second;
        return false;
      });
    // Servers that leave out the axis information still name each member's hierarchy.
    if (result.hierarchies.empty())
      for (const MdMember& member : tuple)
        result.hierarchies.push_back(member.hierarchy);
    // Each tuple must have one member per hierarchy; when hierarchies came from the first tuple,
    // later tuples are held to its width.
    if (tuple.size() != result.hierarchies.size())
      throw adomd::ProviderError("A tuple of axis " + name + " has " +
                                 std::to_string(tuple.size()) + " members; the axis crosses " +
                                 std::to_string(result.hierarchies.size()) + " hierarchies.");
  }
  return result;
}

// Finish must run after the last event. Example: Axis0 and Axis2 alone raise "has axis Axis2 but
// not Axis1", since 2 is met while 1 is expected.
void MdDataSetReader::Finish() {
  // The query axes are those named AxisN in either section, in the order of N.
  std::map<int, std::string> numbered;
  for (const auto& [name, info] : infos_)
    if (const auto number = AxisNumber(name))
      numbered[*number] = name;
  for (const auto& [name, tuples] : axes_)
    if (const auto number = AxisNumber(name))
      numbered[*number] = name;
  int expected = 0;
  for (const auto& [number, name] : numbered) {
    if (number != expected++)
      throw adomd::ProviderError("The server's answer has axis " + name + " but not Axis" +
                                 std::to_string(expected - 1) + ".");
    data_set_.axes.push_back(Assemble(name));
  }
  if (infos_.count("SlicerAxis") || axes_.count("SlicerAxis"))
    data_set_.slicer = Assemble("SlicerAxis");

  // Ordinals must fall within the product of tuple counts: axes of 3 and 4 tuples allow 0 to 11,
  // and with no axes only ordinal 0.
  int64_t cell_count = 1;
  for (const MdAxis& axis : data_set_.axes)
    cell_count *= static_cast<int64_t>(axis.tuples.size());
  for (const auto& [ordinal, cell] : data_set_.cells)
    if (ordinal < 0 || ordinal >= cell_count)
      throw adomd::ProviderError("The server sent cell " + std::to_string(ordinal) +
                                 " of a result with " + std::to_string(cell_count) + " cells.");
}

}  // namespace xmla
