// The browser as a client of a server it did not write: Mondrian's XMLA servlet in an embedded
// Jetty on 127.0.0.1, over the FoodMart data of ../shared/data read through SQLite JDBC, with
// FoodMart.xml cut down at run time to the Sales cube and its shared dimensions. The
// connection wizard's server path through its real widgets, then a browse session whose grids
// must show what the engine shows on a cube built from the same tables.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>

#include "adomd/provider_registry.h"
#include "app/globals.h"
#include "connection/windows/open_cube_wizard.h"
#include "display/display_manager.h"
#include "drillthrough/windows/drill_thru_form.h"
#include "engine/builder/cube_builder.h"
#include "engine/engine_provider.h"
#include "engine_test_files.h"
#include "forms/ui_dialog.h"
#include "java_peer.h"
#include "query/calculated_measure.h"
#include "query/current_time_mdx_builder.h"
#include "query/drillthrough_query.h"
#include "support/cube_hierarchy.h"
#include "support/program_folder.h"
#include "support/scripted_user_interface.h"
#include "xmla/paged_members.h"
#include "xmla/xmla_connection.h"

namespace {

std::string SharedData(const std::string& name) {
  return std::string(HEXVANE_SHARED_DATA_DIR) + "/" + name;
}

// FoodMart.xml with only the Sales cube and the shared dimensions it uses: the SQLite file
// holds the sales tables alone, and Mondrian would fail on the other cubes' tables.
void WriteSalesSchema(const std::string& path) {
  pugi::xml_document document;
  ASSERT_TRUE(document.load_file(SharedData("FoodMart.xml").c_str()));
  pugi::xml_node schema = document.child("Schema");
  pugi::xml_node sales = schema.find_child_by_attribute("Cube", "name", "Sales");
  ASSERT_TRUE(sales);
  std::set<std::string> used;
  for (pugi::xml_node usage : sales.children("DimensionUsage"))
    used.insert(usage.attribute("source").value());
  std::vector<pugi::xml_node> dropped;
  for (pugi::xml_node child : schema.children()) {
    const std::string name = child.attribute("name").value();
    const bool kept =
        child == sales || (std::string(child.name()) == "Dimension" && used.count(name));
    if (child.type() == pugi::node_element && !kept)
      dropped.push_back(child);
  }
  for (pugi::xml_node child : dropped)
    schema.remove_child(child);
  ASSERT_TRUE(document.save_file(path.c_str()));
}

std::string JarsOfMondrian() {
  return DebianClassPath({"mondrian",         "olap4j",
                          "log4j-1.2",        "commons-collections3",
                          "commons-vfs2",     "commons-dbcp",
                          "commons-pool",     "commons-logging",
                          "commons-math",     "commons-io",
                          "xercesImpl",       "java-cup-0.11b-runtime",
                          "eigenbase-xom",    "eigenbase-properties",
                          "eigenbase-resgen", "xerial-sqlite-jdbc",
                          "jetty9-server",    "jetty9-servlet",
                          "jetty9-util",      "jetty9-http",
                          "jetty9-io",        "jetty9-security",
                          "servlet-api"});
}

// A grid's text with every number read as one, so that the two servers' formats ("266,773"
// and "266,773.00") compare by value, to the cent; the columns' padding, which follows the
// formatted texts, is dropped.
std::string ByValue(const std::string& grid) {
  static const std::regex number(R"(-?\$?[0-9][0-9,]*(\.[0-9]+)?%?)");
  std::string result;
  auto begin = std::sregex_iterator(grid.begin(), grid.end(), number);
  size_t last = 0;
  for (auto it = begin; it != std::sregex_iterator(); ++it) {
    result += grid.substr(last, it->position() - last);
    std::string digits;
    for (char c : it->str())
      if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-')
        digits += c;
    double value = std::stod(digits);
    if (it->str().ends_with("%"))
      value /= 100;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", std::round(value * 100) / 100);
    result += text;
    last = it->position() + it->length();
  }
  result += grid.substr(last);
  return std::regex_replace(result, std::regex(" +"), " ");
}

// The engine's cube over the same tables, from the engine tests' FoodMart schema with the
// dimensions in the order the server lists them, so that both default views start alike.
std::string BuildComparisonCube(const std::vector<std::string>& server_order,
                                const std::string& folder) {
  pugi::xml_document document;
  if (!document.load_file(FoodMartSchemaPath().c_str()))
    throw std::runtime_error("Unable to read " + FoodMartSchemaPath() + ".");
  pugi::xml_node cube = document.child("Schema").child("Cube");
  const auto name_of = [](const pugi::xml_node& node) {
    const char* name = node.attribute("name").value();
    return "[" + std::string(*name ? name : node.attribute("source").value()) + "]";
  };
  for (const std::string& wanted : server_order)
    for (pugi::xml_node child : cube.children())
      if ((std::string(child.name()) == "Dimension" ||
           std::string(child.name()) == "DimensionUsage") &&
          name_of(child) == wanted) {
        cube.append_move(child);
        break;
      }
  std::vector<pugi::xml_node> measures;
  for (pugi::xml_node child : cube.children())
    if (std::string(child.name()) == "Measure" || std::string(child.name()) == "CalculatedMember")
      measures.push_back(child);
  for (pugi::xml_node measure : measures)
    cube.append_move(measure);
  engine::BuildOptions options;
  options.schema_path = folder + "/comparison_schema.xml";
  options.sqlite_source = FoodMartDatabasePath();
  options.output = folder + "/FoodMart.cub";
  document.save_file(options.schema_path.c_str());
  engine::BuildCubeFile(options);
  return options.output;
}

class MondrianBrowseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterEngineProvider();
    xmla::RegisterXmlaProvider();
    const std::string schema = folder_.File("FoodMartSales.xml");
    WriteSalesSchema(schema);
    folder_.Write("datasources.xml",
                  "<?xml version=\"1.0\"?>\n<DataSources><DataSource>"
                  "<DataSourceName>FoodMart</DataSourceName>"
                  "<DataSourceDescription>FoodMart over SQLite</DataSourceDescription>"
                  "<URL>http://127.0.0.1/xmla</URL>"
                  "<DataSourceInfo>Provider=mondrian;Jdbc=jdbc:sqlite:" +
                      FoodMartDatabasePath() +
                      ";JdbcDrivers=org.sqlite.JDBC</DataSourceInfo>"
                      "<ProviderName>Mondrian</ProviderName><ProviderType>MDP</ProviderType>"
                      "<AuthenticationMode>Unauthenticated</AuthenticationMode>"
                      "<Catalogs><Catalog name=\"FoodMart\"><Definition>file:" +
                      schema +
                      "</Definition></Catalog></Catalogs>"
                      "</DataSource></DataSources>\n");
    const std::string jars = JarsOfMondrian();
    const std::string classes = CompileJavaPeers({"MondrianXmlaServer.java"}, jars, folder_.Path());
    mondrian_ = std::make_unique<JavaServer>(
        DebianClassPath({}, {jars, classes}), "MondrianXmlaServer",
        std::vector<std::string>{folder_.File("datasources.xml")}, 120);
    url_ = "http://127.0.0.1:" + std::to_string(mondrian_->Port()) + "/xmla";
    folder_.Write("hexvane_http_connection_list.con",
                  "[Connections]\nNumConnections=1\n[Connection1]\nConnectionName=Mondrian\n"
                  "ConnectionHost=" +
                      url_ + "\nConnectionPort=-1\nConnectionType=0\n");
    auto prompts = std::make_unique<ScriptedUserInterface>();
    ui_ = prompts.get();
    InitGlobals(std::move(prompts));
  }
  void TearDown() override { FreeGlobals(); }

  std::unique_ptr<TMSOLAPConnection> OpenThroughTheWizard() {
    TfrmOpenCubeWizard wizard;
    wizard.show();
    auto* page = wizard.pageConnectionOptions;
    page->rbHTTPConnection->click();
    EXPECT_EQ(page->lbConnection->count(), 1);
    page->btnConnect->click();
    EXPECT_EQ(page->lbDatabases->count(), 1);
    if (page->lbDatabases->count() > 0) {
      EXPECT_EQ(page->lbDatabases->item(0)->text(), "FoodMart");
    }
    // One cube in the catalog: Next tests the connection, counts the cubes and finishes.
    wizard.btnNext->click();
    EXPECT_TRUE(wizard.Completed()) << (ui_->Prompts().empty() ? "" : ui_->Prompts().back().text);
    EXPECT_EQ(page->ConnectionString()->CountCubes(), 1);
    return wizard.TakeConnection();
  }

  TestProgramFolder folder_;
  std::unique_ptr<JavaServer> mondrian_;
  std::string url_;
  ScriptedUserInterface* ui_ = nullptr;
};

