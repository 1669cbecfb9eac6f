// The same cube through the embedded engine and through hexvane-server and the XMLA provider:
// the structure the browser reads, and the result of every statement of statement_cases.txt,
// must come out equal.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "adomd/cellset.h"
#include "adomd/provider_registry.h"
#include "engine/engine_provider.h"
#include "server_process.h"
#include "support/program_folder.h"
#include "xmla/xmla_connection.h"

namespace {

// The cube file beside the test binary. Open copies it into a fresh folder so that the embedded
// engine and the server read the same bytes.
std::string SampleCube() {
  return BinDir() + "/Local Cubes/Sales.cub";
}

// The properties the browser reads; each one the engine gives must come through unchanged,
// except that an empty one comes through as absent, the element being left out.
const char* const kBrowserProperties[] = {"DIMENSION_TYPE",
                                          "DEFAULT_HIERARCHY",
                                          "HIERARCHY_CARDINALITY",
                                          "HIERARCHY_DISPLAY_FOLDER",
                                          "LEVEL_TYPE",
                                          "LEVEL_CARDINALITY",
                                          "EXPRESSION",
                                          "LAST_DATA_UPDATE",
                                          "IS_DRILLTHROUGH_ENABLED"};

// A linear search by name that returns the first matching property's value as text, or the marker
// "(absent)" when no property has that name. A repeated name yields only its first value.
std::string PropertyText(const adomd::Properties& properties, const std::string& name) {
  for (int i = 0; i < properties.Count(); ++i)
    if (properties.Item(i)->Name() == name)
      return properties.Item(i)->Value().ToText();
  return "(absent)";
}

// Only the properties the local engine supplies are checked, so the remote side may carry extra
// ones. A remote "(absent)" is compared as the empty string: an empty local value matches a
// left-out element, while a non-empty one fails. The where argument labels the failure, for
// example with a level's unique name.
void ExpectSameProperties(const adomd::Properties& local, const adomd::Properties& remote,
                          const std::string& where) {
  for (const char* name : kBrowserProperties) {
    const std::string expected = PropertyText(local, name);
    if (expected == "(absent)")
      continue;
    const std::string received = PropertyText(remote, name);
    EXPECT_EQ(received == "(absent)" ? "" : received, expected) << where << " " << name;
  }
}

// A member as the grid sees it.
std::string Describe(const adomd::Member& member) {
  // The fields are joined with " | " so that one EXPECT_EQ compares all of them and a mismatch
  // prints both sides whole. A member at depth 2 with 5 children ends as "... | 2 | <level name> |
  // 5".
  return member.UniqueName() + " | " + member.Name() + " | " + member.Caption() + " | " +
         std::to_string(member.LevelDepth()) + " | " + member.LevelName() + " | " +
         std::to_string(member.ChildCount());
}

// An axis without positions gives no lines at all, not even its dimension count. Each position
// becomes one line such as "0: (member) (member)", with the members in axis order.
std::vector<std::string> DescribeAxis(const adomd::Axis& axis) {
  std::vector<std::string> lines;
  const auto positions = axis.GetPositions();
  if (positions->Count() > 0)
    lines.push_back("dimensions " + std::to_string(axis.DimensionCount()));
  for (int p = 0; p < positions->Count(); ++p) {
    const auto members = positions->Item(p)->GetMembers();
    std::string line = std::to_string(p) + ":";
    for (int m = 0; m < members->Count(); ++m)
      line += " (" + Describe(*members->Item(m)) + ")";
    lines.push_back(line);
  }
  return lines;
}

// The whole result of a statement as lines of text, or its error message.
std::vector<std::string> CellsetLines(const std::shared_ptr<adomd::Connection>& connection,
                                      const std::string& statement) {
  // A failure to open becomes the single line "error: <message>". Both sides are then compared by
  // their messages and the loop goes on to the next case.
  adomd::Cellset cellset;
  try {
    cellset.Open(statement, connection);
  } catch (const std::exception& error) {
    return {std::string("error: ") + error.what()};
  }
  std::vector<std::string> lines;
  const auto axes = cellset.GetAxes();
  lines.push_back("axes " + std::to_string(axes->Count()));
  for (int a = 0; a < axes->Count(); ++a) {
    lines.push_back("axis " + std::to_string(a));
    for (auto& line : DescribeAxis(*axes->Item(a)))
      lines.push_back(std::move(line));
  }
  lines.push_back("slicer");
  for (auto& line : DescribeAxis(*cellset.FilterAxis()))
    lines.push_back(std::move(line));
  // Cells are listed in ordinal order. The " number" tag tells a numeric value from text that
  // prints the same, such as 5 and "5". The formatted value is compared as well.
  for (int64_t ordinal = 0; ordinal < cellset.CellCount(); ++ordinal) {
    const adomd::Cell cell = cellset.ItemByOrdinal(ordinal);
    const adomd::Variant& value = cell.Value();
    lines.push_back("cell " + std::to_string(ordinal) + ": " +
                    (value.IsBlank() ? std::string("(empty)") : value.ToText()) +
                    (value.IsNumber() ? " number" : "") + " | " + cell.FormattedValue());
  }
  return lines;
}

// This is the row counterpart of CellsetLines. It gives a header of the column names, each
// followed by " | ", then one line per row, or the single error line when Execute throws.
std::vector<std::string> RecordsetLines(const std::shared_ptr<adomd::Connection>& connection,
                                        const std::string& statement) {
  std::shared_ptr<adomd::Recordset> recordset;
  try {
    recordset = connection->Execute(statement);
  } catch (const std::exception& error) {
    return {std::string("error: ") + error.what()};
  }
  std::vector<std::string> lines;
  std::string header;
  for (const std::string& name : recordset->ColumnNames())
    header += name + " | ";
  lines.push_back(header);
  // Null and Empty both show as blank.
  for (const auto& row : recordset->Rows()) {
    std::string line;
    for (const adomd::Variant& value : row)
      line += value.ToText() + " | ";
    lines.push_back(line);
  }
  return lines;
}

// One case of statement_cases.txt. The name comes from the "== " line, and kind is the first word
// of the next non-blank line. fails is set when that line ends in " fails", and the statement is
// every later non-blank line, each ended with "\n".
struct StatementCase {
  std::string name;
  std::string kind;
  bool fails = false;
  std::string statement;
};

// Lines starting with "#" are skipped and "== " opens a case; blank lines and lines before the
// first case are dropped. For example, "== totals", "cellset", "SELECT ..." gives name "totals",
// kind "cellset", fails false and statement "SELECT ...\n". A missing file gives an empty list,
// which the test asserts against.
std::vector<StatementCase> ReadCases() {
  std::ifstream in(std::string(HEXVANE_XMLA_TEST_DIR) + "/statement_cases.txt");
  std::vector<StatementCase> cases;
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("#"))
      continue;
    if (line.starts_with("== ")) {
      cases.push_back({line.substr(3), {}, false, {}});
      continue;
    }
    if (cases.empty() || line.find_first_not_of(" \t") == std::string::npos)
      continue;
    if (cases.back().kind.empty()) {
      cases.back().fails = line.ends_with(" fails");
      cases.back().kind = line.substr(0, line.find(' '));
    } else
      cases.back().statement += line + "\n";
  }
  return cases;
}

