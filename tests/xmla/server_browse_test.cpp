// The browser against hexvane-server as a user meets it: the connection wizard's server path
// through its real widgets (saved connections from the program folder's lists, "Connect" lists
// the databases, Next counts the cubes, a cube is picked), then a browse session whose every
// statement comes from the query builder, run once over the server and once on the same cube
// file through the embedded engine, with equal grids, statements, recordsets and messages.

#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <filesystem>

#include "app/globals.h"
#include "config/ravenel_config.h"
#include "connection/windows/open_cube_wizard.h"
#include "display/calculation_commands.h"
#include "display/display_manager.h"
#include "engine/engine_provider.h"
#include "engine/storage/cube_file.h"
#include "forms/ui_dialog.h"
#include "query/calculated_measure.h"
#include "query/current_time_mdx_builder.h"
#include "query/drillthrough_query.h"
#include "private_authority.h"
#include "server_process.h"
#include "support/program_folder.h"
#include "support/scripted_user_interface.h"
#include "xmla/xmla_connection.h"

namespace {

using Kind = ScriptedUserInterface::Kind;

const char* const kPassword = "open sesame";

std::string SampleCube() {
  return BinDir() + "/Local Cubes/Sales.cub";
}

std::string SavedList(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string text = "[Connections]\nNumConnections=" + std::to_string(entries.size()) + "\n";
  for (size_t i = 0; i < entries.size(); ++i)
    text += "[Connection" + std::to_string(i + 1) + "]\nConnectionName=" + entries[i].first +
            "\nConnectionHost=" + entries[i].second + "\nConnectionPort=-1\nConnectionType=0\n";
  return text;
}

// A folder of two catalogs served with a user list: "Sales" (the sample, one cube) and "Two"
// (the sample and a copy of it named "Budget"). The program folder's saved lists name the
// server by address (HTTP list) and by host and port (server list, after one that is down).
class ServerBrowseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterEngineProvider();
    xmla::RegisterXmlaProvider();
    root_ = folder_.File("cubes");
    std::filesystem::create_directory(root_);
    std::filesystem::copy_file(SampleCube(), root_ + "/Sales.cub");
    const auto sales = engine::ReadCubeFile(SampleCube())->cubes.front();
    auto budget = sales->Content();
    budget.name = "Budget";
    engine::WriteCubeFile(root_ + "/Two.cub",
                          {sales, std::make_shared<engine::CubeData>(std::move(budget))});

    std::string hash, errors;
    ASSERT_EQ(RunServerToEnd({"--hash-password"}, std::string(kPassword) + "\n", hash, errors), 0)
        << errors;
    folder_.Write("users", "ann:" + hash);
    server_ = std::make_unique<ServerProcess>(
        std::vector<std::string>{"--root", root_, "--users", folder_.File("users")});

    const std::string down = "127.0.0.1:" + std::to_string(UnusedPort());
    folder_.Write("hexvane_connection_list.con",
                  SavedList({{"Switched off", down}, {"Team server", server_->HostAndPort()}}));
    folder_.Write("hexvane_http_connection_list.con", SavedList({{"Team web", server_->Url()}}));
    auto prompts = std::make_unique<ScriptedUserInterface>();
    ui_ = prompts.get();
    InitGlobals(std::move(prompts));
    down_url_ = "http://" + down + "/xmla";
  }
  void TearDown() override { FreeGlobals(); }

  // Drives the wizard through the HTTP list to the cube "Budget" of the catalog "Two".
  std::unique_ptr<TMSOLAPConnection> OpenBudgetThroughTheWizard();

  TestProgramFolder folder_;
  std::string root_;
  std::string down_url_;
  std::unique_ptr<ServerProcess> server_;
  ScriptedUserInterface* ui_ = nullptr;
};

std::unique_ptr<TMSOLAPConnection> ServerBrowseTest::OpenBudgetThroughTheWizard() {
  TfrmOpenCubeWizard wizard;
  wizard.show();
  auto* page = wizard.pageConnectionOptions;
  page->rbHTTPConnection->click();
  EXPECT_EQ(page->lbConnection->count(), 1);
  page->editUsername->setText("ann");
  page->editPassword->setText(kPassword);
  page->btnConnect->click();
  EXPECT_EQ(page->lbDatabases->count(), 2);
  page->lbDatabases->setCurrentRow(1);
  wizard.btnNext->click();
  EXPECT_EQ(wizard.CurrentPage(), 2);
  wizard.pageSelectCatalog->lbCatalogs->setCurrentRow(1);
  wizard.btnNext->click();
  EXPECT_TRUE(wizard.Completed());
  return wizard.TakeConnection();
}

