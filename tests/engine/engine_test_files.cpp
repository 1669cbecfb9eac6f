/*
 * Supplies paths to the cube files and fixtures that the engine tests open, and builds the costly
 * ones lazily. The FoodMart database is unpacked from its compressed dump, and each cube is built
 * from it, at most once per process through function-local statics. All of them go into one
 * scratch folder that a static object removes at exit. Both FoodMart cube builds call
 * FoodMartDatabasePath, so the unpacking happens before either build and is shared by them.
 * TemporaryFolder gives a single test its own folder, deleted with its contents when the object is
 * destroyed.
 */
#include "engine_test_files.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

#include "engine/builder/cube_builder.h"
#include "engine/storage/sqlite_database.h"
#include "support/program_folder.h"

namespace {

// The process's own scratch folder for the FoodMart files, removed at exit.
class ProcessFolder {
 public:
  // mkdtemp replaces the trailing XXXXXX in place with a unique suffix and creates the folder, so
  // the pattern must be a writable buffer; data() on a non-const string gives one.
  ProcessFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "hexvane-engine-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
      throw std::runtime_error("Unable to make a temporary folder.");
    path_ = pattern;
  }
  // The error_code overload of remove_all reports failure instead of throwing, so a clean-up that
  // fails cannot throw out of a destructor.
  ~ProcessFolder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Function-local static: it is created on the first call, and statics created after it (the cached
// paths below) are destroyed before it at exit, so the folder outlives them.
const ProcessFolder& Scratch() {
  static const ProcessFolder folder;
  return folder;
}

}  // namespace

std::string SampleCubePath() {
  return BinDir() + "/Local Cubes/Sales.cub";
}

std::string FoodMartSchemaPath() {
  // The HEXVANE_ macros must be defined by the build as string literals, since they are returned
  // and concatenated directly.
  return HEXVANE_FOODMART_SCHEMA;
}

std::string CubeToolPath() {
  return HEXVANE_CUBE_TOOL;
}

std::string FoodMartDatabasePath() {
  // Runs xz through the shell with its output redirected into the scratch folder. A nonzero status
  // throws, and because the static's initialization then never completed, the next call tries the
  // unpacking again.
  static const std::string path = [] {
    const std::string target = Scratch().Path() + "/foodmart.sqlite";
    const std::string command =
        "xz -dc '" + std::string(HEXVANE_FOODMART_XZ) + "' > '" + target + "'";
    if (std::system(command.c_str()) != 0)
      throw std::runtime_error("Unable to unpack " + std::string(HEXVANE_FOODMART_XZ) + ".");
    return target;
  }();
  return path;
}

std::string FoodMartCubePath() {
  // If BuildCubeFile throws, the static stays uninitialized and a later call builds again; once it
  // succeeds, every later call returns the same path without rebuilding.
  static const std::string path = [] {
    engine::BuildOptions options;
    options.schema_path = FoodMartSchemaPath();
    options.sqlite_source = FoodMartDatabasePath();
    options.output = Scratch().Path() + "/FoodMart.cub";
    engine::BuildCubeFile(options);
    return options.output;
  }();
  return path;
}

std::string PublishedFoodMartSchemaPath() {
  return HEXVANE_PUBLISHED_FOODMART_SCHEMA;
}

std::string PublishedFoodMartCubePath() {
  static const std::string path = [] {
    engine::BuildOptions options;
    options.schema_path = PublishedFoodMartSchemaPath();
    options.sqlite_source = FoodMartDatabasePath();
    options.output = Scratch().Path() + "/FoodMart-Sales.cub";
    // Names the cube to build from the published schema; the local FoodMart build above sets no
    // cube_name.
    options.cube_name = "Sales";
    engine::BuildCubeFile(options);
    return options.output;
  }();
  return path;
}

std::string HierarchiesCubePath() {
  static const std::string path = [] {
    // Reads the whole script as raw bytes; a failed stream or empty text throws before any
    // database file is created.
    std::ifstream script(HEXVANE_HIERARCHIES_FIXTURE, std::ios::binary);
    const std::string sql{std::istreambuf_iterator<char>(script), {}};
    if (!script || sql.empty())
      throw std::runtime_error("Unable to read " + std::string(HEXVANE_HIERARCHIES_FIXTURE) + ".");
    engine::BuildOptions options;
    options.sqlite_source = Scratch().Path() + "/hierarchies.sqlite";
    // The script is run into a fresh SQLite file in the scratch folder, which then becomes the
    // build's source.
    engine::SqliteDatabase::OpenForWriting(options.sqlite_source).Execute(sql);
    options.schema_path = HEXVANE_HIERARCHIES_SCHEMA;
    options.output = Scratch().Path() + "/Hierarchies.cub";
    engine::BuildCubeFile(options);
    return options.output;
  }();
  return path;
}

std::shared_ptr<const engine::CubeData> FirstCube(const std::string& path) {
  // Reads the whole file and returns its first cube.
  return engine::ReadCubeFile(path)->cubes.front();
}

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "hexvane-cube-XXXXXX").string();
  if (!::mkdtemp(pattern.data()))
    throw std::runtime_error("Unable to make a temporary folder.");
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code error;
  std::filesystem::remove_all(path_, error);
}

// Binary mode writes the content byte for byte; a failed open or write leaves the stream failed,
// which throws with the file's full path.
void TemporaryFolder::Write(const std::string& name, const std::string& content) const {
  std::ofstream out(File(name), std::ios::binary);
  out << content;
  if (!out)
    throw std::runtime_error("Unable to write " + File(name));
}

// A std::set sorts the names so the listing doesn't depend on directory order. They are then
// joined with single spaces: files b and a give "a b", and an empty folder gives "".
std::string TemporaryFolder::Listing() const {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_))
    names.insert(entry.path().filename().string());
  std::string listing;
  for (const auto& name : names)
    listing += (listing.empty() ? "" : " ") + name;
  return listing;
}
