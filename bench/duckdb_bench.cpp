// Measures the engine against DuckDB (in memory, two threads) on the synthetic sample, the
// same questions asked of both in one run, and both against a plain summing loop over the
// bytes the engine's scan reads (the memory-bandwidth reference):
//   hexvane-bench-duckdb [--rows N] [--dir FOLDER] [--runs R] [--keep]
// Each question is asked R times of each side in turn (the engine with its aggregate caches
// emptied, then DuckDB, then the summing loop), and the medians are printed; then R times of
// the engine with its caches kept. The answers are checked equal first: every non-empty cell
// of the engine against the SQL group of the same member path.
// FOLDER keeps the sample as hexvane-bench-mdx makes it (made when missing) and DuckDB's copy
// of the star schema as Parquet files (exported through CSV files when missing, these removed
// once read); --keep leaves all of it for the next run. The DuckDB side is
// bench/duckdb/duckdb_side.mjs, run with node from bench/run_duckdb_bench.sh, which installs
// its package in bench/duckdb/node_modules.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "adomd/cellset.h"
#include "base/unique_name.h"
#include "bench_sample.h"
#include "engine/engine_caches.h"
#include "engine/engine_provider.h"
#include "engine/model/cube_data.h"
#include "engine/storage/cube_file_cache.h"
#include "engine/storage/sqlite_database.h"

// posix_spawnp is given environ, so node runs with this process's environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Median sorts a copy. For an even count it takes the upper of the two middle values: of 4 values,
// the one at index 2. main keeps runs at 1 or more, so the vector is never empty.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// One question, asked of the engine as MDX and of DuckDB as SQL. The two answers are compared cell
// by cell through the member path, so the SQL's key columns must follow the path that EngineAnswer
// builds.
struct Question {
  const char* name;
  const char* mdx;
  // Groups by the whole member path of each non-measure member of a cell, in the order of
  // the axes (columns first), then one value per measure, in the order of `measures`.
  const char* sql;
  // The measure names in cell order. EngineAnswer turns a cell's measure member into its index
  // here, and SqlAnswer reads the last measures.size() columns of a row in this order.
  std::vector<const char*> measures;
  // What the engine's scan reads: the key columns of these dimensions and these measures'
  // columns; the summing loop reads the same bytes.
  std::vector<const char*> dimensions;
};

// The fact table is joined to every table whose columns the grouped questions select;
// product_class is reached through product.
const char* const kFrom =
    " FROM sales_fact f JOIN time_by_day t ON t.time_id = f.time_id"
    " JOIN store s ON s.store_id = f.store_id JOIN product p ON p.product_id = f.product_id"
    " JOIN product_class pc ON pc.product_class_id = p.product_class_id";

// An empty where or group leaves its clause out. For example, Sql("x", "", "1") gives "SELECT x"
// followed by kFrom and then " GROUP BY 1".
std::string Sql(const std::string& select, const std::string& where, const std::string& group) {
  return "SELECT " + select + kFrom + (where.empty() ? "" : " WHERE " + where) +
         (group.empty() ? "" : " GROUP BY " + group);
}

