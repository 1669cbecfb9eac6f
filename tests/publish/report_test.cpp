// Reports of the sample cube's grid and of a small grid with awkward texts, read back by real
// readers: every grid cell must come back as shown, numbers as numbers.
#include "publish/report_publisher.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "../display/sample_cube_connection.h"
#include "app/globals.h"
#include "base/text.h"
#include "display/display_manager.h"
#include "publish/excel_report.h"
#include "publish/grid_number.h"
#include "publish/html_report.h"
#include "publish/rtf_report.h"
#include "report_readers.h"
#include "support/program_folder.h"
#include "support/scripted_user_interface.h"

namespace {

// A solid 120 by 60 picture, so an embedded copy can be checked by its size.
QImage ChartPicture() {
  QImage image(120, 60, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  return image;
}

// A text of only blanks is expected back from the HTML reader as one space; other texts come back
// unchanged.
std::string HtmlShown(const std::string& text) {
  return base::Trim(text).empty() ? " " : text;
}

class ReportTest : public ::testing::Test {
 protected:
  // Opens the sample cube into grid_ and places the store country level on rows, so the grid has
  // more than three rows of headers and data to publish.
  void SetUp() override {
    InitGlobals(std::make_unique<ScriptedUserInterface>());
    gDisplayManager->OpenCube(OpenSampleCube(), &grid_);
    TDimensionObject stores;
    stores.Kind = okLevel;
    stores.UniqueName = "[Store].[Store Country]";
    ASSERT_TRUE(gDisplayManager->PlaceOnAxis(stores, acRows, nullptr));
    ASSERT_GT(grid_.RowCount(), 3);
  }
  void TearDown() override { FreeGlobals(); }

  // Every request uses the same title, which contains an ampersand. A chart is attached only when
  // asked for.
  TReportRequest Request(TReportFormat format, const QString& name, bool title, bool chart) {
    TReportRequest request;
    request.Format = format;
    request.FileName = dir_.filePath(name);
    request.IncludeTitle = title;
    request.Title = "Sales by country & year";
    if (chart)
      request.Chart = ChartPicture();
    return request;
  }

  TestProgramFolder folder_;
  QTemporaryDir dir_;
  TDisplayGrid grid_;
};

TEST_F(ReportTest, WorkbookCellsAreTheGridsTextsAndNumbersInItsLook) {
  // Every pairing of title and chart is published under the same file name, so each case
  // overwrites the last.
  for (const bool title : {false, true}) {
    for (const bool chart : {false, true}) {
      SCOPED_TRACE(testing::Message() << "title " << title << " chart " << chart);
      const TReportRequest request = Request(TReportFormat::Excel, "report.xlsx", title, chart);
      EXPECT_EQ(PublishReport(grid_, request), QStringList{request.FileName});
      const TWorkbook book = ReadWorkbook(request.FileName);
      // A title takes the first two worksheet rows, so grid row r lands at worksheet row r + 2;
      // without a title it lands at row r.
      const int first = title ? 2 : 0;
      if (title) {
        EXPECT_EQ(book.Rows[0][0].Value.toString(), request.Title);
        EXPECT_TRUE(book.Rows[0][0].Bold);
      }
      ASSERT_GE(book.Rows.size(), static_cast<size_t>(first + grid_.RowCount()));
      int numbers = 0;
      for (int row = 0; row < grid_.RowCount(); ++row) {
        for (int col = 0; col < grid_.ColCount(); ++col) {
          const TGridCell& shown = grid_.Cell(col, row);
          const TWorkbookCell& cell = book.Rows[first + row][col];
          SCOPED_TRACE(shown.Text);
          // Right-aligned cells are data cells: their text must parse as a grid number and be
          // stored as that number, with a format that shows it the same way. Empty cells must stay
          // empty and the rest become strings.
          if (shown.Alignment == TCellAlignment::Right) {
            const auto number = ReadGridNumber(shown.Text);
            ASSERT_TRUE(number) << "a data cell shows a number";
            EXPECT_EQ(cell.DataType, "n");
            EXPECT_DOUBLE_EQ(cell.Value.toDouble(), number->Value);
            EXPECT_EQ(cell.NumberFormat, number->NumberFormat);
            ++numbers;
          } else if (shown.Text.empty()) {
            EXPECT_TRUE(cell.Value.isNull());
          } else {
            EXPECT_EQ(cell.DataType, "s");
            EXPECT_EQ(cell.Value.toString().toStdString(), shown.Text);
          }
          EXPECT_EQ(cell.Bold, shown.FontBold);
          // Bold and fill must match the grid, with the fill written as the hex of the cell's
          // background.
          EXPECT_EQ(cell.Fill, ColorToHexRaw(grid_.BackgroundOf(col, row)));
        }
      }
      EXPECT_GT(numbers, 2);
      for (int col = 0; col < grid_.ColCount(); ++col)
        EXPECT_NEAR(book.ColumnWidths[col] * 7 + 5, grid_.ColWidth(col), 8) << "column " << col;
      // With a title and 6 grid rows, the grid fills worksheet rows 2 to 7, and the chart's top
      // row is 2 + 6 + 4 = 12.
      EXPECT_EQ(book.PictureRows,
                chart ? std::vector<int>{first + grid_.RowCount() + 4} : std::vector<int>{});
    }
  }
}

TEST_F(ReportTest, RtfDocumentHoldsTheTitleEveryCellInOrderAndThePicture) {
  for (const bool title : {false, true}) {
    for (const bool chart : {false, true}) {
      SCOPED_TRACE(testing::Message() << "title " << title << " chart " << chart);
      const TReportRequest request = Request(TReportFormat::Rtf, "report.rtf", title, chart);
      EXPECT_EQ(PublishReport(grid_, request), QStringList{request.FileName});
      const QString text = ReadRtfText(request.FileName);
      // at is where the next search starts. It moves past each found cell, so the cells must
      // appear in row-major order after the title.
      qsizetype at = 0;
      if (title) {
        at = text.indexOf(request.Title);
        EXPECT_GE(at, 0);
      } else {
        EXPECT_FALSE(text.contains(request.Title));
      }
      for (int row = 0; row < grid_.RowCount(); ++row)
        for (int col = 0; col < grid_.ColCount(); ++col) {
          const QString cell = QString::fromStdString(base::Trim(grid_.Text(col, row)));
          if (cell.isEmpty())
            continue;
          const qsizetype found = text.indexOf(cell, at);
          EXPECT_GE(found, at) << cell.toStdString() << " in\n" << text.toStdString();
          if (found >= 0)
            at = found + cell.size();
        }
      QFile file(request.FileName);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      const QByteArray rtf = file.readAll();
      // There is one \row per grid row, so the title is not written as a table row.
      EXPECT_EQ(rtf.count("\\row"), grid_.RowCount());
      EXPECT_TRUE(rtf.contains("\\landscape"));
      // The capture is the hex text after the \pngblip header line up to the closing brace. With
      // newlines removed, it must decode as a PNG of the chart's size.
      const QRegularExpressionMatch picture =
          QRegularExpression(R"(\\pngblip[^\n]*\n([0-9a-f\n]+)\})").match(QString::fromLatin1(rtf));
      EXPECT_EQ(picture.hasMatch(), chart);
      if (chart) {
        const QImage embedded = QImage::fromData(
            QByteArray::fromHex(picture.captured(1).remove('\n').toLatin1()), "PNG");
        EXPECT_EQ(embedded.size(), ChartPicture().size());
      }
    }
  }
}

TEST_F(ReportTest, HtmlPageHoldsEveryCellAndTheChartPictureBesideIt) {
  for (const bool title : {false, true}) {
    for (const bool chart : {false, true}) {
      SCOPED_TRACE(testing::Message() << "title " << title << " chart " << chart);
      // The chart file is removed before each case, so a file left by a case with a chart cannot
      // make a case without one pass.
      QFile::remove(dir_.filePath("chart.jpg"));
      const TReportRequest request = Request(TReportFormat::Html, "report.html", title, chart);
      QStringList expected_files{request.FileName};
      if (chart)
        expected_files << dir_.filePath("chart.jpg");
      // With a chart, PublishReport returns both the page and the chart.jpg beside it, and the
      // page refers to the chart by its bare name.
      EXPECT_EQ(PublishReport(grid_, request), expected_files);
      const THtmlPage page = ReadHtmlPage(request.FileName);
      EXPECT_EQ(page.Title, title ? request.Title.toStdString() : "");
      ASSERT_EQ(page.Cells.size(), static_cast<size_t>(grid_.RowCount()));
      for (int row = 0; row < grid_.RowCount(); ++row) {
        ASSERT_EQ(page.Cells[row].size(), static_cast<size_t>(grid_.ColCount()));
        for (int col = 0; col < grid_.ColCount(); ++col)
          EXPECT_EQ(page.Cells[row][col], HtmlShown(grid_.Text(col, row)));
      }
      EXPECT_EQ(page.Pictures,
                chart ? std::vector<std::string>{"chart.jpg"} : std::vector<std::string>{});
      EXPECT_EQ(QFile::exists(dir_.filePath("chart.jpg")), chart);
      if (chart)
        EXPECT_EQ(QImage(dir_.filePath("chart.jpg")).size(), ChartPicture().size());
    }
  }
}

// A small grid whose texts need care: blanks, an ampersand, markup, RTF's control characters
// and characters beyond ASCII.
class AwkwardGridTest : public ::testing::Test {
 protected:
  // Row 0 holds an ampersand and a blanks-only text. Row 1 holds markup, braces, a backslash and
  // characters beyond the Basic Multilingual Plane, plus a right-aligned, bold, coloured number
  // cell.
  void SetUp() override {
    grid_.SetColCount(2);
    grid_.SetRowCount(2);
    grid_.SetText(0, 0, "Tom & Jerry");
    grid_.SetText(1, 0, "   ");
    grid_.SetText(0, 1, "<b>{Zoë}\\ 日本 😀</b>");
    grid_.SetText(1, 1, "(1,234.50)");
    TGridCell* data = grid_.MutableCell(1, 1);
    data->Alignment = TCellAlignment::Right;
    data->FontBold = true;
    data->Color = RGBColor(0x12, 0x34, 0x56);
    data->FontColor = RGBColor(0xAB, 0xCD, 0xEF);
  }

  QTemporaryDir dir_;
  TDisplayGrid grid_;
};

TEST_F(AwkwardGridTest, HtmlLinesAreWrittenAsTheyStandWithBlanksAndMarkupMadeHarmless) {
  // BuildHtmlReport returns the page's lines before anything is written, and the style sheet lines
  // in between go unchecked. Row 0's cells are written as header cells, with spaces as &nbsp; and
  // a blanks-only cell as &nbsp; alone.
  const QStringList lines = BuildHtmlReport(grid_, {});
  EXPECT_EQ(lines[0], "<html><head><style type=\"text/css\"><!--");
  EXPECT_EQ(lines[6], "--></style></head><body bgcolor=\"#EFEFEF\" LEFTMARGIN=\"20\">");
  EXPECT_EQ(lines[7],
            "<table border=\"1\" cellpadding=\"2\" cellspacing=\"0\" bordercolor=\"C0C0C0\">");
  EXPECT_EQ(lines.mid(8, 4),
            (QStringList{"<tr>",
                         "<td  class=\"header\" style=\"background-color=#C0C0C0; color=#000000; "
                         "font-style=none;\">Tom&nbsp;&&nbsp;Jerry</td>",
                         "<td  class=\"header\" style=\"background-color=#C0C0C0; color=#000000; "
                         "font-style=none;\">&nbsp;</td>",
                         "</tr>"}));
  EXPECT_EQ(lines[14],
            "<td  align=\"right\" class=\"main\" style=\"background-color=#123456; color=#ABCDEF; "
            "font-style=bold;\">(1,234.50)</td>");
  EXPECT_EQ(lines.mid(lines.size() - 3),
            (QStringList{"</table>", "<br /><br /><br />", "</body></html>"}));

  TReportRequest request{TReportFormat::Html, dir_.filePath("awkward.html"), true, "<i>Q1</i>", {}};
  PublishReport(grid_, request);
  QFile file(request.FileName);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray content = file.readAll();
  // The written file starts with a UTF-8 byte order mark and ends each line with CR LF. The reader
  // opens it as utf-8-sig, so the mark never reaches the text.
  EXPECT_TRUE(content.startsWith("\xEF\xBB\xBF<html>"));
  EXPECT_TRUE(content.contains("</tr>\r\n<tr>\r\n"));
  EXPECT_TRUE(content.endsWith("</body></html>\r\n"));
  const THtmlPage page = ReadHtmlPage(request.FileName);
  EXPECT_EQ(page.Title, "<i>Q1</i>");
  EXPECT_EQ(page.Cells, (std::vector<std::vector<std::string>>{
                            {"Tom & Jerry", " "}, {"<b>{Zoë}\\ 日本 😀</b>", "(1,234.50)"}}));
}

TEST_F(AwkwardGridTest, RtfAndWorkbookKeepEveryCharacter) {
  TReportRequest rtf{TReportFormat::Rtf, dir_.filePath("awkward.rtf"), true, "Q1 {draft}", {}};
  PublishReport(grid_, rtf);
  const QString text = ReadRtfText(rtf.FileName);
  // unrtf's HTML passes angle brackets on as markup, so the text is looked for without them.
  for (const char* expected : {"Q1 {draft}", "Tom & Jerry", "{Zoë}\\ 日本 😀", "(1,234.50)"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in\n"
                                                            << text.toStdString();
  EXPECT_EQ(RtfText(QString::fromUtf8("a\tb{😀}")), "a\\tab b\\{\\u-10179?\\u-8704?\\}");

  TReportRequest excel{TReportFormat::Excel, dir_.filePath("awkward.xlsx"), false, "", {}};
  PublishReport(grid_, excel);
  const TWorkbook book = ReadWorkbook(excel.FileName);
  EXPECT_EQ(book.Rows[1][0].Value.toString(), QString::fromUtf8("<b>{Zoë}\\ 日本 😀</b>"));
  // The parenthesised text is read as a negative number, with a format that shows negatives in
  // parentheses again.
  EXPECT_EQ(book.Rows[1][1].Value.toDouble(), -1234.5);
  EXPECT_EQ(book.Rows[1][1].NumberFormat, "#,##0.00;(#,##0.00)");
  EXPECT_TRUE(book.Rows[1][1].Bold);
  EXPECT_EQ(book.Rows[1][1].Fill, "123456");
}

// A number in parentheses is negative, but a minus sign inside them is refused, and grouping
// commas must come in threes. A percent is divided by 100, so 45.2% gives 0.452.
TEST(GridNumberTest, ReadsTheNumberAndTheFormatThatShowsItAgain) {
  struct Case {
    const char* text;
    std::optional<double> value;
    const char* format;
  } cases[] = {
      {"0", 0, "0"},
      {"1997", 1997, "0"},
      {"266,773", 266773, "#,##0"},
      {"-1,234.567", -1234.567, "#,##0.000"},
      {"$565,238.13", 565238.13, "\"$\"#,##0.00"},
      {"45.2%", 0.452, "0.0%"},
      {"(12)", -12, "0;(0)"},
      {"12,34", std::nullopt, ""},
      {"(12", std::nullopt, ""},
      {"(-12)", std::nullopt, ""},
      {"#Err", std::nullopt, ""},
      {"", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const auto number = ReadGridNumber(c.text);
    ASSERT_EQ(number.has_value(), c.value.has_value()) << c.text;
    if (!number)
      continue;
    EXPECT_DOUBLE_EQ(number->Value, *c.value) << c.text;
    EXPECT_EQ(number->NumberFormat, c.format) << c.text;
  }
}

TEST(ReportFailureTest, AFailedReportLeavesNoFileAndTheOldOneUnchanged) {
  QTemporaryDir dir;
  TDisplayGrid wide;
  // One column more than the workbook limit must make the Excel report throw, while the limit
  // itself is accepted.
  wide.SetColCount(kExcelReportColumns + 1);
  wide.SetRowCount(1);
  const QString kept = dir.filePath("kept.xlsx");
  {
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
  }
  EXPECT_THROW(PublishReport(wide, {TReportFormat::Excel, kept, false, "", {}}), TExcelReportError);
  wide.SetColCount(kExcelReportColumns);
  EXPECT_NO_THROW(
      PublishReport(wide, {TReportFormat::Excel, dir.filePath("z.xlsx"), false, "", {}}));

  const QString missing_folder = dir.filePath("no such folder");
  // A path in a missing folder must throw for every format. A chart is included so the HTML report
  // also has its picture to write.
  for (const TReportFormat format : {TReportFormat::Html, TReportFormat::Excel, TReportFormat::Rtf})
    EXPECT_THROW(
        PublishReport(wide, {format, missing_folder + "/report", false, "", ChartPicture()}),
        std::runtime_error);
  QFile file(kept);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "old");
  // Hidden files are listed too, and only the two expected files remain, so no failed attempt left
  // a partial or temporary file.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            (QStringList{"kept.xlsx", "z.xlsx"}));
}

}  // namespace
