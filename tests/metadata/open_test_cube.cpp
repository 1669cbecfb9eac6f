/*
 * Opens a cube file through the object model after registering the embedded engine, and builds
 * cube files from a schema and CSV tables. Execute runs every statement into the one result cell
 * set that ResultCellset hands out, closing it first when it is still open.
 */
#include "open_test_cube.h"

#include <fstream>

#include "engine/builder/cube_builder.h"
#include "engine/engine_provider.h"

OpenTestCube::OpenTestCube(const std::string& path) {
  engine::RegisterEngineProvider();
  catalog_.SetActiveConnection("Provider=MSOLAP.3;Data Source=\"" + path + "\";");
}

std::shared_ptr<adomd::CubeDef> OpenTestCube::Cube() const {
  // Only the first cube definition of the catalog is returned; a file holding several cubes
  // exposes just one here.
  return catalog_.GetCubeDefs()->Item(0);
}

std::shared_ptr<adomd::Connection> OpenTestCube::ActiveConnection() const {
  return catalog_.ActiveConnection();
}

void OpenTestCube::Execute(const std::string& mdx) {
  if (result_->State() == adomd::Cellset::kStateOpen)
    result_->Close();
  result_->Open(mdx, ActiveConnection());
}

std::string BuildCsvCube(const std::string& folder, const std::string& schema_xml,
                         const std::vector<std::pair<std::string, std::string>>& tables) {
  engine::BuildOptions options;
  options.schema_path = folder + "/schema.xml";
  // The temporary stream is destroyed at the end of the statement, which flushes and closes it, so
  // each file is complete before BuildCubeFile reads it.
  std::ofstream(options.schema_path) << schema_xml;
  for (const auto& [name, content] : tables) {
    const std::string file = folder + "/" + name + ".csv";
    std::ofstream(file) << content;
    options.csv_tables.emplace_back(name, file);
  }
  options.output = folder + "/Test.cub";
  engine::BuildCubeFile(options);
  return options.output;
}