std::vector<Question> Questions() {
  // Time has no all member: a statement without it is of the first year, 2023.
  static const std::string total1 =
      "SELECT SUM(f.unit_sales) FROM sales_fact f JOIN time_by_day t ON t.time_id = f.time_id "
      "WHERE t.the_year = 2023";
  static const std::string total2 =
      "SELECT SUM(f.unit_sales), SUM(f.store_sales) FROM sales_fact f "
      "JOIN time_by_day t ON t.time_id = f.time_id WHERE t.the_year = 2023";
  // A quarter's path under Time's top level is its year and then its quarter, so the query groups
  // by both ahead of the family.
  static const std::string families = Sql(
      "t.the_year, t.quarter, pc.product_family, SUM(f.unit_sales)", "", "1, 2, 3");
  // A category member's path is family, department and category, and a state member's path is
  // country and state, so there are five key columns. The year is a filter here because in the MDX
  // it is the slicer.
  static const std::string categories =
      Sql("pc.product_family, pc.product_department, pc.product_category, s.store_country, "
          "s.store_state, SUM(f.unit_sales), SUM(f.store_sales)",
          "t.the_year = 2024", "1, 2, 3, 4, 5");
  // This query builds its own joins, leaving out product and adding customer for gender. Gender
  // comes first because it is on columns.
  static const std::string cities =
      "SELECT c.gender, s.store_country, s.store_state, s.store_city, "
      "COUNT(DISTINCT f.customer_id) FROM sales_fact f "
      "JOIN store s ON s.store_id = f.store_id JOIN customer c ON c.customer_id = f.customer_id "
      "JOIN time_by_day t ON t.time_id = f.time_id WHERE t.the_year = 2024 GROUP BY 1, 2, 3, 4";
  static const std::string three = Sql(
      "t.the_year, t.quarter, s.store_country, s.store_state, pc.product_family, "
      "SUM(f.unit_sales)",
      "", "1, 2, 3, 4, 5");
  // The two-state slicer becomes a filter. The year 2023 is there because Time has no all member.
  static const std::string two_states = Sql(
      "pc.product_family, pc.product_department, COUNT(DISTINCT f.customer_id)",
      "t.the_year = 2023 AND s.store_country = 'USA' AND s.store_state IN ('CA', 'WA')", "1, 2");
  // The row-value IN lists the same five (country, state) pairs as the set [Five]. The rows group
  // by family alone, as on the MDX rows.
  static const std::string five_states = Sql(
      "pc.product_family, SUM(f.unit_sales)",
      "t.the_year = 2024 AND (s.store_country, s.store_state) IN (('USA', 'CA'), ('USA', 'OR'), "
      "('USA', 'WA'), ('Canada', 'BC'), ('Mexico', 'DF'))",
      "1");
  // Time is in every dimensions list, because each question either groups by it or keeps to one
  // year, so the scan reads its keys.
  return {
      {"grand total, one measure", "SELECT {[Measures].[Unit Sales]} ON COLUMNS FROM [Sales]",
       total1.c_str(), {"Unit Sales"}, {"Time"}},
      {"grand total, two measures",
       "SELECT {[Measures].[Unit Sales], [Measures].[Store Sales]} ON COLUMNS FROM [Sales]",
       total2.c_str(), {"Unit Sales", "Store Sales"}, {"Time"}},
      {"product families by quarters",
       "SELECT {[Time].[Calendar].[Quarter].Members} ON COLUMNS, "
       "{[Product].[Product Family].Members} ON ROWS FROM [Sales]",
       families.c_str(), {"Unit Sales"}, {"Time", "Product"}},
      {"store states by product categories, two measures, one year",
       "SELECT {[Product].[Product Category].Members} * {[Measures].[Unit Sales], "
       "[Measures].[Store Sales]} ON COLUMNS, {[Store].[Store State].Members} ON ROWS "
       "FROM [Sales] WHERE ([Time].[Calendar].[2024])",
       categories.c_str(), {"Unit Sales", "Store Sales"}, {"Time", "Store", "Product"}},
      {"cities by gender, distinct customers, one year",
       "SELECT {[Gender].[Gender].Members} ON COLUMNS, {[Store].[Store City].Members} ON ROWS "
       "FROM [Sales] WHERE ([Measures].[Customer Count], [Time].[Calendar].[2024])",
       cities.c_str(), {"Customer Count"}, {"Time", "Store", "Gender"}},
      {"quarters by store states by product families",
       "SELECT {[Time].[Calendar].[Quarter].Members} ON COLUMNS, "
       "{[Store].[Store State].Members} * {[Product].[Product Family].Members} ON ROWS "
       "FROM [Sales]",
       three.c_str(), {"Unit Sales"}, {"Time", "Store", "Product"}},
      {"a slicer of two states, distinct customers by department",
       "SELECT {[Measures].[Customer Count]} ON COLUMNS, "
       "{[Product].[Product Department].Members} ON ROWS FROM [Sales] "
       "WHERE ({[Store].[USA].[CA], [Store].[USA].[WA]})",
       two_states.c_str(), {"Customer Count"}, {"Time", "Store", "Product"}},
      {"a slicer of five states, one year",
       "WITH SET [Five] AS '{[Store].[USA].[CA], [Store].[USA].[OR], [Store].[USA].[WA], "
       "[Store].[Canada].[BC], [Store].[Mexico].[DF]}' MEMBER [Store].[Slicer] AS "
       "'Aggregate([Five])' SELECT {[Measures].[Unit Sales]} ON COLUMNS, "
       "{[Product].[Product Family].Members} ON ROWS FROM [Sales] "
       "WHERE ([Store].[Slicer], [Time].[Calendar].[2024])",
       five_states.c_str(), {"Unit Sales"}, {"Time", "Store", "Product"}},
  };
}

