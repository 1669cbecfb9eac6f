/*
 * Tests TDimension, a dimension's list of member records. A new one has type 4 and no members.
 * AddMember appends and returns the new index even for a duplicate unique name. FindMember and
 * CaptionOf match unique names exactly and case-sensitively, and the first record wins. Assign
 * replaces the records with independent copies.
 */
#include "metadata/cube_dimension.h"

#include <gtest/gtest.h>

namespace {

// Builds a record with only its unique name and caption set.
std::unique_ptr<TDimensionMember> Record(const std::string& unique_name,
                                         const std::string& caption) {
  auto record = std::make_unique<TDimensionMember>();
  record->UniqueName = unique_name;
  record->Caption = caption;
  return record;
}

TEST(CubeDimension, FindsMembersByExactUniqueName) {
  TDimension model;
  EXPECT_EQ(model.DimensionType, 4);
  EXPECT_EQ(model.MemberCount(), 0);
  EXPECT_EQ(model.AddMember(Record("[Store].[USA]", "USA")), 0);
  EXPECT_EQ(model.AddMember(Record("[Store].[USA]", "second")), 1);
  EXPECT_EQ(model.FindMember("[Store].[USA]"), model.MemberAt(0));
  EXPECT_EQ(model.FindMember("[store].[usa]"), nullptr);
  EXPECT_EQ(model.CaptionOf("[Store].[USA]"), "USA");
  EXPECT_EQ(model.CaptionOf("[Store].[Nowhere]"), "");
}

TEST(CubeDimension, AssignCopiesTheRecords) {
  TDimension source;
  source.Name = "Store";
  source.UniqueName = "[Store]";
  source.DimensionType = 3;
  source.IsMeasures = true;
  source.AddMember(Record("[Store].[USA]", "USA"));
  TDimension copy;
  // This old record has to be gone after Assign, which the count of 1 below checks.
  copy.AddMember(Record("[Old]", "old"));
  copy.Assign(source);
  // The source is changed after Assign; the copy keeping 'USA' shows that the records were copied
  // and not shared.
  source.MemberAt(0)->Caption = "changed";
  EXPECT_EQ(copy.Name, "Store");
  EXPECT_EQ(copy.UniqueName, "[Store]");
  EXPECT_EQ(copy.DimensionType, 3);
  EXPECT_FALSE(copy.IsMeasures);  // not one of the copied fields
  ASSERT_EQ(copy.MemberCount(), 1);
  EXPECT_EQ(copy.MemberAt(0)->Caption, "USA");
}

}  // namespace
