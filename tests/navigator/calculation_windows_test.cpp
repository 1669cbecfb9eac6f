// The calculation windows the navigator opens, on the sample cube: calculated measures through
// their list and dialog, and relative time periods through their dialog, each checked cell by
// cell against the numbers the engine gives for the same members.
#include <gtest/gtest.h>

#include <QApplication>
#include <QtTest/QTest>
#include <cmath>
#include <functional>
#include <map>

#include "adomd/cellset.h"
#include "display/display_manager.h"
#include "display/windows/calculated_measures_list_screen.h"
#include "display/windows/calculated_members_form.h"
#include "forms/ui_dialog.h"
#include "navigator/select_time_period_form.h"
#include "navigator_window.h"
#include "support/modal_answer.h"
#include "support/mouse_actions.h"

namespace {

using Kind = ScriptedUserInterface::Kind;

// The Calendar years in member order; ByYear maps engine rows to years by this position, so it
// must follow [Year].Members. 2026 is the year without facts.
const std::vector<std::string> kYears = {"2023", "2024", "2025", "2026"};

// The value of each cell of a statement run by the engine, in cell order; NaN for an empty one.
std::vector<double> EngineValues(const std::string& mdx) {
  // A cell set of its own on the display manager's connection, so asking the engine leaves the
  // grid's result untouched.
  adomd::Cellset cells;
  cells.Open(mdx, gDisplayManager->ActiveConnection());
  std::vector<double> values;
  // Cells are read by ordinal; with one measure on columns and members on rows that is one value
  // per row, top to bottom.
  for (int64_t i = 0; i < cells.CellCount(); ++i) {
    const adomd::Variant& value = cells.ItemByOrdinal(i).Value();
    // Any non-numeric value, an empty cell included, becomes NaN, which no EXPECT_NEAR matches.
    values.push_back(value.IsNumber() ? value.ToDouble() : std::nan(""));
  }
  return values;
}

// A measure of each year of the Calendar hierarchy, as the engine gives it.
std::map<std::string, double> ByYear(const std::string& measure) {
  const std::vector<double> values = EngineValues("SELECT {[Measures].[" + measure +
                                                  "]} ON 0, [Time].[Calendar].[Year].Members ON 1 "
                                                  "FROM [Sales]");
  std::map<std::string, double> result;
  // at() throws when the engine returns fewer cells than there are years, instead of reading past
  // the end.
  for (size_t i = 0; i < kYears.size(); ++i) result[kYears[i]] = values.at(i);
  return result;
}

// A number as the grid shows it ("1,234.50", "12.00%"); NaN for an empty cell.
double GridNumber(const std::string& text) {
  // Thousands separators, percent signs and spaces are dropped: "1,234.50" gives 1234.5 and
  // "12.00%" gives 12, not 0.12. stod throws when what is left does not begin with a number.
  std::string digits;
  for (const char c : text)
    if (c != ',' && c != '%' && c != ' ') digits += c;
  return digits.empty() ? std::nan("") : std::stod(digits);
}

class CalculationWindows : public ::testing::Test {
 protected:
  TDisplayGrid& Grid() { return window.Grid().gridDisplay; }
  std::string Text(int col, int row) {
    // Cell texts are trimmed, so padding in the grid does not affect a match.
    return QString::fromStdString(Grid().Text(col, row)).trimmed().toStdString();
  }
  // The grid column whose header cell in some fixed row reads the caption; -1 when none.
  int ColumnOf(const std::string& caption) {
    // Only the data columns past the fixed ones are searched, but in every header row, since a
    // caption may sit in any of them; the leftmost match wins.
    for (int col = Grid().FixedCols(); col < Grid().ColCount(); ++col)
      for (int row = 0; row < Grid().FixedRows(); ++row)
        if (Text(col, row) == caption) return col;
    return -1;
  }
  // The row whose first header cell reads the text; -1 when none.
  int RowOf(const std::string& header) {
    // Only the first column is read, so a header in a deeper row-header column is not found.
    for (int row = Grid().FixedRows(); row < Grid().RowCount(); ++row)
      if (Text(0, row) == header) return row;
    return -1;
  }
  // The grid's number of the column of that caption in the row of that header.
  double Cell(const std::string& caption, const std::string& row_header) {
    // Both lookups run before the checks, so a missing column and a missing row are each reported
    // with the grid's text; NaN is then returned, so the caller's EXPECT_NEAR fails too.
    const int col = ColumnOf(caption);
    const int row = RowOf(row_header);
    EXPECT_GE(col, 0) << caption << " is not shown:\n" << window.GridText();
    EXPECT_GE(row, 0) << row_header << " is not shown:\n" << window.GridText();
    return col < 0 || row < 0 ? std::nan("") : GridNumber(Text(col, row));
  }
  QPoint CenterIn(QWidget* widget) {
    // Maps the widget's centre into navigator coordinates, so a click on the navigator lands on
    // that widget.
    return widget->mapTo(&window.Navigator(), widget->rect().center());
  }
  // Opens the calculated measure list from its picture in the navigator and lets the action
  // work in it; the list is closed afterwards.
  void InList(const std::function<void(TfrmCalculatedMeasuresListScreen&)>& action) {
    // The answer is armed before the click that opens the list. answered stays false when no modal
    // came, or when it was not the list, because ASSERT_NE returns from the handler early.
    bool answered = false;
    AnswerNextModal([&](QWidget* modal) {
      auto* list = qobject_cast<TfrmCalculatedMeasuresListScreen*>(modal);
      ASSERT_NE(list, nullptr);
      answered = true;
      action(*list);
      // The list is closed even after failed expectations in the action, since those only return
      // from the action's own lambda.
      list->btnClose->click();
    });
    ClickAt(&window.Navigator(), CenterIn(window.Navigator().imgCalcMeasures));
    EXPECT_TRUE(answered);
  }
  // Shows or hides a calculated measure with its check box in the navigator.
  void Tick(const std::string& caption, bool shown) {
    // Captions are matched trimmed; changing the check state alone is what shows or hides the
    // measure on the grid, and an unknown caption only adds a non-fatal failure.
    QListWidget* list = window.Navigator().cblCalculatedMeasures;
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->text().trimmed().toStdString() == caption) {
        list->item(i)->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
        return;
      }
    ADD_FAILURE() << caption << " is not in the navigator";
  }

