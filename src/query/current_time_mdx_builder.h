#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "adomd/object_model.h"
#include "query/axis_code.h"

// The relative time periods of one time hierarchy (the current or last year, quarter, month
// or week with data) and the MDX that defines them. "Current" is the last member of a level
// whose cell is not empty; "last" is the member one period before it.
class TCurrentTimeMDXBuilder {
 public:
  // Period flags.
  enum : uint16_t {
    tpCurrentYear = 1 << 0,
    tpCurrentQuarter = 1 << 1,
    tpCurrentMonth = 1 << 2,
    tpCurrentWeek = 1 << 3,
    tpLastYear = 1 << 4,
    tpLastQuarter = 1 << 5,
    tpLastMonth = 1 << 6,
    tpLastWeek = 1 << 7,
    // The prior-year periods are kept and copied, but write no names or MDX.
    tpLastYearThisQuarter = 1 << 8,
    tpLastYearThisMonth = 1 << 9,
    tpLastYearThisWeek = 1 << 10,
  };

  // Takes the dimension's default hierarchy, when it has one.
  explicit TCurrentTimeMDXBuilder(std::shared_ptr<adomd::Dimension> dimension);

  // Stores the hierarchy and finds its first year, quarter, month and week levels.
  void SetTimeHierarchy(const std::string& unique_name);

  // The names of the chosen periods whose level exists, comma-separated: last periods first.
  std::string MemberNameList() const;
  // The same names, current periods first.
  std::vector<std::string> MemberNames() const;
  // The MEMBER definitions of the chosen periods, for the builder at position n of its list.
  std::string MemberDefinitions(int n) const;
  // The SET definitions: the last member with data of each chosen period's level.
  std::string SetDefinitions(int n) const;
  // One of the eleven member names of this hierarchy, chosen or not.
  bool IsOwnMember(const std::string& name) const;
  void ClearPeriod(const std::string& name);
  // Some period whose level exists is chosen.
  bool HasNames() const { return !MemberNames().empty(); }

  TAxisCode Axis = acNone;
  uint16_t Periods = 0;
  bool Placed = false;
  std::shared_ptr<adomd::Dimension> Dimension;
  std::string YearLevel;
  std::string QuarterLevel;
  std::string MonthLevel;
  std::string WeekLevel;
  std::string Hierarchy;

 private:
  // The level unique name a period (bit 0 to 7) is defined over.
  const std::string& LevelOf(int bit) const;
  bool IsAvailableChosen(int bit) const;
};