// Each test must call Open first, inside ASSERT_NO_FATAL_FAILURE. An ASSERT failing in Open
// returns only from Open, and this wrapper stops the test too.
class EngineEquivalenceTest : public ::testing::Test {
 protected:
  // Serves a copy of the sample cube and opens it both ways.
  void Open() {
    // Both providers are registered before either connection is opened. The local connection names
    // the copied file, and the remote one names the server's host and port with catalog "Sales".
    xmla::RegisterXmlaProvider();
    engine::RegisterEngineProvider();
    ASSERT_TRUE(std::filesystem::exists(SampleCube())) << SampleCube();
    root_ = folder_.File("cubes");
    std::filesystem::create_directory(root_);
    std::filesystem::copy_file(SampleCube(), root_ + "/Sales.cub");
    // The server is started on the folder that holds only the copy, which is why ListCatalogs is
    // expected to return just "Sales".
    server_ = std::make_unique<ServerProcess>(std::vector<std::string>{"--root", root_});
    local_ = adomd::OpenConnection("Provider=MSOLAP.3;Data Source=\"" + root_ + "/Sales.cub\";");
    remote_ = adomd::OpenConnection("Provider=MSOLAP.3;Data Source=\"" + server_->HostAndPort() +
                                    "\";Initial Catalog=\"Sales\";");
  }

  // Members are destroyed in reverse order, so the connections and the server go before folder_,
  // and the files stay in place while the server can still use them.
  TestProgramFolder folder_;
  std::string root_;
  std::unique_ptr<ServerProcess> server_;
  std::shared_ptr<adomd::Connection> local_;
  std::shared_ptr<adomd::Connection> remote_;
};

