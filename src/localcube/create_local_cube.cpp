/*
 * Copies the connection's current cube into a local cube file with one CREATE GLOBAL CUBE
 * statement. LoadDimensions and LoadMeasures fill the source lists; StatementStoringTo turns them,
 * with MemberClause and LevelClause for filtered dimensions, into the statement text. BuildCube
 * runs it on a worker thread into a staging file, polling keep_waiting to cancel, then commits or
 * zips the file. Summary describes the copy beforehand.
 */
#include "localcube/create_local_cube.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "base/atomic_file.h"
#include "base/unique_name.h"
#include "config/user_interface.h"
#include "engine/global_cube/statement_copy.h"
#include "localcube/zip_file.h"
#include "metadata/hierarchy_naming.h"
#include "metadata/schema_queries.h"

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(10);

// Shown only through gUserInterface; without one the reason is dropped and the caller sees just
// false.
void ShowBuildError(const std::string& reason) {
  if (gUserInterface)
    gUserInterface->ShowError(
        "Error building cube with error:\r" + reason + "\r" +
        "This is usually cause by features utilized within the current cube which are not "
        "compatible with local cubes.");
}

// {"a","b"} gives "     - a\r     - b\r": one indented line per item.
std::string Items(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items)
    text += "     - " + item + "\r";
  return text;
}

}  // namespace

TCreateLocalCubeUsingGlobalCreate::TCreateLocalCubeUsingGlobalCreate()
    : Connection(std::make_unique<TMSOLAPConnection>()) {}

TCreateLocalCubeUsingGlobalCreate::~TCreateLocalCubeUsingGlobalCreate() = default;

bool TCreateLocalCubeUsingGlobalCreate::LoadDimensions() {
  const auto names = ListBrowsableHierarchies(Connection->GetCubeDef());
  if (!names)
    return false;
  SourceDimensions = *names;
  return true;
}

bool TCreateLocalCubeUsingGlobalCreate::LoadMeasures() {
  const auto names = ListStoredMeasureNames(Connection->GetCubeDef());
  if (!names)
    return false;
  SourceMeasures = *names;
  return true;
}

std::string TCreateLocalCubeUsingGlobalCreate::SourceCubeName() const {
  const auto cube = Connection->GetCubeDef();
  return cube ? cube->Name() : std::string();
}

// Joins the selected members of each filter for this dimension as "MEMBER x" entries separated by
// a comma and line break; an empty result leaves the dimension unfiltered.
std::string TCreateLocalCubeUsingGlobalCreate::MemberClause(const std::string& dimension) const {
  std::string clause;
  for (const auto& filter : MemberFilters) {
    // dimension comes bracketed from SourceDimensions, so the filter's plain name is quoted before
    // comparing.
    if (base::QuoteName(filter.DimensionName) != dimension || !filter.HasMembers())
      continue;
    for (const TDimensionMember& member : filter.Members) {
      if (!member.Selected)
        continue;
      if (!clause.empty())
        clause += ",\r";
      clause += "MEMBER " + member.UniqueName;
    }
  }
  return clause;
}