  NavigatorWindow window;
};

// One operand as the user gives it: a number typed, or a line of the list chosen.
struct Operand {
  // True when the text is typed into the number field, false when the text names a line of the
  // measure list; an empty text for a measure selects no line.
  bool number;
  std::string text;
};

void Choose(QRadioButton* measure, QListWidget* list, QRadioButton* number, QLineEdit* value,
            const Operand& operand) {
  (operand.number ? number : measure)->click();
  if (operand.number) {
    // Cleared first so that typing replaces the earlier value instead of appending to it, as when
    // one dialog is filled case after case.
    value->clear();
    QTest::keyClicks(value, QString::fromStdString(operand.text));
    return;
  }
  // The selection is cleared first, so an empty or unknown text leaves no line selected; that is
  // how the missing-operand cases are made.
  list->clearSelection();
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text().toStdString() == operand.text) list->setCurrentRow(i);
}

// Fills the dialog as a user does; the operator is the caption of its button.
void Fill(TfrmCalculatedMembers& dialog, const std::string& name, const Operand& left,
          const std::string& op, const Operand& right) {
  // A read-only name, as in edit mode, is left as it stands, so an edit can pass an empty name.
  if (!dialog.editMemberName->isReadOnly()) {
    dialog.editMemberName->clear();
    QTest::keyClicks(dialog.editMemberName, QString::fromStdString(name));
  }
  Choose(dialog.rbMeasuresLeft, dialog.lbMeasuresLeft, dialog.rbNumberLeft,
         dialog.editNumberValueLeft, left);
  // The button whose caption equals op is clicked; an unknown op clicks none and leaves the
  // dialog's current operator.
  for (QToolButton* button : {dialog.btnOperatorPlus, dialog.btnOperatorMinus,
                              dialog.btnOperatorMultiply, dialog.btnOperatorDivide})
    if (button->text().toStdString() == op) button->click();
  Choose(dialog.rbMeasuresRight, dialog.lbMeasuresRight, dialog.rbNumberRight,
         dialog.editNumberValueRight, right);
}

// Gives the answered modal as the calculated member dialog, reporting a failure when it is some
// other window.
TfrmCalculatedMembers& AsDialog(QWidget* modal) {
  auto* dialog = qobject_cast<TfrmCalculatedMembers*>(modal);
  EXPECT_NE(dialog, nullptr);
  return *dialog;
}

