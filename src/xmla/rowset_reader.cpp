/*
 * Turns the parse events of an answer's root into a tabular rowset. Depth 0 is the root's children
 * (the schema and each row), depths 1 to 3 walk the schema's row complexType and sequence down to
 * its column elements, and depth 1 inside a row is one value. Only the first schema, row type and
 * sequence are read. A value element the schema did not foretell adds a column as it is met, and
 * earlier rows are padded with Null, so every row keeps one value per column.
 */
#include "xmla/rowset_reader.h"

#include "xmla/xml_name.h"
#include "xmla/xsd_value.h"

namespace xmla {

// The index is recorded before the column is appended, so it equals the new column's position.
void RowsetReader::AddColumn(const std::string& element, std::string name, std::string type) {
  by_element_[element].push_back(rowset_.columns.size());
  rowset_.columns.push_back({std::move(name), std::move(type)});
}

void RowsetReader::StartElement(std::string_view name, const XmlAttributes& attributes, int depth) {
  if (depth == 0) {
    if (name == "schema" && !schema_seen_)
      schema_seen_ = in_schema_ = true;
    if (name == "row") {
      in_row_ = true;
      // Every column starts as Null, so a value the row leaves out stays Null.
      values_.assign(rowset_.columns.size(), adomd::Variant::Null());
      seen_.clear();
    }
  } else if (depth == 1 && in_schema_ && name == "complexType" && !row_type_seen_) {
    const char* type_name = attributes.Find("name");
    if (type_name && std::string_view(type_name) == "row")
      row_type_seen_ = in_row_type_ = true;
  } else if (depth == 2 && in_row_type_ && name == "sequence" && !sequence_seen_) {
    sequence_seen_ = in_sequence_ = true;
  } else if (depth == 3 && in_sequence_ && name == "element") {
    const char* element = attributes.Find("name");
    const char* field = attributes.Find("field");
    const char* type = attributes.Find("type");
    const std::string element_name = element ? element : "";
    AddColumn(element_name, field ? field : DecodeXmlName(element_name), type ? type : "");
  } else if (depth == 1 && in_row_) {
    StartValue(name, attributes);
  }
}

void RowsetReader::StartValue(std::string_view name, const XmlAttributes& attributes) {
  const std::string element_name(name);
  auto found = by_element_.find(element_name);
  const char* xsi_type = attributes.Find("type");
  // Counts this element's occurrences in the row. With by_element_["Name"] = {1, 4}, the first
  // Name element fills column 1 and the second fills column 4; a third adds a new column.
  const size_t occurrence = seen_[element_name]++;
  if (found == by_element_.end() || occurrence >= found->second.size()) {
    AddColumn(element_name, DecodeXmlName(element_name), xsi_type ? xsi_type : "xsd:string");
    for (auto& earlier : rowset_.rows)
      earlier.push_back(adomd::Variant::Null());
    values_.push_back(adomd::Variant::Null());
    found = by_element_.find(element_name);
  }
  text_.clear();
  const char* nil = attributes.Find("nil");
  // A nil value leaves column_ empty, so the value stays Null and its text is ignored.
  if (nil && (std::string_view(nil) == "true" || std::string_view(nil) == "1")) {
    column_.reset();
    return;
  }
  column_ = found->second[occurrence];
  type_ = xsi_type ? xsi_type : rowset_.columns[*column_].type;
}

void RowsetReader::EndValue() {
  if (column_)
    values_[*column_] = ReadXsdValue(type_, text_);
  column_.reset();
}

void RowsetReader::EndElement(int depth) {
  if (depth == 0) {
    in_schema_ = false;
    if (in_row_)
      rowset_.rows.push_back(std::move(values_));
    in_row_ = false;
  } else if (depth == 1) {
    in_row_type_ = false;
    if (in_row_)
      EndValue();
  } else if (depth == 2) {
    in_sequence_ = false;
  }
}

void RowsetReader::Text(std::string_view text, int depth) {
  // A value's own text only: what elements inside it hold is not its value.
  if (depth == 1 && in_row_ && column_)
    text_.append(text);
}

}  // namespace xmla
