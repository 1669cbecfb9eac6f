/*
 * Tests that TTelluxViewManager saves a view to the View section of an INI file with every key in
 * a fixed order, and reads back each part: axis members, calculated measures, calculated columns
 * and relative time sets. SampleDimensions opens the sample cube and resolves dimension names,
 * both for building the time set and as the lookup Load is given. Other cases check that saving
 * rewrites keys in place, that a view the format cannot hold leaves the file unchanged, that
 * loading skips incomplete entries, and that a missing file or a folder does not load.
 */
#include "display/tellux_view_manager.h"

#include <gtest/gtest.h>

#include <utility>

#include "config/ini_file.h"
#include "query/current_time_mdx_builder.h"
#include "sample_cube_connection.h"
#include "support/program_folder.h"

namespace {

// Finds dimensions of the sample cube by Name, as the display manager does on open.
class SampleDimensions {
 public:
  // Opens the sample cube once; each call walks the cube's dimensions in order and returns the
  // first whose Name matches exactly.
  SampleDimensions() : connection_(OpenSampleCube()) {}
  std::shared_ptr<adomd::Dimension> operator()(const std::string& name) const {
    const auto dimensions = connection_->GetCubeDef()->GetDimensions();
    for (int i = 0; i < dimensions->Count(); ++i)
      if (dimensions->Item(i)->Name() == name) return dimensions->Item(i);
    // An unknown name gives nullptr; the loading test relies on this for a time set naming Fiscal,
    // which the sample cube lacks.
    return nullptr;
  }

