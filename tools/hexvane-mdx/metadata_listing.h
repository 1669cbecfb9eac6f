#pragma once

#include <ostream>
#include <string>
#include <vector>

// hexvane-mdx --list: the structure of a cube file or of a server, one object a line, indented
// by depth: catalogs, cubes, dimensions, hierarchies, levels with their member counts,
// measures, and the members of the levels asked for. Each line starts with the object's kind
// and unique name, so that scripts can pick what they need with grep. Raises
// std::runtime_error for a level of member_levels that no cube has.
void WriteMetadataListing(const std::string& connection_string,
                          std::vector<std::string> member_levels, std::ostream& out);
