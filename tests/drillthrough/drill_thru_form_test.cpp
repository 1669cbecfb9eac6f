// The drill-through window's table: sorting, the filter box, copying rows, and the CSV and
// HTML files, on rows of the sample cube and on rows whose texts need escaping.
#include "drillthrough/windows/drill_thru_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

#include "app/globals.h"
#include "connection/cube_connection.h"
#include "drillthrough/drill_thru_export.h"
#include "support/program_folder.h"
#include "support/scripted_user_interface.h"
#include "../display/sample_cube_connection.h"

namespace {

// The file read back by Python's csv module, as rows of texts.
std::vector<std::vector<std::string>> ReadCsv(const std::string& path) {
  // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
  // void; a missing python3 then shows up as failures here and in the later comparison.
  const QString python = QStandardPaths::findExecutable("python3");
  EXPECT_FALSE(python.isEmpty()) << "python3 is needed to read the file back";
  QProcess process;
  // newline='' keeps a CR LF inside a quoted field, and strict=True makes Python raise on
  // malformed quoting, giving a non-zero exit with the error text in the message. The rows come
  // back as one JSON array of arrays of strings.
  process.start(python, {"-c",
                         "import csv, json, sys\n"
                         "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                         "    print(json.dumps(list(csv.reader(f, strict=True))))\n",
                         QString::fromStdString(path)});
  // Waits up to 30 seconds.
  EXPECT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  std::vector<std::vector<std::string>> rows;
  for (const QJsonValue& row : QJsonDocument::fromJson(process.readAllStandardOutput()).array()) {
    auto& cells = rows.emplace_back();
    for (const QJsonValue& cell : row.toArray())
      cells.push_back(cell.toString().toStdString());
  }
  return rows;
}

// Builds the same shape ReadCsv returns, with header captions as row 0 followed by each row's
// display texts, so a saved file compares directly with the table.
std::vector<std::vector<std::string>> ShownTexts(const QAbstractItemModel& model) {
  std::vector<std::vector<std::string>> rows(1);
  for (int c = 0; c < model.columnCount(); ++c)
    rows[0].push_back(model.headerData(c, Qt::Horizontal).toString().toStdString());
  for (int r = 0; r < model.rowCount(); ++r) {
    auto& cells = rows.emplace_back();
    for (int c = 0; c < model.columnCount(); ++c)
      cells.push_back(model.index(r, c).data().toString().toStdString());
  }
  return rows;
}

class DrillThruFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The raw pointer is taken before ownership moves into the globals, and it stays usable until
    // FreeGlobals.
    auto prompts = std::make_unique<ScriptedUserInterface>();
    ui = prompts.get();
    InitGlobals(std::move(prompts));
  }
  void TearDown() override { FreeGlobals(); }

  // Rows whose texts hold what CSV, HTML and tab-separated text must escape.
  void AppendAwkwardRows() {
    // One text has a comma, one has quotes and angle brackets, one has CR LF and a tab, and one
    // has a letter beyond ASCII; the last row's measure is an empty variant.
    window.AppendRecordset(adomd::Recordset({"[Customers].[Name]", "[Measures].[Unit Sales]"},
                                 {{adomd::Variant("Smith, Jo"), adomd::Variant(10.0)},
                                  {adomd::Variant("say \"hi\" <b>"), adomd::Variant(9.0)},
                                  {adomd::Variant("two\r\nlines\tand tab"), adomd::Variant(100.0)},
                                  {adomd::Variant("Zoë"), adomd::Variant()}}));
  }

  TestProgramFolder folder;
  ScriptedUserInterface* ui = nullptr;
  TfrmDrillThru window;
};

