#pragma once

#include <memory>
#include <string>

#include "connection/cube_connection.h"

// The bundled sample cube the build makes (build/bin/Local Cubes/Sales.cub).
std::string SampleCubeFile();
// An open connection to it through the embedded engine, its Sales cube current.
std::unique_ptr<TMSOLAPConnection> OpenSampleCube();
