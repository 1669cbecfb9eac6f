#pragma once

#include <string>

// A measure the user sees in lists; only calculated measures are made from it.
class TMeasure {
 public:
  virtual ~TMeasure() = default;

  // The text shown in lists and edited by the user.
  std::string Caption;
  // The name written inside "[Measures].[" and "]" in MDX.
  std::string MemberName;

  virtual bool IsCalculated() const { return false; }
};