 private:
  std::shared_ptr<TMSOLAPConnection> connection_;
};

// Gives the view at least one entry of every kind the file stores: two columns, a filter, two
// measures, a row, a calculated measure, a calculated column with two selections and a relative
// time set.
void FillView(TTelluxViewManager& view, const SampleDimensions& dimensions) {
  view.CubeName = "[Sales]";
  view.ZeroSuppression = true;
  view.Columns = {"[Time].[Calendar].[1997]", "[Time].[Calendar].[1998]"};
  view.Filters = {"[Store].[USA].[CA]"};
  view.Measures = {"[Measures].[Unit Sales]", "[Measures].[Store Sales]"};
  view.Rows = {"[Product].[Drink]"};

  auto measure = std::make_shared<TCalculatedMeasure>();
  measure->Caption = "Profit";
  measure->MemberName = "Profit_CM";
  measure->Displayed = true;
  measure->LeftSide = "Store Sales";
  // etMeasure is written as 2, as the expected keys below show.
  measure->LeftSideExpressionType = etMeasure;
  measure->Operator = "-";
  measure->RightSide = "Store Cost";
  measure->RightSideExpressionType = etMeasure;
  view.CalculatedMeasures.Add(measure);

  auto column = std::make_unique<TCalculatedColumnBuilder>();
  column->Caption = "Growth(1997, 1998)";
  column->CalculationType = ckGrowth;
  TColumnSelection& first = column->ColumnSelections.Add();
  first.DisplayText = "1997";
  first.Members = {"[Time].[Calendar].[1997]", "[Store].[USA]"};
  TColumnSelection& second = column->ColumnSelections.Add();
  second.DisplayText = "1998";
  // Only the second selection sets GroupIndex; the first is expected to save as 0.
  second.GroupIndex = 1;
  second.Members = {"[Time].[Calendar].[1998]"};
  column->CalculationValue = "0";
  column->ValueLocation = vlAfter;
  column->CubeName = "[Sales]";
  column->AdditionalWhereClause = "[Store].[Tellux_Vovizad_Filter_Set2]";
  // Kept byte for byte, trailing space included.
  column->AdditionalWithClause = "member [Measures].[x] as '1' ";
  column->GroupingType = gtSelection2First;
  column->MeasureCalculation = "WITH ";
  // The same measure twice, to show duplicates are kept: the saved count is 2 and both keys are
  // written.
  column->Measures = {"[Measures].[Unit Sales]", "[Measures].[Unit Sales]"};
  column->MeasureName = "Unit Sales";
  column->RowSetMDX = "{[Product].[Drink]}";
  column->ZeroSuppression = true;
  column->MeasureIndex = 3;
  view.CalculatedColumns.Add(std::move(column));

  auto time = std::make_shared<TCurrentTimeMDXBuilder>(dimensions("Time"));
  time->Axis = acColumns;
  // Three period flags are set; in the saved keys CurrentYear1, LastMonth1 and PriorWeek1 read 1
  // and the other eight period keys read 0.
  time->Periods = TCurrentTimeMDXBuilder::tpCurrentYear | TCurrentTimeMDXBuilder::tpLastMonth |
                  TCurrentTimeMDXBuilder::tpLastYearThisWeek;
  time->SetTimeHierarchy("[Time].[Weekly]");
  view.RelativeTimeSets.Store(time);
}

TEST(TelluxViewManager, SavesEveryKeyInOrderAndReadsTheViewBack) {
  TestProgramFolder folder;
  const SampleDimensions dimensions;
  TTelluxViewManager view;
  FillView(view, dimensions);
  const std::string file = folder.File("sales.TelluxView");
  ASSERT_TRUE(view.Save(file));
  EXPECT_EQ(view.FileName, file);

  // The keys are listed in the exact order Save writes them. Indexes start at 1, and nested ones
  // read outer to inner, so CalculatedColumnMember1_1_2 is column 1, selection 1, member 2.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"CubeName", "[Sales]"},
      {"ZeroSuppression", "1"},
      {"NumColumns", "2"},
      {"Column1", "[Time].[Calendar].[1997]"},
      {"Column2", "[Time].[Calendar].[1998]"},
      {"NumFilters", "1"},
      {"Filter1", "[Store].[USA].[CA]"},
      {"NumMeasures", "2"},
      {"Measure1", "[Measures].[Unit Sales]"},
      {"Measure2", "[Measures].[Store Sales]"},
      {"NumRows", "1"},
      {"Row1", "[Product].[Drink]"},
      {"NumCalculations", "1"},
      {"CalculationCaption1", "Profit"},
      {"CalculationUniqueName1", "Profit_CM"},
      {"CalculationDisplay1", "1"},
      {"CalculationLeftSide1", "Store Sales"},
      {"CalculationLeftSideExpressionType1", "2"},
      {"CalculationOperator1", "-"},
      {"CalculationRightSide1", "Store Cost"},
      {"CalculationRightSideExpressionType1", "2"},
      {"NumCalculatedColumn", "1"},
      {"CalculatedColumnCaption1", "Growth(1997, 1998)"},
      {"CalculatedColumnCalculationType1", "15"},
      {"CalculatedColumnColumnCount1", "2"},
      {"CalculatedColumnDisplayText1_1", "1997"},
      {"CalculatedColumnGroupIndex1_1", "0"},
      {"CalculatedColumnMemberCount1_1", "2"},
      {"CalculatedColumnMember1_1_1", "[Time].[Calendar].[1997]"},
      {"CalculatedColumnMember1_1_2", "[Store].[USA]"},
      {"CalculatedColumnDisplayText1_2", "1998"},
      {"CalculatedColumnGroupIndex1_2", "1"},
      {"CalculatedColumnMemberCount1_2", "1"},
      {"CalculatedColumnMember1_2_1", "[Time].[Calendar].[1998]"},
      {"CalculatedColumnCalculationValue1", "0"},
      {"CalculatedColumnCalculationValueLostion1", "2"},
      {"CalculatedColumnCubeName1", "[Sales]"},
      {"CalculatedColumnAdditionalWhereClause1", "[Store].[Tellux_Vovizad_Filter_Set2]"},
      {"CalculatedColumnAdditionalWithClause1", "member [Measures].[x] as '1' "},
      {"CalculatedColumnGroupingType1", "1"},
      {"CalculatedColumnMeasureCalculation1", "WITH "},
      {"CalculatedColumnMeasureCount1", "2"},
      {"CalculatedColumnMeasure1_1", "[Measures].[Unit Sales]"},
      {"CalculatedColumnMeasure1_2", "[Measures].[Unit Sales]"},
      {"CalculatedColumnMeasureName1", "Unit Sales"},
      {"CalculatedColumnRowSetMDX1", "{[Product].[Drink]}"},
      {"CalculatedColumnZeroSuppression1", "1"},
      {"CalculatedColumnMeasureIndex1", "3"},
      {"CurrentTimeDimensionCount", "1"},
      {"CurrentTimeAxis1", "2"},
      {"CurrentTimeDimensionName1", "Time"},
      {"CurrentTimeCurrentYear1", "1"},
      {"CurrentTimeCurrentQtr1", "0"},
      {"CurrentTimeCurrentMonth1", "0"},
      {"CurrentTimeCurrentWeek1", "0"},
      {"CurrentTimeLastYear1", "0"},
      {"CurrentTimeLastQtr1", "0"},
      {"CurrentTimeLastMonth1", "1"},
      {"CurrentTimeLastWeek1", "0"},
      {"CurrentTimePriorQtr1", "0"},
      {"CurrentTimePriorMonth1", "0"},
      {"CurrentTimePriorWeek1", "1"},
      {"CurrentTimeHierarchy1", "[Time].[Weekly]"},
  };
  const TIniFile ini(file);
  std::vector<std::string> expected_keys;
  for (const auto& [key, value] : expected) {
    expected_keys.push_back(key);
    // A default of <missing> tells an absent key apart from one saved empty.
    EXPECT_EQ(ini.ReadString("View", key, "<missing>"), value) << key;
  }
  // Only the View section exists, and its keys equal the expected list in order, so nothing extra
  // is written.
  EXPECT_EQ(ini.ReadSections(), std::vector<std::string>{"View"});
  EXPECT_EQ(ini.ReadSection("View"), expected_keys);

