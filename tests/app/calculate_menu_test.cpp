// The Calculate menu of the main window on the sample cube: each kind of calculated column
// made from columns selected with the mouse through its dialog, its numbers checked against
// the engine's, the rules and messages of the menu and the dialog, the rename from the grid's
// menu, undo and redo, and a saved view with calculations of every sort reopened equal.
#include <gtest/gtest.h>

#include <QApplication>
#include <QtTest/QTest>
#include <cmath>
#include <functional>

#include "adomd/cellset.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "display/calculated_column_builder.h"
#include "query/current_time_mdx_builder.h"
#include "display/display_manager.h"
#include "display/windows/calculated_column_properties_form.h"
#include "display/windows/rename_calculated_column_form.h"
#include "engine/engine_provider.h"
#include "support/modal_answer.h"
#include "support/mouse_actions.h"
#include "support/program_folder.h"
#include "support/scripted_user_interface.h"

namespace {

using Kind = ScriptedUserInterface::Kind;
using Dialog = TfrmCalculcatedColumnPropertiesSelection;

const std::vector<std::string> kYears = {"2023", "2024", "2025", "2026"};
// The order matches the row axis of EngineUnits, so units[r] belongs to kCountries[r].
const std::vector<std::string> kCountries = {"Canada", "Mexico", "USA"};

std::string Trimmed(const std::string& text) {
  return QString::fromStdString(text).trimmed().toStdString();
}

// Thousands separators, percent signs and spaces are dropped before reading, so "1,234.5 %" reads
// 1234.5. An empty cell gives NaN, which fails any EXPECT_NEAR. Other text makes std::stod throw.
double GridNumber(const std::string& text) {
  std::string digits;
  for (const char c : text)
    if (c != ',' && c != '%' && c != ' ') digits += c;
  return digits.empty() ? std::nan("") : std::stod(digits);
}

// Unit Sales of each country (row) and each member of the column set, as the engine gives
// them; an empty cell reads 0, as the grid's calculations read it.
std::vector<std::vector<double>> EngineUnits(const std::string& columns =
                                                 "[Time].[Calendar].[Year].Members",
                                             const std::string& with = "") {
  adomd::Cellset cells;
  // A non-empty with must end in a space, as the calls here do, because it is joined straight to
  // SELECT.
  cells.Open(with + "SELECT " + columns +
                 " ON 0, {[Store].[Canada], [Store].[Mexico], [Store].[USA]} ON 1 FROM [Sales] "
                 "WHERE ([Measures].[Unit Sales])",
             gDisplayManager->ActiveConnection());
  // The number of column positions: 4 for the default years, and 1 for a single calculated member.
  const int count = cells.GetAxes()->Item(0)->GetPositions()->Count();
  std::vector<std::vector<double>> values(3);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < count; ++c) {
      // Cells are addressed column first, then row.
      const adomd::Variant& value = cells.Item({c, r}).Value();
      values[static_cast<size_t>(r)].push_back(value.IsNumber() ? value.ToDouble() : 0);
    }
  return values;
}

class CalculateMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    // The engine's provider is registered before the window opens the local cube.
    engine::RegisterEngineProvider();
    auto scripted = std::make_unique<ScriptedUserInterface>();
    // A raw pointer is kept for reading recorded messages and queueing answers, while InitGlobals
    // takes ownership.
    ui = scripted.get();
    InitGlobals(std::move(scripted));
    TStartOptions options;
    options.CubeFiles << QString::fromStdString(BinDir() + "/Local Cubes/Sales.cub");
    window = std::make_unique<TfrmMain>(nullptr, options);
    window->resize(1100, 700);
    window->show();
    // The years on the columns, the countries on the rows.
    ui->Answer(TDialogResult::Yes);
    window->acFlipRowsColumns->trigger();
    gDisplayManager->SetAxisMembers({"[Store].[Canada]", "[Store].[Mexico]", "[Store].[USA]"}, acRows);
    gDisplayManager->RefreshDisplay();
    // The undo history starts empty here, so the tests' undo checks see only their own steps. The
    // second test relies on acUndo staying disabled after its dialogs are cancelled.
    gDisplayManager->ClearUndoRedo();
    QApplication::processEvents();
    // The expected figures are read once, from the same layout the grid shows.
    units = EngineUnits();
  }
  void TearDown() override {
    // The window goes before the globals it was made with, the reverse of SetUp's order.
    window.reset();
    FreeGlobals();
  }

  TfrmGridDisplay* Form() { return window->HomeContainer()->GridDisplay(); }
  TDisplayGrid& Grid() { return Form()->gridDisplay; }
  std::string Text(int col, int row) { return Trimmed(Grid().Text(col, row)); }
  // Scans row by row and returns the first cell whose trimmed text matches exactly, or (-1, -1)
  // when none does.
  QPoint Find(const std::string& text) {
    for (int r = 0; r < Grid().RowCount(); ++r)
      for (int c = 0; c < Grid().ColCount(); ++c)
        if (Text(c, r) == text) return {c, r};
    return {-1, -1};
  }
  QPoint CenterOf(const std::string& text) {
    const QPoint cell = Find(text);
    EXPECT_GE(cell.x(), 0) << text << " is not in the grid:\n" << Grid().DumpText();
    // The cell's center is mapped from viewDisplay into Form coordinates, which is where ClickAt
    // clicks.
    return Form()->viewDisplay->mapTo(Form(), Form()->viewDisplay->CellRect(cell.x(), cell.y()).center());
  }
  // Exactly these header cells selected, clicked as a user clicks them.
  void Select(const std::vector<std::string>& headers) {
    // Starting from no selection makes the clicks below the whole selection.
    Grid().ClearColSelect();
    for (const std::string& header : headers) ClickAt(Form(), CenterOf(header));
    // The menu's enabled states are recomputed for the new selection before a test reads them.
    window->UpdateCalculateMenu();
  }
  int RowOf(const std::string& country) {
    // The search starts below the fixed header rows, so a header cell is never taken for a
    // country. Column 0 holds the country names.
    for (int r = Grid().FixedRows(); r < Grid().RowCount(); ++r)
      if (Text(0, r) == country) return r;
    return -1;
  }

  TestProgramFolder folder;
  ScriptedUserInterface* ui = nullptr;
  std::unique_ptr<TfrmMain> window;
  std::vector<std::vector<double>> units;
};

