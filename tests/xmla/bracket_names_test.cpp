// Names holding "]" (written "]]" inside brackets) through a whole browse session: on the
// engine through the display manager, and the same session through hexvane-server over XMLA.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/globals.h"
#include "connection/cube_connection.h"
#include "display/display_manager.h"
#include "engine/engine_provider.h"
#include "metadata/dimension_object.h"
#include "open_test_cube.h"
#include "server_process.h"
#include "support/program_folder.h"
#include "support/scripted_user_interface.h"
#include "xmla/xmla_connection.h"

namespace {

// A dimension "X]Y" with the levels "Group]" and "Item"; the group "A]B" has the items "P]1"
// and "Q", the group "C" the item "R"; a second dimension to browse while "X]Y" filters.
constexpr const char* kSchema = R"(<Schema name="Names"><Cube name="Names">
  <Table name="facts"/>
  <Dimension name="X]Y" foreignKey="item_id">
    <Hierarchy hasAll="true" allMemberName="All X]Y" primaryKey="item_id">
      <Table name="items"/>
      <Level name="Group]" column="grp" uniqueMembers="true"/>
      <Level name="Item" column="item"/>
    </Hierarchy>
  </Dimension>
  <Dimension name="Kind" foreignKey="kind_id">
    <Hierarchy hasAll="true" allMemberName="All Kinds" primaryKey="kind_id">
      <Table name="kinds"/>
      <Level name="Kind" column="kind_name" uniqueMembers="true"/>
    </Hierarchy>
  </Dimension>
  <Measure name="Amount" column="amount" aggregator="sum" formatString="#,##0"/>
</Cube></Schema>)";

// Amounts are distinct powers of two so each total shows which facts it sums: P]1 gets 1+2 = 3, Q
// gets 4, A]B 3+4 = 7 and C, through item R, 8+16 = 24; filtered to P]1, New gets 1 and Old 2.
constexpr const char* kItems = "item_id,grp,item\n1,A]B,P]1\n2,A]B,Q\n3,C,R\n";
constexpr const char* kKinds = "kind_id,kind_name\n1,New\n2,Old\n";
constexpr const char* kFacts =
    "item_id,kind_id,amount\n1,1,1\n1,2,2\n2,1,4\n3,1,8\n3,2,16\n";

// Each test runs against fresh globals with a scripted user interface, whose prompts Session
// checks after reopening the view.
class BracketNames : public ::testing::Test {
 protected:
  void SetUp() override {
    auto prompts = std::make_unique<ScriptedUserInterface>();
    prompts_ = prompts.get();
    InitGlobals(std::move(prompts));
  }
  void TearDown() override { FreeGlobals(); }

  // The grid with its cells' identities after each step of the session, under the step's
  // name. The view is saved to the file given and reopened.
  std::vector<std::string> Session(std::unique_ptr<TMSOLAPConnection> connection,
                                   const std::string& view) {
    // The global display manager writes into this grid once OpenCube is given it, and every record
    // reads the grid back.
    TDisplayGrid grid;
    TDisplayManager& display = *gDisplayManager;
    std::vector<std::string> steps;
    // Each record is the step's name, a newline, and the grid dumped with every cell's identity
    // from CellIdentity.
    const auto record = [&](const std::string& step) {
      steps.push_back(step + "\n" +
                      grid.DumpText([&](int c, int r) { return display.CellIdentity(c, r); }));
    };
    display.OpenCube(std::move(connection), &grid);
    display.EmptyView();

    TDimensionObject dimension;
    dimension.Kind = okLevel;
    // Inside brackets each "]" is doubled: dimension X]Y is written [X]]Y] and level Group] is
    // [Group]]], whose last three characters are the doubled bracket and the closing one.
    dimension.UniqueName = "[X]]Y].[Group]]]";
    EXPECT_TRUE(display.PlaceOnAxis(dimension, acRows, nullptr));
    record("X]Y on rows");
    // Drilling the same member twice toggles it: the first call expands A]B, the second collapses
    // it back to the first grid.
    EXPECT_TRUE(display.Drill("[X]]Y].[A]]B]"));
    record("A]B expanded");
    EXPECT_TRUE(display.Drill("[X]]Y].[A]]B]"));
    record("A]B collapsed");

    // The view is emptied so Kind alone is on rows while P]1 filters.
    display.EmptyView();
    EXPECT_TRUE(display.AddSetToAxis("[Kind].[Kind].members", acRows, cmUserAction));
    EXPECT_TRUE(display.AddFilterMember("[X]]Y].[A]]B].[P]]1]", cmUserAction));
    record("Kind on rows, filtered on P]1");
    // The filter is kept under its escaped unique name, exactly once.
    EXPECT_EQ(display.FilterEntries(), std::vector<std::string>{"[X]]Y].[A]]B].[P]]1]"});

    // Saving and reopening must bring back the same grid and the same single filter entry.
    EXPECT_TRUE(display.SaveView(view, true));
    display.EmptyView();
    EXPECT_TRUE(display.OpenView(view));
    record("view reopened");
    // The only prompt the whole session may raise is the save confirmation.
    for (const auto& prompt : prompts_->Prompts())
      EXPECT_EQ(prompt.text, "View saved successfully.") << "nothing else is said";
    EXPECT_EQ(display.FilterEntries(), std::vector<std::string>{"[X]]Y].[A]]B].[P]]1]"});
    display.CloseCube();
    return steps;
  }

