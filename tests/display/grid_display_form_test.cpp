// The grid window on the sample cube, driven with the mouse: the member and measure choice
// from the dimension labels, the context menu, dragging headers between the axes, and the
// look the theme gives it.
#include "display/windows/grid_display_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <functional>

#include "app/globals.h"
#include "config/ravenel_config.h"
#include "dialogs/drag_payload.h"
#include "dialogs/large_hierarchy_warning.h"
#include "dialogs/select_members_dialog.h"
#include "display/calculation_commands.h"
#include "display/display_manager.h"
#include "display/windows/grid_view_summary_form.h"
#include "drillthrough/windows/drill_thru_form.h"
#include "drillthrough/windows/drill_thru_not_available_form.h"
#include "engine/storage/cube_file.h"
#include "sample_cube_connection.h"
#include "support/modal_answer.h"
#include "support/mouse_actions.h"
#include "support/program_folder.h"
#include "support/scripted_user_interface.h"

namespace {

// Every text comparison in this file goes through here, so the leading indentation and trailing
// padding that grid cells carry never count; trimming uses Qt's idea of whitespace.
std::string Trimmed(const std::string& text) {
  return QString::fromStdString(text).trimmed().toStdString();
}

// The member dialog's answer: exactly the named members ticked, on the given axis (0 leaves
// the axis as preset), then OK. It waits on a timer until the dialog has read its tree: the
// dialog lets pending events through while it reads, so this may be called from inside the
// reading, and ticks given then are not taken.
void TickOnly(QWidget* window, std::vector<std::string> captions, int axis = 0) {
  // A window other than the member dialog fails the answer at once and ticks nothing.
  auto* dialog = qobject_cast<TfrmSelectMembersForDisplayV3*>(window);
  ASSERT_NE(dialog, nullptr);
  // Until the tree is read, this re-arms itself every 10 ms. The lambda holds copies of the
  // captions and the axis, so they outlive this call's return.
  if (!dialog->IsLoaded()) {
    QTimer::singleShot(10, [=] { TickOnly(window, captions, axis); });
    return;
  }
  // Clearing first makes the result exactly the given captions, whatever the dialog had ticked in
  // advance.
  dialog->btnUnselectAllClick();
  TMemberTreeModel& model = dialog->Model();
  // std::erase drops a caption once it is matched, so when two loaded nodes share a caption only
  // the first is ticked. Whatever is left at the end was not found among the loaded nodes.
  for (TMemberTreeModel::TNode* node : model.LoadedNodes())
    if (std::erase(captions, node->Caption) > 0)
      model.setData(model.IndexOf(node), Qt::Checked, Qt::CheckStateRole);
  // gtest builds the message only on failure, so front() is reached only when captions is not
  // empty.
  EXPECT_TRUE(captions.empty()) << "not in the dialog: " << captions.front();
  // Axis 1 means rows and 2 means columns; any other value leaves the preset radio button alone.
  if (axis == 1)
    dialog->rbAddToRows->click();
  if (axis == 2)
    dialog->rbAddToCols->click();
  // OK comes last so the axis choice is part of the answer the dialog returns.
  dialog->btnOK->click();
}

// Each test gets a fresh global state, a 900 by 600 grid window and the sample cube opened into
// that window's grid.
class GridDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The raw pointer is kept before ownership moves into the globals, so tests can still read the
    // recorded prompts.
    auto prompts = std::make_unique<ScriptedUserInterface>();
    ui = prompts.get();
    InitGlobals(std::move(prompts));
    form = std::make_unique<TfrmGridDisplay>();
    form->resize(900, 600);
    form->show();
    // The globals and the form exist before the cube is opened into the form's grid. processEvents
    // then lets pending layout and paint events run before tests measure cell rectangles.
    gDisplayManager->OpenCube(OpenSampleCube(), &form->gridDisplay);
    gDisplayManager->RefreshDisplay();
    QApplication::processEvents();
  }
  void TearDown() override {
    // The form is destroyed before the globals are freed, the reverse of SetUp.
    form.reset();
    FreeGlobals();
  }

  TDisplayGrid& Grid() { return form->gridDisplay; }
  // The cell whose trimmed text is the given one; (-1, -1) when there is none.
  QPoint Find(const std::string& text) {
    // The search goes row by row, so the topmost and then leftmost match wins. Text takes the
    // column first.
    for (int r = 0; r < Grid().RowCount(); ++r)
      for (int c = 0; c < Grid().ColCount(); ++c)
        if (Trimmed(Grid().Text(c, r)) == text)
          return {c, r};
    return {-1, -1};
  }
  QPoint CenterOf(const std::string& text) {
    const QPoint cell = Find(text);
    // A missing text fails the test but carries on with the (-1, -1) cell, so the dump shows what
    // the grid held.
    EXPECT_GE(cell.x(), 0) << text << " is not in the grid:\n" << Grid().DumpText();
    const QRect rect = form->viewDisplay->CellRect(cell.x(), cell.y());
    // CellRect is in the view's coordinates. The mouse helpers target the form, so the centre is
    // mapped into form coordinates.
    return form->viewDisplay->mapTo(form.get(), rect.center());
  }
  void DoubleClick(const std::string& text) { DoubleClickAt(form.get(), CenterOf(text)); }
  // Opens the context menu on a cell, as a right-click does, and closes it again.
  void RightClick(const std::string& text) {
    // Closing the menu leaves the item visibility the popup set, which the tests read afterwards.
    ClickAt(form.get(), CenterOf(text), Qt::RightButton);
    form->pmGrid->close();
  }
  // The texts of the grid's column 0 below the fixed rows, trimmed.
  std::vector<std::string> RowHeaders() {
    std::vector<std::string> headers;
    // Starting at FixedRows skips the column-header rows; column 0 holds the row members.
    for (int r = Grid().FixedRows(); r < Grid().RowCount(); ++r)
      headers.push_back(Trimmed(Grid().Text(0, r)));
    return headers;
  }
  // The texts of one fixed row from the first data column on, trimmed.
  std::vector<std::string> HeaderRow(int row) {
    std::vector<std::string> headers;
    // Starting at FixedCols skips the row-header columns.
    for (int c = Grid().FixedCols(); c < Grid().ColCount(); ++c)
      headers.push_back(Trimmed(Grid().Text(c, row)));
    return headers;
  }

  TestProgramFolder folder;
  // This is not owned; the globals own the scripted interface until FreeGlobals.
  ScriptedUserInterface* ui = nullptr;
  std::unique_ptr<TfrmGridDisplay> form;
};

