// Copies of a cube on hexvane-server: the copy-cube wizard and hexvane-mdx each make one on
// this machine through the XMLA provider. The server's folder stays as it was, and the copy
// answers as the server does, the distinct count left out and said so.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/globals.h"
#include "cube_answers.h"
#include "engine/engine_provider.h"
#include "engine/storage/cube_file.h"
#include "localcube/windows/copy_cube_wizard.h"
#include "xmla/server_process.h"
#include "support/program_folder.h"
#include "support/scripted_user_interface.h"
#include "xmla/xmla_connection.h"

namespace {

using Kind = ScriptedUserInterface::Kind;

// Every file of the folder with its content.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  // Maps each path under the folder, recursively, to its bytes, so comparing two snapshots finds
  // any file added, removed or changed.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    files[entry.path().string()] = content.str();
  }
  return files;
}

// Runs the mdx tool through the shell with stderr merged into stdout, appends all its output to
// errors, and returns its exit code, or -1 when it did not exit normally, such as on a signal.
int RunMdx(const std::string& arguments, std::string& errors) {
  // Only the tool path is quoted here; callers quote their own arguments, which hold spaces,
  // semicolons and single quotes.
  const std::string command = "'" + std::string(HEXVANE_MDX_TOOL) + "' " + arguments + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::array<char, 4096> buffer{};
  // fread returns 0 at the end of the output, which ends the loop.
  while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
    errors.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Each test gets a fresh folder: served holds a copy of the sample cube and is the server's root,
// copies receives the copies, and served is the connection string for the server's Sales catalog.
class ServerCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterEngineProvider();
    xmla::RegisterXmlaProvider();
    auto scripted = std::make_unique<ScriptedUserInterface>();
    // The raw pointer is kept before ownership moves into the globals; it stays usable until
    // FreeGlobals in TearDown.
    ui = scripted.get();
    InitGlobals(std::move(scripted));
    root = folder.File("served");
    out = folder.File("copies");
    std::filesystem::create_directory(root);
    std::filesystem::create_directory(out);
    std::filesystem::copy_file(SampleCube(), root + "/Sales.cub");
    // Taken after the cube is copied in, so it holds Sales.cub; the tests compare against it to
    // show the server wrote nothing.
    before = Snapshot(root);
    server = std::make_unique<ServerProcess>(std::vector<std::string>{"--root", root});
    served = "Provider=MSOLAP.3;Data Source=" + server->Url() + ";Initial Catalog=Sales;";
  }
  void TearDown() override {
    // The server process ends before the globals are freed, the reverse of the order SetUp made
    // them in.
    server.reset();
    FreeGlobals();
  }

  TestProgramFolder folder;
  std::string root;
  std::string out;
  std::string served;
  std::map<std::string, std::string> before;
  std::unique_ptr<ServerProcess> server;
  ScriptedUserInterface* ui = nullptr;
};

