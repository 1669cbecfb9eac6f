#include "sample_cube_connection.h"

#include "engine/engine_provider.h"
#include "support/program_folder.h"

std::string SampleCubeFile() { return BinDir() + "/Local Cubes/Sales.cub"; }

std::unique_ptr<TMSOLAPConnection> OpenSampleCube() {
  engine::RegisterEngineProvider();
  auto connection_string = std::make_shared<TCubeConnectionString>();
  connection_string->SetConnectionType(ctLocalCube);
  connection_string->SetLocalCubeFile(SampleCubeFile());
  auto connection = std::make_unique<TMSOLAPConnection>(connection_string);
  connection->SelectCube("Sales");
  return connection;
}
