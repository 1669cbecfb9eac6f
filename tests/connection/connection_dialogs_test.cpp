/*
 * Drives the connection dialogs and the open-cube wizard through their widgets, filling fields and
 * clicking buttons as a user would. Each test then checks the connection lists, the files written
 * to the program folder and the texts recorded by the scripted prompt service. The fixture points
 * the global configuration at a fresh folder and installs the scripted user interface, whose
 * queued answers decide each yes/no confirmation. Wizard tests that open a real cube register the
 * engine provider first and build a two-cube file from CSV tables.
 */
#include <gtest/gtest.h>

#include <QHeaderView>

#include "config/ini_file.h"
#include "config/ravenel_config.h"
#include "connection/windows/manage_connection_editor.h"
#include "connection/windows/manage_connections_list.h"
#include "connection/windows/open_cube_wizard.h"
#include "engine/engine_provider.h"
#include "forms/ui_dialog.h"
#include "open_test_cube.h"
#include "support/modal_answer.h"
#include "support/program_folder.h"
#include "support/scripted_user_interface.h"

namespace {

// A program folder with its configuration and the scripted prompt service.
class ConnectionDialogsTest : public ::testing::Test {
 protected:
  // The configuration and the prompt service are globals read by the dialogs, so both must be
  // installed before any dialog is constructed in a test body.
  void SetUp() override {
    gConfig = std::make_unique<TRavenelConfig>(folder.File("app.ini"));
    auto scripted = std::make_unique<ScriptedUserInterface>();
    // The raw pointer is taken before the unique_ptr moves into the global, so tests can still
    // queue answers and read recorded prompts; it stays valid until TearDown resets the global.
    ui = scripted.get();
    gUserInterface = std::move(scripted);
  }
  void TearDown() override {
    // Globals are released in the reverse order of SetUp.
    gUserInterface.reset();
    gConfig.reset();
  }

  TestProgramFolder folder;
  // Non-owning view of the service held by gUserInterface.
  ScriptedUserInterface* ui = nullptr;
};

TEST_F(ConnectionDialogsTest, AddingWithBlankPortAndNoTypeStoresDefaults) {
  TOLAPConnectionList& list = gConfig->ServerConnections;
  // Index -1 makes the editor add a new entry rather than edit one, as the title check shows.
  TfrmManageConnectionsAEVScreen editor(list, false, -1);
  EXPECT_EQ(editor.windowTitle(), "Add Connection");
  editor.editName->setText("Sales server");
  // A blank host is stored as "localhost", a blank port as -1, and with no type button chosen the
  // server version stays 0.
  editor.editHost->setText("");
  editor.btnOK->click();
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Item(0)->Host, "localhost");
  EXPECT_EQ(list.Item(0)->Port, -1);
  EXPECT_EQ(list.Item(0)->ServerVersion, 0);
  // Adding writes the list file at once; reading the port with a default of 0 and getting -1
  // proves the key was actually written.
  const TIniFile saved(folder.File("hexvane_connection_list.con"));
  EXPECT_EQ(saved.ReadInteger("Connection1", "ConnectionPort", 0), -1);

  TfrmManageConnectionsList window(list, false);
  window.show();
  // Column 2 of the grid shows a port of -1 as "Default".
  EXPECT_EQ(window.gridCurrentConnections->item(0, 2)->text(), "Default");
}

TEST_F(ConnectionDialogsTest, TheEditorRefusesABlankNameAndANonNumericPort) {
  TOLAPConnectionList& list = gConfig->HttpConnections;
  TfrmManageConnectionsAEVScreen editor(list, true, -1);
  // This first click, with every field empty, is refused for the name; the next one, with a name
  // but "80a" as port, is refused for the port; each refusal adds one error and adds nothing to
  // the list.
  editor.btnOK->click();
  editor.editName->setText("Web");
  editor.editPort->setText("80a");
  editor.btnOK->click();
  EXPECT_EQ(ui->Texts(ScriptedUserInterface::Kind::Error),
            (std::vector<std::string>{"Please enter a name before saving.",
                                      "Please enter in a numeric port number before saving."}));
  EXPECT_EQ(list.Count(), 0);
  editor.editPort->setText("8050");
  // The SQL 2005 button stores ServerVersion 2, and the HTTP list is saved to its own file.
  editor.rbConnectionTypeSQL2005->setChecked(true);
  editor.btnOK->click();
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Item(0)->Port, 8050);
  EXPECT_EQ(list.Item(0)->ServerVersion, 2);
  EXPECT_TRUE(folder.Exists("hexvane_http_connection_list.con"));
}

