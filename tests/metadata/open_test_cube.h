#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "adomd/catalog.h"
#include "adomd/cellset.h"
#include "query/mdx_builder_host.h"

// A cube file opened through the object model with the embedded engine, standing where the
// display manager stands for the query builder: it hands out the connection and executes
// statements into the result cell set the grid would show.
class OpenTestCube final : public TMDXBuilderHost {
 public:
  explicit OpenTestCube(const std::string& path);

  std::shared_ptr<adomd::CubeDef> Cube() const;
  std::shared_ptr<adomd::Connection> ActiveConnection() const override;
  std::shared_ptr<adomd::Cellset> ResultCellset() const override { return result_; }
  // Runs a statement into the result cell set.
  void Execute(const std::string& mdx);

 private:
  adomd::Catalog catalog_;
  std::shared_ptr<adomd::Cellset> result_ = std::make_shared<adomd::Cellset>();
};

// Writes a cube file from a schema and CSV tables ("name" -> content) into a folder and
// returns its path.
std::string BuildCsvCube(const std::string& folder, const std::string& schema_xml,
                         const std::vector<std::pair<std::string, std::string>>& tables);