TEST_F(CalculationWindows, MeasuresOfEveryOperatorAndOperandKindMatchTheEngine) {
  struct Case {
    std::string name;
    Operand left;
    std::string op;
    Operand right;
    std::string equation;
    std::function<double(double sales, double units)> expected;
  };
  // Names are typed without "_CM", which the dialog adds (PerUnit becomes PerUnit_CM). Each
  // expected lambda computes the value from the same year's Store Sales and Unit Sales. Twice uses
  // PerUnit_CM, whose formula is copied in with the division guarded by iif, so a zero divisor
  // gives 0.
  const std::vector<Case> cases = {
      {"PerUnit", {false, "[Store Sales]"}, "/", {false, "[Unit Sales]"},
       "[Store Sales] / [Unit Sales]", [](double s, double u) { return u == 0 ? 0 : s / u; }},
      {"Plus", {false, "[Unit Sales]"}, "+", {true, "10"}, "[Unit Sales] + 10",
       [](double, double u) { return u + 10; }},
      {"Minus", {true, "1e6"}, "-", {false, "[Unit Sales]"}, "1e6 - [Unit Sales]",
       [](double, double u) { return 1e6 - u; }},
      {"Twice", {false, "PerUnit_CM"}, "*", {true, "2.5"},
       "(iif([Unit Sales]=0.0, 0, [Store Sales] / [Unit Sales])) * 2.5",
       [](double s, double u) { return u == 0 ? 0 : s / u * 2.5; }},
  };
  // All four in one visit to the list: each dialog asks for another.
  InList([&](TfrmCalculatedMeasuresListScreen& list) {
    EXPECT_EQ(list.lblCalculatedMeasuresCount->text(), "Current Calculated Measures: 0");
    // The handler for dialog i arms the one for dialog i+1 before Apply, so an answer is ready
    // when Apply opens the next dialog with "add another" ticked. The last case unticks the box,
    // so its Apply ends the chain.
    std::function<void(size_t)> answer = [&](size_t i) {
      // i is captured by value because the handler runs only when its dialog opens, after answer's
      // call for i has returned.
      AnswerNextModal([&, i](QWidget* modal) {
        TfrmCalculatedMembers& dialog = AsDialog(modal);
        EXPECT_EQ(dialog.windowTitle(), "Add Calculated Measure");
        const Case& c = cases[i];
        Fill(dialog, c.name, c.left, c.op, c.right);
        EXPECT_EQ(dialog.lblCurrentEquation->text().toStdString(), c.equation);
        const bool another = i + 1 < cases.size();
        dialog.chkAddAnotherMemberWhenComplete->setChecked(another);
        if (another) answer(i + 1);
        dialog.btnApply->click();
        // Should Apply leave the dialog open, Cancel closes it so the list does not stay blocked
        // behind it.
        if (dialog.isVisible()) dialog.btnCancel->click();
      });
    };
    answer(0);
    // Add opens the first dialog, and the chain answers all four before this click's effects are
    // checked.
    list.btnAdd->click();
    EXPECT_EQ(list.lblCalculatedMeasuresCount->text(), "Current Calculated Measures: 4");
    // Column 0 holds the name with its suffix and column 1 the equation, with rows in the order of
    // adding.
    EXPECT_EQ(list.gridCalcMeasures->item(0, 0)->text(), "PerUnit_CM");
    EXPECT_EQ(list.gridCalcMeasures->item(1, 1)->text(), "[Unit Sales] + 10");
  });
  EXPECT_EQ(window.Navigator().cblCalculatedMeasures->count(), 4);
  EXPECT_TRUE(window.Prompts().Prompts().empty());
  // A new measure is listed in the navigator but placed on the grid only once its box is ticked.
  EXPECT_EQ(ColumnOf("PerUnit_CM"), -1) << "a new measure stays hidden";

  const auto sales = ByYear("Store Sales");
  const auto units = ByYear("Unit Sales");
  for (const Case& c : cases) {
    Tick(c.name + "_CM", true);
    // 2026, the year without facts, is left out here and checked on its own below.
    for (const std::string& year : {"2023", "2024", "2025"})
      EXPECT_NEAR(Cell(c.name + "_CM", year), c.expected(sales.at(year), units.at(year)), 0.01)
          << c.name << " " << year;
  }
  // The year without facts: the division by its empty units gives 0, not an error.
  EXPECT_EQ(Cell("PerUnit_CM", "2026"), 0);

  // Edit the shown Plus: its operator and number change, its name cannot.
  InList([&](TfrmCalculatedMeasuresListScreen& list) {
    // Row 1 is Plus_CM in the order of adding.
    list.gridCalcMeasures->selectRow(1);
    AnswerNextModal([&](QWidget* modal) {
      TfrmCalculatedMembers& dialog = AsDialog(modal);
      EXPECT_EQ(dialog.windowTitle(), "Edit Calculated Measure");
      EXPECT_TRUE(dialog.editMemberName->isReadOnly());
      // The dialog comes back filled from the stored measure: Unit Sales on the left, a number on
      // the right, and the plus operator.
      EXPECT_EQ(dialog.lbMeasuresLeft->currentItem()->text(), "[Unit Sales]");
      EXPECT_TRUE(dialog.rbNumberRight->isChecked());
      EXPECT_TRUE(dialog.btnOperatorPlus->isChecked());
      // A measure never offers itself as an operand.
      EXPECT_TRUE(dialog.lbMeasuresLeft->findItems("Plus_CM", Qt::MatchExactly).isEmpty());
      // The empty name has no effect, since the name field is read-only in edit mode.
      Fill(dialog, "", {false, "[Unit Sales]"}, "*", {true, "3"});
      dialog.btnApply->click();
      if (dialog.isVisible()) dialog.btnCancel->click();
    });
    list.btnEdit->click();
    EXPECT_EQ(list.gridCalcMeasures->item(1, 1)->text(), "[Unit Sales] * 3");
  });
  for (const std::string& year : {"2023", "2024", "2025"})
    EXPECT_NEAR(Cell("Plus_CM", year), units.at(year) * 3, 0.01) << year;

  // Edited once more, the measure that uses PerUnit keeps the formula it copied.
  InList([&](TfrmCalculatedMeasuresListScreen& list) {
    // Row 3 is Twice_CM; its left operand is still shown as PerUnit_CM by name.
    list.gridCalcMeasures->selectRow(3);
    AnswerNextModal([&](QWidget* modal) {
      TfrmCalculatedMembers& dialog = AsDialog(modal);
      EXPECT_EQ(dialog.lbMeasuresLeft->currentItem()->text(), "PerUnit_CM");
      // Cancel leaves the measure as it was.
      dialog.btnCancel->click();
    });
    list.btnEdit->click();
  });

  // Hide and show with the navigator's check boxes, each one step to undo.
  Tick("Minus_CM", false);
  EXPECT_EQ(ColumnOf("Minus_CM"), -1);
  // Unticking was one undo step, and Redo hides the measure again.
  gDisplayManager->Undo();
  EXPECT_GE(ColumnOf("Minus_CM"), 0);
  gDisplayManager->Redo();
  EXPECT_EQ(ColumnOf("Minus_CM"), -1);

  // Deleting a shown measure takes it off the grid; Undo brings it back shown.
  const std::string before = window.GridText();
  InList([&](TfrmCalculatedMeasuresListScreen& list) {
    list.gridCalcMeasures->selectRow(0);
    // The first confirmation is answered No and keeps all four lines; the second, answered Yes,
    // deletes the selected PerUnit_CM.
    window.Prompts().Answer(TDialogResult::No);
    list.btnDelete->click();
    EXPECT_EQ(list.gridCalcMeasures->rowCount(), 4);
    window.Prompts().Answer(TDialogResult::Yes);
    list.btnDelete->click();
    EXPECT_EQ(list.gridCalcMeasures->rowCount(), 3);
    EXPECT_EQ(list.lblCalculatedMeasuresCount->text(), "Current Calculated Measures: 3");
  });
  EXPECT_EQ(window.Prompts().Texts(Kind::ConfirmYesNo).back(),
            "Are you sure you wish to delete the calculated measure PerUnit_CM");
  EXPECT_EQ(ColumnOf("PerUnit_CM"), -1);
  EXPECT_GE(ColumnOf("Twice_CM"), 0) << "a measure that used it keeps its own formula";
  EXPECT_EQ(window.Navigator().cblCalculatedMeasures->count(), 3);
  gDisplayManager->Undo();
  window.Navigator().RefreshCalculatedMeasures();
  EXPECT_EQ(window.GridText(), before);
  // Undo brings back the deleted measure, four in all again.
  EXPECT_EQ(gDisplayManager->CalculatedMeasures().Count(), 4);
}

