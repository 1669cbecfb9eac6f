// "hexvane --publish" as a scheduled job runs it: a saved view of the sample cube written in
// each format with no display, and every failure a message and exit code 1.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "../display/sample_cube_connection.h"
#include "app/globals.h"
#include "base/text.h"
#include "config/ini_file.h"
#include "display/display_manager.h"
#include "engine/engine_provider.h"
#include "report_readers.h"
#include "support/program_folder.h"
#include "support/scripted_user_interface.h"

namespace {

struct ProgramRun {
  // Stays -1 when the process did not exit normally, so a crash or timeout never reads as success.
  int exit_code = -1;
  std::string err;
};

ProgramRun Hexvane(const QStringList& arguments) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // With every display variable removed, the child has no display to open, as when it runs as a
  // scheduled job.
  environment.remove("DISPLAY");
  environment.remove("WAYLAND_DISPLAY");
  environment.remove("QT_QPA_PLATFORM");
  process.setProcessEnvironment(environment);
  process.start(QString::fromStdString(BinDir() + "/hexvane"), arguments);
  // Closing stdin makes any read by the child hit end of input instead of blocking.
  process.closeWriteChannel();
  // Allows up to 120,000 ms, that is two minutes.
  EXPECT_TRUE(process.waitForFinished(120000)) << "it must never wait for an answer";
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          process.readAllStandardError().toStdString()};
}

class PublishCommandTest : public ::testing::Test {
 protected:
  // A view with the store countries on rows, saved as a user saves it; the grid it shows.
  void SetUp() override {
    // The scripted prompt service keeps any prompt during this setup from blocking.
    InitGlobals(std::make_unique<ScriptedUserInterface>());
    gDisplayManager->OpenCube(OpenSampleCube(), &grid_);
    TDimensionObject stores;
    stores.Kind = okLevel;
    stores.UniqueName = "[Store].[Store Country]";
    ASSERT_TRUE(gDisplayManager->PlaceOnAxis(stores, acRows, nullptr));
    ASSERT_TRUE(gDisplayManager->SaveView(view_.toStdString(), false));
    // The globals are freed before the child runs. The texts are read from grid_ afterwards, since
    // grid_ is a fixture member and outlives them.
    FreeGlobals();
    for (int row = 0; row < grid_.RowCount(); ++row) {
      auto& cells = shown_.emplace_back();
      for (int col = 0; col < grid_.ColCount(); ++col)
        cells.push_back(base::Trim(grid_.Text(col, row)).empty() ? " " : grid_.Text(col, row));
    }
  }

  QString File(const QString& name) const { return dir_.filePath(name); }

  TestProgramFolder folder_;
  QTemporaryDir dir_;
  // dir_ is declared before view_, so the temporary folder already exists when this path is built
  // from it.
  QString view_ = dir_.filePath("stores.TelluxView");
  QString cube_ = QString::fromStdString(SampleCubeFile());
  TDisplayGrid grid_;
  std::vector<std::vector<std::string>> shown_;
};

TEST_F(PublishCommandTest, WritesTheSavedViewInEachFormat) {
  ProgramRun run = Hexvane({"--publish", File("stores.html"), "--view", view_, cube_});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(ReadHtmlPage(File("stores.html")).Cells, shown_);

  // The upper-case extension must still choose the workbook format.
  run = Hexvane({"--publish", File("stores.XLSX"), "--title", "Stores", "--view", view_, cube_});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const TWorkbook book = ReadWorkbook(File("stores.XLSX"));
  EXPECT_EQ(book.Rows[0][0].Value.toString(), "Stores");
  // The title row plus one more row come before the data, so data row r is book row r + 2.
  ASSERT_EQ(book.Rows.size(), shown_.size() + 2);
  for (size_t row = 0; row < shown_.size(); ++row)
    EXPECT_EQ(book.Rows[row + 2][0].Value.toString().toStdString(), grid_.Text(0, int(row)));

  run = Hexvane({"--publish", File("stores.rtf"), "--view", view_, cube_});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const QString text = ReadRtfText(File("stores.rtf"));
  // Each search starts where the last cell was found, so the cells must appear in the RTF in grid
  // order.
  qsizetype at = 0;
  for (const auto& row : shown_)
    for (const std::string& cell : row) {
      if (base::Trim(cell).empty())
        continue;
      at = text.indexOf(QString::fromStdString(base::Trim(cell)), at);
      ASSERT_GE(at, 0) << cell << " in\n" << text.toStdString();
    }
}

