/*
 * Carries out CREATE GLOBAL CUBE. It checks that a STORAGE file is named and is not the source
 * cube's own file. It then builds the new cube's content with GlobalCubeContent and writes it with
 * WriteCubeFile as a file of one cube. It answers with a cell set that has no axes.
 */
#include "engine/global_cube/create_global_cube.h"

#include <filesystem>
#include <stdexcept>

#include "adomd/provider_error.h"
#include "engine/global_cube/global_cube_content.h"
#include "engine/statement_names.h"

namespace engine {

namespace {

// Any axis index throws, the filter axis has one position with no members, and every ordinal gives
// a cell with no value and empty text.
class EmptyCellsetData final : public adomd::CellsetData {
 public:
  int AxisCount() const override { return 0; }
  std::shared_ptr<adomd::Axis> AxisAt(int) const override {
    throw adomd::ProviderError("The cell set has no axes.");
  }
  std::shared_ptr<adomd::Axis> FilterAxis() const override {
    return std::make_shared<adomd::Axis>(0, std::vector{std::make_shared<adomd::Position>(
                                                0, std::vector<std::shared_ptr<adomd::Member>>{})});
  }
  adomd::Cell CellAt(int64_t ordinal) const override { return adomd::Cell(ordinal, {}, ""); }
};

// equivalent reports an error when a path does not exist, so a storage file not yet made never
// counts as the source file.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

}  // namespace

std::shared_ptr<adomd::CellsetData> GlobalCubeAnswer() {
  return std::make_shared<EmptyCellsetData>();
}

std::shared_ptr<adomd::CellsetData> CreateGlobalCube(
    const CubeFile& file, const mdx::CreateGlobalCubeStatement& statement) {
  if (statement.storage.empty())
    throw adomd::ProviderError("CREATE GLOBAL CUBE names no STORAGE file.");
  if (SameFile(statement.storage, file.path))
    throw adomd::ProviderError("The global cube cannot be stored in '" + statement.storage +
                               "': that is the file of its source cube.");
  const StatementNames source(CubeNamedInStatement(file, statement.source_cube));
  std::shared_ptr<const CubeData> cube;
  // An invalid_argument from building the content becomes a ProviderError; other exceptions pass
  // through unchanged.
  try {
    cube = std::make_shared<CubeData>(GlobalCubeContent(source, statement));
  } catch (const std::invalid_argument& error) {
    throw adomd::ProviderError(std::string("The global cube cannot be made: ") + error.what());
  }
  WriteCubeFile(statement.storage, {cube});
  return GlobalCubeAnswer();
}

}  // namespace engine
