#pragma once

#include <string>
#include <vector>

// A statement's answer as text, to compare a copy with its source: one line per cell, the
// captions of its row and column positions, then its formatted value. Rows are taken by
// caption, so a copy that dropped a level still matches where its members agree.
std::string Answer(const std::string& connection_string, const std::string& mdx);
// "Data Source=<file>" for a cube file.
std::string FileConnection(const std::string& file);
// The bundled sample cube.
std::string SampleCube();
