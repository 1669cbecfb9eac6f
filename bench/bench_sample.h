#pragma once

#include <cstdint>
#include <string>

#include "sample/sample_cube.h"

// The synthetic sample that the MDX benches share: the cube file and its star schema in
// SQLite, the fact table's keys indexed, made once in a folder and reused while both files
// are there (so that the benches keep one copy of it between them).
engine::SampleOptions BenchSample(const std::string& folder, uint64_t rows);
void EnsureBenchSample(const engine::SampleOptions& sample);
