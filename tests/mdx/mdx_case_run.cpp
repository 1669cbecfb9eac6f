/*
 * Runs one case's statement on a cube file through an adomd Catalog and its connection, and
 * compares the outcome with the case. CheckMdxCaseResult first registers the engine provider and
 * connects through a connection string that names the file. It parses the statement only to tell
 * DRILLTHROUGH apart from the rest. It then runs the statement inside a CaseFolder: rows go to
 * CheckRecordset, and a cell set goes to CheckGrid. An exception is checked against an expected
 * error message by substring.
 */
#include "mdx_case_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "adomd/catalog.h"
#include "adomd/cellset.h"
#include "engine/engine_provider.h"
#include "engine/mdx/parser.h"

namespace {

// The working directory of one case, removed afterwards.
class CaseFolder {
 public:
  // The current directory is saved first, so that the destructor can return to it.
  CaseFolder() : previous_(std::filesystem::current_path()) {
    // mkdtemp rewrites the six X characters in place and creates the folder, so it needs the
    // writable buffer of a std::string.
    std::string pattern = (std::filesystem::temp_directory_path() / "hexvane-case-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
      throw std::runtime_error("Unable to make a temporary folder.");
    path_ = pattern;
    std::filesystem::current_path(path_);
  }
  // The error_code overloads keep the destructor from throwing. The directory is restored before
  // the folder is removed, so the process never sits in a deleted directory.
  ~CaseFolder() {
    std::error_code error;
    std::filesystem::current_path(previous_, error);
    std::filesystem::remove_all(path_, error);
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

// Strips spaces and tabs only, from both ends. For example, '  74,748 ' becomes '74,748', and an
// all-blank string becomes empty.
std::string Trimmed(const std::string& text) {
  const auto begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos)
    return {};
  // The length runs from the first to the last non-blank character, both included.
  return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

// Each count is checked with ASSERT before the expected vectors are indexed by the same loop
// variable. A mismatch therefore stops the comparison rather than reading past the end. A caption
// is compared only when the case wrote one.
void CheckGrid(const ExpectedGrid& expected, const adomd::Cellset& cellset) {
  const auto axes = cellset.GetAxes();
  ASSERT_EQ(axes->Count(), static_cast<int>(expected.axes.size())) << "the number of axes";
  for (int a = 0; a < axes->Count(); ++a) {
    const auto positions = axes->Item(a)->GetPositions();
    const auto& want = expected.axes[static_cast<size_t>(a)].positions;
    ASSERT_EQ(positions->Count(), static_cast<int>(want.size())) << "positions of axis " << a;
    for (int p = 0; p < positions->Count(); ++p) {
      const auto members = positions->Item(p)->GetMembers();
      const auto& want_members = want[static_cast<size_t>(p)];
      ASSERT_EQ(members->Count(), static_cast<int>(want_members.size()))
          << "members of axis " << a << ", position " << p;
      for (int m = 0; m < members->Count(); ++m) {
        const auto& want_member = want_members[static_cast<size_t>(m)];
        EXPECT_EQ(members->Item(m)->UniqueName(), want_member.unique_name)
            << "axis " << a << ", position " << p;
        if (want_member.caption)
          EXPECT_EQ(members->Item(m)->Caption(), *want_member.caption)
              << "axis " << a << ", position " << p;
      }
    }
  }
  // The lines of cells are flattened into one list, so that list index i matches cell ordinal i.
  std::vector<ExpectedCell> cells;
  for (const auto& line : expected.cell_lines)
    cells.insert(cells.end(), line.begin(), line.end());
  ASSERT_EQ(cellset.CellCount(), static_cast<int64_t>(cells.size())) << "the number of cells";
  for (int64_t ordinal = 0; ordinal < cellset.CellCount(); ++ordinal) {
    const adomd::Cell cell = cellset.ItemByOrdinal(ordinal);
    // A cell counts as empty only when its value is blank and its formatted text is empty as well.
    // Otherwise its trimmed formatted text is compared.
    const ExpectedCell got = cell.Value().IsBlank() && cell.FormattedValue().empty()
                                 ? ExpectedCell()
                                 : ExpectedCell(Trimmed(cell.FormattedValue()));
    // Both sides are mapped to '(empty)' so that a mismatch prints as the case file would write
    // it.
    EXPECT_EQ(got.value_or("(empty)"), cells[static_cast<size_t>(ordinal)].value_or("(empty)"))
        << "cell " << ordinal;
  }
}

void CheckRecordset(const ExpectedRecordset& expected, adomd::Recordset& recordset) {
  EXPECT_EQ(recordset.ColumnNames(), expected.fields);
  ASSERT_EQ(recordset.RecordCount(), static_cast<int>(expected.rows.size())) << "the rows";
  // The cursor is moved to the first record before reading. Each expected row then reads all
  // fields as text and steps forward by one.
  recordset.MoveFirst();
  for (const auto& want : expected.rows) {
    ASSERT_FALSE(recordset.Eof());
    const auto fields = recordset.GetFields();
    std::vector<std::string> row;
    for (int i = 0; i < fields->Count(); ++i)
      row.push_back(fields->Item(i)->Value().ToText());
    EXPECT_EQ(row, want);
    recordset.Move(1);
  }
  // After the last expected row the cursor has to be at the end, or the recordset holds extra
  // rows.
  EXPECT_TRUE(recordset.Eof());
}

}  // namespace

void CheckMdxCaseResult(const MdxCase& mdx_case, const std::string& cube_path) {
  using Expectation = MdxCase::Expectation;
  engine::RegisterEngineProvider();
  adomd::Catalog catalog;
  catalog.SetActiveConnection("Provider=MSOLAP.3;Data Source=\"" + cube_path + "\";");
  const auto connection = catalog.ActiveConnection();
  // The parse sits outside the try below, so a statement that fails to parse throws out of this
  // function instead of being compared with an expected error.
  const bool returns_rows = std::holds_alternative<engine::mdx::DrillthroughStatement>(
      engine::mdx::ParseStatement(mdx_case.mdx));
  // The folder lives until the function returns. The statement and its checks run inside it, and
  // the previous directory comes back even after an early return.
  const CaseFolder folder;
  try {
    if (returns_rows) {
      const auto recordset = connection->Execute(mdx_case.mdx);
      if (mdx_case.expectation == Expectation::kRecordset)
        CheckRecordset(mdx_case.recordset, *recordset);
      else
        ADD_FAILURE() << "the statement returned rows";
    } else {
      adomd::Cellset cellset;
      cellset.Open(mdx_case.mdx, connection);
      if (mdx_case.expectation == Expectation::kGrid)
        CheckGrid(mdx_case.grid, cellset);
      else
        ADD_FAILURE() << "the statement returned a cell set";
    }
  } catch (const std::exception& error) {
    // For an expected error, the case's message only has to appear somewhere in what().
    if (mdx_case.expectation == Expectation::kError)
      EXPECT_NE(std::string(error.what()).find(mdx_case.message), std::string::npos)
          << "the message is: " << error.what();
    else
      ADD_FAILURE() << error.what();
    // The return keeps the check below from reporting a second failure.
    return;
  }
  // Reaching this point means nothing threw.
  if (mdx_case.expectation == Expectation::kError)
    ADD_FAILURE() << "the statement ran, but an error was expected: " << mdx_case.message;
}
