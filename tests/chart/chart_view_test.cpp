// The chart view under the grid window, on the sample cube: every chart kind drawn from the
// result, what is charted (all cells, the selected row or column, grouped by a row dimension,
// with and without the (All) members), the point limit, and the export, copy and print
// commands. The chart's points are checked against the engine's cells.
#include "chart/windows/main_graph_display.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <map>

#include "app/globals.h"
#include "chart/windows/chart_image.h"
#include "config/ravenel_config.h"
#include "display/calculation_commands.h"
#include "display/display_manager.h"
#include "query/calculated_measure.h"
#include "display/windows/grid_display_form.h"
#include "sample_cube_connection.h"
#include "support/modal_answer.h"
#include "support/mouse_actions.h"
#include "support/program_folder.h"
#include "support/scripted_user_interface.h"

namespace {

struct Point {
  std::string label;
  double value;
  bool operator==(const Point&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Point& point) {
  return out << "'" << point.label << "' " << point.value;
}

std::vector<Point> PointsOf(const TChartSeries& series) {
  std::vector<Point> points;
  for (const TChartPoint& point : series.Points) points.push_back({point.Label, point.Value});
  return points;
}

QAction* Entry(QMenu* menu, int tag) {
  for (QAction* action : menu->actions())
    if (action->data().toInt() == tag && action->isCheckable()) return action;
  ADD_FAILURE() << "no entry " << tag << " in " << menu->objectName().toStdString();
  return nullptr;
}

QAction* EntryCaptioned(QMenu* menu, const QString& caption) {
  for (QAction* action : menu->actions())
    if (action->text() == caption) return action;
  ADD_FAILURE() << "no entry " << caption.toStdString() << " in " << menu->objectName().toStdString();
  return nullptr;
}

bool HasColor(const QImage& image, QRgb color) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF)) return true;
  return false;
}

// The file dialog's answer: the name typed into its name box, then accepted; given again
// until the dialog takes it (it refuses a file before its folder is read).
void SaveAs(const std::string& file, std::string* folder_shown) {
  auto* poll = new QTimer();
  auto seen = std::make_shared<bool>(false);
  QObject::connect(poll, &QTimer::timeout, [poll, file, seen, folder_shown] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      if (*seen) {
        poll->stop();
        poll->deleteLater();
      }
      return;
    }
    if (!*seen && folder_shown) *folder_shown = dialog->directory().absolutePath().toStdString();
    *seen = true;
    if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit"))
      name->setText(QString::fromStdString(file));
    static_cast<QDialog*>(dialog)->accept();
    // Taken: the next dialog is another export's.
    if (!dialog->isVisible()) {
      poll->stop();
      poll->deleteLater();
    }
  });
  poll->start(20);
}

class ChartViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto prompts = std::make_unique<ScriptedUserInterface>();
    ui = prompts.get();
    InitGlobals(std::move(prompts));
    grid_form = std::make_unique<TfrmGridDisplay>();
    grid_form->resize(800, 400);
    grid_form->show();
    view = std::make_unique<TfrmMainGraphDisplay>();
    view->resize(800, 420);
    view->show();
    gDisplayManager->OnChartDisabled = [this](void*) { ++chart_disabled; };
    gDisplayManager->OpenCube(OpenSampleCube(), &grid_form->gridDisplay, view->chartGraph);
    gDisplayManager->RefreshDisplay();
    view->BuildMeasureMenu();
    QApplication::processEvents();
  }
  void TearDown() override {
    view.reset();
    grid_form.reset();
    FreeGlobals();
  }

  TDisplayManager& Display() { return *gDisplayManager; }
  const TChartContent& Content() { return Display().Chart().Content(); }
  TDisplayGrid& Grid() { return grid_form->gridDisplay; }

  // The result's cell as a number, 0 when it is empty.
  double Cell(int c, int r) {
    const adomd::Variant value = Display().ResultCellset()->Item({c, r}).Value();
    return value.IsBlank() ? 0 : value.ToDouble();
  }
  int Columns() { return Display().ResultCellset()->GetAxes()->Item(0)->GetPositions()->Count(); }
  int Rows() { return Display().ResultCellset()->GetAxes()->Item(1)->GetPositions()->Count(); }
  // The captions of a position's members, each followed by a space, the measures left out.
  std::string Captions(int axis, int position, int skip = -1) {
    const auto members =
        Display().ResultCellset()->GetAxes()->Item(axis)->GetPositions()->Item(position)->GetMembers();
    std::string text;
    for (int m = 0; m < members->Count(); ++m)
      if (m != skip && members->Item(m)->UniqueName().rfind("[Measures]", 0) != 0)
        text += members->Item(m)->Caption() + " ";
    return text;
  }
  QPoint GridCell(int col, int row) {
    const QRect rect = grid_form->viewDisplay->CellRect(col, row);
    return grid_form->viewDisplay->mapTo(grid_form.get(), rect.center());
  }
  // A right click on a grid cell, as a user sets the chart's row and column.
  void RightClickCell(int col, int row) {
    ClickAt(grid_form.get(), GridCell(col, row), Qt::RightButton);
    grid_form->pmGrid->close();
  }
  void Show(const std::vector<std::string>& rows, const std::vector<std::string>& columns = {}) {
    Display().RemoveFromAxes("[Time]", cmStep, tpKeep);
    Display().SetAxisMembers(rows, acRows);
    if (!columns.empty()) Display().SetAxisMembers(columns, acColumns);
    Display().RefreshDisplay();
  }

  TestProgramFolder folder;
  ScriptedUserInterface* ui = nullptr;
  std::unique_ptr<TfrmGridDisplay> grid_form;
  std::unique_ptr<TfrmMainGraphDisplay> view;
  int chart_disabled = 0;
};