TEST_F(GridDisplayTest, TheMeasuresLabelChoosesTheMeasuresAsOneStep) {
  // Undo history is cleared after switching mode, so CanUndo at the end shows whether the choice
  // added exactly one step.
  gDisplayManager->SetSingleMeasureMode(true);
  gDisplayManager->ClearUndoRedo();
  QString caption;
  bool axis_offered = true;
  bool lowest_level_offered = true;
  // The dialog's state is read inside the answer, because the dialog is gone once OK is clicked.
  AnswerNextModal([&](QWidget* window) {
    auto* dialog = qobject_cast<TfrmSelectMembersForDisplayV3*>(window);
    ASSERT_NE(dialog, nullptr);
    caption = dialog->windowTitle();
    axis_offered = dialog->rbAddToRows->isVisible() || dialog->rbAddToCols->isVisible();
    lowest_level_offered = dialog->chkOnlyTakeLowestLevel->isVisible();
    TickOnly(window, {"Unit Sales", "Store Sales"});
  });
  DoubleClick("Measures");
  EXPECT_EQ(caption, "Select Measures For Display");
  EXPECT_FALSE(axis_offered);
  EXPECT_FALSE(lowest_level_offered);
  // Choosing two measures turns single-measure mode off.
  EXPECT_FALSE(gDisplayManager->SingleMeasureMode());
  EXPECT_EQ(HeaderRow(1), (std::vector<std::string>{"Unit Sales", "Store Sales"}));

  gDisplayManager->Undo();
  EXPECT_EQ(HeaderRow(1), (std::vector<std::string>{"Unit Sales"})) << "one undo step";
  EXPECT_FALSE(gDisplayManager->CanUndo());
}

