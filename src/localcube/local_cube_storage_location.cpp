/*
 * Turns a storage location into display text and into the name of the cube file the build writes.
 */
#include "localcube/local_cube_storage_location.h"

#include <filesystem>

std::string TCreateLocalCubeUsingGlobalCreateStorageLocation::Description() const {
  switch (Zipped) {
    case kPlain:
      return "Local Cube File: " + FileName;
    case kZipped:
      return "Zipped Local Cube File: " + FileName;
    // Any other Zipped value gives an empty description.
    default:
      return {};
  }
}

std::string TCreateLocalCubeUsingGlobalCreateStorageLocation::CubeFileName() const {
  if (Zipped != kZipped)
    return FileName;
  // For example "out/copy.zip" gives "out/copy.cub", and a name with no extension just gains
  // ".cub".
  return std::filesystem::path(FileName).replace_extension(".cub").string();
}
