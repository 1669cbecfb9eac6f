// The hexvane-mdx program as a user runs it on the FoodMart cube: what it prints in each
// format, its timing line, its exit codes and its messages. The figures are SQL's on the
// FoodMart star schema.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine_test_files.h"

namespace {

// Runs the mdx tool as a child process and checks standard output and standard error separately.
// The tests cover results in table, csv and json form, a statement read from a file, the timing
// line of --repeat, the --list structure listing, and the messages and exit codes of failures.
// RunMdx sends standard error to a file in its own temporary folder and reads that file only after
// pclose, when the child has finished. Successful runs must leave standard error empty and failing
// runs must leave standard output empty. Failures exit with 1 or 2, and 2 goes with the
// command-line errors of the last test.
struct MdxRun {
  int exit_code;
  std::string out;
  std::string err;
};

MdxRun RunMdx(const std::string& arguments) {
  TemporaryFolder folder;
  const std::string command =
      "'" + std::string(HEXVANE_MDX_TOOL) + "' " + arguments + " 2>'" + folder.File("err") + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  std::array<char, 4096> buffer{};
  while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
    out.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  // Read after pclose, so the file holds everything the tool wrote to standard error.
  std::ifstream in(folder.File("err"));
  std::stringstream err;
  err << in.rdbuf();
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, err.str()};
}

std::string Cube() {
  return "'" + FoodMartCubePath() + "'";
}

// Shared by the table and csv cases, so both formats must print the same figures.
constexpr const char* kGenderInCalifornia =
    "-e 'SELECT {[Measures].[Unit Sales], [Measures].[Store Sales]} ON 0, {[Gender].Children} "
    "ON 1 FROM [Sales] WHERE ([Store].[USA].[CA])'";

TEST(HexvaneMdxTool, PrintsTheResultInEachFormat) {
  struct Case {
    std::string arguments;
    std::string out;
  };
  // Outputs are compared whole, including the final newline. Json is one line, table columns are
  // padded with spaces, and csv quotes values that contain a comma. With three axes, the csv row
  // header joins the row and page members as "F | 1997". The last case passes a full connection
  // string instead of a path.
  const Case cases[] = {
      {Cube() + " -e 'SELECT {[Store].[USA].[CA]} ON 0 FROM [Sales]' --format json",
       "{\"axes\":[{\"positions\":[{\"members\":[{\"uniqueName\":\"[Store].[USA].[CA]\","
       "\"caption\":\"CA\",\"levelDepth\":2,\"levelName\":\"[Store].[Store State]\"}]}]}],"
       "\"cells\":[{\"ordinal\":0,\"value\":74748.0,\"formattedValue\":\"74,748.00\"}]}\n"},
      {Cube() + " " + kGenderInCalifornia,
       "   Unit Sales  Store Sales\n"
       "F  36,759.00   79,050.79\n"
       "M  37,989.00   80,117.05\n"},
      {Cube() + " " + kGenderInCalifornia + " --format csv",
       ",Unit Sales,Store Sales\n"
       "F,\"36,759.00\",\"79,050.79\"\n"
       "M,\"37,989.00\",\"80,117.05\"\n"},
      {Cube() + " -e 'SELECT {[Store].[USA].[CA]} ON 0, {[Gender].[F]} ON 1, {[Time].[1997]} "
                "ON 2 FROM [Sales] WHERE ([Measures].[Sales Count])' --format csv",
       ",CA\nF | 1997,\"11,991\"\n"},
      {Cube() + " -e 'SELECT FROM [Sales] WHERE ([Store].[USA].[OR])'", "67,659.00\n"},
      {Cube() + " -e 'DRILLTHROUGH MAXROWS 2 SELECT {[Store].[USA].[CA].[Beverly Hills]} ON 0 "
                "FROM [Sales] RETURN [Store].[Store City], [Measures].[Unit Sales]' --format json",
       "{\"columns\":[\"[Store].[Store City]\",\"[Measures].[Unit Sales]\"],"
       "\"rows\":[[\"Beverly Hills\",4.0],[\"Beverly Hills\",4.0]]}\n"},
      {Cube() + " -e 'DRILLTHROUGH MAXROWS 1 SELECT {[Store].[USA].[CA].[Beverly Hills]} ON 0 "
                "FROM [Sales] RETURN [Product].[Product Name], [Measures].[Store Cost]'",
       "[Product].[Product Name]  [Measures].[Store Cost]\nHigh Top Almonds          2.1948\n"},
      {"'Provider=MSOLAP.3;Data Source=\"" + FoodMartCubePath() +
           "\";' -e 'SELECT FROM [Sales] WHERE ([Store].[USA].[WA])' --format csv",
       "\"124,366.00\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const MdxRun run = RunMdx(c.arguments);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
    // Any warning or stray text on standard error fails a successful run.
    EXPECT_EQ(run.err, "");
  }
}

TEST(HexvaneMdxTool, ReadsTheStatementFromAFile) {
  TemporaryFolder folder;
  // The statement spans three lines, so the file must be read whole, not line by line.
  folder.Write("q.mdx", "SELECT\n{[Store].[USA].[CA]} ON 0\nFROM [Sales]\n");
  const MdxRun run = RunMdx(Cube() + " -f '" + folder.File("q.mdx") + "' --format csv");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // With one axis, the csv has the caption row and one value row.
  EXPECT_EQ(run.out, "CA\n\"74,748.00\"\n");
}

TEST(HexvaneMdxTool, RepeatWritesItsTimingsLastOnStandardError) {
  for (const char* options : {"--repeat 3", "--repeat 2 --no-cache"}) {
    SCOPED_TRACE(options);
    const MdxRun run =
        RunMdx(Cube() + " -e 'SELECT FROM [Sales] WHERE ([Store].[USA].[OR])' " + options);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "67,659.00\n");
    // Takes the single character after "--repeat " (nine characters), the run count: "3" or "2".
    const std::string runs = std::string(options).substr(9, 1);
    // regex_match must cover the whole error text, so the timing object has to be the only thing
    // on standard error, ending with one newline.
    EXPECT_TRUE(std::regex_match(
        run.err, std::regex("\\{\"open_ms\":[0-9.]+,\"median_ms\":[0-9.]+,\"min_ms\":[0-9.]+,"
                            "\"max_ms\":[0-9.]+,\"runs\":" +
                            runs + "\\}\n")))
        << run.err;
  }
}

