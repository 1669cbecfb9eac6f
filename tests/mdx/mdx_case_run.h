#pragma once

#include <string>

#include "mdx_case_file.h"

// Runs a case's statement on the cube file and checks what it gives against the case's
// grid, recordset or error, reporting every difference as a test failure. DRILLTHROUGH
// statements run through the connection's Execute, the others open a cell set. The
// statement runs with a fresh temporary folder as the working directory, so that a
// CREATE GLOBAL CUBE can store its file under a plain name.
void CheckMdxCaseResult(const MdxCase& mdx_case, const std::string& cube_path);
