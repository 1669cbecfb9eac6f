#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adomd/object_model.h"
#include "display/calculated_columns.h"
#include "query/calculated_measure_list.h"
#include "query/current_time_mdx_builder_list.h"

// One saved view in memory and its ".TelluxView" file: the whole query state of the display
// for one cube. The file is an INI file with the single section "View"; keys carry 1-based
// numbers (Column1, CalculatedColumnDisplayText2_1, CalculatedColumnMember1_2_3).
class TTelluxViewManager {
 public:
  static constexpr const char* kSection = "View";

  // The dimension of that Name in the open cube, or none; relative time sets of dimensions
  // the cube no longer has are dropped on load.
  using TDimensionFinder = std::function<std::shared_ptr<adomd::Dimension>(const std::string&)>;

  // Empties every list and the cube and file names; Load empties the relative time sets.
  void Clear();
  // Reads the file; false when it cannot be read (what was read so far stays).
  bool Load(const std::string& file_name, const TDimensionFinder& find_dimension);
  // Writes every key into the file, keeping the keys it held that are not written now; the
  // file is replaced whole or not at all. False when it cannot be written.
  bool Save(const std::string& file_name);

  TCalcuatedMeasureList CalculatedMeasures;
  // "[" + cube name + "]".
  std::string CubeName;
  TCurrentTimeMDXBuilderList RelativeTimeSets;
  std::string FileName;
  std::vector<std::string> Measures;
  TCalculatedColumns CalculatedColumns;
  std::vector<std::string> Columns;
  std::vector<std::string> Rows;
  std::vector<std::string> Filters;
  bool ZeroSuppression = false;
};
