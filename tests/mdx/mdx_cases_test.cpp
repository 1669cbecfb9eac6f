// The driver of the engine cases: one test per case of every file in tests/mdx/cases.
// Each statement is parsed, then run on its cube through a real cell set (DRILLTHROUGH through
// the connection's Execute), and the grid, the rows or the error compared with the case's. A
// pending case is skipped, and its skip message shows the grid the engine gives, written as a case
// file writes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>

#include "adomd/cellset.h"
#include "engine/engine_provider.h"
#include "engine/mdx/parser.h"
#include "engine/mdx/syntax_error.h"
#include "engine_test_files.h"
#include "mdx_case_file.h"
#include "mdx_rows_check.h"

namespace {

// Keeps one connection per cube name, made on first use and shared by every later case. The static
// mutex guards the map. An unknown name throws.
std::shared_ptr<engine::EngineConnection> ConnectionTo(const std::string& cube) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<engine::EngineConnection>> connections;
  const std::lock_guard lock(mutex);
  // operator[] inserts an empty pointer for a new name, and the branches below fill it.
  auto& connection = connections[cube];
  if (!connection) {
    if (cube == "sample")
      connection = std::make_shared<engine::EngineConnection>(SampleCubePath());
    else if (cube == "foodmart")
      connection = std::make_shared<engine::EngineConnection>(FoodMartCubePath());
    else if (cube == "foodmart.xml")
      connection = std::make_shared<engine::EngineConnection>(PublishedFoodMartCubePath());
    else if (cube == "hierarchies")
      connection = std::make_shared<engine::EngineConnection>(HierarchiesCubePath());
    else
      throw std::runtime_error("unknown cube " + cube);
  }
  return connection;
}

// Gives the heading the reader accepts for an axis. For example, 1 gives 'rows:' and 7 gives 'axis
// 7:'.
std::string AxisHeading(int ordinal) {
  static const char* const kNames[] = {"columns", "rows", "pages", "sections", "chapters"};
  return ordinal < 5 ? std::string(kNames[ordinal]) + ":" : "axis " + std::to_string(ordinal) + ":";
}

// Uses the same emptiness rule as ExpectGrid, so a printed grid reads back as the same
// expectation.
std::string CellText(const adomd::Cell& cell) {
  if (cell.Value().IsBlank() && cell.FormattedValue().empty())
    return "(empty)";
  return cell.FormattedValue();
}

// The cell set written as a case file writes a grid, captions included.
std::string GridText(const adomd::Cellset& cellset) {
  std::string text;
  const auto axes = cellset.GetAxes();
  for (int a = 0; a < axes->Count(); ++a) {
    text += AxisHeading(a) + "\n";
    const auto positions = axes->Item(a)->GetPositions();
    for (int p = 0; p < positions->Count(); ++p) {
      const auto members = positions->Item(p)->GetMembers();
      // A position line starts with two spaces, one here and one before the first member. Later
      // members are separated by ' | '.
      text += " ";
      for (int m = 0; m < members->Count(); ++m)
        text += std::string(m ? " | " : " ") + members->Item(m)->UniqueName() + " \"" +
                members->Item(m)->Caption() + "\"";
      text += "\n";
    }
  }
  text += "cells:\n";
  // The line width is the number of column positions, or 1 with no axes. For example, 3 columns
  // and 6 cells print as 2 lines of 3.
  const int64_t width = axes->Count() == 0 ? 1 : axes->Item(0)->GetPositions()->Count();
  const int64_t count = cellset.CellCount();
  for (int64_t i = 0; i < count; ++i)
    text += std::string(i % width == 0 ? "  " : " | ") + CellText(cellset.ItemByOrdinal(i)) +
            ((i + 1) % width == 0 ? "\n" : "");
  return text;
}

// Has the same structure as CheckGrid, but cell text is compared exactly, without trimming.
void ExpectGrid(const adomd::Cellset& cellset, const ExpectedGrid& expected) {
  const auto axes = cellset.GetAxes();
  ASSERT_EQ(axes->Count(), static_cast<int>(expected.axes.size())) << "axes";
  for (int a = 0; a < axes->Count(); ++a) {
    const auto positions = axes->Item(a)->GetPositions();
    const auto& want = expected.axes[static_cast<size_t>(a)].positions;
    ASSERT_EQ(positions->Count(), static_cast<int>(want.size())) << "positions of axis " << a;
    for (int p = 0; p < positions->Count(); ++p) {
      const auto members = positions->Item(p)->GetMembers();
      const auto& want_members = want[static_cast<size_t>(p)];
      ASSERT_EQ(members->Count(), static_cast<int>(want_members.size()))
          << "members of position " << p << " of axis " << a;
      for (int m = 0; m < members->Count(); ++m) {
        const auto& want_member = want_members[static_cast<size_t>(m)];
        EXPECT_EQ(members->Item(m)->UniqueName(), want_member.unique_name)
            << "axis " << a << ", position " << p;
        if (want_member.caption) {
          EXPECT_EQ(members->Item(m)->Caption(), *want_member.caption)
              << "axis " << a << ", position " << p;
        }
      }
    }
  }
  std::vector<ExpectedCell> want_cells;
  for (const auto& line : expected.cell_lines)
    want_cells.insert(want_cells.end(), line.begin(), line.end());
  ASSERT_EQ(cellset.CellCount(), static_cast<int64_t>(want_cells.size())) << "cells";
  for (size_t i = 0; i < want_cells.size(); ++i) {
    const adomd::Cell cell = cellset.ItemByOrdinal(static_cast<int64_t>(i));
    // A cell written as '(empty)' has to be blank and have no formatted text.
    if (!want_cells[i]) {
      EXPECT_TRUE(cell.Value().IsBlank() && cell.FormattedValue().empty())
          << "cell " << i << " should be empty; it is " << cell.FormattedValue();
    } else {
      EXPECT_EQ(cell.FormattedValue(), *want_cells[i]) << "cell " << i;
    }
  }
}

