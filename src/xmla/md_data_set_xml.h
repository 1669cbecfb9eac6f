#pragma once

#include <pugixml.hpp>

#include "xmla/md_data_set.h"
#include "xmla/response_content.h"

// The multidimensional format (MDDataSet): OlapInfo describing the cube, the axes and the cell
// properties; Axes of tuples; CellData with the cells that are not empty.
namespace xmla {

// Appends the root element to a response's return element, with the parts content asks for.
void WriteMdDataSet(pugi::xml_node parent, const MdDataSet& data_set,
                    const ResponseContent& content = {});

}  // namespace xmla
