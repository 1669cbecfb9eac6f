/*
 * Writes the --list text for a connection. WriteMetadataListing picks the catalogs, either the
 * connection's Initial Catalog or every catalog the connection lists. It opens each catalog in
 * turn and passes every cube to ListCube, which prints dimensions, hierarchies, levels and
 * measures one per line. The asked-for level names are shared across all cubes: ListCube removes
 * each one as it prints its members. Any names left at the end raise std::runtime_error.
 */
#include "metadata_listing.h"

#include <algorithm>
#include <stdexcept>

#include "adomd/catalog.h"
#include "adomd/connection_string.h"
#include "adomd/provider_registry.h"

namespace {

// Finds the property by a linear search over names and returns its value as text. A missing
// property gives "", which callers take as not printed.
std::string PropertyText(const adomd::Properties& properties, const std::string& name) {
  for (int i = 0; i < properties.Count(); ++i)
    if (properties.Item(i)->Name() == name)
      return properties.Item(i)->Value().ToText();
  return {};
}

// member_levels loses the levels it lists the members of.
void ListCube(const adomd::CubeDef& cube, std::vector<std::string>& member_levels,
              std::ostream& out) {
  out << "  cube " << cube.Name();
  if (!cube.Description().empty())
    out << " -- " << cube.Description();
  out << "\n";
  const auto dimensions = cube.GetDimensions();
  for (int d = 0; d < dimensions->Count(); ++d) {
    const auto dimension = dimensions->Item(d);
    // The measures dimension is printed as the members of its first hierarchy's levels, each with
    // its EXPRESSION when one is set, instead of as hierarchies and levels.
    const bool measures = dimension->UniqueName() == "[Measures]";
    if (measures) {
      out << "    measures\n";
      const auto levels = dimension->GetHierarchies()->Item(0)->GetLevels();
      for (int l = 0; l < levels->Count(); ++l) {
        const auto members = levels->Item(l)->GetMembers();
        for (int m = 0; m < members->Count(); ++m) {
          const auto measure = members->Item(m);
          const std::string expression = PropertyText(*measure->GetProperties(), "EXPRESSION");
          out << "      measure " << measure->UniqueName();
          if (!expression.empty())
            out << " = " << expression;
          out << "\n";
        }
      }
      continue;
    }
    out << "    dimension " << dimension->UniqueName() << "\n";
    const auto hierarchies = dimension->GetHierarchies();
    for (int h = 0; h < hierarchies->Count(); ++h) {
      const auto hierarchy = hierarchies->Item(h);
      out << "      hierarchy " << hierarchy->UniqueName() << "\n";
      const auto levels = hierarchy->GetLevels();
      for (int l = 0; l < levels->Count(); ++l) {
        const auto level = levels->Item(l);
        const std::string cardinality = PropertyText(*level->GetProperties(), "LEVEL_CARDINALITY");
        out << "        level " << level->UniqueName() << " depth " << level->Depth();
        if (!cardinality.empty())
          out << ", " << cardinality << (cardinality == "1" ? " member" : " members");
        out << "\n";
        const auto asked =
            std::find(member_levels.begin(), member_levels.end(), level->UniqueName());
        if (asked == member_levels.end())
          continue;
        // Removing the name means a level asked for once lists its members only at its first
        // match, even if a later cube has a level of the same unique name. Whatever is left over
        // at the end was never found.
        member_levels.erase(asked);
        const auto members = level->GetMembers();
        for (int m = 0; m < members->Count(); ++m)
          out << "          member " << members->Item(m)->UniqueName() << "\n";
      }
    }
  }
}

}  // namespace

void WriteMetadataListing(const std::string& connection_string,
                          std::vector<std::string> member_levels, std::ostream& out) {
  std::vector<std::string> catalogs;
  // A non-empty Initial Catalog limits the listing to that catalog; otherwise every catalog the
  // connection reports is listed.
  if (const auto named = adomd::ConnectionString::Parse(connection_string).Get("Initial Catalog");
      named && !named->empty())
    catalogs.push_back(*named);
  else
    catalogs = adomd::OpenConnection(connection_string)->ListCatalogs();
  for (const std::string& name : catalogs) {
    out << "catalog " << name << "\n";
    adomd::Catalog catalog;
    // Adds a ";" when the string lacks one, so the added Initial Catalog stands as its own
    // property.
    catalog.SetActiveConnection(connection_string + (connection_string.ends_with(";") ? "" : ";") +
                                "Initial Catalog=\"" + name + "\";");
    const auto cubes = catalog.ActiveConnection()->GetCubeDefs();
    for (int c = 0; c < cubes->Count(); ++c)
      ListCube(*cubes->Item(c), member_levels, out);
  }
  // Only the first unmatched level is named, even when several are left.
  if (!member_levels.empty())
    throw std::runtime_error("No cube has the level " + member_levels.front() + ".");
}
