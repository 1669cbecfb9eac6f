#pragma once

#include <memory>
#include <string>
#include <vector>

#include "adomd/connection.h"

// What a calculated column asks of the display manager that renders it.
class TCalculatedColumnHost {
 public:
  virtual ~TCalculatedColumnHost() = default;
  // The open cube's provider connection; nothing while no cube is open.
  virtual std::shared_ptr<adomd::Connection> ActiveConnection() const = 0;
  // The numbers of a column: a result column by its position, or, past the result's
  // columns, a calculated column by its place in the list.
  virtual std::vector<double> ColumnValues(int column_index) const = 0;
  virtual std::string CellIdentity(int col, int row) const = 0;
  virtual void SetCellIdentity(int col, int row, const std::string& identity) = 0;
};