TEST_F(CalculateMenu, EachKindThroughItsDialogMatchesTheEngine) {
  struct Case {
    // A pointer to a TfrmMain member, so each case names its menu item without a window at hand.
    QAction* TfrmMain::*item;
    std::vector<std::string> columns;
    std::string title;
    std::function<void(Dialog&)> choose;  // what the user changes in the dialog
    std::function<double(const std::vector<double>& row)> expected;  // 2023 .. 2026
    // The engine's own figure instead, one per country, where C++ has no formula at hand.
    std::vector<std::vector<double>> engine;
  };
  // The engine computes the standard deviation of 2023 to 2025 for each country as one calculated
  // column. This gives the engine[r][0] figures of the Std Deviation case.
  const auto stdev = EngineUnits("{[Time].[Calendar].[sd]}",
                                 "WITH MEMBER [Time].[Calendar].[sd] AS 'StDev({[Time].[Calendar]."
                                 "[2023], [Time].[Calendar].[2024], [Time].[Calendar].[2025]})' ");
  // Makes a chooser that empties the value field and types the given text into it.
  const auto value = [](const char* text) {
    return [text](Dialog& dialog) {
      dialog.editValue->clear();
      QTest::keyClicks(dialog.editValue, text);
    };
  };
  // expected gets one row of units, indexed 0 to 3 for 2023 to 2026. A row with 2023 = 100 and
  // 2024 = 150 expects 250 for Add, 50 for the swapped Subtract and 50 for Percent Variance.
  // Titles are compared verbatim, spacing included.
  const std::vector<Case> cases = {
      {&TfrmMain::mmiAdd, {"2023", "2024"}, "Add Calculated Column", nullptr,
       [](auto& v) { return v[0] + v[1]; }},
      {&TfrmMain::mmiSubtract, {"2023", "2024"}, "Subtract Calculated Column",
       [](Dialog& d) { d.rbSelect2OpSelect1->click(); }, [](auto& v) { return v[1] - v[0]; }},
      {&TfrmMain::mmiMultiply, {"2025"}, "Multiply Calculated Column", value("2"),
       [](auto& v) { return v[2] * 2; }},
      {&TfrmMain::mmiDivide, {"2023", "2024"}, "Divide Calculated Column", nullptr,
       [](auto& v) { return v[0] / v[1]; }},
      {&TfrmMain::mmiDivide, {"2024"}, "Divide Calculated Column",
       [](Dialog& d) {
         d.rbNumberOpSelections->click();
         d.editValue->setText("1e6");
       },
       [](auto& v) { return 1e6 / v[1]; }},
      {&TfrmMain::mmiPercentOfColumn, {"2023", "2024"}, "Percent Calculated Column", nullptr,
       [](auto& v) { return v[0] / v[1] * 100; }},
      {&TfrmMain::mmiMaximum, {"2023", "2024", "2025"}, "Maximum Calculated Column", nullptr,
       [](auto& v) { return std::max({v[0], v[1], v[2]}); }},
      {&TfrmMain::mmiMinimum, {"2023", "2024", "2025"}, "Minimum Calculated Column", nullptr,
       [](auto& v) { return std::min({v[0], v[1], v[2]}); }},
      {&TfrmMain::mmiAverage, {"2023", "2025"}, "Average Calculated Column", nullptr,
       [](auto& v) { return (v[0] + v[2]) / 2; }},
      {&TfrmMain::mmiVariance, {"2023", "2024"}, "Variance Calculated Column", nullptr,
       [](auto& v) { return v[1] - v[0]; }},
      {&TfrmMain::mmiPercentVariance, {"2023", "2024"}, "Percent Variance  Calculated Column",
       nullptr, [](auto& v) { return (v[1] - v[0]) / v[0] * 100; }},
      {&TfrmMain::mmiStdDeviation, {"2023", "2024", "2025"}, "Standard Deviation Calculated Column",
       nullptr, nullptr, stdev},
  };
  // The menu keeps Std Deviation hidden, and a hidden item cannot be chosen: shown here, it
  // works like the others.
  window->mmiStdDeviation->setVisible(true);
  // Each case's column is back after its redo, so the expected count grows by one per case.
  int columns_before = 0;
  for (const Case& c : cases) {
    Select(c.columns);
    QAction* item = (*window).*(c.item);
    ASSERT_TRUE(item->isEnabled()) << c.title << " with " << c.columns.size();
    std::string label;
    // The handler is registered before the trigger because the dialog is modal, and the trigger
    // returns only once it closes.
    AnswerNextModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<Dialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->windowTitle().toStdString(), c.title);
      if (c.choose) c.choose(*dialog);
      // The label is read after choose, so it is the dialog's suggestion for the changed settings.
      // It is then looked up among the grid's headers.
      label = dialog->editCaption->text().toStdString();
      dialog->btnOK->click();
    });
    item->trigger();
    ASSERT_EQ(gDisplayManager->CalculatedColumns().Count(), columns_before + 1) << c.title;
    const QPoint header = Find(label);
    ASSERT_GE(header.x(), 0) << label << "\n" << Grid().DumpText();
    for (size_t r = 0; r < kCountries.size(); ++r) {
      // Compared within 0.01 with the formula on the engine's figures, or with the engine's own
      // figure.
      const double expected = c.expected ? c.expected(units[r]) : c.engine[r][0];
      EXPECT_NEAR(GridNumber(Text(header.x(), RowOf(kCountries[r]))), expected, 0.01)
          << label << " " << kCountries[r];
    }
    // One step each way.
    ASSERT_TRUE(window->acUndo->isEnabled());
    // Undo removes the column, and redo puts it back at the same header cell.
    window->acUndo->trigger();
    EXPECT_EQ(Find(label), QPoint(-1, -1)) << label;
    window->acRedo->trigger();
    EXPECT_EQ(Find(label), header) << label;
    ++columns_before;
  }
  // None of the cases may have reported an error.
  EXPECT_TRUE(ui->Texts(Kind::Error).empty());

  // Rename from the grid's menu: blank is refused, blanks around the name are dropped.
  const std::string old_label = gDisplayManager->CalculatedColumns().Item(0).Caption;
  ClickAt(Form(), CenterOf(old_label), Qt::RightButton);
  // The right click sets the menu's items for the clicked cell. Closing the popup keeps it from
  // blocking the test.
  Form()->pmGrid->close();
  ASSERT_TRUE(Form()->pmiRenameCalcuation->isVisible());
  AnswerNextModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<TfrmRenameCalculcatedColumn*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->editNewColumnName->text().toStdString(), old_label);
    // A name of only blanks is refused with an error and the dialog stays open. The padded name
    // that follows is trimmed.
    dialog->editNewColumnName->setText("   ");
    dialog->btnOK->click();
    EXPECT_TRUE(dialog->isVisible());
    dialog->editNewColumnName->setText("  Two years  ");
    dialog->btnOK->click();
  });
  Form()->pmiRenameCalcuation->trigger();
  // Exactly one error over the whole test so far: the blank name.
  EXPECT_EQ(ui->Texts(Kind::Error), std::vector<std::string>{"New Column Name cannot be blank."});
  const int renamed = Find("Two years").x();
  EXPECT_GE(renamed, 0) << Grid().DumpText();
  window->acUndo->trigger();
  EXPECT_GE(Find(old_label).x(), 0);
  window->acRedo->trigger();
  EXPECT_EQ(Find("Two years").x(), renamed);
  // Only a calculated column can be renamed.
  ClickAt(Form(), CenterOf("2023"), Qt::RightButton);
  Form()->pmGrid->close();
  // On a plain year header the rename item is hidden.
  EXPECT_FALSE(Form()->pmiRenameCalcuation->isVisible());
  // Should the command still come for such a cell, it is refused.
  Form()->pmiRenameCalcuationClick();
  // Called directly, the handler still refuses a plain column, with its own message.
  EXPECT_EQ(ui->Texts(Kind::Error).back(), "You must select a column to rename.");
}

