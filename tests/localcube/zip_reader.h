#pragma once

#include <cstdint>
#include <string>

// The one entry of a zip file read with libzip, with the password (none: nullptr). When
// libzip refuses, read is false and error holds its code.
struct ZipEntry {
  bool read = false;
  int error = 0;
  std::string name;
  std::string content;
  uint16_t encryption = 0;
};

ZipEntry ReadZipEntry(const std::string& zip_file, const char* password);