// Drives the wizard from the save-to page to the end, checks that the summary names the distinct
// count as left out, then checks the server's folder and that the copy answers as the server does.
TEST_F(ServerCopyTest, TheWizardCopiesTheServersCubeHereAndTheServerWritesNothing) {
  auto source = std::make_shared<TCubeConnectionString>();
  source->SetConnectionType(ctHttpHost);
  source->SetHost(server->Url());
  source->SetCatalog("Sales");
  {
    TfrmCopyCubeWizard wizard;
    // On failure, the errors the scripted interface collected are printed.
    ASSERT_TRUE(wizard.OpenSource(source)) << ::testing::PrintToString(ui->Texts(Kind::Error));
    wizard.SetCubeName("Sales");
    // No filter entries: the whole cube is copied.
    wizard.SetFilterEntries({});
    wizard.show();
    // With source, cube name and filters set beforehand, showing the wizard must land on the
    // save-to page.
    ASSERT_EQ(wizard.CurrentPage(), TfrmCopyCubeWizard::kSaveTo);
    wizard.pageSaveTo->editFileName->setText(QString::fromStdString(out + "/Team.cub"));
    wizard.btnNext->click();
    ASSERT_EQ(wizard.CurrentPage(), TfrmCopyCubeWizard::kSummary);
    const std::string summary = wizard.pageSummary->memSummary->toPlainText().toStdString();
    EXPECT_NE(summary.find("Measures Left Out: \n     - [Customer Count]: left out, the server's "
                           "detail rows do not carry its values"),
              std::string::npos)
        << summary;
    wizard.btnNext->click();
    ASSERT_EQ(wizard.CurrentPage(), TfrmCopyCubeWizard::kFinished)
        << ::testing::PrintToString(ui->Texts(Kind::Error));
    // The click on the finished page closes it; leaving the block destroys the wizard before the
    // folder is checked.
    wizard.btnNext->click();
  }
  EXPECT_EQ(Snapshot(root), before) << "the server's folder is as it was";
  const std::string copy = FileConnection(out + "/Team.cub");
  // The statements cover measures by state, a weekly hierarchy under a two-member slicer, and a
  // crossjoin under a one-member slicer.
  for (const char* statement : {
           "SELECT {[Measures].[Unit Sales], [Measures].[Store Sales], [Measures].[Sales Count]} "
           "ON 0, [Store].[Store State].Members ON 1 FROM [Sales]",
           "SELECT {[Measures].[Store Cost]} ON 0, [Time].[Weekly].[2024].Children ON 1 FROM "
           "[Sales] WHERE ([Customers].[USA].[WA], [Product].[Drink])",
           "SELECT {[Measures].[Unit Sales]} ON 0, [Time].[Calendar].[Year].Members * "
           "[Marital Status].[Marital Status].Members ON 1 FROM [Sales] WHERE [Promotion "
           "Media].[TV]",
       })
    EXPECT_EQ(Answer(copy, statement), Answer(served, statement)) << statement;
  // The measure does not exist in the copy, so opening the cellset throws instead of giving
  // values.
  EXPECT_THROW(Answer(copy, "SELECT [Measures].[Customer Count] ON 0 FROM [Sales]"),
               std::exception)
      << "the distinct count is left out, not copied wrong";
}

// Runs one CREATE GLOBAL CUBE against the server and against the sample cube file, and requires
// both copies to answer alike, with the distinct count named as left out in the server's copy.
TEST_F(ServerCopyTest, HexvaneMdxMakesTheSameFilteredCopyOverXmlaAsOnTheCubeFile) {
  const std::string statement =
      "CREATE GLOBAL CUBE [West] STORAGE '%s' FROM [Sales] (MEASURE [Sales].[Unit Sales], "
      "MEASURE [Sales].[Sales Count], MEASURE [Sales].[Customer Count], DIMENSION "
      "[Sales].[Time].[Calendar], DIMENSION [Sales].[Store] (LEVEL [(All)], LEVEL [Store State], "
      "LEVEL [Store City], MEMBER [Store].[USA].[CA], MEMBER [Store].[USA].[OR]), DIMENSION "
      "[Sales].[Gender])";
  // Fills the statement's one "%s" with the storage file.
  auto with_storage = [&](const std::string& file) {
    std::string text = statement;
    text.replace(text.find("%s"), 2, file);
    return text;
  };
  std::string output;
  // The connection string is double-quoted for the shell; the statement is too, since it holds
  // single quotes around its storage path.
  ASSERT_EQ(RunMdx("\"" + served + "\" -e \"" + with_storage(out + "/Remote.cub") + "\"", output),
            0)
      << output;
  // output keeps what both runs wrote, so a failure shows the first run's output as well.
  ASSERT_EQ(RunMdx("'" + SampleCube() + "' -e \"" + with_storage(out + "/Local.cub") + "\"", output),
            0)
      << output;
  EXPECT_EQ(Snapshot(root), before);
  for (const char* query : {
           "SELECT {[Measures].[Unit Sales], [Measures].[Sales Count]} ON 0, "
           "[Store].[Store City].Members ON 1 FROM [West]",
           "SELECT {[Measures].[Unit Sales]} ON 0, [Time].[Quarter].Members * "
           "[Gender].[Gender].Members ON 1 FROM [West] WHERE [Store].[OR]",
       })
    EXPECT_EQ(Answer(FileConnection(out + "/Remote.cub"), query),
              Answer(FileConnection(out + "/Local.cub"), query))
        << query;
  const std::string remote_cube =
      Answer(FileConnection(out + "/Remote.cub"), "SELECT [Measures].[Unit Sales] ON 0 FROM [West]");
  // The server's copy holds data for Unit Sales, so the equal answers above are not both empty.
  EXPECT_FALSE(remote_cube.empty());
  std::string listing;
  // --list on a cube file reports what the copy left out.
  ASSERT_EQ(RunMdx("'" + out + "/Remote.cub' --list", listing), 0);
  EXPECT_NE(listing.find("Left out of this copy: [Measures].[Customer Count]"), std::string::npos)
      << listing;

  // The server is asked only to read: a copy of a cube it does not have fails here, and
  // leaves no file.
  std::string failure;
  // A cube the server does not have must end the tool with a nonzero code and its not-found
  // message.
  EXPECT_NE(RunMdx("\"" + served + "\" -e \"CREATE GLOBAL CUBE [X] STORAGE '" + out +
                       "/None.cub' FROM [Nothing] (MEASURE [Nothing].[Unit Sales])\"",
                   failure),
            0);
  EXPECT_NE(failure.find("The cube [Nothing] was not found."), std::string::npos) << failure;
  EXPECT_FALSE(std::filesystem::exists(out + "/None.cub"));
}