TEST_F(CalculateMenu, TheMenuFollowsTheSelectionAndTellsWhatIsWrong) {
  struct Rule {
    std::vector<std::string> columns;
    std::vector<std::string> enabled;  // object names of the shown items enabled
  };
  // The items the menu shows. Std Deviation is hidden, so it is not listed.
  const std::vector<std::string> shown = {
      "mmiAdd",     "mmiSubtract", "mmiMultiply", "mmiDivide",  "mmiVariance",
      "mmiPercentVariance", "mmiPercentOfColumn", "mmiAverage", "mmiMinimum", "mmiMaximum",
      "mmiGrowth",  "mmiPercentGrowth", "mmiRank", "mmiPercentDisplay"};
  // One column allows the kinds that take a number, plus rank and percent display. Two columns add
  // percent of column, average, minimum, maximum, growth and percent growth, but drop rank and
  // percent display. Three columns keep only add, subtract, multiply, average, minimum and
  // maximum. No selection enables nothing.
  const Rule rules[] = {
      {{}, {}},
      {{"2023"},
       {"mmiAdd", "mmiSubtract", "mmiMultiply", "mmiDivide", "mmiVariance", "mmiPercentVariance",
        "mmiRank", "mmiPercentDisplay"}},
      {{"2023", "2024"},
       {"mmiAdd", "mmiSubtract", "mmiMultiply", "mmiDivide", "mmiVariance", "mmiPercentVariance",
        "mmiPercentOfColumn", "mmiAverage", "mmiMinimum", "mmiMaximum", "mmiGrowth",
        "mmiPercentGrowth"}},
      {{"2023", "2024", "2025"},
       {"mmiAdd", "mmiSubtract", "mmiMultiply", "mmiAverage", "mmiMinimum", "mmiMaximum"}},
  };
  int visible = 0;
  for (QAction* action : window->mmiCalculate->actions()) visible += action->isVisible();
  // As many items are visible as are listed in shown.
  EXPECT_EQ(visible, 14);
  for (const Rule& rule : rules) {
    Select(rule.columns);
    for (const std::string& name : shown) {
      auto* action = window->findChild<QAction*>(QString::fromStdString(name));
      ASSERT_NE(action, nullptr) << name;
      EXPECT_EQ(action->isEnabled(),
                std::find(rule.enabled.begin(), rule.enabled.end(), name) != rule.enabled.end())
          << name << " with " << rule.columns.size();
    }
  }

  // The dialog's own checks, each keeping it open.
  struct Check {
    QAction* TfrmMain::*item;
    std::vector<std::string> columns;
    std::function<void(Dialog&)> input;
    std::string message;
  };
  // The four inputs are: the number option clicked twice with two columns, a value that is no
  // number, the number option turned off for one column, and zero as a divisor.
  const Check checks[] = {
      {&TfrmMain::mmiAdd, {"2023", "2024"},
       [](Dialog& d) {
         d.chkUseNumericValue->click();
         d.chkUseNumericValue->click();
       },
       "Please select an equation order for your calculcation."},
      {&TfrmMain::mmiAdd, {"2023"}, [](Dialog& d) { d.editValue->setText("ten"); },
       "Please enter a value for your calculcation."},
      {&TfrmMain::mmiAdd, {"2023"}, [](Dialog& d) { d.chkUseNumericValue->click(); },
       "Please select the numeric value you would like to calculation."},
      {&TfrmMain::mmiDivide, {"2023"}, [](Dialog& d) { d.editValue->setText("0"); },
       "Cannot divide by zero. Please enter a non zero value for your numeric value."},
  };
  for (const Check& check : checks) {
    Select(check.columns);
    AnswerNextModal([&](QWidget* modal) {
      auto& dialog = *qobject_cast<Dialog*>(modal);
      check.input(dialog);
      dialog.btnOK->click();
      EXPECT_TRUE(dialog.isVisible());
      EXPECT_EQ(ui->Texts(Kind::Error).back(), check.message);
      // Cancel after the failed OK, so no column is made.
      dialog.btnCancel->click();
    });
    ((*window).*(check.item))->trigger();
    EXPECT_EQ(gDisplayManager->CalculatedColumns().Count(), 0) << "cancel keeps nothing";
  }
  // Neither the checks nor their cancels left an undo step.
  EXPECT_FALSE(window->acUndo->isEnabled());

  // The menu's own messages.
  Select({"2023", "2024"});
  AnswerNextModal([](QWidget* modal) { qobject_cast<Dialog*>(modal)->btnOK->click(); });
  window->mmiAdd->trigger();
  ASSERT_EQ(gDisplayManager->CalculatedColumns().Count(), 1);
  // A calculated column selected with a year. No dialog answer is queued for this trigger, and the
  // menu answers with its message.
  Select({"2023", gDisplayManager->CalculatedColumns().Item(0).Caption});
  window->mmiSubtract->trigger();
  EXPECT_EQ(ui->Texts(Kind::Error).back(),
            "Calculations cannot be performed using other calculated columns.");
  // The Yes answers the question that turning on zero suppression asks.
  ui->Answer(TDialogResult::Yes);
  window->acSuppressZeros->trigger();
  Select({"2023"});
  window->mmiMultiply->trigger();
  EXPECT_EQ(ui->Texts(Kind::Error).back(),
            "Please turn off Zero Suppression to use Calculated Columns.");
  // With zero suppression on, the calculated column made above is gone and no new one is made.
  EXPECT_EQ(gDisplayManager->CalculatedColumns().Count(), 0);
}