// Names the levels of the dimension's first hierarchy to keep: the All level plus the level of the
// first selected member and all deeper ones. With no selected member, or its level not found,
// from_depth is -1 and only the All level is named. Levels at depths 0 (All) to 3 with the member
// at depth 2 give depths 0, 2 and 3.
std::string TCreateLocalCubeUsingGlobalCreate::LevelClause(const std::string& dimension) const {
  std::string first_member;
  for (const auto& filter : MemberFilters)
    for (const TDimensionMember& member : filter.Members)
      if (first_member.empty() && member.Selected && base::QuoteName(filter.DimensionName) == dimension)
        first_member = member.UniqueName;
  const auto cube = Connection->GetCubeDef();
  std::shared_ptr<adomd::Dimension> found;
  if (cube) {
    const auto dimensions = cube->GetDimensions();
    for (int i = 0; i < dimensions->Count() && !found; ++i)
      if (base::QuoteName(dimensions->Item(i)->Name()) == dimension)
        found = dimensions->Item(i);
  }
  if (!found || found->GetHierarchies()->Count() == 0)
    return {};
  const auto hierarchy = found->GetHierarchies()->Item(0);
  const auto member_level = FindLevelOfMember(hierarchy, first_member);
  const int from_depth = member_level ? member_level->Depth() : -1;
  std::string clause;
  const auto levels = hierarchy->GetLevels();
  for (int i = 0; i < levels->Count(); ++i) {
    const auto level = levels->Item(i);
    if (!IsAllLevel(level) && (from_depth < 0 || level->Depth() < from_depth))
      continue;
    // Only the level's own bracketed name: "[Store].[Store State]" is written "[Store State]".
    const std::string unique_name = level->UniqueName();
    const std::string dimension_part = DimensionPartOf(unique_name);
    // The +1 skips the dot after the dimension part; with a 7-character part, substr(8) of
    // "[Store].[Store State]" is "[Store State]". A name no longer than the part plus one is kept
    // whole.
    const std::string own = unique_name.size() > dimension_part.size() + 1
                                ? unique_name.substr(dimension_part.size() + 1)
                                : unique_name;
    if (!clause.empty())
      clause += ",";
    clause += "LEVEL " + own;
  }
  return clause;
}

std::string TCreateLocalCubeUsingGlobalCreate::BuildStatement() {
  CubeFileName = StorageLocation.CubeFileName();
  return StatementStoringTo(CubeFileName);
}

// One MEASURE line per measure, each ending with a comma, then one DIMENSION line per dimension
// with commas only between them; a dimension with selected members, when ApplyFilters is on, gets
// "(levels,members)" after its name.
std::string TCreateLocalCubeUsingGlobalCreate::StatementStoringTo(const std::string& storage) const {
  const std::string source = SourceCubeName();
  std::string text = "CREATE GLOBAL CUBE [" + CubeName + "] STORAGE '" + storage + "'" +
                     " FROM [" + source + "]" + "\r" + "(" + "\r";
  for (const std::string& measure : SourceMeasures)
    text += "MEASURE [" + source + "]." + measure + "," + "\r";
  for (size_t i = 0; i < SourceDimensions.size(); ++i) {
    const std::string& dimension = SourceDimensions[i];
    text += "DIMENSION [" + source + "]." + dimension;
    if (ApplyFilters) {
      const std::string members = MemberClause(dimension);
      if (!members.empty())
        text += " (" + LevelClause(dimension) + "," + members + ")";
    }
    if (i + 1 < SourceDimensions.size())
      text += ",\r";
  }
  return text + ")";
}

