/*
 * Saves and loads a view definition as keys of one section of an INI-style file. It holds the cube
 * name, the zero suppression flag, four plain lists, the calculated measures, the calculated
 * columns and the relative time sets. Each repeated item is written as a count key plus keys
 * numbered from 1, with nested items numbered n_m and n_m_k. Load clears the manager, rebuilds
 * each part from those keys and drops items it cannot restore. A finder maps each saved dimension
 * name back to a dimension. Save and Load report a std::exception as false.
 */
#include "display/tellux_view_manager.h"

#include <filesystem>

#include "config/ini_file.h"
#include "query/current_time_mdx_builder.h"

namespace {

// Every key lives in the one section named by kSection.
constexpr const char* S = TTelluxViewManager::kSection;

// Key suffixes: N(3) gives "3", N(3, 2) gives "3_2" and N(3, 2, 1) gives "3_2_1".
std::string N(int n) { return std::to_string(n); }
std::string N(int n, int m) { return std::to_string(n) + "_" + std::to_string(m); }
std::string N(int n, int m, int k) { return N(n, m) + "_" + std::to_string(k); }

void WriteList(TIniFile& ini, const std::string& count_key, const std::string& key,
               const std::vector<std::string>& list) {
  // Writes the count and items 1 to count. Readers stop at the count, so any higher-numbered keys
  // left from a longer list are ignored.
  ini.WriteInteger(S, count_key, static_cast<int>(list.size()));
  for (size_t i = 0; i < list.size(); ++i) ini.WriteString(S, key + N(static_cast<int>(i) + 1), list[i]);
}

// Empty values are skipped, so the list may be shorter than its count.
std::vector<std::string> ReadList(const TIniFile& ini, const std::string& count_key,
                                  const std::string& key) {
  std::vector<std::string> list;
  const int count = ini.ReadInteger(S, count_key, 0);
  for (int i = 1; i <= count; ++i) {
    std::string value = ini.ReadString(S, key + N(i), "");
    if (!value.empty()) list.push_back(std::move(value));
  }
  return list;
}

// The eleven period choices of a relative time set, in the order of their bits.
const char* const kPeriodKeys[] = {
    "CurrentTimeCurrentYear", "CurrentTimeCurrentQtr",  "CurrentTimeCurrentMonth",
    "CurrentTimeCurrentWeek", "CurrentTimeLastYear",    "CurrentTimeLastQtr",
    "CurrentTimeLastMonth",   "CurrentTimeLastWeek",    "CurrentTimePriorQtr",
    "CurrentTimePriorMonth",  "CurrentTimePriorWeek"};

void WriteCalculatedMeasures(TIniFile& ini, const TCalcuatedMeasureList& measures) {
  // Measures are numbered from 1 in list order, and each writes the same set of keys under its
  // number.
  ini.WriteInteger(S, "NumCalculations", measures.Count());
  for (int i = 0; i < measures.Count(); ++i) {
    const TCalculatedMeasure& measure = *measures.Items(i);
    const int n = i + 1;
    ini.WriteString(S, "CalculationCaption" + N(n), measure.Caption);
    ini.WriteString(S, "CalculationUniqueName" + N(n), measure.MemberName);
    ini.WriteBool(S, "CalculationDisplay" + N(n), measure.Displayed);
    ini.WriteString(S, "CalculationLeftSide" + N(n), measure.LeftSide);
    ini.WriteInteger(S, "CalculationLeftSideExpressionType" + N(n), measure.LeftSideExpressionType);
    ini.WriteString(S, "CalculationOperator" + N(n), measure.Operator);
    ini.WriteString(S, "CalculationRightSide" + N(n), measure.RightSide);
    ini.WriteInteger(S, "CalculationRightSideExpressionType" + N(n),
                     measure.RightSideExpressionType);
  }
}

void WriteCalculatedColumns(TIniFile& ini, const TCalculatedColumns& columns) {
  ini.WriteInteger(S, "NumCalculatedColumn", columns.Count());
  for (int i = 0; i < columns.Count(); ++i) {
    const TCalculatedColumnBuilder& column = columns.Item(i);
    const int n = i + 1;
    ini.WriteString(S, "CalculatedColumnCaption" + N(n), column.Caption);
    ini.WriteInteger(S, "CalculatedColumnCalculationType" + N(n), column.CalculationType);
    // Each selection's members use three-part numbers: column 2, selection 1, member 3 is
    // CalculatedColumnMember2_1_3.
    ini.WriteInteger(S, "CalculatedColumnColumnCount" + N(n), column.ColumnSelections.Count());
    for (int j = 0; j < column.ColumnSelections.Count(); ++j) {
      const TColumnSelection& selection = column.ColumnSelections.Item(j);
      const int m = j + 1;
      ini.WriteString(S, "CalculatedColumnDisplayText" + N(n, m), selection.DisplayText);
      ini.WriteInteger(S, "CalculatedColumnGroupIndex" + N(n, m), selection.GroupIndex);
      ini.WriteInteger(S, "CalculatedColumnMemberCount" + N(n, m),
                       static_cast<int>(selection.Members.size()));
      for (size_t k = 0; k < selection.Members.size(); ++k)
        ini.WriteString(S, "CalculatedColumnMember" + N(n, m, static_cast<int>(k) + 1),
                        selection.Members[k]);
    }
    ini.WriteString(S, "CalculatedColumnCalculationValue" + N(n), column.CalculationValue);
    ini.WriteInteger(S, "CalculatedColumnCalculationValueLostion" + N(n), column.ValueLocation);
    ini.WriteString(S, "CalculatedColumnCubeName" + N(n), column.CubeName);
    ini.WriteString(S, "CalculatedColumnAdditionalWhereClause" + N(n),
                    column.AdditionalWhereClause);
    ini.WriteString(S, "CalculatedColumnAdditionalWithClause" + N(n), column.AdditionalWithClause);
    ini.WriteInteger(S, "CalculatedColumnGroupingType" + N(n), column.GroupingType);
    ini.WriteString(S, "CalculatedColumnMeasureCalculation" + N(n), column.MeasureCalculation);
    // The prefix already ends in "_", so items come out as CalculatedColumnMeasure2_1, the keys
    // ReadCalculatedColumns reads with N(n, j).
    WriteList(ini, "CalculatedColumnMeasureCount" + N(n), "CalculatedColumnMeasure" + N(n) + "_",
              column.Measures);
    ini.WriteString(S, "CalculatedColumnMeasureName" + N(n), column.MeasureName);
    ini.WriteString(S, "CalculatedColumnRowSetMDX" + N(n), column.RowSetMDX);
    ini.WriteBool(S, "CalculatedColumnZeroSuppression" + N(n), column.ZeroSuppression);
    ini.WriteInteger(S, "CalculatedColumnMeasureIndex" + N(n), column.MeasureIndex);
  }
}

void WriteRelativeTimeSets(TIniFile& ini, const TCurrentTimeMDXBuilderList& sets) {
  ini.WriteInteger(S, "CurrentTimeDimensionCount", sets.Count());
  for (int i = 0; i < sets.Count(); ++i) {
    const TCurrentTimeMDXBuilder& set = *sets.Items(i);
    const int n = i + 1;
    ini.WriteInteger(S, "CurrentTimeAxis" + N(n), set.Axis);
    // A set with no dimension is saved under an empty name; on load it is kept only if the finder
    // returns a dimension for that name.
    ini.WriteString(S, "CurrentTimeDimensionName" + N(n), set.Dimension ? set.Dimension->Name() : "");
    // Bit b of Periods goes to kPeriodKeys[b]: Periods 5 (bits 0 and 2) writes
    // CurrentTimeCurrentYear and CurrentTimeCurrentMonth true and the other nine false.
    for (int bit = 0; bit < 11; ++bit)
      ini.WriteBool(S, kPeriodKeys[bit] + N(n), (set.Periods >> bit) & 1);
    ini.WriteString(S, "CurrentTimeHierarchy" + N(n), set.Hierarchy);
  }
}

void ReadCalculatedMeasures(const TIniFile& ini, TCalcuatedMeasureList& measures) {
  const int count = ini.ReadInteger(S, "NumCalculations", 0);
  for (int n = 1; n <= count; ++n) {
    auto measure = std::make_shared<TCalculatedMeasure>();
    // A missing caption defaults to Error, so the check below drops the measure.
    measure->Caption = ini.ReadString(S, "CalculationCaption" + N(n), "Error");
    measure->MemberName = ini.ReadString(S, "CalculationUniqueName" + N(n), "");
    measure->Displayed = ini.ReadBool(S, "CalculationDisplay" + N(n), false);
    measure->LeftSide = ini.ReadString(S, "CalculationLeftSide" + N(n), "");
    // Cast to one byte, so a stored 257 becomes 1.
    measure->LeftSideExpressionType =
        static_cast<uint8_t>(ini.ReadInteger(S, "CalculationLeftSideExpressionType" + N(n), 0));
    measure->Operator = ini.ReadString(S, "CalculationOperator" + N(n), "");
    measure->RightSide = ini.ReadString(S, "CalculationRightSide" + N(n), "");
    measure->RightSideExpressionType =
        static_cast<uint8_t>(ini.ReadInteger(S, "CalculationRightSideExpressionType" + N(n), 0));
    // A measure without its caption (or captioned "Error") was not saved whole.
    if (measure->Caption != "Error") measures.Add(std::move(measure));
  }
}

void ReadCalculatedColumns(const TIniFile& ini, TCalculatedColumns& columns) {
  const int count = ini.ReadInteger(S, "NumCalculatedColumn", 0);
  for (int n = 1; n <= count; ++n) {
    // Unlike ReadList, empty entries are kept here, so each selection and measure list gets
    // exactly its saved count of entries.
    auto column = std::make_unique<TCalculatedColumnBuilder>();
    column->Caption = ini.ReadString(S, "CalculatedColumnCaption" + N(n), "");
    column->CalculationType =
        static_cast<uint8_t>(ini.ReadInteger(S, "CalculatedColumnCalculationType" + N(n), 0));
    const int selections = ini.ReadInteger(S, "CalculatedColumnColumnCount" + N(n), 0);
    for (int m = 1; m <= selections; ++m) {
      // Add returns the new selection, which is filled in place.
      TColumnSelection& selection = column->ColumnSelections.Add();
      selection.DisplayText = ini.ReadString(S, "CalculatedColumnDisplayText" + N(n, m), "");
      selection.GroupIndex = ini.ReadInteger(S, "CalculatedColumnGroupIndex" + N(n, m), 0);
      const int members = ini.ReadInteger(S, "CalculatedColumnMemberCount" + N(n, m), 0);
      for (int k = 1; k <= members; ++k)
        selection.Members.push_back(
            ini.ReadString(S, "CalculatedColumnMember" + N(n, m, k), ""));
    }
    column->CalculationValue = ini.ReadString(S, "CalculatedColumnCalculationValue" + N(n), "");
    // The stored number is cut to one byte before it becomes the enum.
    column->ValueLocation = static_cast<TValueLocation>(
        static_cast<uint8_t>(ini.ReadInteger(S, "CalculatedColumnCalculationValueLostion" + N(n), 0)));
    column->CubeName = ini.ReadString(S, "CalculatedColumnCubeName" + N(n), "");
    column->AdditionalWhereClause =
        ini.ReadString(S, "CalculatedColumnAdditionalWhereClause" + N(n), "");
    column->AdditionalWithClause =
        ini.ReadString(S, "CalculatedColumnAdditionalWithClause" + N(n), "");
    column->GroupingType = static_cast<TGroupingType>(
        static_cast<uint8_t>(ini.ReadInteger(S, "CalculatedColumnGroupingType" + N(n), 0)));
    column->MeasureCalculation = ini.ReadString(S, "CalculatedColumnMeasureCalculation" + N(n), "");
    const int measures = ini.ReadInteger(S, "CalculatedColumnMeasureCount" + N(n), 0);
    for (int j = 1; j <= measures; ++j)
      column->Measures.push_back(ini.ReadString(S, "CalculatedColumnMeasure" + N(n, j), ""));
    column->MeasureName = ini.ReadString(S, "CalculatedColumnMeasureName" + N(n), "");
    column->RowSetMDX = ini.ReadString(S, "CalculatedColumnRowSetMDX" + N(n), "");
    column->ZeroSuppression = ini.ReadBool(S, "CalculatedColumnZeroSuppression" + N(n), false);
    column->MeasureIndex = ini.ReadInteger(S, "CalculatedColumnMeasureIndex" + N(n), 0);
    columns.Add(std::move(column));
  }
}

void ReadRelativeTimeSets(const TIniFile& ini, TCurrentTimeMDXBuilderList& sets,
                          const TTelluxViewManager::TDimensionFinder& find_dimension) {
  // Cleared here because Clear leaves the relative time sets untouched.
  sets.Clear();
  const int count = ini.ReadInteger(S, "CurrentTimeDimensionCount", 0);
  for (int n = 1; n <= count; ++n) {
    const std::string name = ini.ReadString(S, "CurrentTimeDimensionName" + N(n), "");
    // With no finder every set is skipped. A set whose dimension is not found is skipped too, and
    // the sets after it keep their saved numbers for reading.
    const std::shared_ptr<adomd::Dimension> dimension = find_dimension ? find_dimension(name) : nullptr;
    if (!dimension) continue;
    auto set = std::make_shared<TCurrentTimeMDXBuilder>(dimension);
    set->Axis = static_cast<TAxisCode>(ini.ReadInteger(S, "CurrentTimeAxis" + N(n), 0));
    uint16_t periods = 0;
    for (int bit = 0; bit < 11; ++bit)
      if (ini.ReadBool(S, kPeriodKeys[bit] + N(n), false)) periods |= static_cast<uint16_t>(1u << bit);
    set->Periods = periods;
    // A missing hierarchy key falls back to the dimension's own unique name.
    set->SetTimeHierarchy(ini.ReadString(S, "CurrentTimeHierarchy" + N(n), dimension->UniqueName()));
    sets.Store(std::move(set));
  }
}

}  // namespace