TEST_F(DrillThruFormTest, NumbersSortAsNumbersAndTheFilterNarrowsTheRows) {
  AppendAwkwardRows();
  // Sorted as text, 10 and 100 would come before 9; blank cells sort after all numbers.
  window.gridDisplay->sortByColumn(1, Qt::AscendingOrder);
  std::vector<std::string> sorted;
  for (int r = 0; r < window.ShownRows().rowCount(); ++r)
    sorted.push_back(window.ShownRows().index(r, 1).data().toString().toStdString());
  EXPECT_EQ(sorted, (std::vector<std::string>{"9", "10", "100", ""})) << "blank cells last";

  // The filter ignores case and matches within one cell, and the label counts the shown rows
  // against all rows.
  window.edFilter->setText("SMITH");
  ASSERT_EQ(window.ShownRows().rowCount(), 1);
  EXPECT_EQ(window.ShownRows().index(0, 0).data().toString(), "Smith, Jo");
  EXPECT_EQ(window.lblRowCount->text(), "1 of 4 Records");
  window.edFilter->setText("ZOË");
  ASSERT_EQ(window.ShownRows().rowCount(), 1) << "letters beyond ASCII are matched in any case";
  EXPECT_EQ(window.ShownRows().index(0, 0).data().toString(), "Zoë");
  // jo10 occurs in Smith, Jo followed by 10 if the cells were joined, so an empty result shows
  // each cell is matched on its own.
  window.edFilter->setText("jo10");
  EXPECT_EQ(window.ShownRows().rowCount(), 0) << "no match spans two cells";
  window.edFilter->clear();
  EXPECT_EQ(window.ShownRows().rowCount(), 4);

  // Texts sort without regard to case.
  window.gridDisplay->sortByColumn(0, Qt::AscendingOrder);
  // By byte value, capital S and Z would sort before lowercase s and t; ignoring case gives say,
  // Smith, two, Zoë.
  std::vector<std::string> names;
  for (int r = 0; r < window.ShownRows().rowCount(); ++r)
    names.push_back(window.ShownRows().index(r, 0).data().toString().toStdString());
  EXPECT_EQ(names, (std::vector<std::string>{"say \"hi\" <b>", "Smith, Jo",
                                             "two\r\nlines\tand tab", "Zoë"}));
}

// A column sorts by date when every value in it reads as a date, in the forms the cubes'
// day members and servers' date columns take; one text that is not a date sorts the column
// as text.
TEST_F(DrillThruFormTest, DatesSortAsDates) {
  struct Case {
    const char* what;
    std::vector<std::string> values;
    std::vector<std::string> ascending;
  };
  // Each case lists the values as inserted and in expected ascending order. As text, 2024-12-06
  // 10:00:00 would sort before 2024-12-06T09:30:00 because a space precedes T, and 1/15/2025 would
  // sort before 2/1/2024; as dates both orders flip. With unknown present, the column falls back
  // to text order: Fri, Mon, unknown.
  const Case cases[] = {
      {"day members",
       {"Thu 23 Jan 2025", "Fri 6 Dec 2024", "", "Mon 1 Jan 2024"},
       {"Mon 1 Jan 2024", "Fri 6 Dec 2024", "Thu 23 Jan 2025", ""}},
      {"ISO dates and times",
       {"2024-12-06 10:00:00", "2024-12-06T09:30:00", "2023-01-15", "2024-02-01"},
       {"2023-01-15", "2024-02-01", "2024-12-06T09:30:00", "2024-12-06 10:00:00"}},
      {"US dates", {"12/6/2024", "1/15/2025", "2/1/2024"}, {"2/1/2024", "12/6/2024", "1/15/2025"}},
      {"a text among the dates",
       {"Fri 6 Dec 2024", "Mon 1 Jan 2024", "unknown"},
       {"Fri 6 Dec 2024", "Mon 1 Jan 2024", "unknown"}},
  };
  for (const Case& c : cases) {
    TfrmDrillThru form;
    std::vector<std::vector<adomd::Variant>> rows;
    for (const std::string& value : c.values)
      rows.push_back({value.empty() ? adomd::Variant() : adomd::Variant(value)});
    form.AppendRecordset(adomd::Recordset({"[Time].[Calendar].[Day]"}, rows));
    form.gridDisplay->sortByColumn(0, Qt::AscendingOrder);
    std::vector<std::string> sorted;
    for (int r = 0; r < form.ShownRows().rowCount(); ++r)
      sorted.push_back(form.ShownRows().index(r, 0).data().toString().toStdString());
    EXPECT_EQ(sorted, c.ascending) << c.what;
  }
}

