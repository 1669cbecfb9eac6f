#pragma once

#include <filesystem>

#include "adomd/connection.h"
#include "mdx_case_file.h"

// Runs a DRILLTHROUGH case through the connection's Execute and checks its rows, or its
// error, against the case, reporting every difference as a test failure.
void CheckRowsCase(const MdxCase& mdx_case, adomd::Connection& connection);

// A fresh temporary folder as the working directory while a case runs, so that a
// CREATE GLOBAL CUBE can store its file under a plain name. Removed afterwards.
class CaseWorkingFolder {
 public:
  CaseWorkingFolder();
  ~CaseWorkingFolder();
  CaseWorkingFolder(const CaseWorkingFolder&) = delete;
  CaseWorkingFolder& operator=(const CaseWorkingFolder&) = delete;

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};
