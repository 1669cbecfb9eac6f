#pragma once

#include <pugixml.hpp>

#include <functional>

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
// Reads a rowset root. Columns come from the schema when there is one (its sql:field names
// the real column name), otherwise from the rows' elements in order of appearance.
TabularRowset ReadRowset(const pugi::xml_node& root);

}  // namespace xmla
