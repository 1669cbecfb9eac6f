#pragma once

#include <memory>
#include <string>
#include <vector>

#include "metadata/cube_dimension_member.h"

// A dimension with the members the navigator, the member dialog and the chart window show,
// each marked when the current query shows it. Owns its member records.
class TDimension {
 public:
  static constexpr int kUnknownDimensionType = 4;

  std::string Name;
  // DIMENSION_TYPE of the dimension; 4 when it has none.
  int DimensionType = kUnknownDimensionType;
  // The model is of the "[Measures]" hierarchy.
  bool IsMeasures = false;
  std::string UniqueName;

  // Appends the record and returns its index.
  int AddMember(std::unique_ptr<TDimensionMember> member);
  int MemberCount() const { return static_cast<int>(Members.size()); }
  TDimensionMember* MemberAt(int index) const {
    return Members.at(static_cast<size_t>(index)).get();
  }
  // The first record with exactly that unique name, or none.
  TDimensionMember* FindMember(const std::string& unique_name) const;
  // The caption of FindMember; empty when none.
  std::string CaptionOf(const std::string& unique_name) const;
  // Copies the names and the type, and replaces the members by copies of the other's.
  void Assign(const TDimension& other);

  std::vector<std::unique_ptr<TDimensionMember>> Members;
};
