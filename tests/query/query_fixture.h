/*
 * Shared fixture for the query tests: SampleBuilderTest opens the bundled sample cube, points a
 * TMDXBuilder at it and at a CaptionColumnList, and installs a scripted user interface and a log
 * file as process globals for each test's lifetime. Free helpers build relative time periods on
 * the cube's [Time] dimension, calculated measures from two cube measures, and text forms of an
 * executed cellset's axes.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/log_file.h"
#include "config/user_interface.h"
#include "engine_test_files.h"
#include "metadata/schema_queries.h"
#include "open_test_cube.h"
#include "query/calculated_measure.h"
#include "query/current_time_mdx_builder.h"
#include "query/mdx_builder.h"
#include "support/program_folder.h"
#include "support/scripted_user_interface.h"

// Calculated columns as the builder sees them: a caption each.
class CaptionColumnList final : public TCalculatedColumnBuilderList {
 public:
  // The only state; Count, ColumnCaption, Clone and CopyFrom all read or write it, so a test sets
  // the calculated columns by assigning this vector.
  std::vector<std::string> Captions;

  int Count() const override { return static_cast<int>(Captions.size()); }
  // at throws std::out_of_range for an index outside 0..Count()-1 instead of reading past the end.
  std::string ColumnCaption(int index) const override {
    return Captions.at(static_cast<size_t>(index));
  }
  std::unique_ptr<TCalculatedColumnBuilderList> Clone() const override {
    return std::make_unique<CaptionColumnList>(*this);
  }
  // Reads other through its virtual Count and ColumnCaption, so a list of any derived type can be
  // copied in, not only another CaptionColumnList.
  void CopyFrom(const TCalculatedColumnBuilderList& other) override {
    Captions.clear();
    for (int i = 0; i < other.Count(); ++i)
      Captions.push_back(other.ColumnCaption(i));
  }
};

// A builder over the bundled sample cube, its hierarchies named from the real cube, with the
// prompts scripted and the log in a temporary program folder.
class SampleBuilderTest : public ::testing::Test {
 protected:
  // The globals are replaced here and reset in the destructor, giving each test its own prompts
  // and log; prompts_ is a raw pointer into the object gUserInterface owns and stays valid only
  // until that reset.
  SampleBuilderTest() {
    builder_.CubeDef = sample_.Cube();
    builder_.SetCubeName("[Sales]");
    auto prompts = std::make_unique<ScriptedUserInterface>();
    prompts_ = prompts.get();
    gUserInterface = std::move(prompts);
    // The log lives in folder_, which is constructed before this body runs and destroyed after the
    // destructor body.
    gLogFile = std::make_unique<TLogFile>(folder_.File("ravenel.log"));
    gLogFile->Open();
  }
  ~SampleBuilderTest() override {
    gUserInterface.reset();
    gLogFile.reset();
  }

  void LoadLists(const TEntryList& rows, const TEntryList& columns, const TEntryList& measures,
                 const TEntryList& filters) {
    builder_.RowMembers = rows;
    builder_.ColMembers = columns;
    builder_.MeasuresMembers = measures;
    builder_.FilterMembers = filters;
  }

  // A relative time period of the sample's Time dimension.
  std::shared_ptr<TCurrentTimeMDXBuilder> TimePeriod(const std::string& hierarchy, uint16_t periods,
                                                     TAxisCode axis) {
    // Period flags are a bitmask of TCurrentTimeMDXBuilder constants; callers combine them with |,
    // and 0 selects none.
    auto period = std::make_shared<TCurrentTimeMDXBuilder>(FindDimension(sample_.Cube(), "[Time]"));
    period->SetTimeHierarchy(hierarchy);
    period->Periods = periods;
    period->Axis = axis;
    return period;
  }

  // Members are built in declaration order, so folder_, sample_ and columns_ exist before builder_
  // takes their addresses, and builder_ is destroyed first.
  TestProgramFolder folder_;
  ScriptedUserInterface* prompts_ = nullptr;
  OpenTestCube sample_{SampleCubePath()};
  CaptionColumnList columns_;
  TMDXBuilder builder_{&columns_, &sample_};
};

// The members of each position of an axis, joined by " | ".
inline std::vector<std::string> AxisTuples(const adomd::Cellset& cellset, int axis) {
  // A position holding [Store].[USA] and [Measures].[Unit Sales] gives "[Store].[USA] |
  // [Measures].[Unit Sales]"; one string per position, in axis order.
  std::vector<std::string> tuples;
  const auto positions = cellset.GetAxes()->Item(axis)->GetPositions();
  for (int p = 0; p < positions->Count(); ++p) {
    const auto members = positions->Item(p)->GetMembers();
    std::string tuple;
    for (int m = 0; m < members->Count(); ++m)
      tuple += (m ? " | " : "") + members->Item(m)->UniqueName();
    tuples.push_back(tuple);
  }
  return tuples;
}

// A calculated measure "left op right" over two cube measures.
inline std::shared_ptr<TCalculatedMeasure> MeasureOfMeasures(const std::string& name,
                                                             const std::string& left,
                                                             const std::string& op,
                                                             const std::string& right,
                                                             bool displayed = true) {
  // Caption and MemberName are both set to name, and both sides are marked as measures; displayed
  // defaults to true.
  auto measure = std::make_shared<TCalculatedMeasure>();
  measure->Caption = name;
  measure->MemberName = name;
  measure->LeftSide = left;
  measure->LeftSideExpressionType = etMeasure;
  measure->Operator = op;
  measure->RightSide = right;
  measure->RightSideExpressionType = etMeasure;
  measure->Displayed = displayed;
  return measure;
}
