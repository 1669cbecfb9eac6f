/*
 * Writes a tabular rowset as XML. WriteRowset declares the namespaces on a root element, builds
 * the inline schema, then writes each row through WriteRowsetRow and lets an optional decorator
 * add to each row element. The schema and the rows both take their element names from
 * RowsetElementNames, so the two agree. A request for neither part gets the bare root.
 */
#include "xmla/rowset_xml.h"

#include <set>

#include "xmla/xml_name.h"
#include "xmla/xml_tools.h"
#include "xmla/xmla_namespaces.h"
#include "xmla/xsd_value.h"

namespace xmla {

void WriteRowset(pugi::xml_node parent, const TabularRowset& rowset,
                 const ResponseContent& content, const RowDecorator& decorate) {
  pugi::xml_node root = parent.append_child("root");
  root.append_attribute("xmlns") = kRowsetNs;
  root.append_attribute("xmlns:xsd") = kXsdNs;
  root.append_attribute("xmlns:xsi") = kXsiNs;
  root.append_attribute("xmlns:sql") = kSqlNs;
  if (!content.schema && !content.data)
    return;

  // The schema is built even when only the data is asked for: it settles the element names.
  pugi::xml_document unused;
  // When the schema is not asked for, it is built in a throwaway document that is discarded when
  // the function returns.
  pugi::xml_node schema = content.schema ? root.append_child("xsd:schema")
                                         : unused.append_child("xsd:schema");
  schema.append_attribute("targetNamespace") = kRowsetNs;
  schema.append_attribute("elementFormDefault") = "qualified";
  pugi::xml_node root_element = schema.append_child("xsd:element");
  root_element.append_attribute("name") = "root";
  pugi::xml_node rows = root_element.append_child("xsd:complexType").append_child("xsd:sequence");
  // The root holds zero or more row elements.
  rows.append_attribute("minOccurs") = "0";
  rows.append_attribute("maxOccurs") = "unbounded";
  pugi::xml_node row_element = rows.append_child("xsd:element");
  row_element.append_attribute("name") = "row";
  row_element.append_attribute("type") = "row";
  pugi::xml_node row_type = schema.append_child("xsd:complexType");
  row_type.append_attribute("name") = "row";
  pugi::xml_node sequence = row_type.append_child("xsd:sequence");

  // The schema's sql:field keeps each column's real name.
  const std::vector<std::string> element_names = RowsetElementNames(rowset.columns);
  for (size_t i = 0; i < rowset.columns.size(); ++i) {
    const RowsetColumn& column = rowset.columns[i];
    pugi::xml_node element = sequence.append_child("xsd:element");
    element.append_attribute("sql:field") = column.name.c_str();
    element.append_attribute("name") = element_names[i].c_str();
    element.append_attribute("type") = column.type.empty() ? "xsd:string" : column.type.c_str();
    // minOccurs 0 lets a row omit a column's element, which is how a Null is written.
    element.append_attribute("minOccurs") = "0";
  }

  if (!content.data)
    return;
  for (size_t r = 0; r < rowset.rows.size(); ++r) {
    pugi::xml_node row = WriteRowsetRow(root, element_names, rowset.rows[r]);
    // The decorator gets the row's index in rowset.rows, so it can look up data kept beside the
    // rowset.
    if (decorate)
      decorate(r, row);
  }
}

std::vector<std::string> RowsetElementNames(const std::vector<RowsetColumn>& columns) {
  // Columns may share a name (a statement can return one twice); their elements may not, or
  // a reader could not tell them apart.
  std::vector<std::string> element_names;
  std::set<std::string> used;
  for (const RowsetColumn& column : columns) {
    std::string element_name = EncodeXmlName(column.name);
    // Suffixes start at 2 and climb until a name is free: three columns named A get the elements
    // A, A_2 and A_3.
    for (int n = 2; used.count(element_name); ++n)
      element_name = EncodeXmlName(column.name) + "_" + std::to_string(n);
    used.insert(element_name);
    element_names.push_back(element_name);
  }
  return element_names;
}

pugi::xml_node WriteRowsetRow(pugi::xml_node root, const std::vector<std::string>& element_names,
                              const std::vector<adomd::Variant>& values) {
  pugi::xml_node row = root.append_child("row");
  // Values past the last element name, and names past the last value, are skipped, so a short
  // value list leaves the trailing columns out of the row.
  for (size_t i = 0; i < values.size() && i < element_names.size(); ++i) {
    if (values[i].IsBlank())
      continue;  // an absent element is a Null
    row.append_child(element_names[i].c_str()).text() = XsdText(values[i]).c_str();
  }
  return row;
}

}  // namespace xmla