TEST_F(ServerBrowseTest, TheWizardListsTestsCountsAndPicksACubeOnTheServer) {
  TfrmOpenCubeWizard wizard;
  wizard.show();
  ASSERT_EQ(wizard.CurrentPage(), 1);
  auto* page = wizard.pageConnectionOptions;

  // A saved server that is down: the test of the connection says so, and nothing is listed.
  page->rbAnalysisServer->click();
  ASSERT_EQ(page->lbConnection->count(), 2);
  EXPECT_EQ(page->lbConnection->item(0)->text(), "Switched off");
  page->btnConnect->click();
  EXPECT_EQ(page->lbDatabases->count(), 0);

  // The team server by host and port: a wrong password is refused, and it is not said which
  // part was wrong.
  page->lbConnection->setCurrentRow(1);
  page->editUsername->setText("ann");
  page->editPassword->setText("guess");
  page->btnConnect->click();
  EXPECT_EQ(page->lbDatabases->count(), 0);
  EXPECT_EQ(ui_->Texts(Kind::Error),
            (std::vector<std::string>{
                "Unable to connect to the selected cube. \n\rError message: Unable to reach the "
                "server at " +
                    down_url_ + ": connection refused. Check that the server is running and "
                                "that the address and port are right.",
                "Unable to connect to the selected cube. \n\rError message: The server refused "
                "the user name or password."}));

  // "Connect" with the right password lists the databases and selects the first.
  page->editPassword->setText(kPassword);
  page->btnConnect->click();
  ASSERT_EQ(page->lbDatabases->count(), 2);
  EXPECT_EQ(page->lbDatabases->item(0)->text(), "Sales");
  EXPECT_EQ(page->lbDatabases->item(1)->text(), "Two");
  EXPECT_EQ(page->lbDatabases->currentRow(), 0);
  EXPECT_EQ(ui_->Prompts().size(), 2u);

  // Next with "Two": the test and the count of its cubes pass, the wizard opens it and offers
  // both cubes on the last page.
  page->lbDatabases->setCurrentRow(1);
  wizard.btnNext->click();
  ASSERT_EQ(wizard.CurrentPage(), 2) << (ui_->Prompts().empty() ? "" : ui_->Prompts().back().text);
  EXPECT_EQ(ui_->Prompts().size(), 2u);
  EXPECT_EQ(page->ConnectionString()->CountCubes(), 2);
  EXPECT_EQ(wizard.btnNext->text(), "&Finish");
  auto* cubes = wizard.pageSelectCatalog->lbCatalogs;
  ASSERT_EQ(cubes->count(), 2);
  EXPECT_EQ(cubes->item(0)->text(), "Sales");
  EXPECT_EQ(cubes->item(1)->text(), "Budget");
  cubes->setCurrentRow(1);
  const std::string details = wizard.pageSelectCatalog->lblCatelogSelection->text().toStdString();
  EXPECT_TRUE(details.starts_with("Cube Name:Budget\n\nDesc: Sales of a retail chain"));
  EXPECT_TRUE(details.ends_with("\n\nDimensions: 9\n\n")) << details;
  // Picking a cube reads its dimensions; no member has been asked for yet.
  EXPECT_EQ(server_->LoggedRequests("MDSCHEMA_MEMBERS"), 0u);

  wizard.btnNext->click();
  ASSERT_TRUE(wizard.Completed());
  EXPECT_EQ(wizard.result(), mrOk);
  const std::unique_ptr<TMSOLAPConnection> connection = wizard.TakeConnection();
  ASSERT_TRUE(connection);
  EXPECT_EQ(connection->GetCubeDef()->Name(), "Budget");
  EXPECT_EQ(connection->GetConnectionText(),
            "Provider=MSOLAP.3;Data Source=\"" + server_->HostAndPort() +
                "\";Initial Catalog=\"Two\";User ID=\"ann\";Password=\"" + kPassword + "\"");

  // The catalog "Sales" holds one cube: Next finishes the wizard on the connection page.
  TfrmOpenCubeWizard again;
  again.show();
  again.pageConnectionOptions->rbHTTPConnection->click();
  again.pageConnectionOptions->editUsername->setText("ann");
  again.pageConnectionOptions->editPassword->setText(kPassword);
  again.pageConnectionOptions->btnConnect->click();
  again.btnNext->click();
  EXPECT_TRUE(again.Completed());
  EXPECT_EQ(again.TakeConnection()->GetCubeDef()->Name(), "Sales");
  EXPECT_EQ(ui_->Prompts().size(), 2u);
}

