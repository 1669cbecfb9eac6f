#include "engine/engine_provider.h"

#include "adomd/provider_error.h"
#include "adomd/provider_registry.h"
#include "engine/drillthrough/drillthrough.h"
#include "engine/global_cube/create_global_cube.h"
#include "engine/mdx/parser.h"
#include "engine/model/engine_cube_def.h"
#include "engine/storage/cube_file_cache.h"

namespace engine {

namespace {

constexpr const char* kNoSelectYet =
    "SELECT statements are not supported by this build of the engine yet.";

}  // namespace

EngineConnection::EngineConnection(const std::string& path) : file_(OpenCubeFile(path)) {
  auto cube_defs = std::make_shared<adomd::VectorCollection<adomd::CubeDef>>();
  for (const auto& cube : file_->cubes)
    cube_defs->Add(std::make_shared<EngineCubeDef>(cube));
  cube_defs_ = std::move(cube_defs);
}

std::shared_ptr<adomd::CellsetData> EngineConnection::OpenCellset(const std::string& statement) {
  const mdx::Statement parsed = mdx::ParseStatement(statement);
  if (const auto* create = std::get_if<mdx::CreateGlobalCubeStatement>(&parsed))
    return CreateGlobalCube(*file_, *create);
  if (std::holds_alternative<mdx::DrillthroughStatement>(parsed))
    throw adomd::ProviderError(
        "A DRILLTHROUGH statement returns rows, not a cell set; run it with Execute.");
  throw adomd::ProviderError(kNoSelectYet);
}

std::shared_ptr<adomd::Recordset> EngineConnection::Execute(const std::string& statement) {
  const mdx::Statement parsed = mdx::ParseStatement(statement);
  if (const auto* drillthrough = std::get_if<mdx::DrillthroughStatement>(&parsed))
    return ExecuteDrillthrough(*file_, *drillthrough);
  throw adomd::ProviderError(
      "Only DRILLTHROUGH statements return rows; open a cell set for the other statements.");
}

void RegisterEngineProvider() {
  adomd::RegisterProvider(
      adomd::DataSourceKind::LocalCubeFile, [](const adomd::ConnectionString& connection_string) {
        return std::make_shared<EngineConnection>(connection_string.GetOr("Data Source", ""));
      });
}

}  // namespace engine