// A server cube whose detail rows the server does not give: the copy is read from cells at
// its grain, the measures that cells cannot give (the distinct count) left out.
TEST_F(ServerCopyTest, WithoutDetailRowsTheCopyIsReadFromCellsAtItsGrain) {
  // Builds a second catalog, Closed, from the sample with drillthrough turned off, so the server
  // gives no detail rows and the copy must be read from cells.
  const auto sales = engine::ReadCubeFile(SampleCube())->cubes.front();
  auto closed = sales->Content();
  closed.drillthrough_enabled = false;
  engine::WriteCubeFile(root + "/Closed.cub",
                        {std::make_shared<engine::CubeData>(std::move(closed))});
  // Taken again so the new Closed.cub counts as part of the server's folder.
  before = Snapshot(root);
  const std::string connection =
      "Provider=MSOLAP.3;Data Source=" + server->Url() + ";Initial Catalog=Closed;";
  // Keeps Year and Quarter of time, and Store Country and State under USA only, so each copied
  // cell is one server cell at that grain.
  const std::string create =
      "CREATE GLOBAL CUBE [Quarters] STORAGE '" + out + "/Quarters.cub' FROM [Sales] (MEASURE "
      "[Sales].[Unit Sales], MEASURE [Sales].[Sales Count], MEASURE [Sales].[Customer Count], "
      "DIMENSION [Sales].[Time].[Calendar] (LEVEL [Year], LEVEL [Quarter]), DIMENSION "
      "[Sales].[Store] (LEVEL [(All)], LEVEL [Store Country], LEVEL [Store State], MEMBER "
      "[Store].[USA]), DIMENSION [Sales].[Gender])";
  std::string output;
  ASSERT_EQ(RunMdx("\"" + connection + "\" -e \"" + create + "\"", output), 0) << output;
  EXPECT_EQ(Snapshot(root), before);
  const std::string copy = FileConnection(out + "/Quarters.cub");
  // The copy holds only USA, so its Store State members are the server's children of USA; Quarter
  // is reached through the Calendar hierarchy on the server.
  EXPECT_EQ(Answer(copy, "SELECT {[Measures].[Unit Sales], [Measures].[Sales Count]} ON 0, "
                         "[Time].[Quarter].Members * [Store].[Store State].Members ON 1 FROM "
                         "[Quarters]"),
            Answer(connection, "SELECT {[Measures].[Unit Sales], [Measures].[Sales Count]} ON 0, "
                               "[Time].[Calendar].[Quarter].Members * [Store].[USA].Children ON "
                               "1 FROM [Sales]"));
  // The copy slices only by 2024; the server query adds [Store].[USA] because the copy's totals
  // cover only USA.
  EXPECT_EQ(Answer(copy, "SELECT {[Measures].[Sales Count]} ON 0, [Gender].[Gender].Members ON 1 "
                         "FROM [Quarters] WHERE [Time].[2024]"),
            Answer(connection, "SELECT {[Measures].[Sales Count]} ON 0, [Gender].[Gender].Members "
                               "ON 1 FROM [Sales] WHERE ([Time].[Calendar].[2024], [Store].[USA])"))
      << "counts read as cells add up again";
  std::string listing;
  ASSERT_EQ(RunMdx("'" + out + "/Quarters.cub' --list", listing), 0);
  EXPECT_NE(listing.find("Left out of this copy: [Measures].[Customer Count] (the server gives no "
                         "detail rows, and it cannot be summed again from cells)"),
            std::string::npos)
      << listing;
}

}  // namespace