TEST_F(GridDisplayTest, AHierarchyLabelChoosesItsMembersAndTheirAxis) {
  // Calendar starts on the rows with the years 2023 to 2026, as the undo check below confirms.
  gDisplayManager->ClearUndoRedo();
  bool rows_preset = false;
  AnswerNextModal([&](QWidget* window) {
    auto* dialog = qobject_cast<TfrmSelectMembersForDisplayV3*>(window);
    ASSERT_NE(dialog, nullptr);
    rows_preset = dialog->rbAddToRows->isChecked() && dialog->rbAddToRows->isVisible();
    // 2023 and 2026 are left unticked, and axis 2 sends the ticked years to the columns.
    TickOnly(window, {"2024", "2025"}, 2);
  });
  DoubleClick("Calendar");
  EXPECT_TRUE(rows_preset) << "the hierarchy is on the rows";
  // With the only row hierarchy moved away, the rows show their placeholder text.
  EXPECT_NE(Find("Drag Row Fields Here"), QPoint(-1, -1)) << "nothing is left on the rows";
  EXPECT_NE(Find("2024"), QPoint(-1, -1));
  EXPECT_LT(Find("2024").y(), Grid().FixedRows()) << "the years are column headers now";
  EXPECT_EQ(Find("2023"), QPoint(-1, -1));

  gDisplayManager->Undo();
  EXPECT_EQ(RowHeaders(), (std::vector<std::string>{"2023", "2024", "2025", "2026"}));
  EXPECT_FALSE(gDisplayManager->CanUndo()) << "the whole choice was one undo step";
}

TEST_F(GridDisplayTest, OneClickOnTheArrowOfALabelOffersTheChoice) {
  for (const char* label : {"Calendar", "Measures"}) {
    SCOPED_TRACE(label);
    const QPoint cell = Find(label);
    // No answer is installed yet, so this click on the caption is expected not to open a modal.
    ClickAt(form.get(), CenterOf(label));  // on the caption: nothing opens
    // ImageRect is the arrow's area inside the cell, in view coordinates; it is mapped to the form
    // below.
    const QRect arrow = form->viewDisplay->ImageRect(cell.x(), cell.y());
    ASSERT_FALSE(arrow.isEmpty());
    bool offered = false;
    AnswerNextModal([&](QWidget* window) {
      offered = qobject_cast<TfrmSelectMembersForDisplayV3*>(window) != nullptr;
      // The dialog is closed unanswered, so the view stays as it was for the next label.
      window->close();
    });
    ClickAt(form.get(), form->viewDisplay->mapTo(form.get(), arrow.center()));
    EXPECT_TRUE(offered);
  }
}