TEST_F(ConnectionDialogsTest, DeletingTheLastEntryLeavesAnEmptyGrid) {
  TOLAPConnectionList& list = gConfig->ServerConnections;
  list.Add(std::make_unique<TOLAPConnection>())->Name = "Only";
  TfrmManageConnectionsList window(list, false);
  window.show();
  // With no current cell the click shows only the selection error and asks no confirmation, so the
  // Yes queued below is still unused when the second click asks.
  window.btnDelete->click();  // nothing selected yet
  window.gridCurrentConnections->setCurrentCell(0, 0);
  // The answer is queued before the click because the confirmation is modal and is answered from
  // the script the moment it is shown.
  ui->Answer(TDialogResult::Yes);
  window.btnDelete->click();
  EXPECT_EQ(ui->Texts(ScriptedUserInterface::Kind::Error),
            (std::vector<std::string>{"Please select the connection you wish to delete."}));
  EXPECT_EQ(
      ui->Texts(ScriptedUserInterface::Kind::ConfirmYesNo),
      (std::vector<std::string>{"Are you sure that you wish to delete the connection: Only"}));
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(window.gridCurrentConnections->rowCount(), 0);
  // Once the last row is gone the grid has no rows and hides its column header.
  EXPECT_TRUE(window.gridCurrentConnections->horizontalHeader()->isHidden());
  EXPECT_TRUE(folder.Exists("app.ini")) << "a delete saves the whole configuration";
}

TEST_F(ConnectionDialogsTest, EditingMarksTheEntryModified) {
  TOLAPConnectionList& list = gConfig->ServerConnections;
  auto* entry = list.Add(std::make_unique<TOLAPConnection>());
  entry->Name = "Old";
  entry->ServerVersion = 1;
  TfrmManageConnectionsList window(list, false);
  window.show();
  window.gridCurrentConnections->setCurrentCell(0, 0);
  // Edit opens the editor modally, so the steps inside it are registered beforehand; the callback
  // runs while the dialog is shown, checks that ServerVersion 1 preselected the SQL 2000 button,
  // renames the entry and confirms.
  AnswerNextModal([](QWidget* w) {
    auto* editor = static_cast<TfrmManageConnectionsAEVScreen*>(w);
    EXPECT_TRUE(editor->rbConnectionType2000->isChecked());
    editor->editName->setText("New");
    editor->btnOK->click();
  });
  window.btnEdit->click();
  EXPECT_EQ(entry->Name, "New");
  // Confirming an edit flags the entry Modified and refreshes the grid row with the new name.
  EXPECT_TRUE(entry->Modified);
  EXPECT_EQ(window.gridCurrentConnections->item(0, 0)->text(), "New");
}

