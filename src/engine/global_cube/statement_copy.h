#pragma once

// CREATE GLOBAL CUBE for a source that only answers statements, such as a server reached
// through XMLA: the copy is made on this machine, its members read from the source's schema
// and its fact rows from DRILLTHROUGH (or, where the source gives no detail rows, from its
// non-empty cells at the copy's grain), and written with the engine's own cube file writer.
// The source writes nothing.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "adomd/connection.h"
#include "engine/mdx/syntax_tree.h"

namespace engine {

// Writes the cube the statement describes from the source connection to the STORAGE file,
// holding what the engine's own CREATE GLOBAL CUBE would hold. A measure whose values the
// source's detail rows do not carry (a distinct count), or, when read from cells, one that
// cannot be summed again from them (an average, a distinct count), is left out, and the
// copy's description says so. cancelled is asked between
// statements; a reason stops the copy with it. A failure leaves no file and raises
// ProviderError.
void CopyCubeThroughStatements(adomd::Connection& source,
                               const mdx::CreateGlobalCubeStatement& statement,
                               const std::function<std::optional<std::string>()>& cancelled = {});

// The measures of the cube (unique names) that such a copy leaves out, each with the reason.
std::vector<std::pair<std::string, std::string>> MeasuresLeftOutOfStatementCopy(
    adomd::Connection& source, const std::string& cube,
    const std::vector<std::string>& measure_unique_names);

}  // namespace engine
