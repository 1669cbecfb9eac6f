// The relative time periods of the sample cube's Time hierarchies.

#include "query/current_time_mdx_builder_list.h"

#include "query_fixture.h"

namespace {

using P = TCurrentTimeMDXBuilder;

// The fixture supplies the sample cube and TimePeriod, which here yields a builder for the named
// hierarchy with the given period bits and axis.
class RelativeTime : public SampleBuilderTest {};

TEST_F(RelativeTime, FindsTheLevelsOfItsHierarchy) {
  const auto calendar = TimePeriod("[Time].[Calendar]", 0, acRows);
  EXPECT_EQ(calendar->YearLevel, "[Time].[Calendar].[Year]");
  EXPECT_EQ(calendar->QuarterLevel, "[Time].[Calendar].[Quarter]");
  EXPECT_EQ(calendar->MonthLevel, "[Time].[Calendar].[Month]");
  // A level is found only where the hierarchy has one: Calendar has no week level, so WeekLevel
  // stays empty, and Weekly has no quarter level.
  EXPECT_EQ(calendar->WeekLevel, "");
  const auto weekly = TimePeriod("[Time].[Weekly]", 0, acRows);
  EXPECT_EQ(weekly->WeekLevel, "[Time].[Weekly].[Week]");
  EXPECT_EQ(weekly->QuarterLevel, "");
  // A new builder takes the dimension's default hierarchy.
  EXPECT_EQ(P(FindDimension(sample_.Cube(), "[Time]")).Hierarchy, "[Time].[Calendar]");
  // A hierarchy the cube lacks finds no levels, so even with tpCurrentYear set its names and set
  // definitions come out empty.
  const auto unknown = TimePeriod("[Time].[Fiscal]", P::tpCurrentYear, acRows);
  EXPECT_EQ(unknown->YearLevel, "");
  EXPECT_EQ(unknown->MemberNameList(), "");
  EXPECT_EQ(unknown->SetDefinitions(0), "");
}

TEST_F(RelativeTime, NamesOfTheChosenAvailablePeriods) {
  struct Case {
    std::string hierarchy;
    uint16_t periods;
    std::string name_list;
    std::vector<std::string> names;
  };
  // The comma list and the vector give the names in different orders: the list starts with the
  // Last period, the vector with the Current one. The Last Year This Quarter and This Month
  // periods give no names on Calendar.
  const Case cases[] = {
      {"[Time].[Weekly]",
       P::tpCurrentYear | P::tpLastWeek,
       "[Time].[Weekly].[Last Week],[Time].[Weekly].[Current Year]",
       {"[Time].[Weekly].[Current Year]", "[Time].[Weekly].[Last Week]"}},
      // Calendar has no week level: its week periods give nothing.
      {"[Time].[Calendar]",
       P::tpCurrentWeek | P::tpLastQuarter | P::tpCurrentMonth,
       "[Time].[Calendar].[Last Quarter],[Time].[Calendar].[Current Month]",
       {"[Time].[Calendar].[Current Month]", "[Time].[Calendar].[Last Quarter]"}},
      {"[Time].[Calendar]", P::tpLastYearThisQuarter | P::tpLastYearThisMonth, "", {}},
  };
  for (const auto& c : cases) {
    const auto period = TimePeriod(c.hierarchy, c.periods, acRows);
    EXPECT_EQ(period->MemberNameList(), c.name_list);
    EXPECT_EQ(period->MemberNames(), c.names);
  }
}

TEST_F(RelativeTime, DefinitionsOfCurrentAndLastMonth) {
  const auto period = TimePeriod("[Time].[Calendar]", P::tpCurrentMonth | P::tpLastMonth, acRows);
  // Current Month sums its one-member set, while Last Month is the member one month before the
  // first item of its own set; the trailing 0 in the set names is the index passed in.
  EXPECT_EQ(period->MemberDefinitions(0),
            " MEMBER [Time].[Calendar].[Current Month] as 'Sum([Current Month Set0])'"
            " MEMBER [Time].[Calendar].[Last Month] as "
            "'ParallelPeriod([Time].[Calendar].[Month], 1, [Last Month Set0].item(0))'");
  // Both sets take the last Month member whose cell is not empty, so the relative months follow
  // the last month that has data.
  EXPECT_EQ(period->SetDefinitions(0),
            " Set [Current Month Set0] as 'Tail(Filter([Time].[Calendar].[Month].Members, Not "
            "IsEmpty([Time].[Calendar].CurrentMember)),1)' "
            " Set [Last Month Set0] as 'Tail(Filter([Time].[Calendar].[Month].Members, Not "
            "IsEmpty([Time].[Calendar].CurrentMember)),1)' ");
}

TEST_F(RelativeTime, OwnMembersAndClearing) {
  const auto period = TimePeriod("[Time].[Weekly]", P::tpCurrentWeek | P::tpLastYearThisWeek, acRows);
  TCurrentTimeMDXBuilderList list;
  list.Store(period);
  // Every relative name under this hierarchy is recognised, even though only two period bits are
  // set; another hierarchy's name or an ordinary member is not.
  for (const char* name :
       {"[Current Year]", "[Current Quarter]", "[Current Month]", "[Current Week]", "[Last Year]",
        "[Last Quarter]", "[Last Month]", "[Last Week]", "[Last Year This Quarter]",
        "[Last Year This Month]", "[Last Year This Week]"})
    EXPECT_TRUE(list.IsRelativeTimeMember(std::string("[Time].[Weekly].") + name)) << name;
  EXPECT_FALSE(list.IsRelativeTimeMember("[Time].[Calendar].[Current Week]"));
  EXPECT_FALSE(list.IsRelativeTimeMember("[Time].[Weekly].[2024]"));

  // Clearing by full name removes only that period's bit from the stored builder; ClearPeriod on
  // the builder does the same for one name.
  list.ClearPeriodEverywhere("[Time].[Weekly].[Last Year This Week]");
  EXPECT_EQ(period->Periods, P::tpCurrentWeek);
  period->ClearPeriod("[Time].[Weekly].[Current Week]");
  EXPECT_EQ(period->Periods, 0);
}

TEST_F(RelativeTime, ListKeepsOneBuilderPerHierarchy) {
  TCurrentTimeMDXBuilderList list;
  list.Store(TimePeriod("[Time].[Calendar]", P::tpCurrentYear, acRows));
  list.Store(TimePeriod("[Time].[Weekly]", P::tpCurrentWeek, acColumns));
  // Storing a builder for a hierarchy already listed replaces the old one in its slot instead of
  // appending, so the count stays at two and index 0 keeps set number 0.
  const auto replacement = TimePeriod("[Time].[Calendar]", P::tpLastMonth, acRows);
  list.Store(replacement);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(0), replacement);  // same place, same set numbers
  // Each builder's sets are numbered by its position in the list, so item 1's sets end in 1.
  EXPECT_EQ(list.AllSetDefinitions(),
            replacement->SetDefinitions(0) + list.Items(1)->SetDefinitions(1));
  EXPECT_EQ(list.Find("[Time].[Weekly]"), list.Items(1));
  EXPECT_EQ(list.Find("[Time].[Fiscal]"), nullptr);