  TTelluxViewManager loaded;
  // The same lookup turns the saved dimension name Time back into a dimension.
  ASSERT_TRUE(loaded.Load(file, dimensions));
  EXPECT_EQ(loaded.CubeName, "[Sales]");
  EXPECT_TRUE(loaded.ZeroSuppression);
  EXPECT_EQ(loaded.Columns, view.Columns);
  EXPECT_EQ(loaded.Filters, view.Filters);
  EXPECT_EQ(loaded.Measures, view.Measures);
  EXPECT_EQ(loaded.Rows, view.Rows);
  ASSERT_EQ(loaded.CalculatedMeasures.Count(), 1);
  const TCalculatedMeasure& measure = *loaded.CalculatedMeasures.Items(0);
  EXPECT_EQ(measure.Caption, "Profit");
  EXPECT_EQ(measure.MemberName, "Profit_CM");
  EXPECT_TRUE(measure.Displayed);
  // The built equation is compared in place of checking each side, their types and the operator
  // separately.
  EXPECT_EQ(measure.Equation(), view.CalculatedMeasures.Items(0)->Equation());
  ASSERT_EQ(loaded.CalculatedColumns.Count(), 1);
  const TCalculatedColumnBuilder& column = loaded.CalculatedColumns.Item(0);
  const TCalculatedColumnBuilder& original = view.CalculatedColumns.Item(0);
  EXPECT_EQ(column.Caption, original.Caption);
  EXPECT_EQ(column.CalculationType, ckGrowth);
  ASSERT_EQ(column.ColumnSelections.Count(), 2);
  EXPECT_EQ(column.ColumnSelections.Item(0).Members, original.ColumnSelections.Item(0).Members);
  EXPECT_EQ(column.ColumnSelections.Item(1).GroupIndex, 1);
  EXPECT_EQ(column.ColumnSelections.Item(1).DisplayText, "1998");
  EXPECT_EQ(column.ValueLocation, vlAfter);
  EXPECT_EQ(column.GroupingType, gtSelection2First);
  EXPECT_EQ(column.Measures, original.Measures);
  // Equal statements cover the fields not compared one by one above.
  EXPECT_EQ(column.BuildStatement(), original.BuildStatement());
  EXPECT_EQ(column.MeasureIndex, 3);
  ASSERT_EQ(loaded.RelativeTimeSets.Count(), 1);
  const TCurrentTimeMDXBuilder& time = *loaded.RelativeTimeSets.Items(0);
  // acColumns reads back as 2.
  EXPECT_EQ(time.Axis, 2);
  EXPECT_EQ(time.Periods, view.RelativeTimeSets.Items(0)->Periods);
  EXPECT_EQ(time.Hierarchy, "[Time].[Weekly]");
  EXPECT_EQ(time.Dimension->Name(), "Time");
}

