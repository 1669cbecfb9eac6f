#pragma once

#include <pugixml.hpp>

#include <functional>
#include <string>
#include <vector>

#include "xmla/response_content.h"
#include "xmla/tabular_rowset.h"

// The tabular rowset format: a root element in the rowset namespace with an inline XML Schema
// that names and types the columns, then one row element per row.
namespace xmla {

// Lets a writer add elements that a flat value cannot hold to the element of a row (the
// nested restriction lists of DISCOVER_SCHEMA_ROWSETS).
using RowDecorator = std::function<void(size_t row, pugi::xml_node element)>;

// Appends the root element to a response's return element, with the parts content asks for.
void WriteRowset(pugi::xml_node parent, const TabularRowset& rowset,
                 const ResponseContent& content = {}, const RowDecorator& decorate = {});
// The element name of each column: its name made an XML name, with "_2", "_3"... after a
// name already taken, since columns may share a name but their elements may not.
std::vector<std::string> RowsetElementNames(const std::vector<RowsetColumn>& columns);
// Appends one row element to a rowset root and returns it; a blank value has no element (it
// reads as Null).
pugi::xml_node WriteRowsetRow(pugi::xml_node root, const std::vector<std::string>& element_names,
                              const std::vector<adomd::Variant>& values);

}  // namespace xmla