TEST_F(ConnectionDialogsTest, WizardStartsOnTheConnectionPageAndChecksIt) {
  TfrmOpenCubeWizard wizard;
  // With no instructions configured the wizard begins on page 1, so Back is disabled and Next is
  // not yet Finish.
  EXPECT_EQ(wizard.CurrentPage(), 1);
  EXPECT_FALSE(wizard.btnBack->isEnabled());
  EXPECT_EQ(wizard.btnNext->text(), "&Next");
  EXPECT_EQ(wizard.lblWizardHeader->text(), "Step 1 - Connection Information");

  auto* page = wizard.pageConnectionOptions;
  EXPECT_TRUE(page->editLocalCubeFilename->isEnabled());
  EXPECT_FALSE(page->lbConnection->isEnabled());
  // The following Next clicks each fail on page 1 with one error in turn: a file that does not
  // exist, a name of only spaces treated as no file, and, after switching to Analysis Server, no
  // saved connection selected.
  page->editLocalCubeFilename->setText(QString::fromStdString(folder.File("missing.cub")));
  wizard.btnNext->click();
  page->editLocalCubeFilename->setText("  ");
  wizard.btnNext->click();

  // Choosing Analysis Server swaps the enabled input: the file edit turns off and the connection
  // list turns on.
  page->rbAnalysisServer->click();
  EXPECT_FALSE(page->editLocalCubeFilename->isEnabled());
  EXPECT_TRUE(page->lbConnection->isEnabled());
  wizard.btnNext->click();  // no saved connection to select
  EXPECT_EQ(ui->Texts(ScriptedUserInterface::Kind::Error),
            (std::vector<std::string>{
                "The cube file " + folder.File("missing.cub") + " does not exist.",
                "Please select a cube file to connect to before continuing.",
                "Please select a Host connection before continuing."}));
  EXPECT_EQ(wizard.CurrentPage(), 1);
}

TEST_F(ConnectionDialogsTest, WizardWithInstructionsAndCancelling) {
  gConfig->ShowInstructionsOnOpen = true;
  TfrmOpenCubeWizard wizard;
  wizard.show();
  // ShowInstructionsOnOpen makes the wizard open on page 0; ticking the box and pressing Next
  // clears the setting and moves to page 1 with Back enabled.
  EXPECT_EQ(wizard.CurrentPage(), 0);
  EXPECT_FALSE(wizard.pageInstructions->chkShowAgain->isChecked());
  wizard.pageInstructions->chkShowAgain->setChecked(true);
  wizard.btnNext->click();
  EXPECT_EQ(wizard.CurrentPage(), 1);
  EXPECT_TRUE(wizard.btnBack->isEnabled());
  EXPECT_FALSE(gConfig->ShowInstructionsOnOpen) << "\"Don't show this screen again\" was ticked";

  // Every Cancel asks for confirmation; No keeps the wizard open and Yes closes it with mrCancel,
  // so exactly two confirmations are recorded.
  ui->Answer(TDialogResult::No);
  wizard.btnCancel->click();
  EXPECT_TRUE(wizard.isVisible()) << "No keeps the wizard open";
  ui->Answer(TDialogResult::Yes);
  wizard.btnCancel->click();
  EXPECT_FALSE(wizard.isVisible());
  EXPECT_EQ(wizard.result(), mrCancel);
  EXPECT_EQ(ui->Texts(ScriptedUserInterface::Kind::ConfirmYesNo).size(), 2u);
}

// A cube file holding two cubes over the same facts.
std::string BuildTwoCubeFile(const std::string& folder) {
  // Orders uses only Region while Returns uses Region and Reason; both read the same fact table of
  // two rows.
  const char* schema = R"(<Schema name="Shop">
  <Dimension name="Region"><Hierarchy hasAll="true" primaryKey="region_id">
    <Table name="regions"/><Level name="Region" column="region"/></Hierarchy></Dimension>
  <Dimension name="Reason"><Hierarchy hasAll="true" primaryKey="reason_id">
    <Table name="reasons"/><Level name="Reason" column="reason"/></Hierarchy></Dimension>
  <Cube name="Orders" description="Orders by region"><Table name="facts"/>
    <DimensionUsage name="Region" source="Region" foreignKey="region_id"/>
    <Measure name="Amount" column="amount" aggregator="sum"/>
  </Cube>
  <Cube name="Returns" description="Returned goods"><Table name="facts"/>
    <DimensionUsage name="Region" source="Region" foreignKey="region_id"/>
    <DimensionUsage name="Reason" source="Reason" foreignKey="reason_id"/>
    <Measure name="Returned" column="amount" aggregator="sum"/>
  </Cube></Schema>)";
  // Each table is passed as a name and its CSV text; the returned string is used by the tests as
  // the cube file's path.
  return BuildCsvCube(folder, schema,
                      {{"regions", "region_id,region\n1,North\n2,South\n"},
                       {"reasons", "reason_id,reason\n1,Broken\n2,Late\n"},
                       {"facts", "region_id,reason_id,amount\n1,1,3\n2,2,4\n"}});
}