// Lines are as tall as their texts need and names never wrap: long, deeply indented city
// names and the 12,000 customers' names each keep one line of the default height.
TEST_F(GridDisplayTest, EveryLineIsOneTextHighAndNamesDoNotWrap) {
  for (const char* rows : {"[Store].[Store City].members", "[Customers].[Name].members"}) {
    SCOPED_TRACE(rows);
    // Each set starts from an empty view with only the years on the columns.
    gDisplayManager->EmptyView();
    gDisplayManager->AddSetToAxis("[Time].[Calendar].[Year].members", acColumns, cmStep);
    gDisplayManager->AddSetToAxis(rows, acRows, cmUserAction);
    QApplication::processEvents();
    // More than 40 rows are required, so the check runs over a long list rather than a few lines.
    ASSERT_GT(Grid().RowCount(), 40);
    // Only the store set is checked for a named city; the customers set has no name checked here.
    if (std::string(rows).starts_with("[Store]")) {
      ASSERT_NE(Find("Puerto Vallarta"), QPoint(-1, -1));
    }
    for (int row = 0; row < Grid().RowCount(); ++row) {
      // Both the grid's stored height and the view's actual row height must equal the default.
      ASSERT_EQ(Grid().RowHeight(row), TDisplayGrid::kDefaultRowHeight)
          << Trimmed(Grid().Text(0, row)) << " in row " << row;
      ASSERT_EQ(form->viewDisplay->rowHeight(row), TDisplayGrid::kDefaultRowHeight) << row;
      // Only the fixed columns, which hold the member names, are checked for wrapping.
      for (int col = 0; col < Grid().FixedCols(); ++col)
        ASSERT_TRUE(Grid().FitsOneLine(col, row)) << Grid().Text(col, row) << " wraps";
    }
  }
}

TEST_F(GridDisplayTest, AVeryLargeHierarchyAsksBeforeItsMembersAreListed) {
  // Every member of the Customers hierarchy's level 0 is put on the rows, which makes it the very
  // large hierarchy.
  gDisplayManager->AddSetToAxis("[Customers].levels(0).members", acRows, cmUserAction);
  struct Case {
    const char* what;
    bool answer_yes;
    bool dialog_opens;
  };
  // Each case is copied into the answer lambda, so the lambda does not depend on the loop
  // variable.
  for (const Case c : {Case{"Yes", true, true}, Case{"No", false, false}}) {
    bool asked = false;
    // Outlives the case: the check below may run after the case ended.
    auto dialog_opened = std::make_shared<bool>(false);
    AnswerNextModal([&asked, dialog_opened, c](QWidget* window) {
      auto* question = qobject_cast<TfrmAskWhenNumMemebersAboveThreshold*>(window);
      asked = question != nullptr;
      if (!question) {
        window->close();
        return;
      }
      // For Yes, the answer for the member dialog is queued before the question is answered, so it
      // is in place when that dialog opens.
      if (c.answer_yes) {
        AnswerNextModal([dialog_opened](QWidget* next) {
          auto* members = qobject_cast<TfrmSelectMembersForDisplayV3*>(next);
          *dialog_opened = members != nullptr;
          if (members)
            members->btnCancel->click();
          else
            next->close();
        });
      } else {
        // A member dialog that opens anyway is cancelled, so that it cannot hang the test.
        QTimer::singleShot(1000, [dialog_opened] {
          if (auto* next =
                  qobject_cast<TfrmSelectMembersForDisplayV3*>(QApplication::activeModalWidget())) {
            *dialog_opened = true;
            next->btnCancel->click();
          }
        });
      }
      (c.answer_yes ? question->btnFirst : question->btnSecond)->click();
    });
    const std::string before = Grid().DumpText();
    DoubleClick("Customers");
    EXPECT_TRUE(asked) << c.what;
    EXPECT_EQ(*dialog_opened, c.dialog_opens) << c.what;
    // The grid is unchanged in both cases: the member dialog is either never opened or cancelled.
    EXPECT_EQ(Grid().DumpText(), before) << c.what;
  }
}

TEST_F(GridDisplayTest, DoubleClicksThatDoNothing) {
  const std::string before = Grid().DumpText();
  // Cell (0, 0) is the grid's top-left corner. A double-click there must change nothing and raise
  // no prompt.
  DoubleClickAt(form.get(),
                form->viewDisplay->mapTo(form.get(), form->viewDisplay->CellRect(0, 0).center()));
  EXPECT_EQ(Grid().DumpText(), before);
  EXPECT_TRUE(ui->Prompts().empty());
}