TEST_F(CalculationWindows, EveryInputMistakeIsToldAndKeepsTheDialogOpen) {
  struct Case {
    std::string name;
    Operand left;
    std::string op;
    Operand right;
    std::string message;
  };
  // All cases are typed into one dialog in turn; each must be refused with its own message and
  // leave the dialog open. An all-space name counts as empty, a leading digit or a slash makes a
  // name invalid, and Profit clashes with the cube's own measure while Profit_CM clashes with the
  // calculated one added below. "1,5" and an empty text are not numbers, and 0.0 as a divisor is
  // refused.
  const Case cases[] = {
      {"  ", {false, "[Unit Sales]"}, "+", {true, "1"},
       "Please enter a calculated measure name before saving."},
      {"9Lives", {false, "[Unit Sales]"}, "+", {true, "1"},
       "The entered Measure Name is not valid. Please enter a new Measure Name."},
      {"Profit", {false, "[Unit Sales]"}, "+", {true, "1"},
       "The measure name Profit already exists. Please select a new measure name."},
      {"Profit_CM", {false, "[Unit Sales]"}, "+", {true, "1"},
       "The measure name Profit_CM already exists. Please select a new measure name."},
      {"Net/Sales", {false, "[Unit Sales]"}, "+", {true, "1"},
       "The entered Measure Name is not valid. Please enter a new Measure Name."},
      {"Other", {false, ""}, "+", {true, "1"},
       "Please select a measure for the left side of the equation before saving."},
      {"Other", {true, "1,5"}, "+", {true, "1"}, "The left side number value must be numeric."},
      {"Other", {true, "2"}, "+", {true, ""}, "The right side number value must be numeric."},
      {"Other", {true, "2"}, "+", {false, ""},
       "Please select a measure for the right side of the equation before saving."},
      {"Other", {false, "[Unit Sales]"}, "/", {true, "0.0"}, "Please do not divide by zero."},
  };
  // Added straight to the display manager's collection, so the list opens with one line and the
  // name Profit_CM is taken.
  auto profit = std::make_shared<TCalculatedMeasure>();
  profit->Caption = profit->MemberName = "Profit_CM";
  profit->LeftSide = "[Store Sales]";
  profit->LeftSideExpressionType = etMeasure;
  profit->Operator = "-";
  profit->RightSide = "[Store Cost]";
  profit->RightSideExpressionType = etMeasure;
  gDisplayManager->CalculatedMeasures().Add(profit);
  InList([&](TfrmCalculatedMeasuresListScreen& list) {
    AnswerNextModal([&](QWidget* modal) {
      TfrmCalculatedMembers& dialog = AsDialog(modal);
      for (const Case& c : cases) {
        Fill(dialog, c.name, c.left, c.op, c.right);
        dialog.btnApply->click();
        EXPECT_TRUE(dialog.isVisible()) << c.message;
        EXPECT_EQ(window.Prompts().Texts(Kind::Error).back(), c.message);
      }
      // One error for each case, so no case gave two messages or none.
      EXPECT_EQ(window.Prompts().Texts(Kind::Error).size(), std::size(cases));
      // A name that holds "_CM" anywhere keeps it as typed; 2.5 divides.
      Fill(dialog, "My_CM2", {false, "[Unit Sales]"}, "/", {true, "2.5"});
      dialog.btnApply->click();
      if (dialog.isVisible()) dialog.btnCancel->click();
    });
    list.btnAdd->click();
    // The directly added Profit_CM, then the new My_CM2.
    ASSERT_EQ(list.gridCalcMeasures->rowCount(), 2);
    EXPECT_EQ(list.gridCalcMeasures->item(1, 0)->text(), "My_CM2");

    // Edit and Delete need a selected line.
    list.gridCalcMeasures->clearSelection();
    // With no line selected, each button only reports an error; the two newest errors are checked
    // in order.
    list.btnEdit->click();
    list.btnDelete->click();
    const auto errors = window.Prompts().Texts(Kind::Error);
    EXPECT_EQ(errors[errors.size() - 2], "Please select a calculated measure to edit.");
    EXPECT_EQ(errors.back(), "Please select a calculated measure to delete.");

    // In edit mode the measure's own name is no duplicate.
    list.gridCalcMeasures->selectRow(0);
    AnswerNextModal([&](QWidget* modal) {
      TfrmCalculatedMembers& dialog = AsDialog(modal);
      EXPECT_EQ(dialog.editMemberName->text(), "Profit_CM");
      EXPECT_EQ(dialog.lblCurrentEquation->text(), "[Store Sales] - [Store Cost]");
      // Applying unchanged is accepted; a duplicate-name error here would raise the error count
      // checked once the list is closed.
      dialog.btnApply->click();
      if (dialog.isVisible()) dialog.btnCancel->click();
    });
    list.btnEdit->click();
  });
  // Only the two no-selection errors came after the cases; the unchanged edit added none.
  EXPECT_EQ(window.Prompts().Texts(Kind::Error).size(), std::size(cases) + 2);
  // The add and the edit: two steps to undo, the edit first.
  ASSERT_TRUE(gDisplayManager->Undo());
  // Undoing the edit keeps both measures.
  EXPECT_EQ(gDisplayManager->CalculatedMeasures().Count(), 2);
  ASSERT_TRUE(gDisplayManager->Undo());
  // Undoing the add removes My_CM2 and leaves Profit_CM, which was put in by Add without an undo
  // step.
  EXPECT_EQ(gDisplayManager->CalculatedMeasures().Count(), 1);
  ASSERT_TRUE(gDisplayManager->Redo());
  EXPECT_EQ(gDisplayManager->CalculatedMeasures().Count(), 2);
}

