// The copy-cube wizard as a user meets it: Tools > Copy Cube on the sample cube, its pages
// through their real widgets, and the copies it leaves, which answer as the source does.

#include "localcube/windows/copy_cube_wizard.h"

#include <gtest/gtest.h>
#include <sys/file.h>

#include <QApplication>
#include <QTimer>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "app/globals.h"
#include "app/main_window.h"
#include "cube_answers.h"
#include "display/display_manager.h"
#include "engine/engine_provider.h"
#include "engine/storage/cube_file.h"
#include "support/modal_answer.h"
#include "support/program_folder.h"
#include "support/scripted_command.h"
#include "support/scripted_user_interface.h"
#include "zip_reader.h"

namespace {

using Kind = ScriptedUserInterface::Kind;

// Asked both of the whole copy and of the sample cube in the first test; the two answers must be
// equal, row for row.
const char* const kByState =
    "SELECT {[Measures].[Unit Sales], [Measures].[Sales Count], [Measures].[Customer Count]} ON 0, "
    "[Store].[Store State].Members ON 1 FROM [Sales]";
// Crosses the months of 2023 with every media type, so the whole-copy check also covers a
// two-dimension row axis.
const char* const kByMonthAndMedia =
    "SELECT {[Measures].[Store Sales], [Measures].[Customer Count]} ON 0, "
    "[Time].[Calendar].[2023].Children * [Promotion Media].[Media Type].Members ON 1 FROM [Sales]";
// Asked of the California copy, which keeps only the cities under [Store].[USA].[CA]; all its
// Store City members must answer as the source's CA children in kCaliforniaCitiesInTheSource.
const char* const kCaliforniaCities =
    "SELECT {[Measures].[Unit Sales], [Measures].[Customer Count]} ON 0, "
    "[Store].[Store City].Members ON 1 FROM [Sales]";
const char* const kCaliforniaCitiesInTheSource =
    "SELECT {[Measures].[Unit Sales], [Measures].[Customer Count]} ON 0, "
    "[Store].[USA].[CA].Children ON 1 FROM [Sales]";

// Names are sorted so that comparing with a literal vector does not depend on directory iteration
// order; the tests use it to show that no stray file is left in the folder.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// EXPECT_NE only records a failure and still returns the null pointer, so the caller checks the
// result before using it.
TfrmCopyCubeWizard* Wizard(QWidget* window) {
  auto* wizard = qobject_cast<TfrmCopyCubeWizard*>(window);
  EXPECT_NE(wizard, nullptr);
  return wizard;
}

std::string Header(const TfrmCopyCubeWizard& wizard) {
  return wizard.lblHeaderTop->text().toStdString();
}

// Each test starts a main window on the sample cube with a ScriptedUserInterface, which records
// error and yes/no texts by kind and gives the answers set with ui->Answer.
class CopyCubeWizardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterEngineProvider();
    auto scripted = std::make_unique<ScriptedUserInterface>();
    ui = scripted.get();
    // InitGlobals takes ownership of the scripted interface; the raw ui pointer stays valid until
    // FreeGlobals runs in TearDown.
    InitGlobals(std::move(scripted));
    // Copies are written into this folder, so FolderEntries(out) shows exactly what a run of the
    // wizard left behind.
    out = folder.File("copies");
    std::filesystem::create_directory(out);
    TStartOptions options;
    options.CubeFiles << QString::fromStdString(SampleCube());
    options.NoStartupWizard = true;
    window = std::make_unique<TfrmMain>(nullptr, options);
    window->show();
  }
  void TearDown() override {
    // The window is destroyed while the globals it was built with still exist; only then are they
    // freed.
    window.reset();
    FreeGlobals();
  }

  // Runs Tools > Copy Cube with the wizard driven by the action.
  void CopyCube(std::function<void(TfrmCopyCubeWizard&)> drive) {
    // Stays false if the action never shows a modal, which the check after trigger reports.
    bool opened = false;
    // The callback runs while the wizard is shown modally, so drive works on the live pages and
    // trigger returns only after the wizard closes.
    AnswerNextModal([&](QWidget* modal) {
      opened = true;
      if (TfrmCopyCubeWizard* wizard = Wizard(modal)) {
        drive(*wizard);
        // A drive that neither finished nor cancelled leaves the wizard shown; reject closes it so
        // that trigger returns.
        if (wizard->isVisible())
          wizard->reject();
      }
    });
    window->acCopyCube->trigger();
    EXPECT_TRUE(opened);
  }

  // A scratch folder for the test; File gives a path inside it.
  TestProgramFolder folder;
  std::string out;
  ScriptedUserInterface* ui = nullptr;
  std::unique_ptr<TfrmMain> window;
};