// What the drill-through window showed before it was closed.
struct DrillThroughSeen {
  // This stays false when no drill-through window opened before the action returned.
  bool opened = false;
  QString caption;
  int rows = 0;
  double unit_sales = 0;
  std::vector<std::string> axis_members;
  QString count_label;
};

// Runs an action that should open the drill-through window, and reads and closes it.
DrillThroughSeen SeeDrillThrough(const std::function<void()>& open) {
  DrillThroughSeen seen;
  AnswerNextModal([&](QWidget* window) {
    auto* drill = qobject_cast<TfrmDrillThru*>(window);
    ASSERT_NE(drill, nullptr);
    seen.opened = true;
    seen.caption = drill->windowTitle();
    const TDrillThruRows& rows = drill->Rows();
    seen.rows = rows.rowCount();
    const auto& names = rows.FieldNames();
    // The Unit Sales column is found by its unique field name, and its header must show the short
    // caption.
    const auto unit_sales = std::find(names.begin(), names.end(), "[Measures].[Unit Sales]");
    EXPECT_NE(unit_sales, names.end());
    EXPECT_EQ(rows.headerData(static_cast<int>(unit_sales - names.begin()), Qt::Horizontal),
              "Unit Sales");
    // Values are read through kSortRole as numbers, which keeps them apart from the displayed
    // text.
    for (int r = 0; r < rows.rowCount(); ++r)
      seen.unit_sales +=
          rows.index(r, static_cast<int>(unit_sales - names.begin()))
              .data(TDrillThruRows::kSortRole)
              .toDouble();
    // The members the drill-through query fixed are returned, so the caller can ask the engine for
    // the same cell.
    seen.axis_members = drill->Query.AxisMembers;
    seen.count_label = drill->lblRowCount->text();
    drill->btnClose->click();
  });
  open();
  return seen;
}

// The engine's Sales Count and Unit Sales of the cell the members fix.
std::pair<double, double> CellFromEngine(const std::vector<std::string>& members) {
  std::string where;
  for (const std::string& member : members)
    if (member.rfind("[Measures]", 0) != 0)
      where += (where.empty() ? "" : ",") + member;
  const auto data = gDisplayManager->ActiveConnection()->OpenCellset(
      "SELECT {[Measures].[Sales Count],[Measures].[Unit Sales]} ON 0 FROM [Sales]" +
      (where.empty() ? std::string() : " WHERE (" + where + ")"));
  // Cell 0 is Sales Count and cell 1 is Unit Sales, in the order of the SELECT set.
  return {data->CellAt(0).Value().ToDouble(), data->CellAt(1).Value().ToDouble()};
}

double Number(const std::string& text) {
  // Thousands separators are removed before parsing: "84,254.00" becomes 84254.
  return QString::fromStdString(text).remove(',').toDouble();
}