TEST_F(EngineEquivalenceTest, StructureAndPropertiesAreTheSame) {
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_EQ(remote_->ListCatalogs(), std::vector<std::string>{"Sales"});
  const auto local_cubes = local_->GetCubeDefs();
  const auto remote_cubes = remote_->GetCubeDefs();
  // Counts are asserted rather than expected. The loops below index both sides by the local count,
  // and a shorter remote collection would otherwise be read past its end. Items are matched by
  // position, so the order must agree too.
  ASSERT_EQ(remote_cubes->Count(), local_cubes->Count());
  for (int c = 0; c < local_cubes->Count(); ++c) {
    const auto lc = local_cubes->Item(c);
    const auto rc = remote_cubes->Item(c);
    EXPECT_EQ(rc->Name(), lc->Name());
    EXPECT_EQ(rc->Description(), lc->Description());
    ExpectSameProperties(*lc->GetProperties(), *rc->GetProperties(), lc->Name());
    const auto ld = lc->GetDimensions();
    const auto rd = rc->GetDimensions();
    ASSERT_EQ(rd->Count(), ld->Count());
    for (int d = 0; d < ld->Count(); ++d) {
      EXPECT_EQ(rd->Item(d)->Name(), ld->Item(d)->Name());
      EXPECT_EQ(rd->Item(d)->UniqueName(), ld->Item(d)->UniqueName());
      ExpectSameProperties(*ld->Item(d)->GetProperties(), *rd->Item(d)->GetProperties(),
                           ld->Item(d)->UniqueName());
      const auto lh = ld->Item(d)->GetHierarchies();
      const auto rh = rd->Item(d)->GetHierarchies();
      ASSERT_EQ(rh->Count(), lh->Count());
      for (int h = 0; h < lh->Count(); ++h) {
        EXPECT_EQ(rh->Item(h)->Name(), lh->Item(h)->Name());
        EXPECT_EQ(rh->Item(h)->UniqueName(), lh->Item(h)->UniqueName());
        ExpectSameProperties(*lh->Item(h)->GetProperties(), *rh->Item(h)->GetProperties(),
                             lh->Item(h)->UniqueName());
        const auto ll = lh->Item(h)->GetLevels();
        const auto rl = rh->Item(h)->GetLevels();
        ASSERT_EQ(rl->Count(), ll->Count());
        for (int l = 0; l < ll->Count(); ++l) {
          const auto local_level = ll->Item(l);
          const auto remote_level = rl->Item(l);
          EXPECT_EQ(remote_level->UniqueName(), local_level->UniqueName());
          EXPECT_EQ(remote_level->Name(), local_level->Name());
          EXPECT_EQ(remote_level->Caption(), local_level->Caption());
          EXPECT_EQ(remote_level->Depth(), local_level->Depth());
          ExpectSameProperties(*local_level->GetProperties(), *remote_level->GetProperties(),
                               local_level->UniqueName());
          const auto lm = local_level->GetMembers();
          const auto rm = remote_level->GetMembers();
          ASSERT_EQ(rm->Count(), lm->Count()) << local_level->UniqueName();
          // Every member of small levels, the first ones of large levels, and their children.
          for (int m = 0; m < std::min(lm->Count(), 50); ++m) {
            EXPECT_EQ(Describe(*rm->Item(m)), Describe(*lm->Item(m)));
            ExpectSameProperties(*lm->Item(m)->GetProperties(), *rm->Item(m)->GetProperties(),
                                 lm->Item(m)->UniqueName());
            const auto lk = lm->Item(m)->Children();
            const auto rk = rm->Item(m)->Children();
            ASSERT_EQ(rk->Count(), lk->Count()) << lm->Item(m)->UniqueName();
            for (int k = 0; k < std::min(lk->Count(), 10); ++k)
              EXPECT_EQ(Describe(*rk->Item(k)), Describe(*lk->Item(k)));
          }
        }
      }
    }
  }
}

TEST_F(EngineEquivalenceTest, StatementsGiveTheSameResults) {
  ASSERT_NO_FATAL_FAILURE(Open());
  const std::vector<StatementCase> cases = ReadCases();
  ASSERT_FALSE(cases.empty());
  for (const StatementCase& c : cases) {
    SCOPED_TRACE(c.name);
    // An unknown kind in the cases file stops the test instead of letting the case pass unchecked.
    ASSERT_TRUE(c.kind == "cellset" || c.kind == "recordset") << c.kind;
    // Both functions share one signature, so the ternary yields a plain function pointer, chosen
    // once per case.
    const auto run = c.kind == "cellset" ? CellsetLines : RecordsetLines;
    // front() always has a line to read: each function returns at least the error line, the "axes"
    // line or the header.
    const std::vector<std::string> local = run(local_, c.statement);
    // A case that fails on both sides proves little unless it is meant to fail.
    EXPECT_EQ(local.front().starts_with("error: "), c.fails) << local.front();
    EXPECT_EQ(run(remote_, c.statement), local) << c.statement;
  }
}

}  // namespace