TEST_F(ChartViewTest, EachKindDrawsTheCellsOfTheResult) {
  // The first view: the years on rows, Unit Sales on columns.
  std::vector<Point> cells;
  for (int r = 0; r < Rows(); ++r) cells.push_back({Captions(1, r), Cell(0, r)});
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells.front().label, "2023 ");
  EXPECT_EQ(view->btnMeasures->text().toStdString(), "Unit Sales");
  // The legend lists the points by their labels, or in the style chosen.
  ASSERT_EQ(view->chartGraph->LegendEntryCount(), 4);
  EXPECT_EQ(view->chartGraph->LegendEntryText(0).toStdString(), "2023");
  Entry(view->pmLegendDisplayText, 2)->trigger();
  EXPECT_EQ(view->btnShowLegendStyle->text().toStdString(), "Legend: Label Value");
  EXPECT_EQ(view->chartGraph->LegendEntryText(0).toStdString(),
            "2023 " + QLocale().toString(cells.front().value, 'f', 0).toStdString());
  Entry(view->pmLegendDisplayText, 0)->trigger();
  EXPECT_EQ(view->chartGraph->LeftAxisTitle().toStdString(), "Unit Sales");

  struct Case {
    int kind;
    const char* caption;
    bool single_series_kind;
  } cases[] = {
      {ckBar, "Bar Chart", false},           {ckPie, "Pie Chart", true},
      {ckManhattan, "Manhattan Chart", false}, {ckStacked, "Stacked Chart", false},
      {ckDonut, "Donut Chart", true},        {ckGroupedBar, "Grouped Bar Chart", false},
      {ckPyramid, "Pyramid Chart", true},    {ckLine, "Line Chart", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    Entry(view->pmGraphType, c.kind)->trigger();
    EXPECT_EQ(Content().Kind, c.kind);
    EXPECT_EQ(view->btnChartType->text().toStdString(), c.caption);
    ASSERT_EQ(Content().Series.size(), 1u);
    EXPECT_TRUE(Content().Series.front().ColorEachPoint);
    EXPECT_EQ(PointsOf(Content().Series.front()), cells);
    // Drawn: every point has its place, and the first palette colour is on the picture.
    EXPECT_EQ(view->chartGraph->PointSpots().size(), cells.size());
    EXPECT_TRUE(HasColor(view->chartGraph->RenderImage(QSize(640, 400)), qRgb(0x00, 0x4F, 0x9A)));
    EXPECT_EQ(view->btnGroupBy->isEnabled(), !c.single_series_kind);
    if (c.single_series_kind) {
      EXPECT_EQ(view->btnGroupBy->text().toStdString(), "No Group By");
    }
    const bool annotations = c.kind == ckBar || c.kind == ckStacked || c.kind == ckLine;
    EXPECT_EQ(view->chkShowAnotations->isEnabled(), annotations);
    EXPECT_EQ(view->chikShowBottomLabels->isEnabled(), c.kind == ckBar || c.kind == ckLine);
    if (c.kind == ckPie || c.kind == ckDonut) {
      EXPECT_TRUE(view->chartGraph->TitleVisible());
      EXPECT_EQ(view->chartGraph->TitleText().toStdString(), "Unit Sales");
    }
  }

  // Marks show each point's text in the chosen style; the annotation follows the mouse.
  Entry(view->pmGraphType, ckBar)->trigger();
  Entry(view->pmMarkType, msLabelValue)->trigger();
  EXPECT_EQ(view->btnLabels->text().toStdString(), "Labels: Label Value");
  EXPECT_TRUE(Content().MarksVisible);
  EXPECT_EQ(view->chartGraph->MarkText(0, 1).toStdString(), "2024 " + QLocale().toString(84485).toStdString());
  view->chkShowAnotations->click();
  ASSERT_TRUE(view->chartGraph->AnnotationVisible());
  for (const TChartGraph::TPointSpot& spot : view->chartGraph->PointSpots()) {
    view->chartGraph->MoveAnnotationNear(spot.Position + QPointF(2, -3));
    EXPECT_EQ(view->chartGraph->AnnotationText(), view->chartGraph->MarkText(0, spot.Point));
  }
}