TEST_F(GridDisplayTest, ADataCellDrillsThroughToItsDetailRows) {
  struct Case {
    const char* what;
    bool from_menu;
    bool drill_down_first;
  };
  for (const Case c : {Case{"a double-click on a plain cell", false, false},
                       Case{"Drill Through in the context menu", true, false},
                       Case{"a cell of a drilled-down member", false, true}}) {
    // Each case starts on a fresh fixture, so a drill-down from an earlier case cannot shift rows.
    TearDown();
    SetUp();
    int row = Find("2024").y();
    if (c.drill_down_first) {
      DoubleClick("2024");
      ++row;  // the first period under the year
      ASSERT_NE(Trimmed(Grid().Text(0, row)), "2025") << "2024 did not open";
    }
    const int col = Grid().FixedCols();
    // The cell's text is taken before drilling through; it is what the grid showed for the cell.
    const std::string text = Grid().Text(col, row);
    const QPoint point =
        form->viewDisplay->mapTo(form.get(), form->viewDisplay->CellRect(col, row).center());
    const DrillThroughSeen seen = SeeDrillThrough([&] {
      if (c.from_menu) {
        ClickAt(form.get(), point, Qt::RightButton);
        // The menu is closed and the item is triggered directly, after checking what the popup
        // made visible.
        form->pmGrid->close();
        EXPECT_TRUE(form->pmiDrillThrough->isVisible()) << c.what;
        EXPECT_FALSE(form->pmiRemoveFromDisplay->isVisible()) << c.what;
        form->pmiDrillThrough->trigger();
      } else {
        DoubleClickAt(form.get(), point);
      }
    });
    ASSERT_TRUE(seen.opened) << c.what;
    EXPECT_EQ(seen.caption, "Drill Thru");
    const auto [sales_count, unit_sales] = CellFromEngine(seen.axis_members);
    EXPECT_GT(seen.rows, 0) << c.what;
    // Each detail row is one sale, so the row count must equal the engine's Sales Count for the
    // same cell.
    EXPECT_EQ(seen.rows, sales_count) << c.what;
    EXPECT_EQ(seen.count_label, QString::number(seen.rows) + " Records") << c.what;
    EXPECT_NEAR(seen.unit_sales, unit_sales, 1e-6) << c.what;
    // The tolerance of 0.005 allows for the grid's text being rounded to two decimals.
    EXPECT_NEAR(seen.unit_sales, Number(text), 0.005) << c.what << ": the grid shows " << text;
    EXPECT_TRUE(ui->Prompts().empty()) << c.what;
  }
}

TEST_F(GridDisplayTest, AFailingStatementIsShownAndTheRowsStay) {
  TfrmDrillThru window;
  window.SetConnection(gDisplayManager->ActiveConnection());
  window.ExecuteStatement("DRILLTHROUGH MAXROWS 5 SELECT FROM [Sales]");
  // This statement names a member that does not exist, so it fails after the first one succeeded.
  window.ExecuteStatement("DRILLTHROUGH SELECT {[Nowhere].[Nothing]} ON 0 FROM [Sales]");
  EXPECT_EQ(window.Rows().rowCount(), 5);
  EXPECT_EQ(window.lblRowCount->text(), "5 Records");
  EXPECT_TRUE(window.isEnabled());
  const auto errors = ui->Texts(ScriptedUserInterface::Kind::Error);
  ASSERT_EQ(errors.size(), 1u);
  // These 42 characters are the fixed head of the error text, ending in a carriage return.
  EXPECT_EQ(errors.front().substr(0, 42), "Error displaying drill through with error\r");
  EXPECT_GT(errors.front().size(), 42u) << "the provider's message follows";

  TfrmDrillThru empty;
  empty.SetConnection(gDisplayManager->ActiveConnection());
  // This statement returns no rows: the grid is hidden, the no-records label is shown and the
  // count label keeps its design-time text.
  empty.ExecuteStatement("DRILLTHROUGH FIRSTROWSET 1000000000 SELECT FROM [Sales]");
  EXPECT_TRUE(empty.gridDisplay->isHidden());
  EXPECT_FALSE(empty.lblNoRecords->isHidden());
  EXPECT_EQ(empty.lblRowCount->text(), "RowCount");
}