TEST_F(CalculateMenu, TheDialogSuggestsLabelsFromTheSelection) {
  // One column of kind 1: the number stands last and the order does not apply.
  Select({"2023"});
  AnswerNextModal([](QWidget* modal) {
    auto& d = *qobject_cast<Dialog*>(modal);
    EXPECT_EQ(d.rbSelect1opSelect2->text(), "Not applicable with single column selection.");
    EXPECT_TRUE(d.chkUseNumericValue->isChecked());
    EXPECT_TRUE(d.rbSelectionsOpNumber->isChecked());
    EXPECT_EQ(d.SelectedValueLocation(), vlAfter);
    EXPECT_EQ(d.SelectedGrouping(), gtSelection1First);
    // keyClicks types without clearing the field first, so the suggested label shows the value as
    // 05.
    QTest::keyClicks(d.editValue, "5");
    // With one column its name holds all its header texts.
    EXPECT_EQ(d.editCaption->text(), "Unit Sales 2023 + 05");
    EXPECT_EQ(d.rbSelectionsOpNumber->text(), "Unit Sales 2023 + 05");
    d.btnCancel->click();
  });
  window->mmiAdd->trigger();

  // Two columns of kind 2: the other order changes the label until the user types one.
  Select({"2023", "2024"});
  AnswerNextModal([](QWidget* modal) {
    auto& d = *qobject_cast<Dialog*>(modal);
    EXPECT_TRUE(d.rbSelect1opSelect2->isChecked());
    EXPECT_EQ(d.rbSelect1opSelect2->text(), "2023 - 2024");
    EXPECT_EQ(d.editCaption->text(), "2023 - 2024");
    // Choosing the other order rewrites the suggested label.
    d.rbSelect2OpSelect1->click();
    EXPECT_EQ(d.editCaption->text(), "2024 - 2023");
    d.editCaption->clear();
    QTest::keyClicks(d.editCaption, "Mine");
    // A typed label is kept when the order changes again.
    d.rbSelect1opSelect2->click();
    EXPECT_EQ(d.editCaption->text(), "Mine");
    d.btnCancel->click();
  });
  window->mmiSubtract->trigger();

  // Three columns of kind 6: only the grouped order, no number.
  Select({"2023", "2024", "2025"});
  AnswerNextModal([](QWidget* modal) {
    auto& d = *qobject_cast<Dialog*>(modal);
    EXPECT_TRUE(d.rbGroupAll->isVisible());
    EXPECT_FALSE(d.rbSelect1opSelect2->isVisible());
    // The grouped label's spacing is compared exactly as the dialog writes it.
    EXPECT_EQ(d.rbGroupAll->text(), "Max(2023 , 2024 ,  2025)");
    EXPECT_FALSE(d.chkUseNumericValue->isEnabled());
    EXPECT_EQ(d.SelectedGrouping(), gtAllGrouped);
    d.btnCancel->click();
  });
  window->mmiMaximum->trigger();
  // Every dialog in this test was cancelled, so no column exists.
  EXPECT_EQ(gDisplayManager->CalculatedColumns().Count(), 0);
}

