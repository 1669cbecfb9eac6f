// One open cube answers statements from several threads at once, with the same cells as
// one thread alone, whether the aggregate caches are full or just emptied.
#include <gtest/gtest.h>

#include <thread>

#include "adomd/cellset.h"
#include "engine/engine_caches.h"
#include "engine/engine_provider.h"
#include "engine_test_files.h"

namespace {

// The four statements differ in shape: plain member sets, a slicer, a calculated member that
// aggregates a set and serves as the slicer, and a filtered named set with NON EMPTY rows. An
// answer is tied to its statement only by its index here.
const std::vector<std::string> kStatements = {
    "SELECT {[Measures].[Unit Sales], [Measures].[Customer Count]} ON COLUMNS, "
    "{[Store].[Store State].Members} ON ROWS FROM [Sales]",
    "SELECT {[Time].[1997].Children} ON COLUMNS, {[Product].[Product Family].Members} ON ROWS "
    "FROM [Sales] WHERE ([Measures].[Store Sales])",
    " WITH  SET [StoreTellux_Vovizad_Slice_Name2] AS '{[Store].[USA].[CA],[Store].[USA].[OR]}'  "
    "MEMBER [Store].[Tellux_Vovizad_Filter_Set2] AS 'AGGREGATE([StoreTellux_Vovizad_Slice_Name2])'"
    "  SELECT {[Gender].[F],[Gender].[M]} ON ROWS, {[Measures].[Customer Count], "
    "[Measures].[Profit]} ON COLUMNS FROM [Sales] WHERE ([Store].[Tellux_Vovizad_Filter_Set2])",
    "WITH SET [Months] AS 'Tail(Filter([Time].[Month].Members, Not IsEmpty([Time].CurrentMember)),"
    "3)' SELECT {[Months]} ON COLUMNS, NON EMPTY {[Store].[Store City].Members} ON ROWS "
    "FROM [Sales]",
};

// The cells of a statement as text: every position's unique names, then every cell.
std::string Answer(const std::shared_ptr<adomd::Connection>& connection,
                   const std::string& statement) {
  // A fresh Cellset per call, so the threads share only the connection and whatever the engine
  // keeps behind it.
  adomd::Cellset cellset;
  cellset.Open(statement, connection);
  std::string text;
  const auto axes = cellset.GetAxes();
  for (int a = 0; a < axes->Count(); ++a) {
    const auto positions = axes->Item(a)->GetPositions();
    for (int p = 0; p < positions->Count(); ++p)
      for (int m = 0; m < positions->Item(p)->GetMembers()->Count(); ++m)
        text += positions->Item(p)->GetMembers()->Item(m)->UniqueName() + ";";
    // One line per axis, so positions of different axes cannot run together when answers are
    // compared.
    text += "\n";
  }
  // Cells go in by their formatted text, so a difference in formatting also counts as a different
  // answer.
  for (int64_t i = 0; i < cellset.CellCount(); ++i)
    text += cellset.ItemByOrdinal(i).FormattedValue() + ";";
  return text;
}

TEST(ConcurrentStatements, ThreadsGetTheCellsOfOneThreadAlone) {
  const auto connection = std::make_shared<engine::EngineConnection>(FoodMartCubePath());
  // Emptied before the serial run, so its answers come from scans whatever an earlier test in the
  // process left cached.
  engine::EmptyCaches();
  std::vector<std::string> serial;
  for (const auto& statement : kStatements)
    serial.push_back(Answer(connection, statement));

  // Round false starts from the caches the serial run filled; round true starts from emptied ones.
  for (const bool empty_caches_first : {false, true}) {
    if (empty_caches_first)
      engine::EmptyCaches();
    // Six threads over four statements: threads 0 and 4 start at the same statement and empty the
    // caches at the same step, and so do threads 1 and 5.
    constexpr int kThreads = 6;
    std::vector<std::vector<std::string>> answers(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        // Each thread starts at another statement and empties the caches once on the way,
        // so that scans, cache hits and emptying overlap.
        for (size_t i = 0; i < kStatements.size() * 2; ++i) {
          // With four statements, thread 5 runs s = 1, 2, 3, 0, 1, 2, 3, 0, so each statement
          // twice.
          const size_t s = (i + static_cast<size_t>(t)) % kStatements.size();
          // Thread 5 empties when i == 1, just before its second statement.
          if (i == static_cast<size_t>(t) % kStatements.size())
            engine::EmptyCaches();
          // Each thread writes only its own inner vector, and answers is sized before any thread
          // starts, so the threads need no lock.
          answers[static_cast<size_t>(t)].push_back(std::to_string(s) + ":" +
                                                    Answer(connection, kStatements[s]));
        }
      });
    // Every thread is joined before any answer is read.
    for (auto& thread : threads)
      thread.join();
    for (int t = 0; t < kThreads; ++t)
      for (size_t i = 0; i < answers[static_cast<size_t>(t)].size(); ++i) {
        // Same formula as inside the threads; the two must stay in step, or answers get paired
        // with the wrong serial result.
        const size_t s = (i + static_cast<size_t>(t)) % kStatements.size();
        EXPECT_EQ(answers[static_cast<size_t>(t)][i], std::to_string(s) + ":" + serial[s])
            << "thread " << t << ", statement " << s;
      }
  }
}

}  // namespace
