/*
 * Turns the chosen period flags of one time hierarchy into member names, MEMBER definitions and
 * SET definitions for an MDX query. SetTimeHierarchy fills the four level names that LevelOf maps
 * each period onto. Every writer skips a chosen period whose level is empty. Only bits 0 to 7
 * produce text; bits 8 to 10 are matched by IsOwnMember and ClearPeriod only. The number n ties
 * each period's MEMBER to its SET, so both must be written with the same n.
 */
#include "query/current_time_mdx_builder.h"

#include <array>

#include "metadata/schema_queries.h"
#include "query/mdx_entry.h"

namespace {

// Bits 0 to 10, by bit number.
constexpr std::array<const char*, 11> kMemberNames = {
    "[Current Year]",         "[Current Quarter]",    "[Current Month]",
    "[Current Week]",         "[Last Year]",          "[Last Quarter]",
    "[Last Month]",           "[Last Week]",          "[Last Year This Quarter]",
    "[Last Year This Month]", "[Last Year This Week]"};
constexpr std::array<const char*, 8> kSetPrefixes = {
    "[Current Year Set", "[Current Quarter Set", "[Current Month Set", "[Current Week Set",
    "[Last Year Set",    "[Last Quarter Set",    "[Last Month Set",    "[Last Week Set"};
constexpr int kPeriodCount = 8;
constexpr int kFirstLastPeriod = 4;

}  // namespace

TCurrentTimeMDXBuilder::TCurrentTimeMDXBuilder(std::shared_ptr<adomd::Dimension> dimension)
    : Dimension(std::move(dimension)) {
  // Without a default hierarchy, the builder starts with no hierarchy and no levels.
  if (const auto hierarchy = DefaultHierarchy(Dimension))
    SetTimeHierarchy(hierarchy->UniqueName());
}

void TCurrentTimeMDXBuilder::SetTimeHierarchy(const std::string& unique_name) {
  Hierarchy = unique_name;
  // The levels are cleared first, so an unknown hierarchy leaves every level empty and thus no
  // period available.
  YearLevel.clear();
  QuarterLevel.clear();
  MonthLevel.clear();
  WeekLevel.clear();
  const auto hierarchy = FindHierarchy(Dimension, unique_name);
  if (!hierarchy)
    return;
  const auto level_name = [&](int kind) {
    const auto level = TimeLevel(hierarchy, kind);
    return level ? level->UniqueName() : std::string();
  };
  YearLevel = level_name(tlYear);
  QuarterLevel = level_name(tlQuarter);
  MonthLevel = level_name(tlMonth);
  WeekLevel = level_name(tlWeek);
}

const std::string& TCurrentTimeMDXBuilder::LevelOf(int bit) const {
  // Current and last periods of one size share a level: bit 5, last quarter, gives 5 % 4 = 1, the
  // quarter level.
  switch (bit % kFirstLastPeriod) {
    case 0:
      return YearLevel;
    case 1:
      return QuarterLevel;
    case 2:
      return MonthLevel;
    default:
      return WeekLevel;
  }
}

bool TCurrentTimeMDXBuilder::IsAvailableChosen(int bit) const {
  return (Periods & (1u << bit)) != 0 && !LevelOf(bit).empty();
}

std::string TCurrentTimeMDXBuilder::MemberNameList() const {
  std::string text;
  // Last periods come before current ones here, unlike in MemberNames.
  for (const int bit : {4, 5, 6, 7, 0, 1, 2, 3}) {
    if (!IsAvailableChosen(bit))
      continue;
    if (!text.empty())
      text += ",";
    text += Hierarchy + "." + kMemberNames[bit];
  }
  return text;
}

std::vector<std::string> TCurrentTimeMDXBuilder::MemberNames() const {
  std::vector<std::string> names;
  for (int bit = 0; bit < kPeriodCount; ++bit)
    if (IsAvailableChosen(bit))
      names.push_back(Hierarchy + "." + kMemberNames[bit]);
  return names;
}

std::string TCurrentTimeMDXBuilder::MemberDefinitions(int n) const {
  const std::string number = std::to_string(n);
  std::string text;
  for (int bit = 0; bit < kPeriodCount; ++bit) {
    if (!IsAvailableChosen(bit))
      continue;
    const std::string set = kSetPrefixes[bit] + number + "]";
    text += " MEMBER " + Hierarchy + "." + kMemberNames[bit] + " as '";
    // For bit 5 and n = 2 this writes [Last Quarter] as 'ParallelPeriod(quarter level, 1, [Last
    // Quarter Set2].item(0))', while a current period sums its set.
    if (bit < kFirstLastPeriod)
      text += "Sum(" + set + ")'";
    else
      text += "ParallelPeriod(" + EscapeQuotes(LevelOf(bit)) + ", 1, " + set + ".item(0))'";
  }
  return text;
}

std::string TCurrentTimeMDXBuilder::SetDefinitions(int n) const {
  const std::string number = std::to_string(n);
  std::string text;
  for (int bit = 0; bit < kPeriodCount; ++bit)
    if (IsAvailableChosen(bit))
      text += std::string(" Set ") + kSetPrefixes[bit] + number + "] as 'Tail(Filter(" +
              EscapeQuotes(LevelOf(bit)) + ".Members, Not IsEmpty(" + EscapeQuotes(Hierarchy) +
              ".CurrentMember)),1)' ";
  return text;
}

bool TCurrentTimeMDXBuilder::IsOwnMember(const std::string& name) const {
  for (const char* member : kMemberNames)
    if (name == Hierarchy + "." + member)
      return true;
  return false;
}

void TCurrentTimeMDXBuilder::ClearPeriod(const std::string& name) {
  // The cast keeps the complement within the 16-bit flag field.
  for (size_t bit = 0; bit < kMemberNames.size(); ++bit)
    if (name == Hierarchy + "." + kMemberNames[bit])
      Periods &= static_cast<uint16_t>(~(1u << bit));
}