TEST(TelluxViewManager, ASaveUpdatesTheFileInPlaceAndLoadReadsOnlyTheCountedKeys) {
  TestProgramFolder folder;
  // A file with five rows and a key the view does not know.
  folder.Write("v.TelluxView",
               "[View]\nCubeName=[Sales]\nNumRows=5\nRow1=a\nRow2=b\nRow3=c\nRow4=d\nRow5=e\n"
               "Comment=kept\n");
  TTelluxViewManager view;
  view.CubeName = "[Sales]";
  view.Rows = {"x", "y", "z"};
  // Saving three rows rewrites Row1 to Row3 in place, while Row4, Row5 and Comment stay in the
  // file.
  ASSERT_TRUE(view.Save(folder.File("v.TelluxView")));
  const TIniFile ini(folder.File("v.TelluxView"));
  EXPECT_EQ(ini.ReadString("View", "Row4", ""), "d");
  EXPECT_EQ(ini.ReadString("View", "Row5", ""), "e");
  EXPECT_EQ(ini.ReadString("View", "Comment", ""), "kept");

  TTelluxViewManager loaded;
  // Load reads only as many rows as the count gives, so the leftover Row4 and Row5 are ignored;
  // the lookup is nullptr here because the file names no dimensions.
  ASSERT_TRUE(loaded.Load(folder.File("v.TelluxView"), nullptr));
  EXPECT_EQ(loaded.Rows, (std::vector<std::string>{"x", "y", "z"}));
}

TEST(TelluxViewManager, AFailedSaveLeavesTheEarlierViewWhole) {
  TestProgramFolder folder;
  const std::string before = "[View]\nCubeName=[Sales]\nNumRows=1\nRow1=a\n";
  folder.Write("v.TelluxView", before);
  TTelluxViewManager view;
  view.CubeName = "[Sales]";
  // A value with a line break cannot be held in one INI line, so Save is expected to fail.
  view.Rows = {"first", "a line\nbreak the format cannot hold"};
  EXPECT_FALSE(view.Save(folder.File("v.TelluxView")));
  // The file is byte-identical afterwards, with none of the new rows written.
  EXPECT_EQ(folder.Read("v.TelluxView"), before);
}

TEST(TelluxViewManager, LoadingToleratesShortAndPartialViews) {
  const SampleDimensions dimensions;
  struct Case {
    const char* name;
    const char* file;
    size_t columns;
    size_t calculated_measures;
    size_t time_sets;
  };
  // With NumColumns=4 and only Column1 and Column3 present, the gap and the absent Column4 are
  // skipped, leaving a and c. Only the number of surviving entries of each kind is checked.
  const Case cases[] = {
      {"an empty numbered entry is skipped", "NumColumns=2\nColumn1=\nColumn2=[Time].[1997]\n", 1,
       0, 0},
      {"a count beyond the keys yields what is there", "NumColumns=4\nColumn1=a\nColumn3=c\n", 2,
       0, 0},
      {"a calculated measure without its caption is dropped",
       "NumCalculations=2\nCalculationUniqueName1=A_CM\nCalculationCaption2=\n", 0, 1, 0},
      {"a calculated measure captioned Error is dropped",
       "NumCalculations=1\nCalculationCaption1=Error\n", 0, 0, 0},
      {"a relative time set of a dimension the cube lacks is dropped",
       "CurrentTimeDimensionCount=2\nCurrentTimeDimensionName1=Fiscal\n"
       "CurrentTimeDimensionName2=Time\n",
       0, 0, 1},
      {"counts that are not numbers read as none", "NumColumns=two\nColumn1=a\n", 0, 0, 0},
  };
  // Each case gets its own folder and a file that starts with the View section and the cube name;
  // Load must still succeed on every one.
  for (const Case& c : cases) {
    TestProgramFolder folder;
    folder.Write("v.TelluxView", std::string("[View]\nCubeName=[Sales]\n") + c.file);
    TTelluxViewManager view;
    ASSERT_TRUE(view.Load(folder.File("v.TelluxView"), dimensions)) << c.name;
    EXPECT_EQ(view.Columns.size(), c.columns) << c.name;
    EXPECT_EQ(static_cast<size_t>(view.CalculatedMeasures.Count()), c.calculated_measures) << c.name;
    EXPECT_EQ(static_cast<size_t>(view.RelativeTimeSets.Count()), c.time_sets) << c.name;
  }
}

TEST(TelluxViewManager, AFileThatCannotBeReadIsNotAView) {
  TestProgramFolder folder;
  TTelluxViewManager view;
  // A missing file and a path that is a folder both make Load return false.
  EXPECT_FALSE(view.Load(folder.File("missing.TelluxView"), nullptr));
  EXPECT_FALSE(view.Load(folder.Path(), nullptr));
}

}  // namespace