TEST_F(GridDisplayTest, ACubeWithoutDrillThroughShowsTheNoticeUntilSilenced) {
  // The sample cube's content is copied with drill-through turned off and written to the test
  // folder, then opened in place of the sample.
  engine::CubeContent content =
      engine::ReadCubeFile(SampleCubeFile())->cubes.front()->Content();
  content.drillthrough_enabled = false;
  const std::string path = folder.File("Closed.cub");
  engine::WriteCubeFile(path, {std::make_shared<engine::CubeData>(std::move(content))});
  gDisplayManager->OpenCube(OpenCubeFile(path, "Sales"), &form->gridDisplay);
  gDisplayManager->RefreshDisplay();
  QApplication::processEvents();

  // On this cube the context menu hides Drill Through for a data cell.
  RightClick("84,254.00");
  EXPECT_FALSE(form->pmiDrillThrough->isVisible());

  QString caption;
  AnswerNextModal([&](QWidget* window) {
    auto* notice = qobject_cast<TfrmDrillThruNotAvailable*>(window);
    ASSERT_NE(notice, nullptr);
    caption = notice->windowTitle();
    EXPECT_EQ(notice->lblDisplayText->text(), "Drill Through is not available for this cube.");
    // Ticking the box before confirming is what clears the configuration flag checked below.
    notice->chkDoNotDisplayWarning->setChecked(true);
    notice->btnFirst->click();
  });
  DoubleClick("84,254.00");
  EXPECT_EQ(caption, "Drill Through Not Available");
  EXPECT_FALSE(gConfig->DisplayDrllThruNotAvailable);

  DoubleClick("84,254.00");  // silenced: no window opens, nothing is asked
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(ui->Prompts().empty());
}

TEST_F(GridDisplayTest, TheContextMenuFollowsTheCellAndRemovesFromTheDisplay) {
  // 84,254.00 is a data cell of the sample view.
  RightClick("84,254.00");
  EXPECT_FALSE(form->pmiRemoveFromDisplay->isVisible()) << "nothing to remove on a data cell";
  EXPECT_TRUE(form->pmiRemoveAllCalculation->isVisible());
  EXPECT_TRUE(form->pmiDescribecurrentdisplay->isVisible());

  RightClick("2024");
  EXPECT_TRUE(form->pmiRemoveFromDisplay->isVisible());
  // The menu text names the member under the cursor.
  EXPECT_EQ(form->pmiRemoveFromDisplay->text(), "&Remove From Display - 2024");
  form->pmiRemoveFromDisplay->trigger();
  EXPECT_EQ(RowHeaders(), (std::vector<std::string>{"2023", "2025", "2026"}));

  const std::string before = Grid().DumpText();
  RightClick("Unit Sales");
  form->pmiRemoveFromDisplay->trigger();
  // A measure is not removed; one information message explains why, and its fixed head is 47
  // characters ending in a carriage return.
  EXPECT_EQ(Grid().DumpText(), before) << "a measure stays";
  ASSERT_EQ(ui->Texts(ScriptedUserInterface::Kind::Information).size(), 1u);
  EXPECT_EQ(ui->Texts(ScriptedUserInterface::Kind::Information).front().substr(0, 47),
            "You cannot remove a Measure with this method. \r");

  RightClick("Calendar");
  // The label's trailing padding is kept in the menu text.
  EXPECT_EQ(form->pmiRemoveFromDisplay->text(), "&Remove From Display - Calendar     ");
  form->pmiRemoveFromDisplay->trigger();
  // Row 1, column 0 gets the rows' placeholder once the whole hierarchy is gone.
  EXPECT_EQ(Trimmed(Grid().Text(0, 1)), "Drag Row Fields Here")
      << "with the label the whole hierarchy left:\n"
      << Grid().DumpText();
}

TEST_F(GridDisplayTest, RemovingAColumnMemberDropsTheRankColumnsARowMemberKeepsThem) {
  // The countries of the Store hierarchy go on the columns, so there are column members to rank
  // and remove.
  gDisplayManager->AddSetToAxis("[Store].levels(1).members", acColumns, cmUserAction);
  const auto rank_on = [&](const std::string& column) {
    // Only the named column is selected, so each rank column is built on that column alone.
    Grid().ClearColSelect();
    Grid().SetColSelected(Find(column).x(), true);
    ASSERT_TRUE(AddRankColumn(*gDisplayManager));
  };
  rank_on("Canada");
  ASSERT_EQ(gDisplayManager->CalculatedColumns().Count(), 1);
  RightClick("2024");
  form->pmiRemoveFromDisplay->trigger();
  EXPECT_EQ(gDisplayManager->CalculatedColumns().Count(), 1) << "a row header is a fixed column";
  RightClick("Mexico");
  form->pmiRemoveFromDisplay->trigger();
  // Removing Mexico drops the rank column even though it was built on Canada.
  EXPECT_EQ(gDisplayManager->CalculatedColumns().Count(), 0);
  EXPECT_EQ(Find("Mexico"), QPoint(-1, -1));
}

