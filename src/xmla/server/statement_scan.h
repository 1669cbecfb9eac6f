#pragma once

#include <string>

// A light scan of MDX text, enough for the server to file a statement: it skips comments,
// bracketed names and quoted strings, and never judges the statement: which statement it is,
// and whether it may run, is decided by the engine from its own parse.
namespace xmla {

// The cube named after the outermost FROM ("SELECT ... FROM [Sales]" -> "Sales"); empty when
// there is none.
std::string CubeNameOf(const std::string& statement);

}  // namespace xmla
