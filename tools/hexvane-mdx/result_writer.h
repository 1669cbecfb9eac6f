#pragma once

#include <ostream>
#include <string>

#include "adomd/cellset.h"
#include "adomd/recordset.h"

// How hexvane-mdx prints a result: a table readable in a terminal, CSV, or one JSON object.
enum class OutputFormat { kTable, kCsv, kJson };

void WriteCellset(const adomd::Cellset& cellset, OutputFormat format, std::ostream& out);
void WriteRecordset(const adomd::Recordset& recordset, OutputFormat format, std::ostream& out);

// text as a JSON string, quotes included.
std::string JsonString(const std::string& text);