// --chart puts the view's chart beside the table: the page's picture is written beside it and
// the workbook carries it; a chart past its 200 points is a failure, not a report without it.
TEST_F(PublishCommandTest, TheChartGoesBesideTheTableWhenAsked) {
  ProgramRun run = Hexvane({"--publish", File("stores.html"), "--chart", "--view", view_, cube_});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const THtmlPage page = ReadHtmlPage(File("stores.html"));
  EXPECT_EQ(page.Cells, shown_);
  ASSERT_EQ(page.Pictures.size(), 1u);
  // The picture's name is taken relative to the temporary folder, beside the page.
  EXPECT_FALSE(QImage(File(QString::fromStdString(page.Pictures[0]))).isNull());

  run = Hexvane({"--publish", File("stores.xlsx"), "--chart", "--view", view_, cube_});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(ReadWorkbook(File("stores.xlsx")).PictureRows.size(), 1u);

  // Every store on the rows: more points than a chart shows.
  InitGlobals(std::make_unique<ScriptedUserInterface>());
  TDisplayGrid grid;
  gDisplayManager->OpenCube(OpenSampleCube(), &grid);
  TDimensionObject customers;
  customers.Kind = okLevel;
  customers.UniqueName = "[Customers].[Name]";
  // Unlike the stores view, this placement passes a callback, which returns true.
  ASSERT_TRUE(gDisplayManager->PlaceOnAxis(customers, acRows, [] { return true; }));
  const QString large_view = File("customers.TelluxView");
  ASSERT_TRUE(gDisplayManager->SaveView(large_view.toStdString(), false));
  FreeGlobals();
  run = Hexvane({"--publish", File("customers.rtf"), "--chart", "--view", large_view, cube_});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("maximum number"), std::string::npos) << run.err;
  // A failed chart must leave no RTF file behind.
  EXPECT_FALSE(QFile::exists(File("customers.rtf")));
  EXPECT_NE(Hexvane({"--chart", cube_}).exit_code, 0) << "--chart belongs to --publish";
}

TEST_F(PublishCommandTest, FailsWithAMessageAndExitCodeOne) {
  const QString other_view = File("other.TelluxView");
  // A copy of the saved view whose CubeName is rewritten, so it names a cube other than the one
  // given.
  QFile::copy(view_, other_view);
  TIniFile other(other_view.toStdString());
  other.WriteString("View", "CubeName", "[Budget]");
  other.UpdateFile();
  struct Case {
    QStringList arguments;
    const char* message;
    QString unwritten;
  } cases[] = {
      {{"--publish", File("gone/stores.html"), cube_},
       "Error during export.",
       File("gone/stores.html")},
      {{"--publish", File("stores.txt"), cube_}, "has no known format", File("stores.txt")},
      {{"--publish", File("stores.rtf"), File("missing.cub")},
       "missing.cub does not exist",
       File("stores.rtf")},
      {{"--publish", File("stores.xlsx"), "--view", other_view, cube_},
       "was created for the cube [Budget]",
       File("stores.xlsx")},
  };
  // Every case must exit with 1, print its message on stderr and leave its output file unwritten.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const ProgramRun run = Hexvane(c.arguments);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(QFile::exists(c.unwritten));
  }
  // Without a cube file, only a non-zero exit code is required, not exactly 1.
  EXPECT_NE(Hexvane({"--publish", File("a.html")}).exit_code, 0) << "no cube file";
}

}  // namespace