TEST_F(GridDisplayTest, DescribeCurrentDisplayShowsTheViewsDescription) {
  std::string shown;
  QString caption;
  AnswerNextModal([&](QWidget* window) {
    auto* summary = qobject_cast<TfrmGridViewSummary*>(window);
    ASSERT_NE(summary, nullptr);
    caption = summary->windowTitle();
    shown = summary->memSummary->toPlainText().toStdString();
    summary->btnClose->click();
  });
  // The summary is opened from the context menu of a row member.
  RightClick("2024");
  form->pmiDescribecurrentdisplay->trigger();
  EXPECT_EQ(caption, "Grid View Summary");
  EXPECT_FALSE(shown.empty());
  // The description names the Calendar hierarchy that is on the rows.
  EXPECT_NE(shown.find("Calendar"), std::string::npos) << shown;
}

TEST_F(GridDisplayTest, DraggingAHeaderMovesItsDimension) {
  // Measure headers stay where they are.
  PressAt(form.get(), CenterOf("Unit Sales"));
  EXPECT_EQ(form->DragData(), nullptr);

  PressAt(form.get(), CenterOf("2023"));
  // DragData reads the header under the last press; a null result means nothing can be dragged
  // from it.
  std::unique_ptr<QMimeData> data = form->DragData();
  const TDimensionObject* payload = TDragPayload::Of(data.get());
  ASSERT_NE(payload, nullptr);
  EXPECT_EQ(payload->Kind, okGridHeader);
  EXPECT_EQ(payload->UniqueName, "[Time].[Calendar].[2023]");
  // One dimension on the columns: the band ends at the grid's offset below the header strip.
  EXPECT_TRUE(form->IsInColumnHeaderBand(TfrmGridDisplay::kHeaderHeight - 1));
  EXPECT_FALSE(form->IsInColumnHeaderBand(TfrmGridDisplay::kHeaderHeight));
  // y = 5 lies inside the column header band, so the drop sends the years to the columns.
  form->GridDrop(*payload, QPoint(300, 5));
  EXPECT_LT(Find("2023").y(), Grid().FixedRows()) << "the years went to the columns";

  // The Measures label can be picked up, but dropping it changes nothing.
  PressAt(form.get(), CenterOf("Measures"));
  data = form->DragData();
  payload = TDragPayload::Of(data.get());
  ASSERT_NE(payload, nullptr);
  const std::string before = Grid().DumpText();
  // (5, 300) is a drop point away from the column header band; for the Measures label it must
  // leave the grid as it was.
  form->GridDrop(*payload, QPoint(5, 300));
  EXPECT_EQ(Grid().DumpText(), before);
}

TEST_F(GridDisplayTest, TheThemesGridAreaColourFillsAroundTheCells) {
  TTheme theme;
  // The panel and grid area get the same colour, so whichever area fills a sampled point, the
  // expected colour is the same.
  theme.PanelColor = theme.GridAreaColor = RGBColor(0x20, 0x60, 0xA0);
  form->ApplyTheme(&theme);
  QApplication::processEvents();
  const QImage image = form->grab().toImage();
  // A point 20 pixels in from the bottom-right corner lies past the cells of the sample view,
  // where only the grid area shows.
  EXPECT_EQ(image.pixelColor(form->width() - 20, form->height() - 20), QColor(0x20, 0x60, 0xA0));
  EXPECT_EQ(image.pixelColor(form->width() - 20, 10), QColor(0x20, 0x60, 0xA0)) << "header strip";
}

}  // namespace
