#pragma once

// Copying the open cube into a local cube file with one CREATE GLOBAL CUBE statement, run by
// the provider of the source: the engine for a cube file, the XMLA provider (on this machine)
// for a server.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "connection/cube_connection.h"
#include "localcube/global_cube_filter_list.h"
#include "localcube/local_cube_storage_location.h"

class TCreateLocalCubeUsingGlobalCreate {
 public:
  TCreateLocalCubeUsingGlobalCreate();
  ~TCreateLocalCubeUsingGlobalCreate();

  std::string CubeName;
  // The cube file the statement stores to; set by BuildStatement.
  std::string CubeFileName;
  std::vector<std::string> SourceDimensions;
  std::vector<std::string> SourceMeasures;
  TCreateGlobalCubeFilterList MemberFilters;
  // Created unconnected; the wizard opens it on the source's connection string.
  std::unique_ptr<TMSOLAPConnection> Connection;
  bool ApplyFilters = true;
  TCreateLocalCubeUsingGlobalCreateStorageLocation StorageLocation;

  // The browsable hierarchies of the connection's current cube; false on error.
  bool LoadDimensions();
  // Its stored measures (calculated measures are not copied); false on error.
  bool LoadMeasures();
  std::string BuildStatement();
  // Builds the cube; true on success. keep_waiting is asked every 10 milliseconds while the
  // statement runs (the caller keeps its windows alive there); false from it cancels the
  // build. A cancelled or failed build leaves no file behind; failures are shown to the user.
  bool BuildCube(const std::function<bool()>& keep_waiting = {});
  // Whether the last build ended because keep_waiting asked it to.
  bool Cancelled() const { return cancelled_; }
  // What will be copied, shown before building.
  std::string Summary() const;
  // The measures a copy of a server's cube leaves out, each with the reason: those the
  // server's detail rows do not carry. None for a cube file.
  std::vector<std::string> LeftOutMeasures() const;

 private:
  std::string StatementStoringTo(const std::string& storage) const;
  std::string MemberClause(const std::string& dimension) const;
  std::string LevelClause(const std::string& dimension) const;
  std::string SourceCubeName() const;

  bool cancelled_ = false;
};
