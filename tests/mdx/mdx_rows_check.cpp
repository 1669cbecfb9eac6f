/*
 * Defines CaseWorkingFolder and CheckRowsCase. CaseWorkingFolder makes a unique temporary
 * directory, enters it while it lives, then returns to the previous directory and deletes the
 * folder. CheckRowsCase runs a DRILLTHROUGH case through Execute and compares the records, or the
 * error, with the case.
 */
#include "mdx_rows_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

CaseWorkingFolder::CaseWorkingFolder() : previous_(std::filesystem::current_path()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "hexvane-case-XXXXXX").string();
  if (!::mkdtemp(pattern.data()))
    throw std::runtime_error("Unable to make a temporary folder.");
  path_ = pattern;
  std::filesystem::current_path(path_);
}

CaseWorkingFolder::~CaseWorkingFolder() {
  std::error_code error;
  std::filesystem::current_path(previous_, error);
  std::filesystem::remove_all(path_, error);
}

// An exception from Execute is matched against kError by substring. Otherwise the expectation
// decides between a pending skip, a failure and a row-by-row comparison.
void CheckRowsCase(const MdxCase& mdx_case, adomd::Connection& connection) {
  std::shared_ptr<adomd::Recordset> recordset;
  try {
    recordset = connection.Execute(mdx_case.mdx);
  } catch (const std::exception& error) {
    if (mdx_case.expectation == MdxCase::Expectation::kError)
      EXPECT_NE(std::string(error.what()).find(mdx_case.message), std::string::npos)
          << "the message is: " << error.what();
    else
      ADD_FAILURE() << error.what();
    return;
  }
  // GTEST_SKIP returns, so a pending case only reports how many rows the engine produced.
  if (mdx_case.expectation == MdxCase::Expectation::kParses)
    GTEST_SKIP() << "pending; the engine returns " << recordset->RecordCount() << " rows";
  if (mdx_case.expectation != MdxCase::Expectation::kRecordset) {
    ADD_FAILURE() << "the statement returned rows";
    return;
  }
  const ExpectedRecordset& expected = mdx_case.recordset;
  EXPECT_EQ(recordset->ColumnNames(), expected.fields);
  ASSERT_EQ(recordset->RecordCount(), static_cast<int>(expected.rows.size())) << "rows";
  recordset->MoveFirst();
  for (const auto& want : expected.rows) {
    ASSERT_FALSE(recordset->Eof());
    const auto fields = recordset->GetFields();
    std::vector<std::string> row;
    for (int i = 0; i < fields->Count(); ++i)
      row.push_back(fields->Item(i)->Value().ToText());
    EXPECT_EQ(row, want);
    recordset->Move(1);
  }
  EXPECT_TRUE(recordset->Eof());
}