  // For an unknown hierarchy FindOrCreate returns a new builder on rows, but the count stays at
  // two, so the new builder is not stored.
  const auto made = list.FindOrCreate("[Time].[Fiscal]", FindDimension(sample_.Cube(), "[Time]"));
  EXPECT_EQ(made->Axis, acRows);
  EXPECT_EQ(made->Hierarchy, "[Time].[Fiscal]");
  EXPECT_EQ(list.Count(), 2);
  // For a hierarchy already listed, the dimension argument is not needed and null is accepted.
  EXPECT_EQ(list.FindOrCreate("[Time].[Weekly]", nullptr), list.Items(1));

  EXPECT_EQ(list.NamesOnAxis(acColumns),
            (std::vector<std::string>{"[Time].[Weekly].[Current Week]"}));
  EXPECT_FALSE(list.AxisHasNoNames(acColumns));
  EXPECT_TRUE(list.AxisHasNoNames(acSlicer));
  EXPECT_EQ(list.AxisNamesFor("[Time].[Weekly]", acRows), "");
  EXPECT_EQ(list.AxisNamesFor("[Time].[Weekly]", acColumns), "[Time].[Weekly].[Current Week]");
  // The second call on rows comes back empty, so an unplaced builder is handed out only once.
  EXPECT_TRUE(list.UnplacedOnAxis(acColumns).empty());
  EXPECT_EQ(list.UnplacedOnAxis(acRows).size(), 1u);
  EXPECT_TRUE(list.UnplacedOnAxis(acRows).empty());

  TCurrentTimeMDXBuilderList copy;
  copy.CopyFrom(list);
  ASSERT_EQ(copy.Count(), 2);
  // CopyFrom gives new builders with the same fields; Weekly's Placed flag is still false because
  // only rows were taken above.
  EXPECT_NE(copy.Items(0), list.Items(0));
  EXPECT_EQ(copy.Items(0)->Periods, P::tpLastMonth);
  EXPECT_EQ(copy.Items(1)->Axis, acColumns);
  EXPECT_EQ(copy.Items(1)->WeekLevel, "[Time].[Weekly].[Week]");
  EXPECT_FALSE(copy.Items(1)->Placed);

  // Setting the axis by dimension name moves every builder of that dimension; Calendar at index 0
  // goes to columns.
  list.SetAxisOfDimension("[Time]", acColumns);
  EXPECT_EQ(list.Items(0)->Axis, acColumns);
  // Removing Calendar moves Weekly up to index 0.
  list.RemoveHierarchy("[Time].[Calendar]");
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items(0)->Hierarchy, "[Time].[Weekly]");
}

}  // namespace