TEST_F(CopyCubeWizardTest, WithoutFiltersTheWholeCubeIsCopiedFromTheStoragePageOn) {
  ASSERT_TRUE(window->acCopyCube->isEnabled());
  EXPECT_EQ(window->acCopyCube->text().toStdString(), "&Copy Cube");
  EXPECT_TRUE(window->mmiTools->actions().contains(window->acCopyCube));
  EXPECT_NE(window->tbMainToolbar->findChild<QWidget*>("tbCopyCube"), nullptr);
  CopyCube([&](TfrmCopyCubeWizard& wizard) {
    EXPECT_EQ(wizard.windowTitle().toStdString().empty(), false);
    // With no filters set, the wizard opens on the storage page.
    EXPECT_EQ(wizard.CurrentPage(), TfrmCopyCubeWizard::kSaveTo) << "no filters: page 1 first";
    EXPECT_EQ(Header(wizard), "Saving the Cube");
    EXPECT_FALSE(wizard.btnBack->isEnabled());
    // The skipped filter page still stands in the page history, yet Back stays disabled.
    EXPECT_EQ(wizard.PageHistory(), std::vector<int>{TfrmCopyCubeWizard::kFilter});

    // No file chosen yet.
    wizard.btnNext->click();
    // Next with an empty file name gives exactly one error and keeps the wizard on the storage
    // page.
    EXPECT_EQ(ui->Texts(Kind::Error),
              std::vector<std::string>{
                  "Please select a local cube file store location to store the cube to."});
    EXPECT_EQ(wizard.CurrentPage(), TfrmCopyCubeWizard::kSaveTo);

    wizard.pageSaveTo->editFileName->setText(QString::fromStdString(out + "/Whole.cub"));
    wizard.btnNext->click();
    ASSERT_EQ(wizard.CurrentPage(), TfrmCopyCubeWizard::kSummary);
    EXPECT_EQ(Header(wizard), "Quick Copy Cube");
    const std::string summary = wizard.pageSummary->memSummary->toPlainText().toStdString();
    EXPECT_NE(summary.find("Cube Name: Sales\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("Local Cube File: " + out + "/Whole.cub"), std::string::npos);
    // The sample's stored measures are listed one per line; the calculated Profit is absent.
    EXPECT_NE(summary.find("     - [Customer Count]"), std::string::npos);
    EXPECT_EQ(summary.find("[Profit]"), std::string::npos);
    EXPECT_FALSE(wizard.pageSummary->lblWarning->isHidden())
        << "the sample's calculated Profit is dropped, and the page says so";
    // Back and forward again keeps the place.
    wizard.btnBack->click();
    // Back returns to the storage page with the file name kept, so one Next goes back to the
    // summary and the second runs the build.
    EXPECT_EQ(wizard.CurrentPage(), TfrmCopyCubeWizard::kSaveTo);
    wizard.btnNext->click();
    wizard.btnNext->click();
    ASSERT_EQ(wizard.CurrentPage(), TfrmCopyCubeWizard::kFinished);
    EXPECT_EQ(Header(wizard), "Finished creating local cube");
    EXPECT_EQ(wizard.pageFinished->lblFinished->text().toStdString(),
              out + "/Whole.cub has been successfully created.");
    // On the last page Next becomes Finish, Cancel becomes Close and Back is hidden.
    EXPECT_EQ(wizard.btnNext->text().toStdString(), "&Finish");
    EXPECT_EQ(wizard.btnCancel->text().toStdString(), "&Close");
    EXPECT_TRUE(wizard.btnBack->isHidden());
    {
      // The mail image hands the copy to the mail client; a client that does not answer is
      // told, and the copy stays where it is.
      ScriptedCommand mail("xdg-email");
      // ScriptedCommand records each call of xdg-email with its arguments; the copy goes as an
      // attachment.
      wizard.pageFinished->imgEmail->click();
      ASSERT_EQ(mail.Calls().size(), 1u);
      EXPECT_EQ(mail.Calls()[0],
                (std::vector<std::string>{"--utf8", "--attach", out + "/Whole.cub"}));
      EXPECT_FALSE(mail.Attached(0, 0).empty());
      // With exit code 3 the next call fails, and the error names the path where the copy stays.
      mail.SetExitCode(3);
      wizard.pageFinished->imgEmail->click();
      EXPECT_EQ(ui->Texts(Kind::Error).back(),
                "No mail client answered. The copy is in " + out + "/Whole.cub.");
    }
    wizard.btnNext->click();
    EXPECT_TRUE(wizard.Completed());
    EXPECT_FALSE(wizard.isVisible());
  });
  // Only the copy is in the folder, and it answers both statements as the sample cube does.
  EXPECT_EQ(FolderEntries(out), std::vector<std::string>{"Whole.cub"});
  for (const char* statement : {kByState, kByMonthAndMedia})
    EXPECT_EQ(Answer(FileConnection(out + "/Whole.cub"), statement),
              Answer(FileConnection(SampleCube()), statement))
        << statement;
}

TEST_F(CopyCubeWizardTest, TheCurrentFiltersGoIntoAZipFileWithAPassword) {
  // A filter member set before the wizard opens makes the filter page its first page.
  ASSERT_TRUE(gDisplayManager->AddFilterMember("[Store].[USA].[CA]", cmUserAction));
  CopyCube([&](TfrmCopyCubeWizard& wizard) {
    ASSERT_EQ(wizard.CurrentPage(), TfrmCopyCubeWizard::kFilter);
    EXPECT_EQ(Header(wizard), "Filters");
    EXPECT_EQ(wizard.pageFilter->memFilterSummary->toPlainText().toStdString(),
              "[Store].[USA].[CA]\n");
    // No is preselected; Yes is needed for the filters to go into the copy.
    EXPECT_TRUE(wizard.pageFilter->rbNo->isChecked());
    EXPECT_FALSE(wizard.btnBack->isEnabled());
    wizard.pageFilter->rbYes->click();
    wizard.btnNext->click();
    ASSERT_EQ(wizard.CurrentPage(), TfrmCopyCubeWizard::kSaveTo);
    // Back is enabled here because a real page comes before this one.
    EXPECT_TRUE(wizard.btnBack->isEnabled());

    auto* page = wizard.pageSaveTo;
    EXPECT_FALSE(page->editZipFileName->isEnabled());
    // Choosing the zipped output swaps which file-name edit is enabled; the password edit waits
    // for its checkbox.
    page->rbLocalCubZipped->click();
    EXPECT_FALSE(page->editFileName->isEnabled());
    EXPECT_TRUE(page->editZipFileName->isEnabled());
    EXPECT_FALSE(page->editZipPassword->isEnabled());
    page->chkZipPassword->click();
    EXPECT_TRUE(page->editZipPassword->isEnabled());
    page->editZipFileName->setText(QString::fromStdString(out + "/California.zip"));
    page->editZipPassword->setText("west coast");
    // The confirmation differs by one letter: an error, both password fields are emptied, and the
    // page stays.
    page->editZipPasswordConfirm->setText("west coats");
    wizard.btnNext->click();
    EXPECT_EQ(ui->Texts(Kind::Error), std::vector<std::string>{"Your zip passwords do not match."});
    EXPECT_EQ(wizard.CurrentPage(), TfrmCopyCubeWizard::kSaveTo);
    EXPECT_TRUE(page->editZipPassword->text().isEmpty());
    EXPECT_TRUE(page->editZipPasswordConfirm->text().isEmpty());
    page->editZipPassword->setText("west coast");
    // Blanks around the confirmation are ignored when the two passwords are compared.
    page->editZipPasswordConfirm->setText(" west coast ");  // compared trimmed
    wizard.btnNext->click();
    ASSERT_EQ(wizard.CurrentPage(), TfrmCopyCubeWizard::kSummary);
    const std::string summary = wizard.pageSummary->memSummary->toPlainText().toStdString();
    EXPECT_NE(summary.find("Zipped Local Cube File: " + out + "/California.zip"), std::string::npos);
    // Filters in the summary are grouped under their dimension's name, with each member indented
    // below.
    EXPECT_NE(summary.find("Filters: \nStore\n     - [Store].[USA].[CA]\n"), std::string::npos)
        << summary;
    wizard.btnNext->click();
    // On failure the recorded errors are printed, showing why the build did not finish.
    ASSERT_EQ(wizard.CurrentPage(), TfrmCopyCubeWizard::kFinished)
        << ::testing::PrintToString(ui->Texts(Kind::Error));
    wizard.btnNext->click();
  });
  // Only the zip file is left; the cube built for it is gone.
  ASSERT_EQ(FolderEntries(out), std::vector<std::string>{"California.zip"});
  // Without a password the entry cannot be read.
  EXPECT_FALSE(ReadZipEntry(out + "/California.zip", nullptr).read);
  const ZipEntry entry = ReadZipEntry(out + "/California.zip", "west coast");
  ASSERT_TRUE(entry.read);
  // The entry is named after the zip file, with .cub in place of .zip.
  EXPECT_EQ(entry.name, "California.cub");
  // Unpacked into the program folder, not into out, so the folder check above is not disturbed.
  const std::string copy = folder.File("California.cub");
  std::ofstream(copy, std::ios::binary) << entry.content;
  // The filtered copy's Store City members must answer as the source's California cities.
  EXPECT_EQ(Answer(FileConnection(copy), kCaliforniaCities),
            Answer(FileConnection(SampleCube()), kCaliforniaCitiesInTheSource));
}

TEST_F(CopyCubeWizardTest, LockedOrKeptFilesAndACancelledBuildLeaveTheFolderAsItWas) {
  // Two members of one dimension in the slicer of a cube file: refused before the wizard.
  ASSERT_TRUE(gDisplayManager->AddFilterMember("[Store].[USA].[CA]", cmUserAction));
  ASSERT_TRUE(gDisplayManager->AddFilterMember("[Store].[USA].[OR]", cmUserAction));
  // Triggered directly, not through CopyCube, since the two Store members are refused before any
  // wizard appears.
  window->acCopyCube->trigger();
  ASSERT_EQ(ui->Texts(Kind::Error).size(), 1u);
  EXPECT_EQ(ui->Texts(Kind::Error)[0],
            "Due to limitations with the cube copy functionality while using local cubes. When "
            "using filters you can only have one member selected for each dimension. \rPlease "
            "modifiy your current filter before slicing your cube.");
  // Both filters are removed, so the wizards below open on the storage page.
  gDisplayManager->RemoveFilter("[Store].[USA].[OR]", cmUserAction);
  gDisplayManager->RemoveFilter("[Store].[USA].[CA]", cmUserAction);

  const std::string kept = out + "/Kept.cub";
  std::ofstream(kept) << "the user's own file";
  // An exclusive flock from another open of the file makes the wizard report it as read-only.
  const int holder = ::open(kept.c_str(), O_RDWR);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  CopyCube([&](TfrmCopyCubeWizard& wizard) {
    wizard.pageSaveTo->editFileName->setText(QString::fromStdString(kept));
    wizard.btnNext->click();
    EXPECT_EQ(ui->Texts(Kind::Error).back(),
              "The selected file is readonly. Please close the application which has the file "
              "open or select a new file.");
    EXPECT_EQ(wizard.CurrentPage(), TfrmCopyCubeWizard::kSaveTo);
    ::flock(holder, LOCK_UN);
    // Once the lock is gone, the existing file brings an overwrite question; No keeps the wizard
    // on the storage page.
    ui->Answer(TDialogResult::No);
    wizard.btnNext->click();
    EXPECT_EQ(ui->Texts(Kind::ConfirmYesNo),
              std::vector<std::string>{"The file " + kept +
                                       " already exists. Do you want to overwrite this file?"});
    EXPECT_EQ(wizard.CurrentPage(), TfrmCopyCubeWizard::kSaveTo) << "No keeps the user here";
    // Yes accepts the overwrite and moves on to the summary.
    ui->Answer(TDialogResult::Yes);
    wizard.btnNext->click();
    ASSERT_EQ(wizard.CurrentPage(), TfrmCopyCubeWizard::kSummary);
    // Cancel pressed while the build runs: the wizard closes and the old file stays.
    QTimer::singleShot(0, &wizard, [&] {
      // The zero-delay timer fires from the event loop while the build started by the Next below
      // is still running, so the building page is current and animating.
      EXPECT_EQ(wizard.CurrentPage(), TfrmCopyCubeWizard::kBuilding);
      EXPECT_TRUE(wizard.pageBuilding->Animating());
      EXPECT_EQ(Header(wizard), "Now building your local cube");
      wizard.btnCancel->click();
    });
    // Starts the build; the Cancel pressed in the timer closes the wizard before it completes.
    wizard.btnNext->click();
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_FALSE(wizard.Completed());
  });
  ::close(holder);
  // The cancelled build leaves the locked file's content as it was and adds no file.
  EXPECT_EQ(FolderEntries(out), std::vector<std::string>{"Kept.cub"});
  std::ifstream in(kept);
  std::string content;
  std::getline(in, content);
  EXPECT_EQ(content, "the user's own file");

  // A build that fails ends on the error page, leaving nothing.
  CopyCube([&](TfrmCopyCubeWizard& wizard) {
    // A measure the cube does not have is added, so the build itself fails.
    wizard.Builder().SourceMeasures.push_back("[Not A Measure]");
    wizard.pageSaveTo->editFileName->setText(QString::fromStdString(out + "/Failed.cub"));
    wizard.btnNext->click();
    // The first Next goes to the summary and the second runs the build, which ends on the error
    // page.
    wizard.btnNext->click();
    ASSERT_EQ(wizard.CurrentPage(), TfrmCopyCubeWizard::kFinishedWithError);
    EXPECT_EQ(Header(wizard), "Error during processing of selected cube");
    EXPECT_FALSE(wizard.btnBack->isEnabled()) << "the build runs once";
    EXPECT_FALSE(wizard.btnNext->isEnabled());
    EXPECT_EQ(wizard.pageFinishedWithError->lblError->text().toStdString(),
              "Build of cube failed to process successfully. Please view our helpfiles to check "
              "for potential issues.");
    // The detailed error is recorded separately and starts with this prefix.
    EXPECT_EQ(ui->Texts(Kind::Error).back().rfind("Error building cube with error:\r", 0), 0u);
    wizard.btnCancel->click();
  });
  // Failed.cub does not appear; only the earlier file remains.
  EXPECT_EQ(FolderEntries(out), std::vector<std::string>{"Kept.cub"});
}

TEST_F(CopyCubeWizardTest, ACubeNameWithUnderscoresIsCopiedWithBlanks) {
  // A cube file like the sample, but with a cube name that has underscores.
  auto content = engine::ReadCubeFile(SampleCube())->cubes.front()->Content();
  content.name = "Team_Sales";
  const std::string file = folder.File("Team.cub");
  engine::WriteCubeFile(file, {std::make_shared<engine::CubeData>(std::move(content))});
  auto source = std::make_shared<TCubeConnectionString>();
  source->SetConnectionType(ctLocalCube);
  source->SetLocalCubeFile(file);
  // The wizard is opened without the main window; with an empty filter list it starts on the
  // storage page.
  TfrmCopyCubeWizard wizard;
  ASSERT_TRUE(wizard.OpenSource(source));
  wizard.SetCubeName("Team_Sales");
  wizard.SetFilterEntries({});
  // Underscores in the cube name become blanks in the name the copy is built with.
  EXPECT_EQ(wizard.Builder().CubeName, "Team Sales");
  wizard.pageSaveTo->editFileName->setText(QString::fromStdString(out + "/Copy.cub"));
  wizard.btnNext->click();
  wizard.btnNext->click();
  ASSERT_EQ(wizard.CurrentPage(), TfrmCopyCubeWizard::kFinished)
      << ::testing::PrintToString(ui->Texts(Kind::Error));
  // The built file keeps the blank form of the name.
  EXPECT_EQ(engine::ReadCubeFile(out + "/Copy.cub")->cubes.front()->Name(), "Team Sales");
}

}  // namespace