TEST(HexvaneMdxTool, ListsTheStructureAndTheMembersOfTheLevelsAskedFor) {
  const MdxRun run =
      RunMdx(Cube() + " --list --members '[Store].[Store Country]' --members '[Gender].[Gender]'");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // Each entry plus a newline must appear somewhere in the output. Multi-line entries also fix the
  // order of consecutive lines, such as the three countries right after their level.
  const std::string expected_lines[] = {
      "catalog FoodMart",
      "  cube Sales -- FoodMart sales of 1997",
      "    measures",
      "      measure [Measures].[Unit Sales]",
      "      measure [Measures].[Profit] = [Measures].[Store Sales] - [Measures].[Store Cost]",
      "    dimension [Time]",
      "      hierarchy [Time].[Weekly]",
      "        level [Time].[Weekly].[Week] depth 2, 104 members",
      "        level [Store].[(All)] depth 0, 1 member",
      "        level [Store].[Store Country] depth 1, 3 members\n"
      "          member [Store].[Canada]\n"
      "          member [Store].[Mexico]\n"
      "          member [Store].[USA]\n"
      "        level [Store].[Store State] depth 2, 10 members",
      "          member [Gender].[F]\n          member [Gender].[M]",
  };
  for (const std::string& line : expected_lines)
    EXPECT_NE(run.out.find(line + "\n"), std::string::npos) << line << "\n" << run.out;
  // Only the levels asked for list their members.
  EXPECT_EQ(run.out.find("member [Product]."), std::string::npos);

  // An unknown level in --members is a failure with exit code 1, not a usage error, and its
  // message is compared whole.
  const MdxRun unknown = RunMdx(Cube() + " --list --members '[Store].[Planet]'");
  EXPECT_EQ(unknown.exit_code, 1);
  EXPECT_EQ(unknown.err, "No cube has the level [Store].[Planet].\n");
}

TEST(HexvaneMdxTool, FailuresAndUsageErrorsHaveTheirExitCodes) {
  struct Case {
    std::string arguments;
    int exit_code;
    std::string message;
  };
  // Each message only has to appear within standard error. For a missing cube file, the text needs
  // only to name the file.
  const Case cases[] = {
      {Cube() + " -e 'SELECT FROM [Warehouse]'", 1,
       "The cube [Warehouse] was not found in the catalog FoodMart.\n"},
      {Cube() + " -e 'SELEC FROM [Sales]'", 1, "line 1, column 1"},
      {Cube() + " -e 'DRILLTHROUGH SELECT {[Store].[Atlantis]} ON 0 FROM [Sales]'", 1,
       "The level or member [Store].[Atlantis] was not found in the cube [Sales].\n"},
      {"/nowhere/none.cub -e 'SELECT FROM [Sales]'", 1, "none.cub"},
      {"", 2, "hexvane-mdx: Give the CONNECTION.\nUsage: hexvane-mdx CONNECTION"},
      {Cube(), 2, "hexvane-mdx: Give the statement with -e or -f, or --list."},
      {Cube() + " --list -e 'SELECT FROM [Sales]'", 2,
       "Give either --list or a statement, not both."},
      {Cube() + " --members '[Store].[Store Country]' -e 'SELECT FROM [Sales]'", 2,
       "--members goes with --list."},
      {Cube() + " -e 'SELECT FROM [Sales]' -f q.mdx", 2, "Give one statement, with -e or -f."},
      {Cube() + " -e", 2, "-e needs a value."},
      {Cube() + " -f /nowhere/q.mdx", 2, "Unable to read the file /nowhere/q.mdx."},
      {Cube() + " -e 'SELECT FROM [Sales]' --format xml", 2,
       "--format takes table, csv or json, not \"xml\"."},
      {Cube() + " -e 'SELECT FROM [Sales]' --repeat 0", 2,
       "--repeat needs a whole number above 0, not \"0\"."},
      {Cube() + " -e 'SELECT FROM [Sales]' --fast", 2, "Unknown option --fast."},
      {Cube() + " other.cub -e 'SELECT FROM [Sales]'", 2,
       "Give one CONNECTION; \"other.cub\" is one too many."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const MdxRun run = RunMdx(c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // No failure may print a partial result on standard output.
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