// Ticks exactly those periods (by their check boxes' names), the axis, and OK.
void AnswerTimePeriods(const std::vector<std::string>& periods, bool columns,
                       const std::string& hierarchy = "",
                       const std::function<void(TfrmSelectTimePeriod&)>& check = nullptr) {
  // Everything is captured by copy, because the handler runs after this function has returned and
  // its reference parameters may be gone.
  AnswerNextModal([=](QWidget* modal) {
    auto* dialog = qobject_cast<TfrmSelectTimePeriod*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Select Relative Time Period for Display");
    // An empty hierarchy keeps the dialog's default. setCurrentIndex emits no activated signal, so
    // it is emitted by hand to make the dialog react as to a user's choice.
    if (!hierarchy.empty()) {
      const int index = dialog->cbHierarchy->findText(QString::fromStdString(hierarchy));
      ASSERT_GE(index, 0);
      dialog->cbHierarchy->setCurrentIndex(index);
      emit dialog->cbHierarchy->activated(index);
    }
    // The check runs before any box changes, so it sees the state the dialog opened with.
    if (check) check(*dialog);
    // Each enabled box whose state differs from the wanted one is clicked rather than set, so the
    // dialog's handlers run; disabled boxes are left alone.
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
      if (box->isEnabled() &&
          box->isChecked() != (std::find(periods.begin(), periods.end(),
                                         box->objectName().toStdString()) != periods.end()))
        box->click();
    (columns ? dialog->rbAddToCols : dialog->rbAddToRows)->click();
    dialog->btnOK->click();
  });
}

