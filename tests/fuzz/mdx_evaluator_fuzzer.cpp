// libFuzzer target for the MDX evaluator: any statement run on a small sample cube gives a
// cell set or a provider error with a message, never a crash, a sanitizer report or another
// exception; every cell of a cell set can be read.
//
// CREATE GLOBAL CUBE writes the file its STORAGE names, relative to the current folder. Each
// statement therefore runs inside a folder of the target's own, whatever it wrote there is
// removed after it, and the folder goes when the run ends. A STORAGE that leaves the folder
// (an absolute path or one through "..") is not run at all.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "adomd/cellset.h"
#include "engine/engine_provider.h"
#include "engine/mdx/parser.h"
#include "sample/sample_cube.h"

namespace {

namespace fs = std::filesystem;

std::shared_ptr<engine::EngineConnection> g_connection;
fs::path g_folder;      // the target's own folder, removed at exit
fs::path g_run_folder;  // the current folder while a statement runs
int g_start_folder = -1;

void RemoveFolder() {
  std::error_code ignored;
  fs::remove_all(g_folder, ignored);
}

bool StaysInsideTheRunFolder(const std::string& statement) {
  try {
    const auto parsed = engine::mdx::ParseStatement(statement);
    const auto* create = std::get_if<engine::mdx::CreateGlobalCubeStatement>(&parsed);
    if (!create)
      return true;
    const fs::path storage(create->storage);
    if (storage.is_absolute())
      return false;
    for (const fs::path& part : storage)
      if (part == "..")
        return false;
    return true;
  } catch (const std::exception&) {
    return true;  // refused before anything is written
  }
}

void EmptyRunFolder() {
  for (const fs::directory_entry& entry : fs::directory_iterator(g_run_folder))
    fs::remove_all(entry.path());
}

// libFuzzer writes a finding into the current folder, which is the run folder while a
// statement runs; the finding belongs where the fuzzer was started, unless a prefix is given.
void PutFindingsInTheStartFolder(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i)
    if (std::strncmp((*argv)[i], "-artifact_prefix=", 17) == 0)
      return;
  static std::string prefix = "-artifact_prefix=" + fs::current_path().string() + "/";
  static std::vector<char*> arguments;
  arguments.assign(*argv, *argv + *argc);
  arguments.push_back(prefix.data());
  arguments.push_back(nullptr);
  *argc += 1;
  *argv = arguments.data();
}

}  // namespace

// Builds a sample cube of a few thousand rows once, in the target's own folder.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  std::string folder = (fs::temp_directory_path() / "hexvane-evaluator-fuzz-XXXXXX").string();
  if (!::mkdtemp(folder.data()))
    std::abort();
  g_folder = folder;
  std::atexit(RemoveFolder);
  g_run_folder = g_folder / "run";
  fs::create_directory(g_run_folder);
  g_start_folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (g_start_folder < 0)
    std::abort();
  PutFindingsInTheStartFolder(argc, argv);

  engine::SampleOptions options;
  options.rows = 3000;
  options.output = (g_folder / "Sales.cub").string();
  engine::MakeSampleCube(options);
  g_connection = std::make_shared<engine::EngineConnection>(options.output);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!StaysInsideTheRunFolder(text))
    return 0;
  if (::chdir(g_run_folder.c_str()) != 0)
    std::abort();
  adomd::Cellset cellset;
  bool opened = true;
  try {
    cellset.Open(text, g_connection);
  } catch (const adomd::ProviderError& error) {
    if (std::string(error.what()).empty())
      std::abort();
    opened = false;
  }
  if (opened)
    for (int64_t i = 0; i < cellset.CellCount(); ++i)
      cellset.ItemByOrdinal(i);
  if (::fchdir(g_start_folder) != 0)
    std::abort();
  EmptyRunFolder();
  return 0;
}