// Keeps letters and digits and turns each run of other characters into one underscore, dropping
// any at either end. For example, 'No axes, one cell' becomes 'No_axes_one_cell'.
std::string TestName(const std::string& text) {
  std::string name;
  for (char c : text) {
    const bool word = std::isalnum(static_cast<unsigned char>(c));
    if (word) {
      name += c;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  while (!name.empty() && name.back() == '_')
    name.pop_back();
  return name;
}

// One instance per case, holding its own copy of that case.
class MdxCaseTest : public testing::Test {
 public:
  explicit MdxCaseTest(MdxCase c) : case_(std::move(c)) {}

  // The order matters: parse and handle syntax errors, enter the working folder, then either check
  // rows or open a cell set.
  void TestBody() override {
    using Expectation = MdxCase::Expectation;
    bool returns_rows = false;
    try {
      returns_rows = std::holds_alternative<engine::mdx::DrillthroughStatement>(
          engine::mdx::ParseStatement(case_.mdx));
    } catch (const engine::mdx::SyntaxError& error) {
      if (case_.expectation == Expectation::kSyntaxError) {
        EXPECT_NE(std::string(error.what()).find(case_.message), std::string::npos)
            << "the message is: " << error.what();
      } else {
        ADD_FAILURE() << error.what();
      }
      return;
    }
    if (case_.expectation == Expectation::kSyntaxError) {
      ADD_FAILURE() << "the statement parses, but a syntax error was expected: " << case_.message;
      return;
    }
    // The folder stays the working directory for the rest of the body.
    const CaseWorkingFolder folder;
    if (returns_rows) {
      CheckRowsCase(case_, *ConnectionTo(case_.cube));
      return;
    }
    adomd::Cellset cellset;
    try {
      // Only ProviderError is caught. For kParses, a failure is reported as a skipped, pending
      // case along with the engine's message.
      cellset.Open(case_.mdx, ConnectionTo(case_.cube));
    } catch (const adomd::ProviderError& error) {
      if (case_.expectation == Expectation::kError) {
        EXPECT_NE(std::string(error.what()).find(case_.message), std::string::npos)
            << "the message is: " << error.what();
      } else if (case_.expectation == Expectation::kParses) {
        GTEST_SKIP() << "pending; the engine fails with: " << error.what();
      } else {
        ADD_FAILURE() << error.what();
      }
      return;
    }
    switch (case_.expectation) {
      case Expectation::kError:
        ADD_FAILURE() << "the statement runs, but an error was expected: " << case_.message
                      << "\nThe engine gives:\n"
                      << GridText(cellset);
        return;
      case Expectation::kParses:
        // GTEST_SKIP returns from TestBody, so this case does not fall through into kGrid.
        GTEST_SKIP() << "pending; the engine gives:\nexpect: grid\n" << GridText(cellset);
      case Expectation::kGrid:
        ExpectGrid(cellset, case_.grid);
        // After any mismatch, the engine's grid is printed in case-file form so it can be compared
        // or copied.
        if (HasFailure())
          ADD_FAILURE() << "The engine gives:\n" << GridText(cellset);
        return;
      // Any other expectation ends here without further checks.
      default:
        return;
    }
  }

 private:
  MdxCase case_;
};

// A test that always fails with a reader's error. An unreadable file then shows up as one failing
// test named CaseFile in its suite.
class CaseFileError : public testing::Test {
 public:
  explicit CaseFileError(std::string message) : message_(std::move(message)) {}
  void TestBody() override { ADD_FAILURE() << message_; }

 private:
  std::string message_;
};

void RegisterCaseFile(const std::filesystem::path& path) {
  // The suite is named after the file's stem. For example, topic.cases gives MdxCases_topic.
  const std::string suite = "MdxCases_" + TestName(path.stem().string());
  std::vector<MdxCase> cases;
  try {
    cases = ReadMdxCaseFile(path.string());
  } catch (const std::exception& error) {
    const std::string message = error.what();
    testing::RegisterTest(suite.c_str(), "CaseFile", nullptr, nullptr, __FILE__, __LINE__,
                          [message]() -> testing::Test* { return new CaseFileError(message); });
    return;
  }
  std::vector<std::string> names;
  for (const MdxCase& c : cases) {
    std::string name = TestName(c.name);
    // Names that differ only in punctuation would otherwise collide.
    if (std::find(names.begin(), names.end(), name) != names.end())
      name += "_line" + std::to_string(c.line);
    names.push_back(name);
    // The file path and the case line are registered as the location of each test, and the lambda
    // copies the case for each test.
    testing::RegisterTest(suite.c_str(), name.c_str(), nullptr, nullptr, path.string().c_str(),
                          c.line, [c]() -> testing::Test* { return new MdxCaseTest(c); });
  }
}

}  // namespace

// The tests are registered after InitGoogleTest and before RUN_ALL_TESTS, which is when dynamic
// registration has to take place.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::vector<std::filesystem::path> files;
  // Only the top level of HEXVANE_MDX_CASES_DIR is scanned, and only files ending in .cases are
  // taken.
  for (const auto& entry : std::filesystem::directory_iterator(HEXVANE_MDX_CASES_DIR))
    if (entry.path().extension() == ".cases")
      files.push_back(entry.path());
  // The directory iterator gives no fixed order, so the files are sorted to keep the order of
  // suites the same from run to run.
  std::sort(files.begin(), files.end());
  for (const auto& file : files)
    RegisterCaseFile(file);
  return RUN_ALL_TESTS();
}