// Each case loads the two-cube file, reaches page 2 and presses Finish; with no click the first
// row stays current so Orders opens, while clicking row 1 opens Returns.
TEST_F(ConnectionDialogsTest, WizardListsTheCubesOfAFileWithSeveral) {
  engine::RegisterEngineProvider();
  const std::string file = BuildTwoCubeFile(folder.Path());
  struct Case {
    const char* what;
    int clicked_line;  // -1: Finish without clicking a line
    const char* opened;
  };
  for (const Case c : {Case{"no line clicked", -1, "Orders"}, Case{"second line", 1, "Returns"}}) {
    TfrmOpenCubeWizard wizard;
    wizard.show();
    wizard.pageConnectionOptions->editLocalCubeFilename->setText(QString::fromStdString(file));
    wizard.btnNext->click();
    ASSERT_EQ(wizard.CurrentPage(), 2) << c.what;
    EXPECT_EQ(wizard.lblWizardHeader->text(), "Step 2 - Select Catalog");
    EXPECT_EQ(wizard.btnNext->text(), "&Finish");
    EXPECT_TRUE(wizard.btnBack->isEnabled());
    QListWidget* list = wizard.pageSelectCatalog->lbCatalogs;
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "Orders");
    EXPECT_EQ(list->item(1)->text(), "Returns");
    EXPECT_EQ(list->currentRow(), 0);
    if (c.clicked_line >= 0) {
      list->setCurrentRow(c.clicked_line);
      // For Returns, Region and Reason plus the measures give 3.
      EXPECT_EQ(wizard.pageSelectCatalog->lblCatelogSelection->text(),
                "Cube Name:Returns\n\nDesc: Returned goods\n\nDimensions: 3\n\n")
          << "the measures count as a dimension";
    }
    wizard.btnNext->click();
    EXPECT_TRUE(wizard.Completed()) << c.what;
    EXPECT_EQ(wizard.result(), mrOk) << c.what;
    EXPECT_EQ(wizard.Connection()->GetCubeDef()->Name(), c.opened) << c.what;
  }
  // A successful run through the wizard shows no prompt of any kind.
  EXPECT_TRUE(ui->Prompts().empty());
}

TEST_F(ConnectionDialogsTest, WizardBackFromTheCubePageAndAFileThatIsNoCube) {
  engine::RegisterEngineProvider();
  const std::string file = BuildTwoCubeFile(folder.Path());
  TfrmOpenCubeWizard wizard;
  wizard.show();
  auto* page = wizard.pageConnectionOptions;
  page->editLocalCubeFilename->setText(QString::fromStdString(file));
  wizard.btnNext->click();
  ASSERT_EQ(wizard.CurrentPage(), 2);
  // Going Back from page 2 resets the cube index to -1 and leaves the wizard incomplete while the
  // file name stays in its edit.
  wizard.btnBack->click();
  EXPECT_EQ(wizard.CurrentPage(), 1);
  EXPECT_EQ(wizard.Connection()->GetCubeIndex(), -1);
  EXPECT_FALSE(wizard.Completed());
  EXPECT_EQ(page->editLocalCubeFilename->text().toStdString(), file) << "the page kept the file";

  folder.Write("notes.cub", "these are notes, not a cube");
  page->editLocalCubeFilename->setText(QString::fromStdString(folder.File("notes.cub")));
  // A plain text file fails to open, so the wizard stays on page 1 with exactly one error.
  wizard.btnNext->click();
  EXPECT_EQ(wizard.CurrentPage(), 1);
  ASSERT_EQ(ui->Texts(ScriptedUserInterface::Kind::Error).size(), 1u);
  // rfind with start position 0 only matches the prefix at the very beginning, returning 0 on a
  // match, so this checks the message's opening words.
  EXPECT_EQ(ui->Texts(ScriptedUserInterface::Kind::Error)
                .front()
                .rfind("Unable to connect to the selected cube.", 0),
            0u)
      << "the provider's reason follows";
  EXPECT_EQ(folder.Read("notes.cub"), "these are notes, not a cube") << "nothing was written";
}

}  // namespace
