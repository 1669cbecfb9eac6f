/*
 * Holds the compile-time table of every MDX function the parser accepts, one FunctionInfo per
 * FunctionId, giving its printed name, result kind and the argument counts allowed as a function
 * call and as a method after a dot. A static_assert ties each entry's position to its id's value,
 * which lets FunctionOf index the table directly while FindFunction scans it by name.
 * ArgumentRange::Describe turns a range into the wording used by the parser's argument-count
 * errors. The entries are static, so pointers and references returned here can be kept in parse
 * trees for the program's life.
 */
#include "engine/mdx/function_table.h"

#include <array>

#include "base/text.h"

namespace engine::mdx {

namespace {

// Shorthand so open-ended rows read Args(2, kAll): CoalesceEmpty, CrossJoin, Extract and Union
// take two or more arguments, and Item's method form one or more.
constexpr int kAll = ArgumentRange::kUnbounded;
// An empty range marks a form the function cannot be written in: Abs has no method form and
// Children no function form; Count is the only row here with both forms.
constexpr std::optional<ArgumentRange> kNone;
// Wraps a range in an optional so both form columns take one type; being constexpr, it lets the
// whole table be a compile-time constant.
constexpr std::optional<ArgumentRange> Args(int min, int max) {
  return ArgumentRange{min, max};
}

using F = FunctionId;
using V = ValueKind;

// In FunctionId order, so that FunctionOf can index it.
constexpr std::array kFunctions = {
    FunctionInfo{F::kAbs, "Abs", V::kNumeric, Args(1, 1), kNone},
    FunctionInfo{F::kAddCalculatedMembers, "AddCalculatedMembers", V::kSet, Args(1, 1), kNone},
    FunctionInfo{F::kAggregate, "Aggregate", V::kNumeric, Args(1, 2), kNone},
    FunctionInfo{F::kAllMembers, "AllMembers", V::kSet, kNone, Args(0, 0)},
    FunctionInfo{F::kAncestor, "Ancestor", V::kMember, Args(2, 2), kNone},
    FunctionInfo{F::kAscendants, "Ascendants", V::kSet, Args(1, 1), kNone},
    FunctionInfo{F::kAvg, "Avg", V::kNumeric, Args(1, 2), kNone},
    FunctionInfo{F::kBottomCount, "BottomCount", V::kSet, Args(2, 3), kNone},
    FunctionInfo{F::kBottomPercent, "BottomPercent", V::kSet, Args(3, 3), kNone},
    FunctionInfo{F::kBottomSum, "BottomSum", V::kSet, Args(3, 3), kNone},
    FunctionInfo{F::kCaption, "Caption", V::kString, kNone, Args(0, 0)},
    FunctionInfo{F::kCDbl, "CDbl", V::kNumeric, Args(1, 1), kNone},
    FunctionInfo{F::kChildren, "Children", V::kSet, kNone, Args(0, 0)},
    FunctionInfo{F::kClosingPeriod, "ClosingPeriod", V::kMember, Args(0, 2), kNone},
    FunctionInfo{F::kCoalesceEmpty, "CoalesceEmpty", V::kAny, Args(2, kAll), kNone},
    FunctionInfo{F::kCount, "Count", V::kNumeric, Args(1, 2), Args(0, 0)},
    FunctionInfo{F::kCousin, "Cousin", V::kMember, Args(2, 2), kNone},
    FunctionInfo{F::kCrossJoin, "CrossJoin", V::kSet, Args(2, kAll), kNone},
    FunctionInfo{F::kCStr, "CStr", V::kString, Args(1, 1), kNone},
    FunctionInfo{F::kCurrentMember, "CurrentMember", V::kMember, kNone, Args(0, 0)},
    FunctionInfo{F::kDefaultMember, "DefaultMember", V::kMember, kNone, Args(0, 0)},
    FunctionInfo{F::kDescendants, "Descendants", V::kSet, Args(1, 3), kNone},
    FunctionInfo{F::kDimension, "Dimension", V::kDimension, kNone, Args(0, 0)},
    FunctionInfo{F::kDistinct, "Distinct", V::kSet, Args(1, 1), kNone},
    FunctionInfo{F::kDrilldownLevel, "DrilldownLevel", V::kSet, Args(1, 2), kNone},
    FunctionInfo{F::kDrilldownMember, "DrilldownMember", V::kSet, Args(2, 3), kNone},
    FunctionInfo{F::kDrillupLevel, "DrillupLevel", V::kSet, Args(1, 2), kNone},
    FunctionInfo{F::kDrillupMember, "DrillupMember", V::kSet, Args(2, 2), kNone},
    FunctionInfo{F::kExcept, "Except", V::kSet, Args(2, 3), kNone},
    FunctionInfo{F::kExists, "Exists", V::kSet, Args(2, 2), kNone},
    FunctionInfo{F::kExtract, "Extract", V::kSet, Args(2, kAll), kNone},
    FunctionInfo{F::kFilter, "Filter", V::kSet, Args(2, 2), kNone},
    FunctionInfo{F::kFirstChild, "FirstChild", V::kMember, kNone, Args(0, 0)},
    FunctionInfo{F::kFirstSibling, "FirstSibling", V::kMember, kNone, Args(0, 0)},
    FunctionInfo{F::kFormat, "Format", V::kString, Args(1, 2), kNone},
    FunctionInfo{F::kGenerate, "Generate", V::kSet, Args(2, 3), kNone},
    FunctionInfo{F::kHead, "Head", V::kSet, Args(1, 2), kNone},
    FunctionInfo{F::kHierarchize, "Hierarchize", V::kSet, Args(1, 2), kNone},
    FunctionInfo{F::kHierarchy, "Hierarchy", V::kHierarchy, kNone, Args(0, 0)},
    FunctionInfo{F::kIIf, "IIf", V::kAny, Args(3, 3), kNone},
    FunctionInfo{F::kInStr, "InStr", V::kNumeric, Args(2, 3), kNone},
    FunctionInfo{F::kIntersect, "Intersect", V::kSet, Args(2, 3), kNone},
    FunctionInfo{F::kIsAncestor, "IsAncestor", V::kBoolean, Args(2, 2), kNone},
    FunctionInfo{F::kIsEmpty, "IsEmpty", V::kBoolean, Args(1, 1), kNone},
    FunctionInfo{F::kIsLeaf, "IsLeaf", V::kBoolean, Args(1, 1), kNone},
    // set.Item(n) is a tuple, tuple.Item(n) a member; set(n) is written as set.Item(n).
    FunctionInfo{F::kItem, "Item", V::kTuple, kNone, Args(1, kAll)},
    FunctionInfo{F::kLag, "Lag", V::kMember, kNone, Args(1, 1)},
    FunctionInfo{F::kLastChild, "LastChild", V::kMember, kNone, Args(0, 0)},
    FunctionInfo{F::kLastPeriods, "LastPeriods", V::kSet, Args(1, 2), kNone},
    FunctionInfo{F::kLastSibling, "LastSibling", V::kMember, kNone, Args(0, 0)},
    FunctionInfo{F::kLCase, "LCase", V::kString, Args(1, 1), kNone},
    FunctionInfo{F::kLead, "Lead", V::kMember, kNone, Args(1, 1)},
    FunctionInfo{F::kLeft, "Left", V::kString, Args(2, 2), kNone},
    FunctionInfo{F::kLen, "Len", V::kNumeric, Args(1, 1), kNone},
    FunctionInfo{F::kLevel, "Level", V::kLevel, kNone, Args(0, 0)},
    FunctionInfo{F::kLevels, "Levels", V::kLevel, kNone, Args(1, 1)},
    FunctionInfo{F::kMax, "Max", V::kNumeric, Args(1, 2), kNone},
    FunctionInfo{F::kMedian, "Median", V::kNumeric, Args(1, 2), kNone},
    FunctionInfo{F::kMembers, "Members", V::kSet, kNone, Args(0, 0)},
    FunctionInfo{F::kMemberToStr, "MemberToStr", V::kString, Args(1, 1), kNone},
    FunctionInfo{F::kMid, "Mid", V::kString, Args(2, 3), kNone},
    FunctionInfo{F::kMin, "Min", V::kNumeric, Args(1, 2), kNone},
    FunctionInfo{F::kMTD, "MTD", V::kSet, Args(0, 1), kNone},
    FunctionInfo{F::kName, "Name", V::kString, kNone, Args(0, 0)},
    FunctionInfo{F::kNextMember, "NextMember", V::kMember, kNone, Args(0, 0)},
    FunctionInfo{F::kOpeningPeriod, "OpeningPeriod", V::kMember, Args(0, 2), kNone},
    FunctionInfo{F::kOrder, "Order", V::kSet, Args(2, 3), kNone},
    FunctionInfo{F::kOrdinal, "Ordinal", V::kNumeric, kNone, Args(0, 0)},
    FunctionInfo{F::kParallelPeriod, "ParallelPeriod", V::kMember, Args(0, 3), kNone},
    FunctionInfo{F::kParent, "Parent", V::kMember, kNone, Args(0, 0)},
    FunctionInfo{F::kPeriodsToDate, "PeriodsToDate", V::kSet, Args(0, 2), kNone},
    FunctionInfo{F::kPrevMember, "PrevMember", V::kMember, kNone, Args(0, 0)},
    FunctionInfo{F::kProperties, "Properties", V::kString, kNone, Args(1, 2)},
    FunctionInfo{F::kQTD, "QTD", V::kSet, Args(0, 1), kNone},
    FunctionInfo{F::kRank, "Rank", V::kNumeric, Args(2, 3), kNone},
    FunctionInfo{F::kRight, "Right", V::kString, Args(2, 2), kNone},
    FunctionInfo{F::kRound, "Round", V::kNumeric, Args(1, 2), kNone},
    FunctionInfo{F::kSetToStr, "SetToStr", V::kString, Args(1, 1), kNone},
    FunctionInfo{F::kSiblings, "Siblings", V::kSet, kNone, Args(0, 0)},
    FunctionInfo{F::kStDev, "StDev", V::kNumeric, Args(1, 2), kNone},
    FunctionInfo{F::kStrToMember, "StrToMember", V::kMember, Args(1, 1), kNone},
    FunctionInfo{F::kStrToSet, "StrToSet", V::kSet, Args(1, 1), kNone},
    FunctionInfo{F::kStrToTuple, "StrToTuple", V::kTuple, Args(1, 1), kNone},
    FunctionInfo{F::kSubset, "Subset", V::kSet, Args(2, 3), kNone},
    FunctionInfo{F::kSum, "Sum", V::kNumeric, Args(1, 2), kNone},
    FunctionInfo{F::kTail, "Tail", V::kSet, Args(1, 2), kNone},
    FunctionInfo{F::kToggleDrillState, "ToggleDrillState", V::kSet, Args(2, 3), kNone},
    FunctionInfo{F::kTopCount, "TopCount", V::kSet, Args(2, 3), kNone},
    FunctionInfo{F::kTopPercent, "TopPercent", V::kSet, Args(3, 3), kNone},
    FunctionInfo{F::kTopSum, "TopSum", V::kSet, Args(3, 3), kNone},
    FunctionInfo{F::kUCase, "UCase", V::kString, Args(1, 1), kNone},
    FunctionInfo{F::kUnion, "Union", V::kSet, Args(2, kAll), kNone},
    FunctionInfo{F::kUniqueName, "UniqueName", V::kString, kNone, Args(0, 0)},
    FunctionInfo{F::kValue, "Value", V::kAny, kNone, Args(0, 0)},
    FunctionInfo{F::kVar, "Var", V::kNumeric, Args(1, 2), kNone},
    FunctionInfo{F::kVisualTotals, "VisualTotals", V::kSet, Args(1, 2), kNone},
    FunctionInfo{F::kWTD, "WTD", V::kSet, Args(0, 1), kNone},
    FunctionInfo{F::kYTD, "YTD", V::kSet, Args(0, 1), kNone},
};

// Evaluated by the static_assert below at compile time, returning false as soon as an entry's id
// differs from its index, so a row inserted out of FunctionId order stops the build instead of
// making FunctionOf return the wrong function.
constexpr bool InIdOrder() {
  for (size_t i = 0; i < kFunctions.size(); ++i)
    if (static_cast<size_t>(kFunctions[i].id) != i)
      return false;
  return true;
}
static_assert(InIdOrder(), "kFunctions must list the functions in FunctionId order");

// Pluralises the count for messages: Arguments(1) is "1 argument", while Arguments(0) and
// Arguments(3) end in "arguments".
std::string Arguments(int count) {
  return std::to_string(count) + (count == 1 ? " argument" : " arguments");
}

}  // namespace

// The unbounded case is tested first because kUnbounded is -1, and {2, -1} would otherwise end as
// "takes 2 to -1 arguments"; the zero test then gives {0,0} "takes no arguments" rather than
// "takes 0 arguments". Traces: {1,1} gives "takes 1 argument", {1,2} "takes 1 or 2 arguments",
// {0,1} for MTD "takes 0 or 1 argument" since only max is pluralised, and {0,3} for ParallelPeriod
// "takes 0 to 3 arguments".
std::string ArgumentRange::Describe() const {
  if (max == kUnbounded)
    return "takes at least " + Arguments(min);
  if (max == 0)
    return "takes no arguments";
  if (min == max)
    return "takes " + Arguments(min);
  if (max == min + 1)
    return "takes " + std::to_string(min) + " or " + Arguments(max);
  return "takes " + std::to_string(min) + " to " + Arguments(max);
}

// Scans the table in order, one comparison per entry, and returns the first entry whose name
// matches without regard to case, so "tail", "TAIL" and "Tail" all find Tail. The pointer
// addresses static storage and stays valid; the parser treats nullptr either as an unknown
// function or, after a dot, as a name part.
const FunctionInfo* FindFunction(std::string_view name) {
  for (const FunctionInfo& function : kFunctions)
    if (base::SameTextIgnoringCase(function.name, name))
      return &function;
  return nullptr;
}

// Indexes by the enumerator's value, which the static_assert ties to the table position; id must
// be one of the listed FunctionId values. The parser uses it to reach Item when it reads set(n).
const FunctionInfo& FunctionOf(FunctionId id) {
  return kFunctions[static_cast<size_t>(id)];
}

// The whole table in FunctionId order for callers that go over every function; the span refers to
// static storage.
std::span<const FunctionInfo> AllFunctions() {
  return kFunctions;
}

}  // namespace engine::mdx