// What a browse session shows after each step: the statement, the grid, and the messages the
// step raised. Every step is what a window of the program calls on the display manager.
std::vector<std::string> BrowseSession(std::unique_ptr<TMSOLAPConnection> connection,
                                       ScriptedUserInterface& ui) {
  TDisplayGrid grid;
  TDisplayManager& display = *gDisplayManager;
  std::vector<std::string> steps;
  size_t prompts_seen = ui.Prompts().size();
  const auto record = [&](const std::string& step) {
    std::string text = step + "\n" + display.CurrentMdx() + "\n" + grid.DumpText();
    for (; prompts_seen < ui.Prompts().size(); ++prompts_seen)
      text += "message: " + ui.Prompts()[prompts_seen].text + "\n";
    steps.push_back(text);
  };
  const auto select = [&](std::initializer_list<int> columns) {
    grid.ClearColSelect();
    for (const int column : columns)
      grid.SetColSelected(column, true);
  };

  display.OpenCube(std::move(connection), &grid);
  display.RefreshDisplay();
  record("initial view");
  display.AddSetToAxis("[Time].[Calendar].Levels(0).members", acColumns, cmUserAction);
  display.AddSetToAxis("AddCalculatedMembers([Store].[Store Country].members)", acRows, cmUserAction);
  record("years on columns, countries on rows");
  display.Drill("[Store].[USA]");
  record("USA expanded");

  display.AddFilterMember("[Product].[Drink]", cmUserAction);
  display.AddFilterMember("[Product].[Food]", cmUserAction);
  display.AddFilterMember("[Gender].[Female]", cmUserAction);
  record("slicer of two dimensions");
  display.AddMeasure("[Measures].[Store Sales]", acMeasures, cmUserAction);
  record("a second measure");

  auto margin = std::make_shared<TCalculatedMeasure>();
  margin->Caption = margin->MemberName = "Margin_CM";
  margin->LeftSide = "[Store Sales]";
  margin->LeftSideExpressionType = etMeasure;
  margin->Operator = "/";
  margin->RightSide = "[Unit Sales]";
  margin->RightSideExpressionType = etMeasure;
  display.ShowCalculatedMeasure(margin);
  record("calculated measure");

  // Unit Sales of 2023 and of 2024, with three measures a year.
  select({1, 4});
  AddGrowthColumn(display, true);
  record("percent growth column");
  select({2});
  AddPercentOfDisplayColumn(display);
  record("percent of display column");
  select({1});
  AddRankColumn(display);
  record("rank column");

  // The relative time dialog's OK, as the navigator applies it.
  auto periods =
      std::make_shared<TCurrentTimeMDXBuilder>(display.FindDimensionByUniqueName("[Time]"));
  periods->Periods = TCurrentTimeMDXBuilder::tpCurrentYear | TCurrentTimeMDXBuilder::tpLastYear |
                     TCurrentTimeMDXBuilder::tpCurrentQuarter | TCurrentTimeMDXBuilder::tpLastMonth;
  periods->Axis = acRows;
  display.RemoveAllCalculatedColumns();
  display.SaveUndoState();
  display.RelativeTimeBuilders().Store(periods);
  display.AddSetToAxis(periods->Hierarchy, acRows, cmStep);
  display.RefreshDisplay();
  record("relative time periods on rows");

  display.AddSetToAxis("{[Store].[Atlantis]}", acRows, cmUserAction);
  record("a member the cube does not have");
  display.Undo();
  display.Undo();
  record("undone twice");

  // Drill-through from the cell of CA and 2024, one statement per slicer combination.
  TDrillthroughQuery drill;
  drill.CubeName = display.CubeCaption();
  drill.MaximumRows = 25;
  drill.Filters.LoadFilters(display.FilterEntries());
  drill.AxisMembers = {"[Store].[USA].[CA]", "[Time].[Calendar].[2024]", "[Measures].[Unit Sales]"};
  const int statements = drill.StatementCount();
  for (int i = 0; i < statements; ++i) {
    const std::string statement = drill.BuildStatement();
    std::string text = "drill-through\n" + statement + "\n";
    try {
      const auto recordset = display.ActiveConnection()->Execute(statement);
      for (const std::string& name : recordset->ColumnNames())
        text += name + " | ";
      text += "\n";
      for (const auto& row : recordset->Rows()) {
        for (const adomd::Variant& value : row)
          text += value.ToText() + " | ";
        text += "\n";
      }
    } catch (const std::exception& error) {
      text += std::string("error: ") + error.what();
    }
    steps.push_back(text);
  }
  display.CloseCube();
  return steps;
}

