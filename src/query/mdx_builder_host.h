#pragma once

#include <memory>

#include "adomd/cellset.h"
#include "adomd/connection.h"

// What the query builder needs of its owner, the display manager: the open cube's provider
// connection, on which the builder validates a changed state, and the cell set last shown in
// the grid, from which it learns what an expanded member shows.
class TMDXBuilderHost {
 public:
  virtual ~TMDXBuilderHost() = default;
  // The provider connection of the open cube's catalog; none while no cube is open.
  virtual std::shared_ptr<adomd::Connection> ActiveConnection() const = 0;
  // The cell set the grid shows; none, or a closed one, before the first execution.
  virtual std::shared_ptr<adomd::Cellset> ResultCellset() const = 0;
};
