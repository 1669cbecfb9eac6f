// Undo and redo exchange whole query states, copied deeply.

#include "query_fixture.h"

namespace {

using P = TCurrentTimeMDXBuilder;

// Adds State, a text dump of everything undo must restore, and two fixed edits; comparing dumps
// shows whether every part of the state came back.
class UndoRedo : public SampleBuilderTest {
 protected:
  // Everything a state holds, as text.
  std::vector<std::string> State() const {
    // Lists every entry list, each calculated measure with its equation and visibility, the
    // calculated column captions, each time period's hierarchy, axis, flags and year level, and
    // zero suppression; any part not dumped here would go unchecked.
    std::vector<std::string> lines;
    const auto list = [&](const char* name, const TEntryList& entries) {
      lines.push_back(std::string(name) + ": " + Join(entries, " ; "));
    };
    list("rows", builder_.RowMembers);
    list("columns", builder_.ColMembers);
    list("measures", builder_.MeasuresMembers);
    list("filters", builder_.FilterMembers);
    for (int i = 0; i < builder_.CalcuatedMeasureList.Count(); ++i) {
      const auto& m = *builder_.CalcuatedMeasureList.Items(i);
      lines.push_back("calculated: " + m.Caption + " " + m.MemberName + " " + m.Equation() +
                      (m.Displayed ? " shown" : " hidden"));
    }
    list("calculated columns", columns_.Captions);
    for (int i = 0; i < builder_.CurrentTimeMDXBuilderList.Count(); ++i) {
      const auto& t = *builder_.CurrentTimeMDXBuilderList.Items(i);
      lines.push_back("time: " + t.Hierarchy + " axis " + std::to_string(t.Axis) + " periods " +
                      std::to_string(t.Periods) + " " + t.YearLevel);
    }
    lines.push_back(builder_.ZeroSuppression ? "zero suppression" : "all rows");
    return lines;
  }

  // Puts a value into every part that State dumps, so each part can later be seen to change and
  // come back.
  void FirstState() {
    builder_.RowMembers = {"[Store].[USA]", "[Store].[Canada]"};
    builder_.ColMembers = {"[Gender].[F]"};
    builder_.MeasuresMembers = {"[Measures].[Unit Sales]"};
    builder_.FilterMembers = {"[Product].[Food]"};
    builder_.CalcuatedMeasureList.Add(
        MeasureOfMeasures("Margin", "[Store Sales]", "-", "[Store Cost]"));
    builder_.CurrentTimeMDXBuilderList.Store(
        TimePeriod("[Time].[Calendar]", P::tpCurrentYear, acRows));
    columns_.Captions = {"Sum of sales"};
    builder_.ZeroSuppression = true;
  }