TEST_F(CalculationWindows, RelativeTimePeriodsOnRowsAndColumnsMatchTheEngine) {
  TDimensionPanel& time = window.Panel("Time");
  // isVisibleTo tests visibility relative to the panel, so it holds even while the window itself
  // is not shown. Only the Time panel offers the picture.
  ASSERT_TRUE(time.SelectTimeMembersImage->isVisibleTo(&time));
  EXPECT_FALSE(window.Panel("Store").SelectTimeMembersImage->isVisibleTo(&window.Panel("Store")));
  auto click_time = [&] {
    ClickAt(&window.Navigator(), CenterIn(time.SelectTimeMembersImage));
  };
  const auto units = ByYear("Unit Sales");
  // Q4 then Q3 of 2025, the order in which the current and last quarter are compared below.
  const std::vector<double> quarters = EngineValues(
      "SELECT {[Measures].[Unit Sales]} ON 0, {[Time].[Calendar].[2025].[Q4], "
      "[Time].[Calendar].[2025].[Q3]} ON 1 FROM [Sales]");

  // The sample's last year has no facts: the current year is 2025, the last one 2024.
  AnswerTimePeriods({"chkCurrentYear", "chkLastYear", "chkCurrentQtr", "chkLastQtr"}, false, "",
                    [](TfrmSelectTimePeriod& dialog) {
                      EXPECT_TRUE(dialog.rbAddToRows->isChecked());
                      EXPECT_TRUE(dialog.cbHierarchy->isVisible());
                      // Calendar has no week level.
                      EXPECT_FALSE(dialog.chkCurrentWeek->isEnabled());
                      EXPECT_FALSE(dialog.chkLastWeek->isEnabled());
                      EXPECT_TRUE(dialog.chkLastMonth->isEnabled());
                    });
  // The click opens the dialog that the armed handler answers.
  click_time();
  EXPECT_NEAR(Cell("Unit Sales", "Current Year"), units.at("2025"), 0.01) << window.GridText();
  EXPECT_NEAR(Cell("Unit Sales", "Last Year"), units.at("2024"), 0.01);
  EXPECT_NEAR(Cell("Unit Sales", "Current Quarter"), quarters.at(0), 0.01);
  EXPECT_NEAR(Cell("Unit Sales", "Last Quarter"), quarters.at(1), 0.01);
  // The grid with the periods on rows, compared again after the two undos.
  const std::string on_rows = window.GridText();

  // Opened again it shows its ticks; on columns the same numbers stand in one row.
  AnswerTimePeriods({"chkCurrentYear", "chkLastYear"}, true, "", [](TfrmSelectTimePeriod& dialog) {
    // Reopened, the dialog shows the ticks of the last run; the quarter is still ticked until the
    // handler unticks it.
    EXPECT_TRUE(dialog.chkCurrentQtr->isChecked());
    EXPECT_TRUE(dialog.chkLastYear->isChecked());
    EXPECT_FALSE(dialog.chkCurrentMonth->isChecked());
  });
  click_time();
  const int current = ColumnOf("Current Year");
  const int last = ColumnOf("Last Year");
  ASSERT_GE(current, 0) << window.GridText();
  ASSERT_GE(last, 0);
  // The quarter boxes were unticked, so their columns are gone.
  EXPECT_EQ(ColumnOf("Current Quarter"), -1);
  // With periods on columns and one measure, the numbers stand in the first row after the headers.
  const int data_row = Grid().FixedRows();
  EXPECT_NEAR(GridNumber(Text(current, data_row)), units.at("2025"), 0.01) << window.GridText();
  EXPECT_NEAR(GridNumber(Text(last, data_row)), units.at("2024"), 0.01);

  // The weekly hierarchy has weeks; its periods are its own.
  const std::vector<double> weeks = EngineValues(
      "SELECT {[Measures].[Unit Sales]} ON 0, Tail(Filter([Time].[Weekly].[Week].Members, "
      "NOT IsEmpty([Measures].[Unit Sales])), 1) ON 1 FROM [Sales]");
  AnswerTimePeriods({"chkCurrentWeek"}, true, "Weekly", [](TfrmSelectTimePeriod& dialog) {
    EXPECT_TRUE(dialog.chkCurrentWeek->isEnabled());
    EXPECT_FALSE(dialog.chkCurrentQtr->isEnabled());
    EXPECT_FALSE(dialog.chkCurrentYear->isChecked()) << "Weekly has no periods yet";
  });
  click_time();
  // Calendar and Weekly each keep a builder of their own, two in all.
  EXPECT_EQ(gDisplayManager->RelativeTimeBuilders().Count(), 2);
  ASSERT_GE(ColumnOf("Current Week"), 0) << window.GridText();
  EXPECT_NEAR(GridNumber(Text(ColumnOf("Current Week"), data_row)), weeks.at(0), 0.01)
      << window.GridText();

  // Each placing was one step: back to the rows.
  gDisplayManager->Undo();
  gDisplayManager->Undo();
  EXPECT_EQ(window.GridText(), on_rows);
  // Redo places Calendar's periods on columns again.
  gDisplayManager->Redo();
  EXPECT_GE(ColumnOf("Current Year"), 0);

  // Nothing ticked takes the periods of the hierarchy away.
  AnswerTimePeriods({}, false);
  click_time();
  EXPECT_EQ(ColumnOf("Current Year"), -1) << window.GridText();
  EXPECT_EQ(RowOf("Current Year"), -1);
  EXPECT_EQ(gDisplayManager->RelativeTimeBuilders().Count(), 0);
  gDisplayManager->Undo();
  EXPECT_GE(ColumnOf("Current Year"), 0);
  // No prompt was raised during the whole test.
  EXPECT_TRUE(window.Prompts().Prompts().empty());
}

