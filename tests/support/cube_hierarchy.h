#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "adomd/connection.h"
#include "adomd/object_model.h"

// The hierarchy of that unique name in a connection's first cube; raises when there is none.
inline std::shared_ptr<adomd::Hierarchy> CubeHierarchy(
    const std::shared_ptr<adomd::Connection>& connection, const std::string& unique_name) {
  const auto dimensions = connection->GetCubeDefs()->Item(0)->GetDimensions();
  for (int d = 0; d < dimensions->Count(); ++d) {
    const auto hierarchies = dimensions->Item(d)->GetHierarchies();
    for (int h = 0; h < hierarchies->Count(); ++h)
      if (hierarchies->Item(h)->UniqueName() == unique_name)
        return hierarchies->Item(h);
  }
  throw std::runtime_error("The cube has no hierarchy " + unique_name + ".");
}
