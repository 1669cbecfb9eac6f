// hexvane-mdx: runs one MDX statement on a cube file or a server and prints its result, or
// lists the structure of the cubes.

#include <algorithm>
#include <charconv>
#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "adomd/catalog.h"
#include "adomd/cellset.h"
#include "cli/standard_options.h"
#include "engine/engine_caches.h"
#include "engine/engine_provider.h"
#include "engine/mdx/parser.h"
#include "metadata_listing.h"
#include "result_writer.h"
#include "xmla/xmla_connection.h"

namespace {

constexpr const char* kUsage =
    "Usage: hexvane-mdx CONNECTION (-e MDX | -f FILE) [--format table|csv|json] [--repeat N]"
    " [--no-cache] [--trusted-certificates FILE]\n"
    "       hexvane-mdx CONNECTION --list [--members LEVEL]... [--trusted-certificates FILE]\n"
    "  CONNECTION  a cube file, or a connection string such as"
    " \"Provider=MSOLAP.3;Data Source=http://host:8050;Initial Catalog=Sales;\"\n"
    "  --list      print the catalogs, cubes, dimensions, hierarchies, levels and measures\n"
    "  --members   with --list, also the members of the level of that unique name\n"
    "  --trusted-certificates FILE  certificate authorities (PEM) trusted for https besides"
    " the system's\n";

// main catches this type apart from other exceptions: a usage mistake prints the usage text and
// exits with 2, while a failure at run time exits with 1.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Options {
  std::string connection;
  std::string statement;
  OutputFormat format = OutputFormat::kTable;
  // Counts the extra timed runs; 0 runs the statement once and prints no timings.
  int repeat = 0;
  bool no_cache = false;
  bool list = false;
  // Level unique names whose members --members asked for; each may be given more than once.
  std::vector<std::string> member_levels;
  std::string trusted_certificates;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw UsageError("Unable to read the file " + path + ".");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

Options ParseArguments(int argc, char** argv) {
  Options options;
  bool has_statement = false;
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Consumes the next argument by advancing i, so an option's value is never read again as an
    // argument. It fails when the option is last.
    const auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size())
        throw UsageError(arg + " needs a value.");
      return args[++i];
    };
    if (arg == "-e" || arg == "-f") {
      if (has_statement)
        throw UsageError("Give one statement, with -e or -f.");
      // With -f the statement is the whole content of the file.
      options.statement = arg == "-e" ? value() : ReadFile(value());
      has_statement = true;
    } else if (arg == "--format") {
      const std::string& format = value();
      if (format == "table")
        options.format = OutputFormat::kTable;
      else if (format == "csv")
        options.format = OutputFormat::kCsv;
      else if (format == "json")
        options.format = OutputFormat::kJson;
      else
        throw UsageError("--format takes table, csv or json, not \"" + format + "\".");
    } else if (arg == "--repeat") {
      const std::string& text = value();
      const auto parsed = std::from_chars(text.data(), text.data() + text.size(), options.repeat);
      // Rejects text that is not fully numeric, such as "3x", and any value below 1, such as "0"
      // or "-2".
      if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || options.repeat < 1)
        throw UsageError("--repeat needs a whole number above 0, not \"" + text + "\".");
    } else if (arg == "--trusted-certificates") {
      options.trusted_certificates = value();
    } else if (arg == "--no-cache") {
      options.no_cache = true;
    } else if (arg == "--list") {
      options.list = true;
    } else if (arg == "--members") {
      options.member_levels.push_back(value());
    } else if (!arg.empty() && arg[0] == '-') {
      throw UsageError("Unknown option " + arg + ".");
    } else if (options.connection.empty()) {
      options.connection = arg;
    } else {
      throw UsageError("Give one CONNECTION; \"" + arg + "\" is one too many.");
    }
  }
  // These checks come after the loop, so options may appear in any order.
  if (options.connection.empty())
    throw UsageError("Give the CONNECTION.");
  if (options.list && has_statement)
    throw UsageError("Give either --list or a statement, not both.");
  if (!options.member_levels.empty() && !options.list)
    throw UsageError("--members goes with --list.");
  if (!options.list && !has_statement)
    throw UsageError("Give the statement with -e or -f, or --list.");
  return options;
}

