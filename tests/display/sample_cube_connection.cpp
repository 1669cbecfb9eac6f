/*
 * Opens local cube files for tests through the embedded engine with the named cube selected, and
 * locates the sample Sales cube under the build's bin folder.
 */
#include "sample_cube_connection.h"

#include "engine/engine_provider.h"
#include "support/program_folder.h"

std::string SampleCubeFile() { return BinDir() + "/Local Cubes/Sales.cub"; }

std::unique_ptr<TMSOLAPConnection> OpenCubeFile(const std::string& path, const std::string& cube) {
  // The engine provider is registered on every call, before any connection is made through it.
  engine::RegisterEngineProvider();
  auto connection_string = std::make_shared<TCubeConnectionString>();
  connection_string->SetConnectionType(ctLocalCube);
  connection_string->SetLocalCubeFile(path);
  auto connection = std::make_unique<TMSOLAPConnection>(connection_string);
  connection->SelectCube(cube);
  return connection;
}

std::unique_ptr<TMSOLAPConnection> OpenSampleCube() { return OpenCubeFile(SampleCubeFile(), "Sales"); }
