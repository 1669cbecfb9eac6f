/*
 * Checks how TCalculatedMeasure turns its operands, operator and expression kinds into display
 * text (Equation) and query text (Expression), and that TCalcuatedMeasureList copies never share
 * records. The cases show three rules. An operand of kind etCalculatedMeasure is wrapped in
 * parentheses. A division is guarded by iif so a zero divisor gives 0. An operand of kind etNone
 * is dropped. The list tests check that CopyFrom builds new records, that DisplayedCount and
 * SetAllDisplayed act per list, and that Delete leaves records held elsewhere intact.
 */
#include "query/calculated_measure.h"

#include <gtest/gtest.h>

#include "query/calculated_measure_list.h"

namespace {

// Sets the fields one by one so each case states both operands with their kinds; the uint8_t kinds
// take the et constants.
TCalculatedMeasure Measure(const std::string& left, uint8_t left_kind, const std::string& op,
                           const std::string& right, uint8_t right_kind) {
  TCalculatedMeasure measure;
  measure.LeftSide = left;
  measure.LeftSideExpressionType = left_kind;
  measure.Operator = op;
  measure.RightSide = right;
  measure.RightSideExpressionType = right_kind;
  return measure;
}

TEST(CalculatedMeasure, EquationAndExpression) {
  struct Case {
    TCalculatedMeasure measure;
    std::string equation;
    std::string expression;
  };
  // Worked example: "[Store Sales]" divided by "4" gives Equation "[Store Sales] / 4", and
  // Expression wraps it as "iif(4=0.0, 0, [Store Sales] / 4)"; the other operators get no guard.
  const Case cases[] = {
      {Measure("[Store Sales]", etMeasure, "-", "[Store Cost]", etMeasure),
       "[Store Sales] - [Store Cost]", "[Store Sales] - [Store Cost]"},
      {Measure("[Store Sales]", etMeasure, "+", "2", etNumber), "[Store Sales] + 2",
       "[Store Sales] + 2"},
      {Measure("3", etNumber, "*", "[Unit Sales]", etMeasure), "3 * [Unit Sales]",
       "3 * [Unit Sales]"},
      {Measure("[Store Sales]", etMeasure, "/", "[Store Cost]", etMeasure),
       "[Store Sales] / [Store Cost]", "iif([Store Cost]=0.0, 0, [Store Sales] / [Store Cost])"},
      {Measure("[Store Sales]", etMeasure, "/", "4", etNumber), "[Store Sales] / 4",
       "iif(4=0.0, 0, [Store Sales] / 4)"},
      // Another calculated measure's expression stands in parentheses, its guard kept.
      {Measure("iif([Store Cost]=0.0, 0, [Store Sales] / [Store Cost])", etCalculatedMeasure, "/",
               "[Unit Sales] - [Sales Count]", etCalculatedMeasure),
       "(iif([Store Cost]=0.0, 0, [Store Sales] / [Store Cost])) / ([Unit Sales] - [Sales Count])",
       "iif(([Unit Sales] - [Sales Count])=0.0, 0, (iif([Store Cost]=0.0, 0, [Store Sales] / "
       "[Store Cost])) / ([Unit Sales] - [Sales Count]))"},
      {Measure("[Unit Sales]", etMeasure, "", "", etNone), "[Unit Sales]", "[Unit Sales]"},
      {Measure("ignored", etNone, "+", "[Unit Sales]", etMeasure), " + [Unit Sales]",
       " + [Unit Sales]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.measure.Equation(), c.equation);
    EXPECT_EQ(c.measure.Expression(), c.expression);
    // Every record here reports itself as calculated, including those with an etNone operand.
    EXPECT_TRUE(c.measure.IsCalculated());
  }
}

TEST(CalculatedMeasure, OperandsAreCopiesOfText) {
  TCalculatedMeasure a = Measure("[Store Sales]", etMeasure, "-", "[Store Cost]", etMeasure);
  // b holds a's expression as text, so changing a's operator afterwards must leave b's expression
  // as it was.
  const TCalculatedMeasure b = Measure(a.Expression(), etCalculatedMeasure, "*", "2", etNumber);
  a.Operator = "+";
  EXPECT_EQ(b.Expression(), "([Store Sales] - [Store Cost]) * 2");
}

TEST(CalculatedMeasureList, CopiesNeverShareRecords) {
  TCalcuatedMeasureList list;
  EXPECT_EQ(list.DisplayedCount(), 0);
  auto shown = std::make_shared<TCalculatedMeasure>(
      Measure("[Store Sales]", etMeasure, "/", "[Unit Sales]", etMeasure));
  shown->Caption = "Price";
  shown->MemberName = "Price";
  shown->Displayed = true;
  list.Add(shown);
  // A default record is not displayed, so only one of the two records is counted.
  list.Add(std::make_shared<TCalculatedMeasure>());
  EXPECT_EQ(list.DisplayedCount(), 1);

  TCalcuatedMeasureList copy;
  copy.CopyFrom(list);
  ASSERT_EQ(copy.Count(), 2);
  // CopyFrom makes new records: the pointers differ while every field matches.
  EXPECT_NE(copy.Items(0), list.Items(0));
  EXPECT_EQ(copy.Items(0)->Caption, "Price");
  EXPECT_EQ(copy.Items(0)->MemberName, "Price");
  EXPECT_EQ(copy.Items(0)->Expression(), shown->Expression());
  EXPECT_TRUE(copy.Items(0)->Displayed);
  // Editing the original after the copy leaves the copy's operand alone.
  shown->RightSide = "[Store Cost]";
  EXPECT_EQ(copy.Items(0)->RightSide, "[Unit Sales]");

  // Hiding all records in the source does not reach the copy's records.
  list.SetAllDisplayed(false);
  EXPECT_EQ(list.DisplayedCount(), 0);
  EXPECT_EQ(copy.DisplayedCount(), 1);

  // A record taken out of the list stays valid for whoever still holds it.
  list.Delete(0);
  EXPECT_EQ(list.Count(), 1);
  // Delete drops only the list's shared_ptr; the test's own pointer keeps the record alive.
  EXPECT_EQ(shown->Caption, "Price");

  // Copying from an empty list empties the target.
  copy.CopyFrom(TCalcuatedMeasureList());
  EXPECT_EQ(copy.Count(), 0);
}

}  // namespace