bool TCreateLocalCubeUsingGlobalCreate::BuildCube(const std::function<bool()>& keep_waiting) {
  cancelled_ = false;
  CubeFileName = StorageLocation.CubeFileName();
  // The statement writes beside the target under a hidden name; the cube takes its place (or
  // goes into the zip file) only when it is complete.
  std::optional<base::ReplacementFile> staging;
  try {
    staging.emplace(CubeFileName);
  } catch (const base::AtomicWriteError& error) {
    ShowBuildError(error.what());
    return false;
  }
  const std::string statement = StatementStoringTo(staging->Path());
  const auto connection = Connection->GetActiveConnection();
  if (!connection) {
    ShowBuildError("The source cube is not connected.");
    return false;
  }
  // The worker uses these locals by reference: done and cancel are atomic because both threads
  // touch them, and failure is read only after the join.
  std::atomic<bool> done = false;
  std::atomic<bool> cancel = false;
  std::optional<std::string> failure;
  adomd::StatementLimits limits;
  // Once the loop below sets cancel this returns a message instead of nullopt; OpenCellset
  // receives it with the limits.
  limits.cancelled = [&cancel]() -> std::optional<std::string> {
    if (cancel)
      return "The build was cancelled.";
    return std::nullopt;
  };
  std::thread worker([&] {
    try {
      connection->OpenCellset(statement, limits);
    } catch (const std::exception& error) {
      failure = error.what();
    }
    done = true;
  });
  // Polls every 10 ms; keep_waiting is asked until its first false, and an empty one never
  // cancels.
  while (!done) {
    std::this_thread::sleep_for(kPollInterval);
    if (!cancel && keep_waiting && !keep_waiting())
      cancel = true;
  }
  // The worker refers to this frame's locals, so it must finish before any of them are read or
  // destroyed.
  worker.join();
  // Cancellation takes precedence: a failure is then not shown, and the staging file is not
  // committed.
  if (cancel) {
    cancelled_ = true;
    return false;
  }
  if (failure) {
    ShowBuildError(*failure);
    return false;
  }
  // A zipped target puts the staging file into the zip under the cube file's own name instead of
  // committing it.
  if (StorageLocation.Zipped == TCreateLocalCubeUsingGlobalCreateStorageLocation::kZipped)
    return ZipFile(staging->Path(), StorageLocation.FileName, StorageLocation.ZipPassword, true,
                   std::filesystem::path(CubeFileName).filename().string());
  try {
    staging->Commit();
  } catch (const base::AtomicWriteError& error) {
    ShowBuildError(error.what());
    return false;
  }
  return true;
}

// Empty for no connection string, no active connection or a local cube file. Each measure gets the
// "[Measures]." prefix for the check, stripped again for the line: "[Sales]" reads "[Sales]: left
// out, reason".
std::vector<std::string> TCreateLocalCubeUsingGlobalCreate::LeftOutMeasures() const {
  // A cube file is copied by its own engine, which holds every measure; a server's cube is
  // copied here from its detail rows, which may not carry every measure.
  const auto& connection_string = Connection->GetConnectionString();
  const auto connection = Connection->GetActiveConnection();
  if (!connection_string || connection_string->ConnectionType == ctLocalCube || !connection)
    return {};
  std::vector<std::string> unique_names;
  for (const std::string& measure : SourceMeasures)
    unique_names.push_back("[Measures]." + measure);
  std::vector<std::string> lines;
  try {
    for (const auto& [measure, reason] :
         engine::MeasuresLeftOutOfStatementCopy(*connection, SourceCubeName(), unique_names))
      lines.push_back(measure.substr(std::string("[Measures].").size()) + ": left out, " + reason);
  } catch (const std::exception& error) {
    // A failing check becomes one line of the list, so Summary still shows.
    lines.push_back(std::string("The measures could not be checked: ") + error.what());
  }
  return lines;
}

// Left-out measures appear only when there are some, and Filters only when MemberFilters holds
// any; filter members are listed whether selected or not.
std::string TCreateLocalCubeUsingGlobalCreate::Summary() const {
  const auto& connection_string = Connection->GetConnectionString();
  std::string text = "Cube Source: " + (connection_string ? connection_string->Describe() : "") +
                     "\r";
  text += "Cube Name: " + CubeName + "\r";
  text += "Cube Destination: \r" + StorageLocation.Description() + "\r";
  text += "Measures To Take: \r" + Items(SourceMeasures) + "\r";
  if (const auto left_out = LeftOutMeasures(); !left_out.empty())
    text += "Measures Left Out: \r" + Items(left_out) + "\r";
  text += "Dimensions To Take: \r" + Items(SourceDimensions) + "\r";
  if (!MemberFilters.empty()) {
    text += "Filters: \r";
    for (const auto& filter : MemberFilters) {
      std::vector<std::string> names;
      for (const TDimensionMember& member : filter.Members)
        names.push_back(member.UniqueName);
      text += filter.DimensionName + "\r" + Items(names) + "\r";
    }
  }
  return text;
}