// The same session on the cube "Budget" of the catalog's own file, through the engine.
std::vector<std::string> LocalBudgetSession(const std::string& root, ScriptedUserInterface& ui) {
  auto local_string = std::make_shared<TCubeConnectionString>();
  local_string->SetConnectionType(ctLocalCube);
  local_string->SetLocalCubeFile(root + "/Two.cub");
  auto local = std::make_unique<TMSOLAPConnection>(local_string);
  EXPECT_TRUE(local->SelectCube("Budget"));
  return BrowseSession(std::move(local), ui);
}

// Answers the next file dialog with the file given, as the user would pick it.
void ChooseInNextFileDialog(const std::string& file) {
  auto* poll = new QTimer;
  auto seen = std::make_shared<bool>(false);
  QObject::connect(poll, &QTimer::timeout, [poll, file, seen] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      if (*seen) {
        poll->stop();
        poll->deleteLater();
      }
      return;
    }
    // The dialog refuses a file its folder model has not read yet, so the answer is given
    // again until the dialog takes it.
    *seen = true;
    // Typed into the dialog's file name box, as a user does.
    if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit"))
      name->setText(QString::fromStdString(file));
    else
      dialog->selectFile(QString::fromStdString(file));
    static_cast<QDialog*>(dialog)->accept();  // the file dialog's own check runs
  });
  poll->start(20);
}