TEST_F(ChartViewTest, TheSelectedRowAndColumnComeFromARightClickOnTheGrid) {
  Show({"[Time].[Calendar].[2023]", "[Time].[Calendar].[2024]", "[Time].[Calendar].[2025]"},
       {"[Gender].[Female]", "[Gender].[Male]"});
  ASSERT_EQ(Columns(), 2) << Display().CurrentMdx();
  ASSERT_EQ(Rows(), 3);
  // Everything, row by row.
  std::vector<Point> all;
  for (int r = 0; r < Rows(); ++r)
    for (int c = 0; c < Columns(); ++c) all.push_back({Captions(0, c) + Captions(1, r), Cell(c, r)});
  EXPECT_EQ(PointsOf(Content().Series.at(0)), all);
  EXPECT_EQ(all.front().label, "Female 2023 ");

  const int fixed_cols = Grid().FixedCols();
  const int fixed_rows = Grid().FixedRows();
  EntryCaptioned(view->pmDisplayType, "Selected &Row")->trigger();
  EXPECT_EQ(view->btnDisplayType->text().toStdString(), "Selected Row");
  RightClickCell(fixed_cols + 1, fixed_rows + 1);  // M in 2024
  EXPECT_EQ(PointsOf(Content().Series.at(0)),
            (std::vector<Point>{{"Female 2024 ", Cell(0, 1)}, {"Male 2024 ", Cell(1, 1)}}));

  EntryCaptioned(view->pmDisplayType, "Selected &Col")->trigger();
  RightClickCell(fixed_cols + 1, fixed_rows + 2);  // M in 2025
  EXPECT_EQ(PointsOf(Content().Series.at(0)),
            (std::vector<Point>{{"Male 2023 ", Cell(1, 0)}, {"Male 2024 ", Cell(1, 1)}, {"Male 2025 ", Cell(1, 2)}}));

  // The chart keeps its row and column through another chart kind.
  Entry(view->pmGraphType, ckLine)->trigger();
  EXPECT_EQ(Content().Series.at(0).Points.size(), 3u);
  EXPECT_EQ(Content().Series.at(0).Points.front().Label, "Male 2023 ");
}