// A measure's values are shown, copied and exported in its format; they still sort as the
// numbers they are.
TEST_F(DrillThruFormTest, MeasuresShowInTheirFormat) {
  const auto connection = OpenSampleCube();
  window.SetConnection(connection->GetActiveConnection());
  // Formats come from the sample cube's definition, so the measures show with two decimals and
  // thousands separators.
  window.UseFormatsOf(*connection->GetCubeDef());
  window.AppendRecordset(
      adomd::Recordset({"[Store].[Store City]", "[Measures].[Store Sales]", "[Measures].[Unit Sales]"},
                       {{adomd::Variant("Denver"), adomd::Variant(1071.95), adomd::Variant(5.0)},
                        {adomd::Variant("Peoria"), adomd::Variant(43.1), adomd::Variant(int64_t{12})},
                        {adomd::Variant("Boulder"), adomd::Variant(), adomd::Variant(3.0)}}));
  // Descending by Unit Sales, the 64-bit integer 12 ranks above the doubles 5 and 3, so mixed
  // numeric types compare as numbers; the missing Store Sales shows blank.
  window.gridDisplay->sortByColumn(2, Qt::DescendingOrder);
  std::vector<std::string> shown;
  for (int r = 0; r < window.ShownRows().rowCount(); ++r)
    for (int c = 0; c < 3; ++c)
      shown.push_back(window.ShownRows().index(r, c).data().toString().toStdString());
  EXPECT_EQ(shown, (std::vector<std::string>{"Peoria", "43.10", "12.00", "Denver", "1,071.95",
                                             "5.00", "Boulder", "", "3.00"}));
  // After sorting, row 0 is Peoria; the clipboard holds the formatted texts under captions taken
  // from the last part of each unique name.
  window.gridDisplay->selectRow(0);
  window.CopySelectedRows();
  EXPECT_EQ(QApplication::clipboard()->text(),
            "Store City\tStore Sales\tUnit Sales\nPeoria\t43.10\t12.00\n");
}

TEST_F(DrillThruFormTest, SelectedRowsAreCopiedTabSeparatedUnderTheHeader) {
  AppendAwkwardRows();
  window.gridDisplay->selectRow(0);
  // Adds row 2 to the selection of row 0, leaving row 1 out.
  window.gridDisplay->selectionModel()->select(
      window.ShownRows().index(2, 0),
      QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // In the copied text, the CR LF and the tab inside a cell each become one space, so the
  // tab-separated lines keep their shape.
  window.CopySelectedRows();
  EXPECT_EQ(QApplication::clipboard()->text(),
            "Name\tUnit Sales\nSmith, Jo\t10\ntwo lines and tab\t100\n");
}

TEST_F(DrillThruFormTest, TheCsvFileReadsBackAsTheRowsShown) {
  AppendAwkwardRows();
  const std::string path = folder.File("rows.csv");
  // The header row comes first; fields with commas or quotes are quoted, quotes are doubled, and
  // lines end with CR LF.
  window.SaveCsv(QString::fromStdString(path));
  EXPECT_EQ(ReadCsv(path), ShownTexts(window.ShownRows()));
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().startsWith("Name,Unit Sales\r\n\"Smith, Jo\",10\r\n\"say \"\"hi\"\""));

  // Saving into a folder that does not exist shows exactly one error and leaves no file.
  window.SaveCsv(QString::fromStdString(folder.File("no such folder/rows.csv")));
  EXPECT_EQ(ui->Texts(ScriptedUserInterface::Kind::Error).size(), 1u);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(folder.File("no such folder/rows.csv"))));
}

TEST_F(DrillThruFormTest, TheSampleCubesRowsExportAsCsvAndHtml) {
  const auto connection = OpenSampleCube();
  window.SetConnection(connection->GetActiveConnection());
  window.Query.CubeName = "Sales";
  // With a limit of 40, exactly 40 rows come back, the label says the limit cut them, and no
  // prompt is raised.
  window.Query.MaximumRows = 40;
  window.RunDrillThrough();
  ASSERT_EQ(window.Rows().rowCount(), 40);
  EXPECT_EQ(window.lblRowCount->text(), "40 Records, cut at the limit of 40 rows");
  EXPECT_TRUE(ui->Prompts().empty());

  const std::string csv = folder.File("sample.csv");
  window.SaveCsv(QString::fromStdString(csv));
  EXPECT_EQ(ReadCsv(csv), ShownTexts(window.ShownRows()));

  const std::string html = folder.File("sample.html");
  window.SaveHtml(QString::fromStdString(html));
  QFile file(QString::fromStdString(html));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.contains("<table width=\"100%\""));
  // 41 rows: the header plus the 40 records.
  EXPECT_EQ(text.count("<tr>"), 41) << "the header and every row";
  EXPECT_TRUE(text.contains("<th>Unit Sales</th>"));
}

TEST(DrillThruHtml, TextsAreEscaped) {
  TDrillThruRows rows;
  // The header is taken from the last bracketed part, B&C; the ampersand, quotes and angle
  // brackets are escaped as entities in both the header and the cell.
  rows.Append(adomd::Recordset({"[A].[B&C]"}, {{adomd::Variant("say \"hi\" <b>")}}));
  const QString html = DrillThruHtml(rows, "Drill Thru");
  EXPECT_TRUE(html.contains("<th>B&amp;C</th>"));
  EXPECT_TRUE(html.contains("<td>say &quot;hi&quot; &lt;b&gt;</td>"));
}

}  // namespace
