#pragma once

// Where a local cube copy goes: a plain cube file, or a zip file with an optional password.

#include <cstdint>
#include <string>

struct TCreateLocalCubeUsingGlobalCreateStorageLocation {
  static constexpr uint8_t kPlain = 0;
  static constexpr uint8_t kZipped = 1;

  uint8_t Zipped = kPlain;
  // The cube file, or the zip file when zipped.
  std::string FileName;
  // Empty for none.
  std::string ZipPassword;

  // "Local Cube File: <file>" or "Zipped Local Cube File: <file>".
  std::string Description() const;
  // The cube file the statement writes: the file name, with ".cub" in place of a zip
  // file's extension.
  std::string CubeFileName() const;
};
