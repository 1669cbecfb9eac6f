#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>

#include "xmla/md_data_set.h"
#include "xmla/tabular_rowset.h"

// Whole answer texts read the way the client reads what arrives over HTTP, and the root of an
// answer as a document, for tests that look at what a server wrote.
namespace xmla {

MdDataSet ReadMdAnswer(std::string_view text);
TabularRowset ReadRowsetAnswer(std::string_view text);

// The root element inside the answer's return element; an empty node when there is none.
pugi::xml_node AnswerRoot(pugi::xml_document& document, const std::string& text);

}  // namespace xmla