TEST_F(CalculationWindows, EachPeriodOnEachAxisIsTheLatestWithDataOrTheOneBefore) {
  struct Case {
    const char* box;
    const char* caption;
    const char* hierarchy;  // of the combo box; empty for the default one
    const char* level;
    // Passed to Lag: 0 is the latest member with data, 1 the one before it.
    int back;  // periods before the latest with data
  };
  const Case cases[] = {
      {"chkCurrentYear", "Current Year", "", "[Time].[Calendar].[Year]", 0},
      {"chkCurrentQtr", "Current Quarter", "", "[Time].[Calendar].[Quarter]", 0},
      {"chkCurrentMonth", "Current Month", "", "[Time].[Calendar].[Month]", 0},
      {"chkCurrentWeek", "Current Week", "Weekly", "[Time].[Weekly].[Week]", 0},
      {"chkLastYear", "Last Year", "", "[Time].[Calendar].[Year]", 1},
      {"chkLastQtr", "Last Quarter", "", "[Time].[Calendar].[Quarter]", 1},
      {"chkLastMonth", "Last Month", "", "[Time].[Calendar].[Month]", 1},
      {"chkLastWeek", "Last Week", "Weekly", "[Time].[Weekly].[Week]", 1},
  };
  TDimensionPanel& time = window.Panel("Time");
  for (const Case& c : cases) {
    const std::string level = c.level;
    // The expected number is the Unit Sales of the last member of the level with data, lagged back
    // by back; for Last Year that is 2024.
    const double expected = EngineValues(
        "SELECT {[Measures].[Unit Sales]} ON 0, {Tail(Filter(" + level +
        ".Members, NOT IsEmpty([Measures].[Unit Sales])), 1).Item(0).Lag(" +
        std::to_string(c.back) + ")} ON 1 FROM [Sales]").at(0);
    // Each period is placed on rows first, then on columns.
    for (const bool columns : {false, true}) {
      AnswerTimePeriods({c.box}, columns, c.hierarchy);
      ClickAt(&window.Navigator(), CenterIn(time.SelectTimeMembersImage));
      const double shown =
          columns ? (ColumnOf(c.caption) < 0
                         ? std::nan("")
                         : GridNumber(Text(ColumnOf(c.caption), Grid().FixedRows())))
                  : Cell("Unit Sales", c.caption);
      EXPECT_NEAR(shown, expected, 0.01) << c.caption << (columns ? " on columns\n" : " on rows\n")
                                         << window.GridText();
    }
    // Unticked, the period leaves the grid.
    AnswerTimePeriods({}, true, c.hierarchy);
    ClickAt(&window.Navigator(), CenterIn(time.SelectTimeMembersImage));
    EXPECT_EQ(ColumnOf(c.caption), -1) << c.caption;
  }
  EXPECT_EQ(gDisplayManager->RelativeTimeBuilders().Count(), 0);
  EXPECT_TRUE(window.Prompts().Prompts().empty());
}

TEST_F(CalculationWindows, WithoutTheCubesMeasuresTheDialogSaysSoAndRefusesAMissingOperand) {
  // With the cube closed, the dialog has no measures to list.
  gDisplayManager->CloseCube();
  // Built directly rather than opened from the list; its one error is reported while it is being
  // built.
  TfrmCalculatedMembers dialog;
  EXPECT_EQ(window.Prompts().Texts(Kind::Error),
            std::vector<std::string>{
                "Unable to retrieve list of measures for use within calculated measures."});
  EXPECT_EQ(dialog.lbMeasuresLeft->count(), 0);
  // The left side is a number, so only the missing right measure can be refused.
  Fill(dialog, "Other", {true, "2"}, "+", {false, ""});
  dialog.btnApply->click();
  EXPECT_EQ(window.Prompts().Texts(Kind::Error).back(),
            "Please select a measure for the right side of the equation before saving.");
  // The refusal adds nothing to the collection.
  EXPECT_EQ(gDisplayManager->CalculatedMeasures().Count(), 0);
}

}  // namespace
