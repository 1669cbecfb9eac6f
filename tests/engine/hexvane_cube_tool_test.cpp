// The hexvane-cube program as a user runs it: its output, its exit codes, its messages.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>

#include "engine_test_files.h"

namespace {

// Runs the cube tool as a child process through the shell and checks its exit code and output for
// the info, build and usage paths. RunTool merges standard error into standard output and reads
// the pipe to end of file before closing it, so the exit status is taken only after all output is
// read. Builds that fail are checked to leave no output file behind. Each usage error must exit
// with 2 and print the usage.
struct ToolRun {
  int exit_code;
  std::string output;  // standard output and standard error
};

ToolRun RunTool(const std::string& arguments) {
  // The arguments are raw shell text, so callers single-quote paths themselves. 2>&1 puts both
  // streams into one string in the order they were written.
  const std::string command = "'" + CubeToolPath() + "' " + arguments + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string output;
  std::array<char, 4096> buffer{};
  // fread returns 0 at end of file, which ends the loop; each read is appended with its actual
  // length.
  while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
    output.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  // A tool ended by a signal reports -1, which no test expects, so it fails as a wrong exit code.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(HexvaneCubeTool, InfoDescribesTheCube) {
  const ToolRun run = RunTool("info '" + SampleCubePath() + "'");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  // Each expected line is searched for anywhere in the whole output, so neither order nor the
  // surrounding text is checked.
  for (const char* line :
       {"Cube \"Sales\": 100,000 fact rows", "Dimension [Time] (time), 2 hierarchies",
        "Hierarchy [Time].[Weekly]", "1 [Time].[Weekly].[Week]: 212 members, TimeWeeks (0x104)",
        "0 [Store].[(All)]: 1 member, All (0x1), [Store].[All Stores]",
        "display folder \"Demographics\"", "[Measures].[Customer Count]: distinct-count",
        "[Measures].[Profit]: calculated as [Measures].[Store Sales] - [Measures].[Store Cost], "
        "format \"$#,##0.00\""})
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
}

TEST(HexvaneCubeTool, BuildsAndReportsFailures) {
  TemporaryFolder folder;
  ToolRun run = RunTool("build '" + FoodMartSchemaPath() + "' --source '" + FoodMartDatabasePath() +
                        "' -o '" + folder.File("fm.cub") + "' --cube Sales");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(std::filesystem::exists(folder.File("fm.cub")));

  // The published schema: its other cubes and its roles are reported, not stopped at.
  run =
      RunTool("build '" + PublishedFoodMartSchemaPath() + "' --source '" + FoodMartDatabasePath() +
              "' -o '" + folder.File("published.cub") + "' --cube Sales");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  for (const char* line : {"line 809: Role \"California manager\": roles are not enforced",
                           "line 128: Table \"sales_fact_1997\": its aggregate tables"})
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
  // Without --cube the same schema fails with exit code 1, and no all.cub may be left.
  run = RunTool("build '" + PublishedFoodMartSchemaPath() + "' --source '" +
                FoodMartDatabasePath() + "' -o '" + folder.File("all.cub") + "'");
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_FALSE(std::filesystem::exists(folder.File("all.cub")));
  // The virtual cube is read; its Warehouse measures need a table the data does not hold.
  run = RunTool("build '" + PublishedFoodMartSchemaPath() + "' --source '" +
                FoodMartDatabasePath() + "' -o '" + folder.File("virtual.cub") +
                "' --cube 'Warehouse and Sales'");
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_NE(run.output.find("line 382: Table \"inventory_fact_1997\": the data source " +
                            FoodMartDatabasePath() + " has no table \"inventory_fact_1997\"."),
            std::string::npos)
      << run.output;
  EXPECT_FALSE(std::filesystem::exists(folder.File("virtual.cub")));

  folder.Write("broken.xml",
               "<Schema name=\"x\">\n  <Cube name=\"c\">\n    <Tabel/>\n  </Cube>\n</Schema>\n");
  run = RunTool("build '" + folder.File("broken.xml") + "' --csv t='" + folder.File("t.csv") +
                "' -o '" + folder.File("out.cub") + "'");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.output.find("hexvane-cube: " + folder.File("broken.xml") +
                            ", line 3: Tabel: unknown element"),
            std::string::npos)
      << run.output;
  EXPECT_FALSE(std::filesystem::exists(folder.File("out.cub")));

  run = RunTool("info '" + folder.File("broken.xml") + "'");
  EXPECT_EQ(run.exit_code, 1);
  // The whole output is compared, so the message must be the only line printed.
  EXPECT_EQ(run.output, "hexvane-cube: The file " + folder.File("broken.xml") +
                            " is not a Hexvane cube file.\n");
}

TEST(HexvaneCubeTool, UsageErrorsShowTheUsage) {
  // The cases: no arguments, an unknown command, build with no data source, both --source and
  // --csv, a --csv without "=", a non-numeric --rows, and info without a file.
  for (const char* arguments :
       {"", "frobnicate", "build schema.xml -o out.cub",
        "build schema.xml --source a.sqlite --csv t=f.csv -o out.cub",
        "build schema.xml --csv nonsense -o out.cub", "sample -o x.cub --rows many", "info"}) {
    const ToolRun run = RunTool(arguments);
    EXPECT_EQ(run.exit_code, 2) << arguments;
    EXPECT_NE(run.output.find("Usage:"), std::string::npos) << arguments;
  }
}

}  // namespace