TEST_F(ChartViewTest, GroupingByARowDimensionMakesOneSeriesPerMember) {
  Show({"[Store].[Canada]", "[Store].[Mexico]", "[Store].[USA]"});
  Display().SetAxisMembers({"[Gender].[Female]", "[Gender].[Male]"}, acRows);
  Display().RefreshDisplay();
  ASSERT_EQ(Rows(), 6);
  // Both row dimensions are offered; grouping by Gender splits the chart in F and M.
  std::vector<std::string> offered;
  for (QAction* action : view->pmGroupBy->actions()) offered.push_back(action->text().toStdString());
  EXPECT_EQ(offered, (std::vector<std::string>{"Don't group", "Store", "Gender"}));
  Entry(view->pmGroupBy, 1)->trigger();
  EXPECT_EQ(view->btnGroupBy->text().toStdString(), "Group By: Gender");
  EXPECT_FALSE(view->btnShowLegendStyle->isEnabled());

  // Each row goes to the series of its Gender, labelled by its store alone.
  std::map<std::string, std::vector<Point>> expected;
  for (int r = 0; r < Rows(); ++r) {
    const auto members = Display().ResultCellset()->GetAxes()->Item(1)->GetPositions()->Item(r)->GetMembers();
    expected[members->Item(1)->Caption()].push_back({Captions(1, r, 1), Cell(0, r)});
  }
  ASSERT_EQ(expected.size(), 2u);
  for (const int kind : {ckBar, ckManhattan, ckStacked, ckGroupedBar, ckLine}) {
    SCOPED_TRACE(kind);
    Entry(view->pmGraphType, kind)->trigger();
    ASSERT_EQ(Content().Series.size(), 2u);
    EXPECT_TRUE(Content().LegendCheckBoxes);
    for (const TChartSeries& series : Content().Series) {
      const std::string group = QString::fromStdString(series.Title).trimmed().toStdString();
      EXPECT_EQ(series.Title, group + "       ");
      EXPECT_EQ(PointsOf(series), expected[group]) << group;
      EXPECT_FALSE(series.ColorEachPoint);
    }
    EXPECT_EQ(view->chartGraph->PointSpots().size(), 6u);
    // The legend lists the groups; a click on one switches its series off and on again.
    ASSERT_EQ(view->chartGraph->LegendEntryCount(), 2);
    EXPECT_EQ(view->chartGraph->LegendEntryText(1).toStdString(),
              "\u2611 " + QString::fromStdString(Content().Series[1].Title).trimmed().toStdString());
    view->chartGraph->SetSeriesVisible(1, false);
    EXPECT_EQ(view->chartGraph->PointSpots().size(), 3u);
    view->chartGraph->SetSeriesVisible(1, true);
  }
  // A pie has one series: the grouping goes.
  Entry(view->pmGraphType, ckPie)->trigger();
  ASSERT_EQ(Content().Series.size(), 1u);
  EXPECT_EQ(Content().Series.front().Points.size(), 6u);
  EXPECT_EQ(Display().ChartGroupBy(), -1);
  EXPECT_TRUE(Entry(view->pmGroupBy, -1)->isChecked());
}

TEST_F(ChartViewTest, TheAllMembersAreChartedOnlyWithShowAllLevel) {
  Show({"[Store].[All Stores]", "[Store].[Canada]", "[Store].[Mexico]", "[Store].[USA]"});
  ASSERT_EQ(Rows(), 4);
  ASSERT_TRUE(view->chkShowAllLevel->isChecked());
  EXPECT_EQ(Content().Series.at(0).Points.size(), 4u);
  EXPECT_EQ(Content().Series.at(0).Points.front().Label, "All Stores ");
  view->chkShowAllLevel->click();
  EXPECT_EQ(view->chkShowAllLevel->toolTip().toStdString(), "Show All Level");
  // Unit Sales is a measure at depth 0 on the columns: the countries stay.
  std::vector<Point> countries;
  for (int r = 1; r < Rows(); ++r) countries.push_back({Captions(1, r), Cell(0, r)});
  EXPECT_EQ(PointsOf(Content().Series.at(0)), countries);
  view->chkShowAllLevel->click();
  EXPECT_EQ(Content().Series.at(0).Points.size(), 4u);
}

TEST_F(ChartViewTest, ColoursZeroSuppressionAndAnEmptyChart) {
  // Single-series points take the palette in turn from its second colour, wrapping to black.
  Display().RemoveFromAxes("[Time]", cmStep, tpKeep);
  Display().AddSetToAxis("[Store].[Store City].members", acRows, cmStep);
  Display().RefreshDisplay();
  ASSERT_EQ(Rows(), 48);
  const std::vector<TChartPoint>& points = Content().Series.at(0).Points;
  ASSERT_EQ(points.size(), 48u);
  EXPECT_EQ(points[0].Color, 0x004F9Au);
  EXPECT_EQ(points[1].Color, 0xE7B400u);
  EXPECT_EQ(points[40].Color, 0x666666u);
  EXPECT_EQ(points[41].Color, 0x000000u);
  EXPECT_EQ(points[42].Color, 0x004F9Au);

  // The empty year charts as 0, and not at all once zeros are suppressed.
  Display().RemoveFromAxes("[Store]", cmStep, tpKeep);
  Display().AddSetToAxis("[Time].[Calendar].[Year].members", acRows, cmStep);
  Display().RefreshDisplay();
  ASSERT_EQ(Content().Series.at(0).Points.size(), 4u);
  EXPECT_EQ(Content().Series.at(0).Points.back().Label, "2026 ");
  EXPECT_EQ(Content().Series.at(0).Points.back().Value, 0);
  Display().SetZeroSuppression(true);
  Display().RefreshDisplay();
  ASSERT_EQ(Content().Series.at(0).Points.size(), 3u);
  EXPECT_EQ(Content().Series.at(0).Points.back().Label, "2025 ");
  Display().SetZeroSuppression(false);

  // Only (All) points without the (All) level: no chart, and the explanation behind it.
  Show({"[Store].[All Stores]"});
  view->chkShowAllLevel->click();
  EXPECT_EQ(Content().ItemCount(), 0);
  EXPECT_FALSE(Content().Visible);
  EXPECT_TRUE(view->lblGraphEmptyText->isVisible());
  EXPECT_FALSE(view->chartGraph->isVisible());
  view->chkShowAllLevel->click();
  EXPECT_TRUE(Content().Visible);
  EXPECT_TRUE(view->chartGraph->isVisible());
}

