/*
 * Builds the sample cube in a fixed order. The star schema is written to SQLite, the schema XML is
 * parsed, the cube builder reads the star through a data source, and the cube file is written. The
 * schema text and the star are kept only when their paths are given.
 */
#include "sample/sample_cube.h"

#include <filesystem>
#include <fstream>

#include "base/atomic_file.h"
#include "engine/builder/build_error.h"
#include "engine/builder/cube_builder.h"
#include "engine/builder/data_source.h"
#include "engine/builder/schema_reader.h"
#include "engine/storage/cube_file.h"
#include "sample/sample_star_schema.h"

namespace engine {

namespace {

std::string TemporaryStarPath() {
  return (std::filesystem::temp_directory_path() / "hexvane-sample-star.sqlite").string();
}

}  // namespace

void MakeSampleCube(const SampleOptions& options) {
  if (options.output.empty())
    throw BuildError("No output file is given for the sample cube.");
  if (options.rows == 0)
    throw BuildError("The sample needs at least one fact row.");
  // With no star path, the star goes to a fixed name in the temporary directory and is never
  // committed.
  base::ReplacementFile star(options.star_path.empty() ? TemporaryStarPath() : options.star_path);
  try {
    WriteSampleStarSchema(star.Path(), options.rows, options.seed, options.progress);
  } catch (const SqliteError& error) {
    throw BuildError("Unable to write the sample's star schema: " + std::string(error.what()) +
                     ".");
  }
  const std::string xml = SampleSchemaXml();
  const Schema schema = ReadSchemaText(xml, "the sample schema");
  {
    DataSource source = DataSource::FromSqlite(star.Path());
    WriteCubeFile(options.output, BuildCubes(schema, source, "", options.progress));
  }
  if (!options.schema_path.empty()) {
    base::ReplacementFile schema_file(options.schema_path);
    std::ofstream out(schema_file.Path(), std::ios::binary | std::ios::trunc);
    out << xml;
    out.close();
    // Checked after close, so a failed flush also raises before the commit.
    if (!out)
      throw BuildError("Unable to write the schema file " + options.schema_path + ".");
    schema_file.Commit();
  }
  if (!options.star_path.empty())
    star.Commit();
}

}  // namespace engine