TEST_F(CalculateMenu, ASavedViewWithEverySortOfCalculationReopensEqual) {
  // A calculated measure shown, a relative period on the columns, a calculated column.
  auto per_unit = std::make_shared<TCalculatedMeasure>();
  per_unit->Caption = per_unit->MemberName = "PerUnit_CM";
  per_unit->LeftSide = "[Store Sales]";
  per_unit->LeftSideExpressionType = etMeasure;
  per_unit->Operator = "/";
  per_unit->RightSide = "[Unit Sales]";
  // A measure computed as Store Sales divided by Unit Sales, added to the list and shown on the
  // grid.
  per_unit->RightSideExpressionType = etMeasure;
  gDisplayManager->CalculatedMeasures().Add(per_unit);
  gDisplayManager->ShowCalculatedMeasure(per_unit);
  const auto time = gDisplayManager->FindDimensionByUniqueName("[Time]");
  auto period = gDisplayManager->RelativeTimeBuilders().FindOrCreate("[Time].[Calendar]", time);
  // The relative period puts two members, Current Year and Last Quarter, on the columns.
  period->Periods = TCurrentTimeMDXBuilder::tpCurrentYear | TCurrentTimeMDXBuilder::tpLastQuarter;
  period->Axis = acColumns;
  // The undo state is saved first. Then the period is stored and [Time].[Calendar] is moved to the
  // first place on the columns.
  gDisplayManager->SaveUndoState();
  gDisplayManager->RelativeTimeBuilders().Store(period);
  gDisplayManager->MoveDimension("[Time].[Calendar]", acColumns, 0, cmStep);
  ASSERT_GE(Find("Current Year").x(), 0) << Grid().DumpText();
  // The variance column is made from the two relative period headers, so the view holds all three
  // sorts of calculation.
  Select({"Current Year", "Last Quarter"});
  AnswerNextModal([](QWidget* modal) { qobject_cast<Dialog*>(modal)->btnOK->click(); });
  window->mmiVariance->trigger();
  ASSERT_EQ(gDisplayManager->CalculatedColumns().Count(), 1);
  // The whole grid text is kept for comparison after reopening.
  const std::string shown = Grid().DumpText();

  const std::string file = folder.File("all calculations.TelluxView");
  ASSERT_TRUE(gDisplayManager->SaveView(file, false));
  // Resetting the cube drops the period from the grid, so the later comparison shows what the file
  // restored.
  window->acResetCube->trigger();
  EXPECT_EQ(Find("Current Year"), QPoint(-1, -1));
  ASSERT_TRUE(gDisplayManager->OpenView(file));
  // Reopened, the grid text, the calculated measure and the relative period are as they were
  // saved, and no error was reported.
  EXPECT_EQ(Grid().DumpText(), shown);
  EXPECT_EQ(gDisplayManager->CalculatedMeasures().Count(), 1);
  EXPECT_EQ(gDisplayManager->RelativeTimeBuilders().Count(), 1);
  EXPECT_TRUE(ui->Texts(Kind::Error).empty());
}


}  // namespace
