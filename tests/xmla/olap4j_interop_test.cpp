// olap4j's XMLA driver, the Java client web OLAP browsers are built on, as a client of
// hexvane-server: everything it reads and every statement it runs must agree with the engine
// reading the same cube file. Both sides print the cube in the same form (see Olap4jDump.java).

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "adomd/cellset.h"
#include "adomd/provider_registry.h"
#include "engine/engine_provider.h"
#include "java_peer.h"
#include "server_process.h"
#include "support/program_folder.h"

namespace {

// Levels with at most this many members have them listed, as in Olap4jDump.java.
constexpr int kListedLevelSize = 20;

std::string Text(const adomd::Properties& properties, const std::string& name) {
  for (int i = 0; i < properties.Count(); ++i)
    if (properties.Item(i)->Name() == name)
      return properties.Item(i)->Value().ToText();
  return {};
}

std::string Names(const adomd::Members& members) {
  std::string names;
  for (int i = 0; i < members.Count(); ++i)
    names += (i ? " | " : "") + members.Item(i)->UniqueName();
  return names;
}

// The MEASURE_AGGREGATOR codes olap4j knows; it reads any other (distinct count) as none.
std::string AggregatorText(const std::string& code) {
  for (const char* known : {"0", "1", "2", "3", "4", "5", "6", "7", "127"})
    if (code == known)
      return code;
  return "unknown";
}

void DumpCube(const adomd::CubeDef& cube, std::vector<std::string>& lines) {
  lines.push_back("cube " + cube.Name());
  const auto dimensions = cube.GetDimensions();
  for (int d = 0; d < dimensions->Count(); ++d) {
    const auto dimension = dimensions->Item(d);
    const std::string type = Text(*dimension->GetProperties(), "DIMENSION_TYPE");
    lines.push_back("dimension " + dimension->UniqueName() + " type=" + type);
    const auto hierarchies = dimension->GetHierarchies();
    for (int h = 0; h < hierarchies->Count(); ++h) {
      const auto hierarchy = hierarchies->Item(h);
      const auto properties = hierarchy->GetProperties();
      lines.push_back("hierarchy " + hierarchy->UniqueName() +
                      " all=" + (Text(*properties, "ALL_MEMBER").empty() ? "false" : "true") +
                      " default=" + Text(*properties, "DEFAULT_MEMBER"));
      const auto levels = hierarchy->GetLevels();
      for (int l = 0; l < levels->Count(); ++l) {
        const auto level = levels->Item(l);
        const auto level_properties = level->GetProperties();
        const std::string cardinality = Text(*level_properties, "LEVEL_CARDINALITY");
        lines.push_back(
            "level " + level->UniqueName() + " depth=" + std::to_string(level->Depth()) +
            " type=" + Text(*level_properties, "LEVEL_TYPE") + " cardinality=" + cardinality);
        if (std::stoi(cardinality) > kListedLevelSize || type == "2")
          continue;
        const auto members = level->GetMembers();
        lines.push_back("members " + level->UniqueName() + ": " + Names(*members));
        if (level->Depth() > 1)
          continue;
        for (int m = 0; m < members->Count(); ++m)
          lines.push_back("children " + members->Item(m)->UniqueName() + ": " +
                          Names(*members->Item(m)->Children()));
      }
    }
  }
  for (int d = 0; d < dimensions->Count(); ++d) {
    const auto dimension = dimensions->Item(d);
    if (dimension->UniqueName() != "[Measures]")
      continue;
    const auto measures = dimension->GetHierarchies()->Item(0)->GetLevels()->Item(0)->GetMembers();
    for (int m = 0; m < measures->Count(); ++m) {
      const auto measure = measures->Item(m);
      const auto properties = measure->GetProperties();
      lines.push_back(
          "measure " + measure->UniqueName() + " caption=" + measure->Caption() +
          " aggregator=" + AggregatorText(Text(*properties, "MEASURE_AGGREGATOR")) +
          " calculated=" + (Text(*properties, "EXPRESSION").empty() ? "false" : "true"));
    }
  }
}

std::string Tuples(const adomd::Axis& axis) {
  std::string tuples;
  const auto positions = axis.GetPositions();
  for (int p = 0; p < positions->Count(); ++p)
    tuples += (p ? " ; " : "") + Names(*positions->Item(p)->GetMembers());
  return tuples;
}

void DumpStatement(const std::shared_ptr<adomd::Connection>& connection,
                   const std::string& statement, std::vector<std::string>& lines) {
  lines.push_back("statement " + statement);
  adomd::Cellset cellset;
  cellset.Open(statement, connection);
  const auto axes = cellset.GetAxes();
  for (int a = 0; a < axes->Count(); ++a)
    lines.push_back("axis " + std::to_string(a) + ": " + Tuples(*axes->Item(a)));
  if (const auto filter = cellset.FilterAxis(); filter && filter->GetPositions()->Count() > 0)
    lines.push_back("slicer: " + Tuples(*filter));
  for (int64_t ordinal = 0; ordinal < cellset.CellCount(); ++ordinal) {
    const adomd::Cell cell = cellset.ItemByOrdinal(ordinal);
    if (cell.Value().IsBlank() && cell.FormattedValue().empty())
      continue;
    std::string value = cell.Value().IsBlank() ? "null" : cell.Value().ToText();
    if (cell.Value().IsNumber()) {
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "%.4f", cell.Value().ToDouble());
      value = buffer;
    }
    lines.push_back("cell " + std::to_string(ordinal) + " " + value + " | " +
                    cell.FormattedValue());
  }
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

std::vector<std::string> Statements() {
  std::vector<std::string> statements;
  std::ifstream in(std::string(HEXVANE_JAVA_PEERS_DIR) + "/olap4j_statements.txt");
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#')
      statements.push_back(line);
  return statements;
}

TEST(Olap4jInterop, Olap4jReadsTheServerAsTheEngineReadsTheCube) {
  engine::RegisterEngineProvider();
  TestProgramFolder folder;
  const std::string root = folder.File("cubes");
  std::filesystem::create_directory(root);
  const std::string cube_file = root + "/Sales.cub";
  std::filesystem::copy_file(BinDir() + "/Local Cubes/Sales.cub", cube_file);

  const std::string libraries = DebianClassPath({"olap4j", "olap4j-xmla", "xercesImpl"});
  const std::string classes =
      CompileJavaPeers({"FactoryJdbc4Plus.java", "Olap4jDump.java"}, libraries, folder.Path());

  ServerProcess server({"--root", root});
  const JavaRun run =
      RunJava(DebianClassPath({"olap4j", "olap4j-xmla", "xercesImpl"}, {classes}), "Olap4jDump",
              {server.Url(), std::string(HEXVANE_JAVA_PEERS_DIR) + "/olap4j_statements.txt"}, 300);
  ASSERT_EQ(run.status, 0) << run.err << "\nserver log:\n" << server.Log();

  std::vector<std::string> expected = {"catalog Sales"};
  const auto connection = adomd::OpenConnection("Provider=MSOLAP.3;Data Source=" + cube_file);
  const auto cubes = connection->GetCubeDefs();
  for (int c = 0; c < cubes->Count(); ++c)
    DumpCube(*cubes->Item(c), expected);
  for (const std::string& statement : Statements())
    DumpStatement(connection, statement, expected);

  const std::vector<std::string> received = Lines(run.out);
  for (size_t i = 0; i < std::max(expected.size(), received.size()); ++i) {
    const std::string want = i < expected.size() ? expected[i] : "(nothing)";
    const std::string got = i < received.size() ? received[i] : "(nothing)";
    ASSERT_EQ(got, want) << "line " << i + 1 << " of what olap4j read";
  }
  // The driver asked for what the rowsets alone can tell it.
  for (const char* request : {"DISCOVER_DATASOURCES", "DISCOVER_PROPERTIES", "MDSCHEMA_MEASURES",
                              "MDSCHEMA_MEMBERS", "Execute"})
    EXPECT_GT(server.LoggedRequests(request), 0u) << request;
  EXPECT_EQ(server.LoggedRequests("fault"), 0u) << server.Log();
}

}  // namespace