void TTelluxViewManager::Clear() {
  // Empties every part except the zero suppression flag and the relative time sets, which Load
  // reads or clears on its own.
  CalculatedMeasures.Clear();
  Columns.clear();
  Filters.clear();
  Measures.clear();
  Rows.clear();
  CalculatedColumns.Clear();
  CubeName.clear();
  FileName.clear();
}

bool TTelluxViewManager::Save(const std::string& file_name) {
  try {
    // Keys not written now keep their values: the file is updated in place, then replaced
    // whole, so a failed save leaves the earlier view intact.
    TIniFile ini(file_name);
    // Set before any write, so FileName holds the new name even when the save then fails.
    FileName = file_name;
    ini.WriteString(S, "CubeName", CubeName);
    ini.WriteBool(S, "ZeroSuppression", ZeroSuppression);
    WriteList(ini, "NumColumns", "Column", Columns);
    WriteList(ini, "NumFilters", "Filter", Filters);
    WriteList(ini, "NumMeasures", "Measure", Measures);
    WriteList(ini, "NumRows", "Row", Rows);
    WriteCalculatedMeasures(ini, CalculatedMeasures);
    WriteCalculatedColumns(ini, CalculatedColumns);
    WriteRelativeTimeSets(ini, RelativeTimeSets);
    ini.UpdateFile();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TTelluxViewManager::Load(const std::string& file_name, const TDimensionFinder& find_dimension) {
  // Cleared before the file check, so a missing file leaves an emptied manager and a false result.
  Clear();
  try {
    // Only a regular file loads; a missing path or a directory returns false.
    if (!std::filesystem::is_regular_file(file_name)) return false;
    const TIniFile ini(file_name);
    FileName = file_name;
    CubeName = ini.ReadString(S, "CubeName", "");
    // Missing keys fall back to an empty cube name, suppression off and empty lists.
    ZeroSuppression = ini.ReadBool(S, "ZeroSuppression", false);
    Columns = ReadList(ini, "NumColumns", "Column");
    Filters = ReadList(ini, "NumFilters", "Filter");
    Measures = ReadList(ini, "NumMeasures", "Measure");
    Rows = ReadList(ini, "NumRows", "Row");
    ReadCalculatedMeasures(ini, CalculatedMeasures);
    ReadCalculatedColumns(ini, CalculatedColumns);
    ReadRelativeTimeSets(ini, RelativeTimeSets, find_dimension);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