// The grids of a browse session, step by step, with the messages each step raised. weekly
// is the unique name of the second hierarchy of Time, which each side names its own way.
std::vector<std::string> BrowseSession(std::unique_ptr<TMSOLAPConnection> connection,
                                       const std::string& weekly, ScriptedUserInterface& ui) {
  TDisplayGrid grid;
  TDisplayManager& display = *gDisplayManager;
  std::vector<std::string> steps;
  size_t prompts_seen = ui.Prompts().size();
  // Runs one step as a window would and records what it shows; a failure is recorded with
  // the statement that failed.
  const auto step = [&](const std::string& name, const std::function<void()>& action) {
    std::string text = name + "\n";
    try {
      action();
      text += ByValue(grid.DumpText());
    } catch (const std::exception& error) {
      text += "error: " + std::string(error.what()) + "\n" + display.CurrentMdx() + "\n";
    }
    for (; prompts_seen < ui.Prompts().size(); ++prompts_seen)
      text += "message: " + ui.Prompts()[prompts_seen].text + "\n";
    steps.push_back(text);
  };

  step("default view", [&] {
    display.OpenCube(std::move(connection), &grid);
    display.RefreshDisplay();
  });
  step("countries on rows",
       [&] { display.AddSetToAxis("[Store].[Store Country].members", acRows, cmUserAction); });
  step("USA drilled down", [&] { display.Drill("[Store].[USA]"); });
  step("USA drilled up", [&] { display.Drill("[Store].[USA]"); });
  step("product families on columns",
       [&] { display.AddSetToAxis("[Product].[Product Family].members", acColumns, cmUserAction); });
  step("slicer of two members", [&] {
    display.AddFilterMember("[Promotion Media].[Radio]", cmUserAction);
    display.AddFilterMember("[Promotion Media].[TV]", cmUserAction);
  });
  step("calculated measure", [&] {
    auto margin = std::make_shared<TCalculatedMeasure>();
    margin->Caption = margin->MemberName = "Margin_CM";
    margin->LeftSide = "[Store Sales]";
    margin->LeftSideExpressionType = etMeasure;
    margin->Operator = "/";
    margin->RightSide = "[Unit Sales]";
    margin->RightSideExpressionType = etMeasure;
    display.ShowCalculatedMeasure(margin);
  });
  step("relative time periods on rows", [&] {
    auto periods =
        std::make_shared<TCurrentTimeMDXBuilder>(display.FindDimensionByUniqueName("[Time]"));
    periods->Periods = TCurrentTimeMDXBuilder::tpCurrentYear |
                       TCurrentTimeMDXBuilder::tpCurrentQuarter |
                       TCurrentTimeMDXBuilder::tpLastMonth;
    periods->Axis = acRows;
    display.SaveUndoState();
    display.RelativeTimeBuilders().Store(periods);
    display.AddSetToAxis(periods->Hierarchy, acRows, cmStep);
    display.RefreshDisplay();
  });
  step("weekly years on columns", [&] {
    display.Undo();
    display.AddSetToAxis(weekly + ".[Year].members", acColumns, cmUserAction);
  });
  step("a weekly year drilled down", [&] { display.Drill(weekly + ".[1997]"); });
  // Drill-through from the cell of CA, as the drill-through window builds it.
  TDrillthroughQuery drill;
  drill.CubeName = display.CubeCaption();
  drill.MaximumRows = 5;
  drill.AxisMembers = {"[Store].[USA].[CA]", "[Product].[Drink]", "[Measures].[Unit Sales]"};
  std::string text = "drill-through\n";
  try {
    const auto recordset = display.ActiveConnection()->Execute(drill.BuildStatement());
    text += std::to_string(recordset->Rows().size()) + " rows\n";
  } catch (const std::exception& error) {
    text += std::string("error: ") + error.what() + "\n";
  }
  steps.push_back(text);

  // The same cell in the drill-through window, under the slicer of two media: its rows
  // counted, or the message the user reads.
  TfrmDrillThru window;
  window.Query.CubeName = display.CubeCaption();
  window.Query.Filters.LoadFilters(display.FilterEntries());
  window.Query.AxisMembers = drill.AxisMembers;
  window.SetConnection(display.ActiveConnection());
  window.UseFormatsOf(*display.CurrentCubeDef());
  window.RunDrillThrough();
  text = "drill-through window\n" +
         (window.lblNoRecords->isHidden() ? window.lblRowCount->text()
                                          : window.lblNoRecords->text())
             .toStdString() +
         "\n";
  for (; prompts_seen < ui.Prompts().size(); ++prompts_seen)
    text += "message: " + ui.Prompts()[prompts_seen].text + "\n";
  steps.push_back(text);
  display.CloseCube();
  return steps;
}