// node running duckdb_side.mjs, one line at a time each way.
class DuckDbSide {
 public:
  // node is started on duckdb_side.mjs with the Parquet folder, and with the CSV folder too when
  // one is given. Commands go to the child's standard input and answers come back on its standard
  // output, one line each.
  DuckDbSide(const std::string& parquet, const std::string& csv) {
    int to_child[2];
    int from_child[2];
    if (::pipe(to_child) != 0 || ::pipe(from_child) != 0)
      throw std::runtime_error("no pipe for node");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, the read end of one pipe becomes standard input and the write end of the other
    // becomes standard output. The parent's ends are closed there.
    posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
    posix_spawn_file_actions_addclose(&actions, to_child[1]);
    posix_spawn_file_actions_addclose(&actions, from_child[0]);
    std::vector<std::string> args = {"node", HEXVANE_BENCH_DUCKDB_SIDE, parquet};
    if (!csv.empty())
      args.push_back(csv);
    std::vector<char*> argv;
    for (auto& arg : args)
      argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int failed = posix_spawnp(&pid_, "node", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(to_child[0]);
    ::close(from_child[1]);
    // The parent has closed its copies of the child's ends, so a child that exits leaves out_ at
    // end of file, and ReadLine reports that.
    if (failed != 0)
      throw std::runtime_error("node could not be started");
    in_ = ::fdopen(to_child[1], "w");
    out_ = ::fdopen(from_child[0], "r");
    // The first line must start with "READY ", with the load time in milliseconds as its last
    // word; any other line is thrown as the error text.
    const std::string ready = ReadLine();
    if (ready.rfind("READY ", 0) != 0)
      throw std::runtime_error("the DuckDB side did not start: " + ready);
    load_ms_ = std::stod(ready.substr(ready.rfind(' ') + 1));
  }
  // Closing in_ gives the child end of input, and waitpid then waits for it to exit and reaps it.
  ~DuckDbSide() {
    std::fclose(in_);
    std::fclose(out_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  DuckDbSide(const DuckDbSide&) = delete;
  DuckDbSide& operator=(const DuckDbSide&) = delete;

  double LoadMilliseconds() const { return load_ms_; }

  // Returns the number after "TIME " in the answer line, as the child reports it. Any other line
  // is thrown as an error.
  double Run(const std::string& sql) {
    Send("RUN " + sql);
    const std::string answer = ReadLine();
    if (answer.rfind("TIME ", 0) != 0)
      throw std::runtime_error("DuckDB: " + answer);
    return std::stod(answer.substr(5));
  }

  // ROW lines are read until END. The fields follow "ROW " and are split by tabs, so "ROW
  // 2024\tQ1\t42" gives {"2024", "Q1", "42"}. An empty field stays an empty string, which
  // SqlAnswer skips.
  std::vector<std::vector<std::string>> Rows(const std::string& sql) {
    Send("ROWS " + sql);
    std::vector<std::vector<std::string>> rows;
    for (std::string line = ReadLine(); line != "END"; line = ReadLine()) {
      if (line.rfind("ROW ", 0) != 0)
        throw std::runtime_error("DuckDB: " + line);
      std::vector<std::string>& row = rows.emplace_back();
      size_t start = 4;
      // When find returns npos, substr reads to the end of the line, which gives the last field
      // before the loop breaks.
      for (size_t tab = line.find('\t', start);; tab = line.find('\t', start)) {
        row.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos)
          break;
        start = tab + 1;
      }
    }
    return rows;
  }

 private:
  void Send(const std::string& line) {
    std::fputs((line + "\n").c_str(), in_);
    std::fflush(in_);
  }
  // Reads byte by byte up to the newline, which is dropped. End of input before a newline throws,
  // with whatever had been read.
  std::string ReadLine() {
    std::string line;
    for (int c = std::fgetc(out_); c != '\n'; c = std::fgetc(out_)) {
      if (c == EOF)
        throw std::runtime_error("the DuckDB side stopped" + (line.empty() ? "" : ": " + line));
      line.push_back(static_cast<char>(c));
    }
    return line;
  }

  pid_t pid_ = 0;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
  double load_ms_ = 0;
};

// The star schema's tables that the questions join, as CSV files with a header line.
void ExportCsv(const std::string& star_path, const std::string& folder) {
  auto star = engine::SqliteDatabase::OpenReadOnly(star_path);
  std::filesystem::create_directories(folder);
  for (const char* table :
       {"time_by_day", "store", "product_class", "product", "customer", "sales_fact"}) {
    std::ofstream out(folder + "/" + table + ".csv");
    auto rows = star.Prepare(std::string("SELECT * FROM ") + table);
    for (int c = 0; c < rows.ColumnCount(); ++c)
      out << (c ? "," : "") << rows.ColumnName(c);
    out << "\n";
    char number[32];
    // A row's values are written in column order, separated by commas, under the header of column
    // names.
    while (rows.Step()) {
      for (int c = 0; c < rows.ColumnCount(); ++c) {
        if (c)
          out << ',';
        switch (rows.ColumnType(c)) {
          // A NULL is written as nothing between two commas.
          case SQLITE_NULL:
            break;
          case SQLITE_INTEGER:
            out << rows.Int(c);
            break;
          // std::to_chars with no format writes the shortest text that reads back as the same
          // double.
          case SQLITE_FLOAT:
            out.write(number, std::to_chars(number, number + sizeof number, rows.Double(c)).ptr -
                                  number);
            break;
          // Every other type is written quoted, with each double quote doubled, so a"b becomes
          // "a""b".
          default: {
            std::string text = rows.Text(c);
            std::string quoted = "\"";
            for (char ch : text)
              quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
            out << quoted << '"';
          }
        }
      }
      out << '\n';
    }
    // Checked once per table after its last row, since a failure leaves the stream's state set.
    if (!out)
      throw std::runtime_error("could not write " + folder + "/" + table + ".csv");
  }
}

// The engine's cells as (member path, measure) -> value, leaving out empty cells.
using Answer = std::map<std::pair<std::string, size_t>, double>;

Answer EngineAnswer(const std::shared_ptr<adomd::Connection>& connection, const Question& q) {
  adomd::Cellset cellset;
  cellset.Open(q.mdx, connection);
  const auto axes = cellset.GetAxes();
  Answer answer;
  for (int64_t ordinal = 0; ordinal < cellset.CellCount(); ++ordinal) {
    const adomd::Cell cell = cellset.ItemByOrdinal(ordinal);
    // Blank cells are left out, to match the SQL side, which has no group for them.
    if (cell.Value().IsBlank())
      continue;
    std::string path;
    size_t measure = 0;
    // The ordinal is decoded axis by axis, with the first axis varying fastest. With 4 columns and
    // 3 rows, ordinal 7 is column 7 % 4 = 3 and row 7 / 4 = 1.
    int64_t rest = ordinal;
    for (int a = 0; a < axes->Count(); ++a) {
      const auto positions = axes->Item(a)->GetPositions();
      const auto position = positions->Item(static_cast<int>(rest % positions->Count()));
      rest /= positions->Count();
      const auto members = position->GetMembers();
      for (int m = 0; m < members->Count(); ++m) {
        const auto member = members->Item(m);
        const auto parts = base::SplitUniqueName(member->UniqueName());
        if (!parts)
          throw std::runtime_error("odd unique name " + member->UniqueName());
        // A measure member adds nothing to the path; its index in q.measures becomes the second
        // part of the key. When no axis holds a measure, as in the questions with a measure in the
        // slicer, the index stays 0.
        if ((*parts)[0] == "Measures") {
          const auto found = std::find(q.measures.begin(), q.measures.end(), (*parts).back());
          measure = static_cast<size_t>(found - q.measures.begin());
          continue;
        }
        // The member's path from its hierarchy's top level: its parts beyond those that
        // name the hierarchy in its level's unique name.
        const auto level = base::SplitUniqueName(member->LevelName());
        if (!level)
          throw std::runtime_error("odd level name " + member->LevelName());
        // For example, a level [Store].[Store State] splits into two parts, so the member
        // [Store].[USA].[CA] adds its parts from index 1 on, giving "USA|CA|".
        for (size_t p = level->size() - 1; p < parts->size(); ++p)
          path += (*parts)[p] + "|";
      }
    }
    answer[{path, measure}] = cell.Value().ToDouble();
  }
  return answer;
}

Answer SqlAnswer(DuckDbSide& duckdb, const Question& q) {
  Answer answer;
  for (const auto& row : duckdb.Rows(q.sql)) {
    // The leading columns form the path and the last q.measures.size() columns hold the values. A
    // value left empty adds no cell, matching a blank engine cell.
    const size_t keys = row.size() - q.measures.size();
    std::string path;
    for (size_t k = 0; k < keys; ++k)
      path += row[k] + "|";
    for (size_t m = 0; m < q.measures.size(); ++m)
      if (!row[keys + m].empty())
        answer[{path, m}] = std::stod(row[keys + m]);
  }
  return answer;
}

// Throws unless both sides give the same cells.
void CheckEqual(const Question& q, const Answer& engine, const Answer& sql) {
  auto name = [](const std::pair<std::string, size_t>& key) {
    return key.first + " measure " + std::to_string(key.second);
  };
  // Every SQL cell must be in the engine's answer, within a relative tolerance of 1e-9 that
  // becomes absolute for values below 1. For 5,000,000, the two may differ by up to 0.005.
  for (const auto& [key, value] : sql) {
    const auto found = engine.find(key);
    if (found == engine.end())
      throw std::runtime_error(std::string(q.name) + ": the engine has no cell " + name(key));
    if (std::fabs(found->second - value) > 1e-9 * std::max(1.0, std::fabs(value)))
      throw std::runtime_error(std::string(q.name) + ": " + name(key) + " is " +
                               std::to_string(found->second) + " in the engine, " +
                               std::to_string(value) + " in DuckDB");
  }
  // Every SQL cell has now been found in the engine's answer, so equal sizes rule out engine cells
  // that SQL lacks.
  if (engine.size() != sql.size())
    throw std::runtime_error(std::string(q.name) + ": the engine has " +
                             std::to_string(engine.size()) + " cells, DuckDB " +
                             std::to_string(sql.size()));
}

// The bytes the engine's scan of a question reads.
std::vector<std::span<const std::byte>> ScannedBytes(const engine::CubeData& cube,
                                                     const Question& q) {
  std::vector<std::span<const std::byte>> spans;
  for (const char* dimension : q.dimensions) {
    const int d = cube.FindDimension(dimension);
    if (d < 0)
      throw std::runtime_error(std::string("no dimension ") + dimension);
    // The generic lambda takes each column in whatever typed form Visit gives it, and
    // std::as_bytes makes all of the columns byte spans alike.
    cube.KeysOf(d).Visit([&](auto keys) { spans.push_back(std::as_bytes(keys)); });
  }
  for (const char* name : q.measures) {
    const int m = cube.FindMeasure(name);
    const auto& column =
        cube.Facts().numbers[static_cast<size_t>(cube.Measures()[static_cast<size_t>(m)].column)];
    column.Visit([&](auto values) { spans.push_back(std::as_bytes(values)); });
  }
  return spans;
}

// A plain loop summing the bytes as 64-bit words, split over the machine's cores as the
// engine splits its scans.
double SummingLoop(const std::vector<std::span<const std::byte>>& spans, uint64_t& sink) {
  const auto start = Clock::now();
  // hardware_concurrency may return 0, so there is always at least one worker.
  const size_t workers = std::max(1u, std::thread::hardware_concurrency());
  std::vector<uint64_t> sums(workers);
  {
    // The jthreads join when this block ends, so every entry of sums is written before the sums
    // are added.
    std::vector<std::jthread> threads;
    for (size_t w = 0; w < workers; ++w)
      threads.emplace_back([&, w] {
        uint64_t sum = 0;
        for (const auto& span : spans) {
          const size_t words = span.size() / 8;
          const auto* data = reinterpret_cast<const uint64_t*>(span.data());
          // Each worker takes the same share of every span. With 10 words and 4 workers, the
          // shares are words 0–1, 2–4, 5–6 and 7–9. Bytes past the last whole 8-byte word are not
          // read.
          for (size_t i = words * w / workers; i < words * (w + 1) / workers; ++i)
            sum += data[i];
        }
        sums[w] = sum;
      });
  }
  // The sums go into sink, which main prints, so the loops have a result that is used.
  for (uint64_t sum : sums)
    sink += sum;
  return MillisecondsSince(start);
}

double RunMdx(const std::shared_ptr<adomd::Connection>& connection, const char* mdx) {
  const auto start = Clock::now();
  adomd::Cellset cellset;
  cellset.Open(mdx, connection);
  // Each cell is fetched by ordinal, so the time covers reading the whole cell set and not just
  // opening it.
  for (int64_t i = 0; i < cellset.CellCount(); ++i)
    cellset.ItemByOrdinal(i);
  return MillisecondsSince(start);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    uint64_t rows = 10000000;
    int runs = 9;
    bool keep = false;
    std::string folder = std::filesystem::temp_directory_path().string();
    // --keep takes no value. Every other option takes the next argument, which the ++i below steps
    // over.
    for (int i = 1; i < argc; ++i) {
      const std::string option = argv[i];
      if (option == "--keep") {
        keep = true;
        continue;
      }
      if (i + 1 >= argc)
        throw std::runtime_error("option " + option + " needs a value");
      if (option == "--rows")
        rows = std::stoull(argv[i + 1]);
      else if (option == "--dir")
        folder = argv[i + 1];
      else if (option == "--runs")
        runs = std::max(1, std::stoi(argv[i + 1]));
      else
        throw std::runtime_error("unknown option " + option);
      ++i;
    }
    const engine::SampleOptions sample = BenchSample(folder, rows);
    std::printf("rows: %llu\n", static_cast<unsigned long long>(rows));
    EnsureBenchSample(sample);
    // The stem drops ".cub" from the cube file's name, so the Parquet and CSV folders are named
    // after the sample, such as hexvane-bench-mdx-10000000.parquet.
    const std::string stem = sample.output.substr(0, sample.output.size() - 4);
    const std::string parquet = stem + ".parquet";
    const std::string csv = stem + ".csv";
    // The CSV files are made only when the Parquet folder lacks its fact file. The child then also
    // gets the CSV folder, and that folder is removed once the child has reported READY.
    const bool export_csv = !std::filesystem::exists(parquet + "/sales_fact.parquet");
    if (export_csv)
      ExportCsv(sample.star_path, csv);
    DuckDbSide duckdb(parquet, export_csv ? csv : "");
    std::filesystem::remove_all(csv);
    std::printf("DuckDB loaded the star schema in %.0f ms\n", duckdb.LoadMilliseconds());

    // The connection answers the MDX, and the cube file opened beside it gives the column bytes
    // for the summing loop.
    const auto connection = std::make_shared<engine::EngineConnection>(sample.output);
    const auto file = engine::OpenCubeFile(sample.output);
    const engine::CubeData& cube = *file->cubes.front();
    uint64_t sink = 0;

    std::printf(
        "| question | engine, caches emptied | DuckDB | DuckDB / engine | summing loop (MB) | "
        "engine / loop | engine, cached |\n|---|---|---|---|---|---|---|\n");
    for (const Question& q : Questions()) {
      // The caches are emptied before the check as well, so the engine's answer is computed from
      // the facts.
      engine::EmptyCaches();
      CheckEqual(q, EngineAnswer(connection, q), SqlAnswer(duckdb, q));
      const auto spans = ScannedBytes(cube, q);
      size_t bytes = 0;
      for (const auto& span : spans)
        bytes += span.size();
      std::vector<double> cold;
      std::vector<double> sql;
      std::vector<double> loop;
      std::vector<double> warm;
      // The three sides take turns within each run, so a change in the machine's load falls on all
      // of them alike.
      for (int r = 0; r < runs; ++r) {
        engine::EmptyCaches();
        cold.push_back(RunMdx(connection, q.mdx));
        sql.push_back(duckdb.Run(q.sql));
        loop.push_back(SummingLoop(spans, sink));
      }
      // These runs keep whatever the caches hold after the last cold run.
      for (int r = 0; r < runs; ++r)
        warm.push_back(RunMdx(connection, q.mdx));
      // A DuckDB / engine ratio above 1 means the engine was faster. Engine / loop is how many
      // times the loop's time the engine took, and the loop's bytes are printed in decimal
      // megabytes.
      std::printf("| %s | %.2f ms | %.1f ms | %.1f x | %.2f ms (%.0f) | %.2f | %.3f ms |\n",
                  q.name, Median(cold), Median(sql), Median(sql) / Median(cold), Median(loop),
                  static_cast<double>(bytes) / 1e6, Median(cold) / Median(loop), Median(warm));
      std::fflush(stdout);
    }
    std::printf("(checksum of the summing loops: %llu)\n", static_cast<unsigned long long>(sink));
    // Without --keep, the sample and the Parquet copy are removed, so the next run makes them
    // again.
    if (!keep) {
      std::filesystem::remove(sample.output);
      std::filesystem::remove(sample.star_path);
      std::filesystem::remove_all(parquet);
    }
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "hexvane-bench-duckdb: " << error.what() << "\n";
    return 1;
  }
}
