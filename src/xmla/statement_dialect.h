#pragma once

#include <string>

namespace xmla {

// A statement as servers other than the one it was written for read it. The browser writes
// "[Measures].members(0)", the member at a position of a set, as one provider alone accepts;
// the standard form is "[Measures].Members.Item(0)", which every MDX server (Mondrian among
// them, and hexvane-server) reads. Names in brackets, strings and comments are left alone.
std::string InStandardMdx(const std::string& statement);

}  // namespace xmla