TEST_F(MondrianBrowseTest, TheWizardFindsTheCubeAndTheGridsShowWhatTheEngineShows) {
  const std::vector<std::string> remote =
      BrowseSession(OpenThroughTheWizard(), "[Time.Weekly]", *ui_);

  auto local_string = std::make_shared<TCubeConnectionString>();
  local_string->SetConnectionType(ctLocalCube);
  std::vector<std::string> server_order;
  const auto server_dimensions =
      adomd::OpenConnection("Provider=MSOLAP.3;Data Source=" + url_ + ";Initial Catalog=FoodMart;")
          ->GetCubeDefs()
          ->Item(0)
          ->GetDimensions();
  for (int d = 0; d < server_dimensions->Count(); ++d)
    server_order.push_back(server_dimensions->Item(d)->UniqueName());
  local_string->SetLocalCubeFile(BuildComparisonCube(server_order, folder_.Path()));
  auto local = std::make_unique<TMSOLAPConnection>(local_string);
  ASSERT_TRUE(local->SelectCube("Sales"));
  const std::vector<std::string> expected =
      BrowseSession(std::move(local), "[Time].[Weekly]", *ui_);

  ASSERT_EQ(remote.size(), expected.size());
  const size_t statement = expected.size() - 2;
  const size_t window = expected.size() - 1;
  for (size_t i = 0; i < statement; ++i)
    EXPECT_EQ(remote[i], expected[i]);
  // Mondrian 3.11 on Java 17 may fail a drill-through for a reason of its own; the user then
  // reads Mondrian's reason, not only the kind of request that failed, and the window says
  // it has no records.
  EXPECT_EQ(expected[statement], "drill-through\n5 rows\n");
  if (remote[statement].starts_with("drill-through\nerror: "))
    EXPECT_TRUE(
        remote[statement].starts_with("drill-through\nerror: XMLA Drill Through SQL error: "))
        << remote[statement];
  else
    EXPECT_EQ(remote[statement], expected[statement]);
  EXPECT_TRUE(expected[window].starts_with("drill-through window\n")) << expected[window];
  EXPECT_NE(expected[window].find(" Records\n"), std::string::npos) << expected[window];
  EXPECT_EQ(expected[window].find("message: "), std::string::npos) << expected[window];
  if (remote[window].find("message: ") != std::string::npos)
    EXPECT_TRUE(remote[window].starts_with(
        "drill-through window\nNo records for display\nmessage: Error displaying drill through "
        "with error\rXMLA Drill Through SQL error: "))
        << remote[window];
  else
    EXPECT_EQ(remote[window], expected[window]);
  EXPECT_NE(expected[0].find("266773.00"), std::string::npos) << expected[0];
}

