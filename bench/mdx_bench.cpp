// Measures the engine's answers to four questions on the synthetic sample against SQLite's
// over the sample's own star schema (its keys indexed), in one run:
//   hexvane-bench-mdx [--rows N] [--dir FOLDER] [--runs R] [--keep]
// Each question runs R times with the aggregate caches emptied before every run, then R
// times with them kept; the medians are printed with SQLite's time and the ratio.
// The cube file and the star schema are made in FOLDER unless both are there already;
// --keep leaves them for the next run.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "adomd/cellset.h"
#include "bench_sample.h"
#include "engine/engine_caches.h"
#include "engine/engine_provider.h"
#include "engine/storage/sqlite_database.h"

namespace {

using Clock = std::chrono::steady_clock;

// Elapsed time in milliseconds as a double, read on the steady clock so that changes to the system
// clock cannot shift a measured run.
double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One question in its two forms: name labels the printed table row, mdx goes to the engine through
// the cell set, and sql goes to SQLite over the star schema.
struct Question {
  const char* name;
  const char* mdx;
  const char* sql;
};

// The same figures asked both ways; a year on the slicer where the statement has one.
const Question kQuestions[] = {
    {"product families by quarters",
     "SELECT {[Time].[Calendar].[Quarter].Members} ON COLUMNS, "
     "{[Product].[Product Family].Members} ON ROWS FROM [Sales]",
     "SELECT pc.product_family, t.the_year, t.quarter, SUM(f.unit_sales) FROM sales_fact f "
     "JOIN product p ON p.product_id = f.product_id "
     "JOIN product_class pc ON pc.product_class_id = p.product_class_id "
     "JOIN time_by_day t ON t.time_id = f.time_id GROUP BY 1, 2, 3"},
    {"store states by product categories, two measures",
     "SELECT {[Product].[Product Category].Members} * {[Measures].[Unit Sales], "
     "[Measures].[Store Sales]} ON COLUMNS, {[Store].[Store State].Members} ON ROWS "
     "FROM [Sales] WHERE ([Time].[Calendar].[2024])",
     "SELECT s.store_country, s.store_state, pc.product_family, pc.product_department, "
     "pc.product_category, SUM(f.unit_sales), SUM(f.store_sales) "
     "FROM sales_fact f JOIN store s ON s.store_id = f.store_id "
     "JOIN product p ON p.product_id = f.product_id "
     "JOIN product_class pc ON pc.product_class_id = p.product_class_id "
     "JOIN time_by_day t ON t.time_id = f.time_id WHERE t.the_year = 2024 "
     "GROUP BY 1, 2, 3, 4, 5"},
    {"cities by gender, distinct customers",
     "SELECT {[Gender].[Gender].Members} ON COLUMNS, {[Store].[Store City].Members} ON ROWS "
     "FROM [Sales] WHERE ([Measures].[Customer Count], [Time].[Calendar].[2024])",
     "SELECT s.store_country, s.store_state, s.store_city, c.gender, "
     "COUNT(DISTINCT f.customer_id) FROM sales_fact f "
     "JOIN store s ON s.store_id = f.store_id JOIN customer c ON c.customer_id = f.customer_id "
     "JOIN time_by_day t ON t.time_id = f.time_id WHERE t.the_year = 2024 GROUP BY 1, 2, 3, 4"},
    {"a slicer of five members",
     "WITH SET [Five] AS '{[Store].[USA].[CA], [Store].[USA].[OR], [Store].[USA].[WA], "
     "[Store].[Canada].[BC], [Store].[Mexico].[DF]}' MEMBER [Store].[Slicer] AS "
     "'Aggregate([Five])' SELECT {[Measures].[Unit Sales]} ON COLUMNS, "
     "{[Product].[Product Family].Members} ON ROWS FROM [Sales] "
     "WHERE ([Store].[Slicer], [Time].[Calendar].[2024])",
     "SELECT pc.product_family, SUM(f.unit_sales) FROM sales_fact f "
     "JOIN store s ON s.store_id = f.store_id JOIN product p ON p.product_id = f.product_id "
     "JOIN product_class pc ON pc.product_class_id = p.product_class_id "
     "JOIN time_by_day t ON t.time_id = f.time_id WHERE t.the_year = 2024 AND "
     "(s.store_country, s.store_state) IN (VALUES ('USA', 'CA'), ('USA', 'OR'), ('USA', 'WA'), "
     "('Canada', 'BC'), ('Mexico', 'DF')) GROUP BY 1"},
};

// Takes the values by copy, so sorting leaves the caller's vector as it was. For an even count it
// returns the upper middle value: four runs sorted as {2, 3, 5, 9} give values[2], which is 5.
// Each vector passed here holds runs entries, and runs is at least 1.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The time covers opening the cell set and then reading each cell by ordinal, so it includes
// fetching every cell as well as the open.
double RunMdx(const std::shared_ptr<adomd::Connection>& connection, const char* mdx) {
  const auto start = Clock::now();
  adomd::Cellset cellset;
  cellset.Open(mdx, connection);
  for (int64_t i = 0; i < cellset.CellCount(); ++i)
    cellset.ItemByOrdinal(i);
  return MillisecondsSince(start);
}

// The time covers preparing the statement and stepping through every result row; the loop body is
// empty because Step itself advances, and the rows are discarded.
double RunSql(engine::SqliteDatabase& database, const char* sql) {
  const auto start = Clock::now();
  auto statement = database.Prepare(sql);
  while (statement.Step()) {
  }
  return MillisecondsSince(start);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    engine::SampleOptions options;
    options.rows = 10000000;
    int runs = 5;
    bool keep = false;
    // Without --dir, the sample files go to the system's temporary folder.
    std::string folder = std::filesystem::temp_directory_path().string();
    for (int i = 1; i < argc; ++i) {
      const std::string option = argv[i];
      // --keep takes no value, so it is handled before the check that every other option has one.
      if (option == "--keep") {
        keep = true;
        continue;
      }
      // The check runs before any option is read, so a trailing --rows or --dir throws instead of
      // reading past the end of argv.
      if (i + 1 >= argc)
        throw std::runtime_error("option " + option + " needs a value");
      if (option == "--rows")
        options.rows = std::stoull(argv[i + 1]);
      else if (option == "--dir")
        folder = argv[i + 1];
      else if (option == "--runs")
        runs = std::max(1, std::stoi(argv[i + 1]));
      else
        throw std::runtime_error("unknown option " + option);
      // Skips the value that the option just consumed.
      ++i;
    }
    // The whole options struct is replaced by what BenchSample derives from the folder and the row
    // count, so only the parsed rows survive from the earlier fields; output and star_path come
    // from here.
    options = BenchSample(folder, options.rows);
    std::printf("rows: %llu\n", static_cast<unsigned long long>(options.rows));
    // This must come before the two opens below, because they read the cube file and the star
    // schema.
    EnsureBenchSample(options);
    auto star = engine::SqliteDatabase::OpenReadOnly(options.star_path);
    // One engine connection is reused for every question and run.
    const auto connection = std::make_shared<engine::EngineConnection>(options.output);

    std::printf(
        "| question | engine, caches emptied | engine, cached | SQLite | SQLite / engine |\n");
    std::printf("|---|---|---|---|---|\n");
    for (const Question& question : kQuestions) {
      std::vector<double> cold;
      std::vector<double> warm;
      for (int r = 0; r < runs; ++r) {
        // Caches are emptied before each cold run only; the warm runs follow with nothing emptied,
        // so the first warm run already sees what the last cold run left.
        engine::EmptyCaches();
        cold.push_back(RunMdx(connection, question.mdx));
      }
      for (int r = 0; r < runs; ++r)
        warm.push_back(RunMdx(connection, question.mdx));
      // SQLite runs once per question, so its figure is a single sample and not a median. The
      // ratio divides it by the cold median: 900 ms against a cold median of 30 ms prints 30 x.
      const double sql = RunSql(star, question.sql);
      std::printf("| %s | %.1f ms | %.2f ms | %.0f ms | %.0f x |\n", question.name, Median(cold),
                  Median(warm), sql, sql / Median(cold));
      // Flushing prints each finished row at once, even when the output is piped.
      std::fflush(stdout);
    }
    // Both generated files are removed unless --keep was given.
    if (!keep) {
      std::filesystem::remove(options.output);
      std::filesystem::remove(options.star_path);
    }
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "hexvane-bench-mdx: " << error.what() << "\n";
    return 1;
  }
}