std::string Quoted(const std::string& value) {
  std::string text = "\"";
  // Doubles each quote, so a"b becomes "a""b".
  for (const char c : value)
    text += c == '"' ? std::string("\"\"") : std::string(1, c);
  return text + "\"";
}

// A text with "=" is a connection string; anything else names a cube file. A file of trusted
// certificates is added as the connection string's property.
std::string ConnectionString(const Options& options) {
  // For example, sales.cub becomes Provider=MSOLAP.3;Data Source="sales.cub";.
  std::string text = options.connection.find('=') != std::string::npos
                         ? options.connection
                         : "Provider=MSOLAP.3;Data Source=" + Quoted(options.connection) + ";";
  if (!options.trusted_certificates.empty())
    text += ";Trusted Certificates=" + Quoted(options.trusted_certificates) + ";";
  return text;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

std::string Milliseconds(double value) {
  std::ostringstream text;
  text.setf(std::ios::fixed);
  text.precision(3);
  text << value;
  return text.str();
}

int Run(const Options& options) {
  // Both providers are registered before any connection opens, so either a cube file or a server's
  // connection string can be served.
  engine::RegisterEngineProvider();
  xmla::RegisterXmlaProvider();
  if (options.list) {
    WriteMetadataListing(ConnectionString(options), options.member_levels, std::cout);
    return 0;
  }
  // open_ms measures only opening the connection, apart from any statement.
  const auto open_start = std::chrono::steady_clock::now();
  adomd::Catalog catalog;
  catalog.SetActiveConnection(ConnectionString(options));
  const double open_ms = MillisecondsSince(open_start);
  const auto connection = catalog.ActiveConnection();
  // The statement is parsed only to decide its kind. A DRILLTHROUGH returns rows as a recordset,
  // and any other statement returns a cellset.
  const bool returns_rows = std::holds_alternative<engine::mdx::DrillthroughStatement>(
      engine::mdx::ParseStatement(options.statement));

  // One run of the statement; the result of the first is printed.
  std::ostringstream printed;
  std::vector<double> timings;
  // Run 0 prints and is not timed, so --repeat 3 executes four times and keeps three timings.
  for (int run = 0; run <= options.repeat; ++run) {
    // The caches are emptied before every run, the printed one included, so each timed run starts
    // cold.
    if (options.no_cache)
      engine::EmptyCaches();
    const auto start = std::chrono::steady_clock::now();
    if (returns_rows) {
      const auto recordset = connection->Execute(options.statement);
      // Each timing stops before any writing, so formatting the result is never measured.
      if (run > 0)
        timings.push_back(MillisecondsSince(start));
      else
        WriteRecordset(*recordset, options.format, printed);
    } else {
      adomd::Cellset cellset;
      cellset.Open(options.statement, connection);
      if (run > 0)
        timings.push_back(MillisecondsSince(start));
      else
        WriteCellset(cellset, options.format, printed);
    }
  }
  // The result is printed only after every run has ended, so the timings never overlap slow
  // terminal output.
  std::cout << printed.str();
  if (options.repeat > 0) {
    std::sort(timings.begin(), timings.end());
    const size_t n = timings.size();
    // For an even count this averages the two middle values. For example, 10, 12, 15 and 20 ms
    // give (12 + 15) / 2 = 13.5.
    const double median = n % 2 ? timings[n / 2] : (timings[n / 2 - 1] + timings[n / 2]) / 2;
    // The timings go to standard error as one JSON line, so standard output holds only the result.
    std::cerr << "{\"open_ms\":" << Milliseconds(open_ms)
              << ",\"median_ms\":" << Milliseconds(median)
              << ",\"min_ms\":" << Milliseconds(timings.front())
              << ",\"max_ms\":" << Milliseconds(timings.back()) << ",\"runs\":" << n << "}\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // When this reports it has answered the arguments, the tool exits with 0 without parsing them.
  if (AnswerStandardOption(argc, argv, "hexvane-mdx", kUsage))
    return 0;
  Options options;
  try {
    options = ParseArguments(argc, argv);
  } catch (const UsageError& error) {
    std::cerr << "hexvane-mdx: " << error.what() << "\n" << kUsage;
    // Exit code 2 marks a usage mistake; 1 marks any failure while running.
    return 2;
  }
  try {
    return Run(options);
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
}