TEST_F(ChartViewTest, TheMeasureMenuOffersCalculatedMeasuresAndColumns) {
  auto margin = std::make_shared<TCalculatedMeasure>();
  margin->Caption = "Margin";
  margin->MemberName = "Margin_CM";
  margin->LeftSide = "[Measures].[Store Sales]";
  margin->LeftSideExpressionType = etMeasure;
  margin->Operator = "-";
  margin->RightSide = "[Measures].[Store Cost]";
  margin->RightSideExpressionType = etMeasure;
  Display().ShowCalculatedMeasure(margin);
  Grid().ClearColSelect();
  Grid().SetColSelected(Grid().FixedCols(), true);
  Grid().SetColSelected(Grid().FixedCols() + 1, true);
  ASSERT_TRUE(AddGrowthColumn(Display(), false));
  view->BuildMeasureMenu();

  std::vector<std::string> entries;
  for (QAction* action : view->pmMeasure->actions())
    if (action->isVisible()) entries.push_back(action->text().toStdString());
  EXPECT_EQ(entries, (std::vector<std::string>{"Unit Sales", "Margin", "Calculated Columns"}));
  EXPECT_EQ(view->MeasureNames(),
            (std::vector<std::string>{"[Measures].[Unit Sales]", "[Measures].[Margin_CM]"}));
  ASSERT_EQ(view->pmCalculatedColumns->actions().size(), 1);
  const std::string column = Display().CalculatedColumns().Item(0).Caption;
  EXPECT_EQ(view->pmCalculatedColumns->actions().front()->text().toStdString(), column);

  // The calculated measure: its column of the result, year by year.
  Entry(view->pmMeasure, -1)->trigger();
  EXPECT_EQ(view->btnMeasures->text().toStdString(), "Margin");
  std::vector<Point> margins;
  for (int r = 0; r < Rows(); ++r) margins.push_back({Captions(1, r), Cell(1, r)});
  EXPECT_EQ(PointsOf(Content().Series.at(0)), margins);

  // The calculated column: its own numbers, one per year.
  view->pmCalculatedColumns->actions().front()->trigger();
  EXPECT_TRUE(Display().ChartFromCalculatedColumn);
  EXPECT_EQ(Display().ChartCalculatedColumn, column);
  EXPECT_EQ(view->chartGraph->LeftAxisTitle().toStdString(), column);
  ASSERT_EQ(Content().Series.at(0).Points.size(), 4u);
  const std::vector<double> values = Display().ColumnValues(Columns());
  ASSERT_EQ(values.size(), 4u);
  for (size_t p = 0; p < values.size(); ++p)
    EXPECT_DOUBLE_EQ(Content().Series.at(0).Points[p].Value, values[p]) << p;
  // Back to a measure of the query.
  Entry(view->pmMeasure, 0)->trigger();
  EXPECT_FALSE(Display().ChartFromCalculatedColumn);
  EXPECT_EQ(Content().Series.at(0).Points.front().Value, Cell(0, 0));
}