  // Changes every part, editing the first calculated measure and time period in place instead of
  // replacing them, so a snapshot that shared those records would show the edit after Undo.
  void ChangeEverything() {
    builder_.RowMembers.push_back("[Store].[Mexico]");
    builder_.ColMembers.clear();
    builder_.MeasuresMembers = {"[Measures].[Store Sales]"};
    builder_.FilterMembers.clear();
    builder_.CalcuatedMeasureList.Items(0)->Operator = "+";
    builder_.CalcuatedMeasureList.Items(0)->Displayed = false;
    builder_.CalcuatedMeasureList.Add(MeasureOfMeasures("Other", "[Unit Sales]", "*", "2"));
    builder_.CurrentTimeMDXBuilderList.Items(0)->Periods = P::tpLastMonth;
    builder_.CurrentTimeMDXBuilderList.Items(0)->Axis = acColumns;
    columns_.Captions.push_back("Rank");
    builder_.ZeroSuppression = false;
  }
};

// With one saved state, Undo returns to it and moves the current state to redo; after Redo both
// lists are empty again.
TEST_F(UndoRedo, RestoresEveryItemOfTheState) {
  FirstState();
  const auto before = State();
  builder_.SaveUndoState();
  ChangeEverything();
  const auto after = State();
  ASSERT_NE(before, after);

  ASSERT_TRUE(builder_.CanUndo());
  EXPECT_TRUE(builder_.Undo());
  EXPECT_EQ(State(), before);
  EXPECT_FALSE(builder_.CanUndo());
  ASSERT_TRUE(builder_.CanRedo());
  EXPECT_TRUE(builder_.Redo());
  EXPECT_EQ(State(), after);
  EXPECT_FALSE(builder_.CanRedo());
}

// The snapshot holds its own copy of the measure: Undo restores the old LeftSide into a new
// record, while the pointer kept by the test still sees its own edit.
TEST_F(UndoRedo, RestoredRecordsAreCopies) {
  FirstState();
  const auto shared = builder_.CalcuatedMeasureList.Items(0);
  builder_.SaveUndoState();
  // A change after the snapshot does not reach it.
  shared->LeftSide = "[Unit Sales]";
  builder_.Undo();
  EXPECT_EQ(builder_.CalcuatedMeasureList.Items(0)->LeftSide, "[Store Sales]");
  EXPECT_NE(builder_.CalcuatedMeasureList.Items(0), shared);
  // The record taken out of the list stays valid for its holder.
  EXPECT_EQ(shared->LeftSide, "[Unit Sales]");
}

// Saves before each push: snapshots hold {}, {USA} and {USA, Canada} while the state holds all
// three. Two undos leave {USA} with one undo entry; one redo brings back {USA, Canada}, leaving 2
// undo entries and 1 redo entry.
TEST_F(UndoRedo, HistoryIsLinear) {
  for (const char* member : {"[Store].[USA]", "[Store].[Canada]", "[Store].[Mexico]"}) {
    builder_.SaveUndoState();
    builder_.RowMembers.push_back(member);
  }
  builder_.Undo();
  builder_.Undo();
  builder_.Redo();
  EXPECT_EQ(builder_.UndoList.Count(), 2);
  EXPECT_EQ(builder_.RedoList.Count(), 1);
  EXPECT_EQ(builder_.RowMembers, (TEntryList{"[Store].[USA]", "[Store].[Canada]"}));

  // A new action after an undo drops what could be redone.
  builder_.AddMember("[Gender].[F]", acColumns, cmUserAction);
  // AddMember with cmUserAction saves the current state, growing the undo list from 2 to 3, and
  // empties the redo list.
  EXPECT_FALSE(builder_.CanRedo());
  EXPECT_EQ(builder_.UndoList.Count(), 3);

  // After ClearHistory both lists are empty, and Undo and Redo return false instead of changing
  // the state.
  builder_.ClearHistory();
  EXPECT_FALSE(builder_.CanUndo());
  EXPECT_FALSE(builder_.CanRedo());
  EXPECT_FALSE(builder_.Undo());
  EXPECT_FALSE(builder_.Redo());
}

// AddCalculatedMeasure saves the undo state itself; no SaveUndoState call precedes it.
TEST_F(UndoRedo, NewCalculatedMeasureIsUndone) {
  builder_.MeasuresMembers = {"[Measures].[Unit Sales]"};
  builder_.AddCalculatedMeasure(MeasureOfMeasures("Margin", "[Store Sales]", "-", "[Store Cost]"));
  EXPECT_EQ(builder_.CalcuatedMeasureList.Count(), 1);
  builder_.Undo();
  EXPECT_EQ(builder_.CalcuatedMeasureList.Count(), 0);
  builder_.Redo();
  ASSERT_EQ(builder_.CalcuatedMeasureList.Count(), 1);
  EXPECT_TRUE(builder_.CalcuatedMeasureList.Items(0)->Displayed);
}

// CopyState and ApplyState work outside the history: applying a copy restores every part and sets
// Changed, but records nothing to undo.
TEST_F(UndoRedo, SavedStateComesBack) {
  FirstState();
  const auto saved = builder_.CopyState();
  const auto before = State();
  ChangeEverything();
  builder_.ApplyState(*saved);
  EXPECT_EQ(State(), before);
  EXPECT_TRUE(builder_.Changed);
  EXPECT_FALSE(builder_.CanUndo());
}

}  // namespace