  TestProgramFolder folder_;
  ScriptedUserInterface* prompts_ = nullptr;
};

TEST_F(BracketNames, BrowseFilterAndViewsOnTheEngineAndOverXmla) {
  // The cube is built in the program folder and copied into its own cubes folder, so the engine
  // and the server open the same file.
  const std::string root = folder_.File("cubes");
  std::filesystem::create_directory(root);
  const std::string built = BuildCsvCube(folder_.File(""), kSchema,
                                         {{"items", kItems}, {"kinds", kKinds}, {"facts", kFacts}});
  std::filesystem::copy_file(built, root + "/Names.cub");

  engine::RegisterEngineProvider();
  auto local_string = std::make_shared<TCubeConnectionString>();
  local_string->SetConnectionType(ctLocalCube);
  local_string->SetLocalCubeFile(root + "/Names.cub");
  auto local = std::make_unique<TMSOLAPConnection>(local_string);
  ASSERT_TRUE(local->SelectCube("Names"));
  const std::vector<std::string> engine_steps =
      Session(std::move(local), folder_.File("engine.TelluxView"));
  // Grid text shared by steps that show the same view: the collapse returns to the first grid and
  // reopening returns to the filtered one.
  const std::string rows =
      "grid 2x4, fixed 1 cols 2 rows\n"
      "                     | Measures     {[Measures]}\n"
      "X]Y     {[X]]Y]}     | Amount{[Measures].[Amount]}\n"
      "--------------------------------------------------\n"
      "  A]B{[X]]Y].[A]]B]} | 7{d}\n"
      "  C{[X]]Y].[C]}      | 24{d}\n";
  const std::string filtered =
      "grid 2x4, fixed 1 cols 2 rows\n"
      "                    | Measures     {[Measures]}\n"
      "Kind     {[Kind]}   | Amount{[Measures].[Amount]}\n"
      "-------------------------------------------------\n"
      "  New{[Kind].[New]} | 1{d}\n"
      "  Old{[Kind].[Old]} | 2{d}\n";
  const std::vector<std::string> expected{
      "X]Y on rows\n" + rows,
      "A]B expanded\n"
      "grid 2x6, fixed 1 cols 2 rows\n"
      "                              | Measures     {[Measures]}\n"
      "X]Y     {[X]]Y]}              | Amount{[Measures].[Amount]}\n"
      "-----------------------------------------------------------\n"
      "  A]B{[X]]Y].[A]]B]}          | 7{d}\n"
      "    P]1{[X]]Y].[A]]B].[P]]1]} | 3{d}\n"
      "    Q{[X]]Y].[A]]B].[Q]}      | 4{d}\n"
      "  C{[X]]Y].[C]}               | 24{d}\n",
      "A]B collapsed\n" + rows,
      "Kind on rows, filtered on P]1\n" + filtered,
      "view reopened\n" + filtered,
  };
  EXPECT_EQ(engine_steps, expected);

  // The same session through hexvane-server shows the same grids.
  xmla::RegisterXmlaProvider();
  // The server is pointed at the cubes folder; catalog Names is the Names.cub file within it.
  ServerProcess server({"--root", root});
  auto remote_string = std::make_shared<TCubeConnectionString>();
  remote_string->SetConnectionType(ctAnalysisServer);
  remote_string->SetHost(server.HostAndPort());
  remote_string->SetCatalog("Names");
  auto remote = std::make_unique<TMSOLAPConnection>(remote_string);
  ASSERT_TRUE(remote->SelectCube("Names"));
  // Identical grids, identities included, show that the doubled brackets survive being sent to the
  // server and read back from it.
  EXPECT_EQ(Session(std::move(remote), folder_.File("xmla.TelluxView")), expected);
}

}  // namespace