TEST_F(ChartViewTest, MoreThan200PointsSwitchTheChartOff) {
  // 212 weeks: the question first, as the (All) level is shown; Yes keeps the chart without it.
  Display().RemoveFromAxes("[Time]", cmStep, tpKeep);
  Display().AddSetToAxis("[Time].[Weekly].[Week].members", acRows, cmStep);
  ui->Answer(TDialogResult::Yes);
  Display().RefreshDisplay();
  ASSERT_EQ(Rows(), 212);
  ASSERT_EQ(ui->Texts(ScriptedUserInterface::Kind::ConfirmYesNo).size(), 1u);
  EXPECT_FALSE(view->chkShowAllLevel->isChecked());
  EXPECT_EQ(view->chkShowAllLevel->toolTip().toStdString(), "Show All Members");
  EXPECT_EQ(chart_disabled, 0);
  EXPECT_EQ(Display().Chart().ItemCount(), 212);

  // Without the (All) level to drop, the chart goes with a message.
  Display().RefreshDisplay();
  EXPECT_EQ(ui->Texts(ScriptedUserInterface::Kind::Information),
            (std::vector<std::string>{"You have above the maximum number or display items for the "
                                      "chart. The chart will now be disabled."}));
  EXPECT_EQ(chart_disabled, 1);

  // The question answered No switches it off too.
  view->chkShowAllLevel->setChecked(true);
  Display().SetChartShowAllLevel(true);
  ui->Answer(TDialogResult::No);
  Display().RefreshDisplay();
  EXPECT_EQ(chart_disabled, 2);

  // 200 points stay.
  Display().RemoveFromAxes("[Time]", cmStep, tpKeep);
  Display().AddSetToAxis("Head([Time].[Weekly].[Week].members, 200)", acRows, cmStep);
  Display().RefreshDisplay();
  ASSERT_EQ(Rows(), 200);
  EXPECT_EQ(chart_disabled, 2);
  EXPECT_EQ(Display().Chart().ItemCount(), 200);
  EXPECT_EQ(ui->UnusedAnswers(), 0u);
}

TEST_F(ChartViewTest, ExportsCopyAndPrint) {
  struct Case {
    const char* caption;
    const char* file;
    QByteArray format;
  } cases[] = {
      {"JPEG", "chart.jpg", "jpeg"}, {"GIF", "chart.gif", "gif"}, {"PNG", "chart.png", "png"},
      {"SVG", "chart.svg", "svg"},   {"PDF", "chart.pdf", ""},
  };
  const std::string reports = gConfig->ReportDir;
  EXPECT_EQ(reports, folder.Path() + "My Reports/");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    const std::string file = reports + c.file;
    std::string folder_shown;
    SaveAs(file, &folder_shown);
    EntryCaptioned(view->pmExport, c.caption)->trigger();
    EXPECT_EQ(folder_shown + "/", reports);
    ASSERT_TRUE(QFile::exists(QString::fromStdString(file)));
    if (c.format.isEmpty()) {
      QFile pdf(QString::fromStdString(file));
      ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
      const QByteArray bytes = pdf.readAll();
      EXPECT_TRUE(bytes.startsWith("%PDF-"));
      EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
      continue;
    }
    QImageReader reader(QString::fromStdString(file));
    EXPECT_EQ(reader.format(), c.format);
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    // A drawing's size is in length units: only its proportions are the chart's.
    if (c.format == "svg")
      EXPECT_NEAR(double(image.width()) / image.height(),
                  double(view->chartGraph->width()) / view->chartGraph->height(), 0.02);
    else
      EXPECT_EQ(image.size(), view->chartGraph->size());
  }
  EXPECT_TRUE(ui->Prompts().empty());
  view->ExportGraph("VML");
  EXPECT_EQ(ui->Texts(ScriptedUserInterface::Kind::Information),
            (std::vector<std::string>{"Unknown filetype request. Unable to export to that format."}));

  QGuiApplication::clipboard()->clear();
  view->btnCopyToClipboard->click();
  EXPECT_EQ(QGuiApplication::clipboard()->image().size(), view->chartGraph->size());

  // Reports take the chart as a picture of the size they ask.
  EXPECT_EQ(RenderChartImage(QSize(300, 200)).size(), QSize(300, 200));

  // Printing shows the preview with the title and without the annotation, then puts both back.
  const bool annotation = view->chartGraph->AnnotationVisible();
  QString title;
  bool annotation_while_printing = true;
  AnswerNextModal([&](QWidget* preview) {
    title = preview->windowTitle();
    annotation_while_printing = view->chartGraph->AnnotationVisible();
    preview->close();
  });
  view->btnPrint->click();
  EXPECT_EQ(title.toStdString(), "Print Graph");
  EXPECT_FALSE(annotation_while_printing);
  EXPECT_EQ(view->chartGraph->AnnotationVisible(), annotation);
}

}  // namespace
