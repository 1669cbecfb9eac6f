// The validation run of a changed state, the default query of a cube, and the recovery when
// a statement fails.

#include <exception>
#include <unordered_set>

#include "adomd/cellset.h"
#include "config/log_file.h"
#include "config/user_interface.h"
#include "metadata/dimension_model.h"
#include "metadata/schema_queries.h"
#include "query/mdx_builder.h"
#include "query/support_contact.h"

namespace {

constexpr const char* kCR = "\r";
// RunDefaultQuery passes over dimensions whose ReadDimensionType gives this value.
constexpr int kMeasuresDimensionType = 2;

// Closes and lets go of a validation cell set; nothing of it may escape.
void Release(adomd::Cellset& cellset) {
  // Errors from Close are swallowed and the connection is cleared in every case, so this cleanup
  // never throws.
  try {
    if (cellset.State() == adomd::Cellset::kStateOpen)
      cellset.Close();
  } catch (const std::exception&) {
  }
  cellset.ClearActiveConnection();
}

}  // namespace

// Keeps a hierarchy's entries together by placing the name right after the last entry of its
// hierarchy, or at the end. Example: {A1, B1} plus A2 gives {A1, A2, B1}.
void TMDXBuilder::PlaceMember(TEntryList& list, const std::string& unique_name) {
  const std::string hierarchy = HierarchyOfEntry(unique_name);
  for (size_t i = list.size(); i-- > 0;)
    if (HierarchyOfEntry(list[i]) == hierarchy) {
      list.insert(list.begin() + static_cast<std::ptrdiff_t>(i) + 1, unique_name);
      return;
    }
  list.push_back(unique_name);
}

void TMDXBuilder::SyncAxis(TEntryList& list, const adomd::Axis& axis, TAxisCode axis_code,
                           bool redirect_measures) {
  list.clear();
  // Tuples repeat their members (a crossjoin lists each row member once per column member);
  // each distinct name is placed once.
  std::unordered_set<std::string> seen;
  const auto positions = axis.GetPositions();
  for (int p = 0; p < positions->Count(); ++p) {
    const auto members = positions->Item(p)->GetMembers();
    for (int m = 0; m < members->Count(); ++m) {
      const std::string name = members->Item(m)->UniqueName();
      if (!seen.insert(name).second)
        continue;
      // Relative time members are skipped here and put back from the time list below, in that
      // list's order.
      if (CurrentTimeMDXBuilderList.IsRelativeTimeMember(name))
        continue;
      // The list was emptied, so only the measures can hold the name already.
      if (redirect_measures && DimensionPartOf(name) == "[Measures]") {
        if (!Contains(MeasuresMembers, name))
          PlaceMember(MeasuresMembers, name);
      } else {
        PlaceMember(list, name);
      }
    }
  }
  const auto time_members = CurrentTimeMDXBuilderList.NamesOnAxis(axis_code);
  // Walking backwards and inserting each name before its dimension's first entry keeps the time
  // list's order. Names t1 and t2 of one dimension end up as t1, t2 ahead of that dimension's
  // other entries, and are appended in that order when it has none.
  for (auto name = time_members.rbegin(); name != time_members.rend(); ++name) {
    if (Contains(list, *name))
      continue;
    const std::string dimension_part = DimensionPartOf(*name);
    auto at = list.begin();
    while (at != list.end() && DimensionPartOf(*at) != dimension_part)
      ++at;
    list.insert(at, *name);
  }
}

void TMDXBuilder::ValidateAndSync() {
  adomd::Cellset cellset;
  try {
    const auto connection = Host ? Host->ActiveConnection() : nullptr;
    // A missing connection throws to the outer catch, which changes nothing and runs no recovery.
    if (!connection)
      throw adomd::ProviderError("No cube is open.");
    cellset.SetActiveConnection(connection);
    try {
      // Only a failed Open of the statement leads to the undo or the reset.
      cellset.Open(MDX, connection);
    } catch (const std::exception& error) {
      RecoverFromFailedRun(error.what());
      Release(cellset);
      return;
    }
    const auto axes = cellset.GetAxes();
    // Axis 0 is read as the columns and axis 1 as the rows; any further axes are ignored.
    if (axes->Count() > 0)
      SyncAxis(ColMembers, *axes->Item(0), acColumns, true);
    if (axes->Count() > 1)
      SyncAxis(RowMembers, *axes->Item(1), acRows, false);
  } catch (const std::exception&) {
    // The lists keep what was read.
  }
  Release(cellset);
}

void TMDXBuilder::RecoverFromFailedRun(const std::string& message) {
  // The message and the MDX go to the log and the advice goes to the user. Then the last action is
  // undone, or, with nothing to undo, the cube goes back to its default query.
  const bool can_undo = CanUndo();
  const std::string lead =
      "Error building requested data display with error:" + message + kCR + kCR;
  const std::string text =
      lead + (can_undo ? "We will undo this last action." : "Your cube will be reset.") + kCR +
      kCR + ProblemReportAdvice(gLogFile ? gLogFile->FileName() : "ravenel.log");
  if (gLogFile)
    gLogFile->WriteLine(lead + "Current MDX was: " + kCR + kCR + MDX);
  if (gUserInterface)
    gUserInterface->ShowInformation(text);
  if (can_undo)
    Undo();
  else
    Reset();
}

bool TMDXBuilder::RunDefaultQuery() {
  // Takes the first dimension that is not the measures. It uses the dimension's own unique name
  // when it has fewer than two hierarchies; otherwise its default hierarchy, or its first
  // hierarchy when there is no default.
  if (!CubeDef)
    return false;
  try {
    std::string set_source;
    const auto dimensions = CubeDef->GetDimensions();
    for (int i = 0; i < dimensions->Count(); ++i) {
      const auto dimension = dimensions->Item(i);
      if (ReadDimensionType(dimension) == kMeasuresDimensionType)
        continue;
      const auto hierarchies = dimension->GetHierarchies();
      if (hierarchies->Count() < 2) {
        set_source = dimension->UniqueName();
      } else if (const auto hierarchy = DefaultHierarchy(dimension)) {
        set_source = hierarchy->UniqueName();
      } else {
        set_source = hierarchies->Item(0)->UniqueName();
      }
      break;
    }
    // Rows and columns are not cleared here, because ValidateAndSync rebuilds them from the result
    // and sends the column measures to MeasuresMembers.
    MeasuresMembers.clear();
    CurrentTimeMDXBuilderList.Clear();
    FilterMembers.clear();
    SlicerMembers.clear();
    MDX = "SELECT {[Measures].members(0)} ON COLUMNS, {AddCalculatedMembers({" + set_source +
          ".levels(0).members})} ON ROWS FROM [" + CubeDef->Name() + "]";
    ValidateAndSync();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TMDXBuilder::Reset() {
  SaveUndoState();
  const bool result = RunDefaultQuery();
  Changed = true;
  return result;
}
