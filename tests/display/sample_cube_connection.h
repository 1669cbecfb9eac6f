#pragma once

#include <memory>
#include <string>

#include "connection/cube_connection.h"

// The bundled sample cube the build makes (build/bin/Local Cubes/Sales.cub).
std::string SampleCubeFile();
// An open connection to a cube file through the embedded engine, that cube current.
std::unique_ptr<TMSOLAPConnection> OpenCubeFile(const std::string& path, const std::string& cube);
// The sample file with its Sales cube current.
std::unique_ptr<TMSOLAPConnection> OpenSampleCube();
