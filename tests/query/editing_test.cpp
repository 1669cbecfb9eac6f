// The editing operations on the query state, each from a state to the state it leaves.

#include <functional>

#include "query/shown_members.h"
#include "query_fixture.h"

namespace {

using P = TCurrentTimeMDXBuilder;

// The builder's four entry lists, compared as a whole so a failing case prints every list.
struct Lists {
  TEntryList rows;
  TEntryList columns;
  TEntryList measures;
  TEntryList filters;
  bool operator==(const Lists&) const = default;
};

// Joins each list's entries with " ; " so that a mismatch reads clearly in the failure message.
std::ostream& operator<<(std::ostream& out, const Lists& lists) {
  return out << "rows {" << Join(lists.rows, " ; ") << "} columns {" << Join(lists.columns, " ; ")
             << "} measures {" << Join(lists.measures, " ; ") << "} filters {"
             << Join(lists.filters, " ; ") << "}";
}

// One editing case: the lists loaded first, the edit run on the builder, the lists expected after
// it, and the undo states the edit leaves, counted from an empty history.
struct EditCase {
  const char* name;
  Lists before;
  std::function<void(TMDXBuilder&)> edit;
  Lists after;
  // Most cmUserAction edits record one state and cmStep edits none, but moving a dimension to the
  // place it already holds records nothing.
  int undo_states;
};

const std::string kUnits = "[Measures].[Unit Sales]";
const std::string kSales = "[Measures].[Store Sales]";

// Worked example: rows hold USA, Canada and then Food. Adding Mexico folds the Store run into one
// HIERARCHIZE(UNION(...)) entry ahead of Food rather than adding a third Store entry.
std::vector<EditCase> EditCases() {
  // An AddMember on acSlicer returns false and changes no list, yet records one state;
  // ExpandMember on the measures does the same. Removing a dimension clears rows, columns and
  // slicer but never the measures.
  return {
      {"a member of a hierarchy already on the axis joins its run",
       {{"[Store].[USA]", "[Store].[Canada]", "[Product].[Food]"}, {}, {kUnits}, {}},
       [](TMDXBuilder& b) { b.AddSet("[Store].[Mexico]", acRows, cmUserAction); },
       {{"HIERARCHIZE(UNION({[Store].[USA],[Store].[Canada]},{[Store].[Mexico]}))",
         "[Product].[Food]"},
        {},
        {kUnits},
        {}},
       1},
      {"a dimension dropped on rows leaves the columns",
       {{}, {"[Store].[USA]", "[Gender].[F]"}, {kUnits}, {}},
       [](TMDXBuilder& b) { b.AddSet("[Store].levels(0).members", acRows, cmUserAction); },
       {{"[Store].levels(0).members"}, {"[Gender].[F]"}, {kUnits}, {}},
       1},
      {"a set of a new hierarchy goes after the entries its prefix holds",
       {{"[Store].[USA]"}, {}, {kUnits}, {}},
       [](TMDXBuilder& b) { b.AddSet("[Product].[Food]", acRows, cmStep); },
       {{"[Store].[USA]", "[Product].[Food]"}, {}, {kUnits}, {}},
       0},
      {"a slicer entry takes its dimension off the rows",
       {{"[Store].[USA]", "[Gender].[F]"}, {}, {kUnits}, {}},
       [](TMDXBuilder& b) { b.AddFilterMember("[Store].[Canada]", cmUserAction); },
       {{"[Gender].[F]"}, {}, {kUnits}, {"[Store].[Canada]"}},
       1},
      {"a measure already listed is listed once, at the end",
       {{}, {}, {kUnits, kSales}, {}},
       [](TMDXBuilder& b) { b.AddMember(kUnits, acMeasures, cmUserAction); },
       {{}, {}, {kSales, kUnits}, {}},
       1},
      {"a member goes after the entry its prefix holds",
       {{"[Product].[Food]", "[Store]", "[Gender].[F]"}, {}, {kUnits}, {}},
       [](TMDXBuilder& b) { b.AddMember("[Store].[USA]", acRows, cmStep); },
       {{"[Product].[Food]", "[Store]", "[Store].[USA]", "[Gender].[F]"}, {}, {kUnits}, {}},
       0},
      {"a member for the slicer code has no axis list",
       {{"[Store].[USA]"}, {}, {kUnits}, {}},
       [](TMDXBuilder& b) { EXPECT_FALSE(b.AddMember("[Gender].[F]", acSlicer, cmUserAction)); },
       {{"[Store].[USA]"}, {}, {kUnits}, {}},
       1},
      {"members inserted at the start of the second group",
       {{"[Store].[USA]", "[Product].[Food]", "[Product].[Drink]"}, {}, {kUnits}, {}},
       [](TMDXBuilder& b) {
         // Group 1 counts runs of one dimension: group 0 is the Store run and group 1 starts at
         // Food, so the Gender members go between them. An index past the last group appends.
         b.InsertMembers({"[Gender].[F]", "[Gender].[M]"}, 1, acRows);
       },
       {{"[Store].[USA]", "[Gender].[F]", "[Gender].[M]", "[Product].[Food]", "[Product].[Drink]"},
        {},
        {kUnits},
        {}},
       0},
      {"members inserted at a group that does not exist are appended",
       {{"[Store].[USA]"}, {}, {kUnits}, {}},
       [](TMDXBuilder& b) { b.InsertMembers({"[Gender].[F]"}, 4, acRows); },
       {{"[Store].[USA]", "[Gender].[F]"}, {}, {kUnits}, {}},
       0},
      {"a dimension moved from columns to the head of the rows",
       {{"[Store].[USA]"}, {"[Gender].[F]", "[Gender].[M]", "[Product].[Food]"}, {kUnits}, {}},
       [](TMDXBuilder& b) { b.MoveDimension("[Gender].[F]", acRows, 0, cmUserAction); },
       {{"[Gender].[F]", "[Gender].[M]", "[Store].[USA]"}, {"[Product].[Food]"}, {kUnits}, {}},
       1},
      {"a dimension moved to where it is records nothing",
       {{"[Store].[USA]", "[Gender].[F]"}, {}, {kUnits}, {}},
       [](TMDXBuilder& b) { b.MoveDimension("[Gender]", acRows, 1, cmUserAction); },
       {{"[Store].[USA]", "[Gender].[F]"}, {}, {kUnits}, {}},
       0},
      {"removing a dimension takes its entries off every list",
       {{"[Store].[USA]", "[Gender].[F]"}, {"[Store].[Canada]"}, {kUnits}, {"[Store].[Mexico]"}},
       [](TMDXBuilder& b) { b.RemoveDimension("[Store]", cmUserAction, tpKeep); },
       {{"[Gender].[F]"}, {}, {kUnits}, {}},
       1},
      {"removing a dimension given as an entry of its own",
       {{"[Store]", "[Gender].[F]"}, {}, {kUnits}, {}},
       [](TMDXBuilder& b) { b.RemoveDimension("[Store]", cmStep, tpKeep); },
       {{"[Gender].[F]"}, {}, {kUnits}, {}},
       0},
      {"removing the slicer entries of one hierarchy records one state",
       {{}, {}, {kUnits}, {"[Time].[Calendar].[2024]", "[Time].[Weekly].[2024]", "[Gender].[F]"}},
       [](TMDXBuilder& b) {
         // The 2023 member named here is not in the slicer; every entry of the Calendar hierarchy
         // goes, while the Weekly entry stays as a different hierarchy.
         EXPECT_TRUE(b.RemoveFilterHierarchy("[Time].[Calendar].[2023]", cmUserAction));
       },
       {{}, {}, {kUnits}, {"[Time].[Weekly].[2024]", "[Gender].[F]"}},
       1},
      {"removing a measure that is not there",
       {{}, {}, {kUnits}, {}},
       [](TMDXBuilder& b) { EXPECT_FALSE(b.RemoveMeasure(kSales, cmStep)); },
       {{}, {}, {kUnits}, {}},
       0},
      {"removing one entry from rows, columns and slicer",
       {{"[Store].[USA]", "[Store].[Canada]"}, {"[Store].[USA]"}, {kUnits}, {"[Store].[USA]"}},
       [](TMDXBuilder& b) { b.RemoveEntry("[Store].[USA]"); },
       {{"[Store].[Canada]"}, {}, {kUnits}, {}},
       0},
      {"expanding a member inserts its children after it",
       {{"[Store].[Canada]", "[Store].[USA]", "[Gender].[F]"}, {}, {kUnits}, {}},
       [](TMDXBuilder& b) { b.ExpandMember("[Store].[Canada]", acRows); },
       {{"[Store].[Canada]", "[Store].[Canada].Children", "[Store].[USA]", "[Gender].[F]"},
        {},
        {kUnits},
        {}},
       1},
      {"expanding on the measures changes nothing but records a state",
       {{"[Store].[USA]"}, {}, {kUnits}, {}},
       [](TMDXBuilder& b) { b.ExpandMember(kUnits, acMeasures); },
       {{"[Store].[USA]"}, {}, {kUnits}, {}},
       1},
      {"emptying the axes keeps the measures",
       {{"[Store].[USA]"}, {"[Gender].[F]"}, {kUnits}, {"[Product].[Food]"}},
       [](TMDXBuilder& b) { b.ClearAxes(); },
       {{}, {}, {kUnits}, {}},
       1},
      {"swapping rows and columns",
       {{"[Store].[USA]"}, {"[Gender].[F]"}, {kUnits}, {}},
       [](TMDXBuilder& b) { EXPECT_TRUE(b.SwapRowsAndColumns()); },
       {{"[Gender].[F]"}, {"[Store].[USA]"}, {kUnits}, {}},
       1},
  };
}

// builder_ holds the four lists; Load fills them through LoadLists and Current reads them back in
// the same order, so before and after share one layout.
class Editing : public SampleBuilderTest {
 protected:
  void Load(const Lists& lists) {
    LoadLists(lists.rows, lists.columns, lists.measures, lists.filters);
  }
  Lists Current() const {
    return {builder_.RowMembers, builder_.ColMembers, builder_.MeasuresMembers,
            builder_.FilterMembers};
  }
};

TEST_F(Editing, EachOperationLeavesItsState) {
  for (const auto& c : EditCases()) {
    // The history is cleared first so each case's undo count starts at zero instead of adding up
    // across cases.
    builder_.ClearHistory();
    Load(c.before);
    c.edit(builder_);
    EXPECT_EQ(Current(), c.after) << c.name;
    EXPECT_EQ(builder_.UndoList.Count(), c.undo_states) << c.name;
  }
}

TEST_F(Editing, DecliningTheSwapChangesNothing) {
  Load({{"[Store].[USA]"}, {}, {kUnits}, {}});
  // Columns are empty, so the swap asks first; the scripted No makes it stop with no list changed
  // and no undo state kept.
  prompts_->Answer(TDialogResult::No);
  EXPECT_FALSE(builder_.SwapRowsAndColumns());
  EXPECT_EQ(Current(), (Lists{{"[Store].[USA]"}, {}, {kUnits}, {}}));
  EXPECT_FALSE(builder_.CanUndo());
  // The confirm text, with a carriage return between its two sentences, is recorded exactly as
  // shown.
  EXPECT_EQ(prompts_->Texts(ScriptedUserInterface::Kind::ConfirmYesNo),
            (std::vector<std::string>{"This option swaps the row and column data.  With no "
                                      "column data this request will result in an empty "
                                      "display.\rDo you wish to continue?"}));
  // With Yes, the rows move to columns and the empty column list moves to rows.
  prompts_->Answer(TDialogResult::Yes);
  EXPECT_TRUE(builder_.SwapRowsAndColumns());
  EXPECT_EQ(Current(), (Lists{{}, {"[Store].[USA]"}, {kUnits}, {}}));
}

TEST_F(Editing, SwappingMovesRelativeTimePeriods) {
  Load({{"[Store].[USA]"}, {"[Gender].[F]"}, {kUnits}, {}});
  const auto on_rows = TimePeriod("[Time].[Calendar]", P::tpCurrentYear, acRows);
  const auto on_slicer = TimePeriod("[Time].[Weekly]", P::tpCurrentWeek, acSlicer);
  builder_.CurrentTimeMDXBuilderList.Store(on_rows);
  builder_.CurrentTimeMDXBuilderList.Store(on_slicer);
  builder_.SwapRowsAndColumns();
  EXPECT_EQ(on_rows->Axis, acColumns);
  // A period builder on the slicer also ends up on rows after one swap.
  EXPECT_EQ(on_slicer->Axis, acRows);
  builder_.SwapRowsAndColumns();
  EXPECT_EQ(Current(), (Lists{{"[Store].[USA]"}, {"[Gender].[F]"}, {kUnits}, {}}));
  EXPECT_EQ(on_rows->Axis, acRows);
}

TEST_F(Editing, RelativeTimePeriodsFollowTheirDimension) {
  Load({{"[Store].[USA]"}, {}, {kUnits}, {}});
  const auto period = TimePeriod("[Time].[Calendar]", P::tpCurrentYear | P::tpLastYear, acRows);
  builder_.CurrentTimeMDXBuilderList.Store(period);
  // The relative member is put straight into RowMembers, not through an edit, so the move below
  // finds it on rows.
  builder_.RowMembers.insert(builder_.RowMembers.begin(), "[Time].[Calendar].[Current Year]");

  // Moving the dimension keeps the chosen periods.
  builder_.MoveDimension("[Time].[Calendar].[Current Year]", acColumns, -1, cmUserAction);
  // Moving to columns with index -1 carries the period builder's axis along and leaves its period
  // bits as they were.
  EXPECT_EQ(period->Axis, acColumns);
  EXPECT_EQ(period->Periods, P::tpCurrentYear | P::tpLastYear);
  EXPECT_EQ(builder_.ColMembers, TEntryList{"[Time].[Calendar].[Current Year]"});
  EXPECT_EQ(builder_.RowMembers, TEntryList{"[Store].[USA]"});

  // Dropping a set of the dimension moves its periods along.
  builder_.AddSet("[Time].[Calendar].[2024]", acRows, cmUserAction);
  // Adding any set of the Calendar hierarchy to rows brings its period builder back to rows.
  EXPECT_EQ(period->Axis, acRows);

  builder_.RowMembers.push_back("[Time].[Calendar].[Last Year]");
  // Only the relative entries of the hierarchy, here Last Year, are dropped; the plain 2024 entry
  // stays.
  builder_.RemoveTimeMembers("[Time].[Calendar]");
  EXPECT_EQ(builder_.RowMembers, (TEntryList{"[Store].[USA]", "[Time].[Calendar].[2024]"}));

  // A slicer entry of the dimension resets its periods.
  builder_.AddFilterMember("[Time].[Calendar].[2023]", cmStep);
  // A slicer entry of the hierarchy clears every period bit and takes Calendar's 2024 entry off
  // the rows.
  EXPECT_EQ(period->Periods, 0);
  EXPECT_EQ(builder_.RowMembers, TEntryList{"[Store].[USA]"});
}

TEST_F(Editing, CalculatedMeasuresShownAndHiddenByName) {
  builder_.MeasuresMembers = {kUnits, "[Measures].[Margin]"};
  const auto first = MeasureOfMeasures("Margin", "[Store Sales]", "-", "[Store Cost]", false);
  const auto second = MeasureOfMeasures("Margin", "[Store Sales]", "-", "[Store Cost]", false);
  builder_.CalcuatedMeasureList.Add(first);
  builder_.CalcuatedMeasureList.Add(second);
  // Two records sharing one name are counted once.
  EXPECT_EQ(builder_.CountStoredMeasures(), 1);

  const auto third = MeasureOfMeasures("Margin", "[Unit Sales]", "+", "[Store Cost]", false);
  // A record whose name is already present is accepted but neither stored nor shown; the existing
  // records of that name become displayed instead.
  EXPECT_TRUE(builder_.AddCalculatedMeasure(third));
  EXPECT_TRUE(first->Displayed);
  EXPECT_TRUE(second->Displayed);
  EXPECT_FALSE(third->Displayed);  // a record of that name was there
  EXPECT_EQ(builder_.CalcuatedMeasureList.Count(), 2);

  // Hiding goes by name, so both Margin records are hidden and [Measures].[Margin] leaves the
  // measures list.
  EXPECT_TRUE(builder_.HideCalculatedMeasure(*first));
  EXPECT_FALSE(first->Displayed);
  EXPECT_FALSE(second->Displayed);
  EXPECT_EQ(builder_.MeasuresMembers, TEntryList{kUnits});
  // A name with no record cannot be hidden and returns false.
  EXPECT_FALSE(builder_.HideCalculatedMeasure(*MeasureOfMeasures("Other", "1", "+", "2")));

  const auto fresh = MeasureOfMeasures("Ratio", "[Store Sales]", "/", "[Unit Sales]", false);
  builder_.AddCalculatedMeasure(fresh);
  EXPECT_TRUE(fresh->Displayed);
  EXPECT_EQ(builder_.CalcuatedMeasureList.Items(2), fresh);
  EXPECT_EQ(builder_.UndoList.Count(), 4);
}

TEST_F(Editing, ReadingWhereDimensionsAre) {
  Load({{"[Store].[USA]", "[Store].[Canada]"},
        {"[Gender].[F]"},
        {kUnits},
        {"[Product].[Food]", "[Product].[Drink]"}});
  // GetAxisOf takes a dimension or a member: Gender is found on columns and USA on rows, while a
  // slicer-only dimension or an unlisted member gives acNone.
  const std::pair<std::string, int> axes[] = {
      {"[Gender]", acColumns}, {"[Store].[USA]", acRows},    {"[Measures]", acMeasures},
      {"[Product]", acNone},   {"[Store].[Mexico]", acNone},
  };
  for (const auto& [text, axis] : axes)
    EXPECT_EQ(builder_.GetAxisOf(text), axis) << text;

  // The dimension is named without brackets, and slicer entries count too, as Product appears only
  // there.
  EXPECT_EQ(builder_.GetDimensionMembers("Store"),
            (TEntryList{"[Store].[USA]", "[Store].[Canada]"}));
  EXPECT_EQ(builder_.GetDimensionMembers("Product"),
            (TEntryList{"[Product].[Food]", "[Product].[Drink]"}));
  // There is no selection for the slicer-only Product, but Store's selection marks its query
  // members; ShownMembersModel still serves Product and gives null for a dimension not in the
  // query.
  EXPECT_EQ(builder_.GetDimensionSelection("Product"), nullptr);
  const auto selection = builder_.GetDimensionSelection("Store");
  ASSERT_NE(selection, nullptr);
  ASSERT_EQ(selection->MemberCount(), 2);
  EXPECT_EQ(selection->MemberAt(1)->UniqueName, "[Store].[Canada]");
  EXPECT_TRUE(selection->MemberAt(1)->Selected);
  EXPECT_EQ(builder_.ShownMembersModel("Product")->MemberCount(), 2);
  EXPECT_EQ(builder_.ShownMembersModel("Customers"), nullptr);
}

TEST_F(Editing, ShownMembersAreMarkedInTheDimensionModel) {
  Load({{"[Store].[USA]", "[Store].[USA].[Atlantis]"}, {}, {kUnits, "[Measures].[Margin]"}, {}});
  builder_.CalcuatedMeasureList.Add(
      MeasureOfMeasures("Margin", "[Store Sales]", "-", "[Store Cost]"));
  TDimension store;
  store.Name = "Store";
  for (const char* name : {"[Store].[All Stores]", "[Store].[USA]", "[Store].[Canada]"}) {
    auto record = std::make_unique<TDimensionMember>();
    record->UniqueName = name;
    store.AddMember(std::move(record));
  }
  // Only USA is marked: All Stores and Canada are not in the query, and the Atlantis entry has no
  // record in this model.
  MarkShownMembers(store, builder_);
  EXPECT_FALSE(store.MemberAt(0)->Selected);
  EXPECT_TRUE(store.MemberAt(1)->Selected);
  EXPECT_FALSE(store.MemberAt(2)->Selected);

  TDimension measures;
  measures.Name = "Measures";
  for (const char* name : {"[Measures].[Unit Sales]", "[Measures].[Margin]"}) {
    auto record = std::make_unique<TDimensionMember>();
    record->UniqueName = name;
    measures.AddMember(std::move(record));
  }
  // Margin is listed in the measures, but as a calculated measure of the query it is left
  // unmarked.
  MarkShownMembers(measures, builder_);
  EXPECT_TRUE(measures.MemberAt(0)->Selected);
  EXPECT_FALSE(measures.MemberAt(1)->Selected);  // a calculated measure of the query
}

}  // namespace