TEST_F(ServerBrowseTest, BrowsingTheServerShowsWhatTheCubeFileShows) {
  const std::vector<std::string> remote = BrowseSession(OpenBudgetThroughTheWizard(), *ui_);
  const std::vector<std::string> expected = LocalBudgetSession(root_, *ui_);

  ASSERT_EQ(remote.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(remote[i], expected[i]);
  // The session did what it set out to: slicer sets, relative time and calculated members
  // reached the server, and drill-through returned rows.
  std::string all;
  for (const std::string& step : expected)
    all += step;
  for (const char* shape : {"Tellux_Vovizad_Filter_Set", "[Time].[Calendar].[Current Year]",
                            "[Measures].[Margin_CM]", "message: ", "DRILLTHROUGH MAXROWS 25"})
    EXPECT_NE(all.find(shape), std::string::npos) << shape;
  EXPECT_EQ(expected.size(), 14u) << "twelve steps and two drill-through statements";
  EXPECT_TRUE(server_->Running());
}

// The team server behind HTTPS with a certificate of the company's own authority: the wizard
// is refused until the authority's file is chosen with "Browse ...", then lists, picks and
// browses (drill-through included) as over HTTP, and the saved connection keeps the file.
TEST_F(ServerBrowseTest, OverHttpsTheWizardTrustsTheCompanyAuthorityChosenWithBrowse) {
  const PrivateAuthority authority(folder_.File("authority"));
  const std::string ca = authority.CertificateFile();
  ServerProcess secure({"--root", root_, "--users", folder_.File("users"), "--tls-cert",
                        authority.Sign("server", "IP:127.0.0.1", 30), "--tls-key",
                        authority.ServerKeyFile()});
  auto entry = std::make_unique<TOLAPConnection>();
  entry->Name = "Team web, secure";
  entry->Host = secure.Url();
  gConfig->HttpConnections.Add(std::move(entry));

  TfrmOpenCubeWizard wizard;
  wizard.show();
  auto* page = wizard.pageConnectionOptions;
  EXPECT_FALSE(page->btnTrustedCertificatesSelectFile->isEnabled()) << "for HTTP connections";
  page->rbHTTPConnection->click();
  ASSERT_EQ(page->lbConnection->count(), 2);
  page->lbConnection->setCurrentRow(1);
  EXPECT_TRUE(page->btnTrustedCertificatesSelectFile->isEnabled());
  EXPECT_TRUE(page->editTrustedCertificates->text().isEmpty());
  page->editUsername->setText("ann");
  page->editPassword->setText(kPassword);
  page->btnConnect->click();
  EXPECT_EQ(page->lbDatabases->count(), 0);
  EXPECT_EQ(ui_->Texts(Kind::Error),
            std::vector<std::string>{
                "Unable to connect to the selected cube. \n\rError message: The secure "
                "connection to " + secure.Url() + " failed: the server's certificate was issued "
                "by an authority this computer does not trust (SSL certificate problem: unable "
                "to get local issuer certificate). If your organisation has a certificate "
                "authority of its own, give the file with its certificate as the connection's "
                "Trusted Certificates; otherwise ask the server's administrator."});

  ChooseInNextFileDialog(ca);
  page->btnTrustedCertificatesSelectFile->click();
  EXPECT_EQ(page->editTrustedCertificates->text().toStdString(), ca);
  page->btnConnect->click();
  ASSERT_EQ(page->lbDatabases->count(), 2);
  page->lbDatabases->setCurrentRow(1);
  wizard.btnNext->click();
  ASSERT_EQ(wizard.CurrentPage(), 2);
  wizard.pageSelectCatalog->lbCatalogs->setCurrentRow(1);
  wizard.btnNext->click();
  ASSERT_TRUE(wizard.Completed());
  std::unique_ptr<TMSOLAPConnection> connection = wizard.TakeConnection();
  EXPECT_EQ(connection->GetCubeDef()->Name(), "Budget");
  EXPECT_EQ(connection->GetConnectionText(),
            "Provider=MSOLAP.3;Data Source=\"" + secure.Url() +
                "\";Initial Catalog=\"Two\";Trusted Certificates=\"" + ca +
                "\";User ID=\"ann\";Password=\"" + kPassword + "\"");
  EXPECT_EQ(ui_->Prompts().size(), 1u);

  // The saved connection keeps the file; the list file has it once the settings are saved.
  EXPECT_EQ(gConfig->HttpConnections.Item(1)->TrustedCertificates, ca);
  EXPECT_EQ(gConfig->HttpConnections.Item(0)->TrustedCertificates, "");
  ASSERT_TRUE(gConfig->Save());
  EXPECT_NE(folder_.Read("hexvane_http_connection_list.con")
                .find("[Connection2]\nConnectionName=Team web, secure\nConnectionHost=" +
                      secure.Url() + "\nConnectionPort=-1\nConnectionType=0\n"
                      "TrustedCertificates=" + ca + "\n"),
            std::string::npos)
      << folder_.Read("hexvane_http_connection_list.con");

  EXPECT_EQ(BrowseSession(std::move(connection), *ui_), LocalBudgetSession(root_, *ui_));
}

TEST_F(ServerBrowseTest, AServerThatGoesAwayMidSessionIsReportedAndTheGridKept) {
  TDisplayGrid grid;
  gDisplayManager->OpenCube(OpenBudgetThroughTheWizard(), &grid);
  gDisplayManager->RefreshDisplay();
  const std::string shown = grid.DumpText();
  ASSERT_NE(shown.find("84,254.00"), std::string::npos) << shown;
  EXPECT_TRUE(gDisplayManager->IsDrillThroughEnabled()) << "offered for a server's cube";
  const std::string url = server_->Url();
  server_.reset();

  // The check of the changed view tells the user and undoes the action; running the view
  // again fails the same way, and that failure passes to the window that asked.
  const std::string refused = "Unable to reach the server at " + url +
                              ": connection refused. Check that the server is running and that "
                              "the address and port are right.";
  std::string thrown;
  try {
    gDisplayManager->Drill("[Time].[Calendar].[2024]");
  } catch (const std::exception& error) {
    thrown = error.what();
  }
  EXPECT_EQ(thrown, refused);
  ASSERT_EQ(ui_->Prompts().size(), 1u);
  for (const std::string& part : {refused, std::string("We will undo this last action.")})
    EXPECT_NE(ui_->Prompts()[0].text.find(part), std::string::npos) << ui_->Prompts()[0].text;
  EXPECT_EQ(grid.DumpText(), shown);
  gDisplayManager->CloseCube();
}

}  // namespace