// What the browser reads of each member, one line per member.
std::string Described(const std::shared_ptr<adomd::Members>& members) {
  std::string text;
  for (int i = 0; i < members->Count(); ++i) {
    const auto member = members->Item(i);
    text += member->UniqueName() + " '" + member->Caption() + "' " + member->LevelName() + " " +
            std::to_string(member->LevelDepth()) + " " + std::to_string(member->ChildCount()) +
            "\n";
  }
  return text;
}

std::shared_ptr<adomd::Levels> LevelsOf(const std::shared_ptr<adomd::Connection>& connection,
                                        const std::string& hierarchy) {
  return CubeHierarchy(connection, hierarchy)->GetLevels();
}

// Levels and families larger than a page come from Mondrian page by page, with the members
// and the order its schema rowset gives for the whole level.
TEST_F(MondrianBrowseTest, LargeLevelsAndFamiliesComePageByPageInTheirWholeOrder) {
  const std::string text = "Provider=MSOLAP.3;Data Source=" + url_ + ";Initial Catalog=FoodMart;";
  const auto whole = adomd::OpenConnection(text);
  const auto paged = adomd::OpenConnection(text + "Member Page Size=7;");
  int read_in_pages = 0;
  for (const std::string hierarchy : {"[Store]", "[Customers]", "[Time.Weekly]"}) {
    const auto levels = LevelsOf(whole, hierarchy);
    const auto paged_levels = LevelsOf(paged, hierarchy);
    ASSERT_EQ(paged_levels->Count(), levels->Count());
    // The customers' names, 10,281 of them, would take 1,469 pages of 7.
    const int count = hierarchy == "[Customers]" ? levels->Count() - 1 : levels->Count();
    for (int l = 0; l < count; ++l) {
      const auto members = paged_levels->Item(l)->GetMembers();
      EXPECT_EQ(Described(members), Described(levels->Item(l)->GetMembers()))
          << levels->Item(l)->UniqueName();
      read_in_pages += dynamic_cast<const xmla::PagedMembers*>(members.get()) != nullptr;
    }
  }
  EXPECT_GE(read_in_pages, 4);
  // California's cities, a family of more than a page.
  const auto states = LevelsOf(paged, "[Customers]")->Item(2)->GetMembers();
  const auto whole_states = LevelsOf(whole, "[Customers]")->Item(2)->GetMembers();
  ASSERT_EQ(states->Count(), whole_states->Count());
  for (int i = 0; i < states->Count(); ++i)
    if (states->Item(i)->UniqueName() == "[Customers].[USA].[CA]") {
      const auto cities = states->Item(i)->Children();
      EXPECT_GT(cities->Count(), 7);
      EXPECT_EQ(Described(cities), Described(whole_states->Item(i)->Children()));
    }
}

}  // namespace
