// libFuzzer target for the MDX evaluator: any statement run on a small sample cube gives a
// cell set or a provider error with a message, never a crash, a sanitizer report or another
// exception; every cell of a cell set can be read.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "adomd/cellset.h"
#include "engine/engine_provider.h"
#include "sample/sample_cube.h"

namespace {

std::shared_ptr<engine::EngineConnection> g_connection;

}  // namespace

// Builds a sample cube of a few thousand rows once, in a folder of its own.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string folder =
      (std::filesystem::temp_directory_path() / "hexvane-evaluator-fuzz-XXXXXX").string();
  if (!::mkdtemp(folder.data()))
    std::abort();
  engine::SampleOptions options;
  options.rows = 3000;
  options.output = folder + "/Sales.cub";
  engine::MakeSampleCube(options);
  g_connection = std::make_shared<engine::EngineConnection>(options.output);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  adomd::Cellset cellset;
  try {
    cellset.Open(text, g_connection);
  } catch (const adomd::ProviderError& error) {
    if (std::string(error.what()).empty())
      std::abort();
    return 0;
  }
  for (int64_t i = 0; i < cellset.CellCount(); ++i)
    cellset.ItemByOrdinal(i);
  return 0;
}
