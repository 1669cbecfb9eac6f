#include "bench_sample.h"

#include <filesystem>

#include "engine/storage/sqlite_database.h"

engine::SampleOptions BenchSample(const std::string& folder, uint64_t rows) {
  engine::SampleOptions options;
  options.rows = rows;
  const std::string stem = folder + "/hexvane-bench-mdx-" + std::to_string(rows);
  options.output = stem + ".cub";
  options.star_path = stem + ".sqlite";
  return options;
}

void EnsureBenchSample(const engine::SampleOptions& sample) {
  if (std::filesystem::exists(sample.output) && std::filesystem::exists(sample.star_path))
    return;
  std::filesystem::remove(sample.output);
  std::filesystem::remove(sample.star_path);
  engine::MakeSampleCube(sample);
  // The fact table's keys indexed (the dimension tables' keys are their primary keys).
  // No ANALYZE: with its statistics SQLite drives the joins from the dimension tables
  // through the fact indexes, about ten times slower than its plain scan of the facts.
  auto star = engine::SqliteDatabase::OpenForWriting(sample.star_path);
  for (const char* key : {"time_id", "store_id", "product_id", "customer_id"})
    star.Execute("CREATE INDEX sales_fact_" + std::string(key) + " ON sales_fact(" + key + ")");
}
