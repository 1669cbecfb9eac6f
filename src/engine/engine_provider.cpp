/*
 * Connects the object model to one local cube file. The constructor wraps each cube of the opened
 * file as a cube definition. Each statement is parsed once and then dispatched by its kind: SELECT
 * and CREATE GLOBAL CUBE go through OpenCellset, and DRILLTHROUGH goes through Execute. A
 * read-only limit refuses CREATE GLOBAL CUBE before either method runs it. RegisterEngineProvider
 * ties this connection to local cube file data sources.
 */
#include "engine/engine_provider.h"

#include "adomd/provider_error.h"
#include "adomd/provider_registry.h"
#include "engine/drillthrough/drillthrough.h"
#include "engine/execution/select_executor.h"
#include "engine/global_cube/create_global_cube.h"
#include "engine/mdx/parser.h"
#include "engine/objects/engine_cube_def.h"
#include "engine/storage/cube_file_cache.h"

namespace engine {

EngineConnection::EngineConnection(const std::string& path) : file_(OpenCubeFile(path)) {
  auto cube_defs = std::make_shared<adomd::VectorCollection<adomd::CubeDef>>();
  for (const auto& cube : file_->cubes)
    cube_defs->Add(std::make_shared<EngineCubeDef>(cube));
  cube_defs_ = std::move(cube_defs);
}

namespace {

// Called right after parsing and before dispatch, so a read-only caller never reaches
// CreateGlobalCube.
void RefuseWhenReadOnly(const mdx::Statement& parsed, const adomd::StatementLimits& limits) {
  if (limits.read_only && std::holds_alternative<mdx::CreateGlobalCubeStatement>(parsed))
    throw adomd::ProviderError(
        "Only SELECT and DRILLTHROUGH statements run here: CREATE GLOBAL CUBE would write a "
        "file.");
}

}  // namespace

std::shared_ptr<adomd::CellsetData> EngineConnection::OpenCellset(
    const std::string& statement, const adomd::StatementLimits& limits) {
  try {
    const mdx::Statement parsed = mdx::ParseStatement(statement);
    RefuseWhenReadOnly(parsed, limits);
    if (const auto* select = std::get_if<mdx::SelectStatement>(&parsed))
      return ExecuteSelect(*file_, *select, limits);
    if (const auto* create = std::get_if<mdx::CreateGlobalCubeStatement>(&parsed))
      return CreateGlobalCube(*file_, *create);
    // Any other statement kind, such as DRILLTHROUGH, ends here with a pointer to Execute.
    throw adomd::ProviderError("A DRILLTHROUGH statement returns rows: run it with Execute.");
  } catch (const adomd::ProviderError&) {
    // Provider errors, including parse errors and the read-only refusal, pass through unchanged
    // instead of being wrapped a second time.
    throw;
  } catch (const std::exception& error) {
    // Whatever else goes wrong inside the engine reaches the caller as the provider's message.
    throw adomd::ProviderError(std::string("The statement could not be evaluated: ") +
                               error.what());
  }
}

std::shared_ptr<adomd::Recordset> EngineConnection::Execute(
    const std::string& statement, const adomd::StatementLimits& limits) {
  // Unlike OpenCellset, this method rethrows errors other than ProviderError as they are, without
  // adding the provider's message.
  const mdx::Statement parsed = mdx::ParseStatement(statement);
  RefuseWhenReadOnly(parsed, limits);
  if (const auto* drillthrough = std::get_if<mdx::DrillthroughStatement>(&parsed))
    return ExecuteDrillthrough(*file_, *drillthrough, limits);
  throw adomd::ProviderError(
      "Only DRILLTHROUGH statements return rows; open a cell set for the other statements.");
}

void RegisterEngineProvider() {
  adomd::RegisterProvider(
      adomd::DataSourceKind::LocalCubeFile, [](const adomd::ConnectionString& connection_string) {
        // A connection string without Data Source yields an empty path, which the constructor
        // passes to OpenCubeFile as is.
        return std::make_shared<EngineConnection>(connection_string.GetOr("Data Source", ""));
      });
}

}  // namespace engine
