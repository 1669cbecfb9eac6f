#pragma once

// Entries of the query state: member unique names or set expressions, and the values
// derived from their text.

#include <cstdint>
#include <string>
#include <vector>

#include "metadata/hierarchy_naming.h"
#include "query/axis_code.h"

using TEntryList = std::vector<std::string>;

// From the start of the entry through its first "]".
std::string PrefixOf(const std::string& entry);

// The entry in the form "[Measures].[name]".
std::string MeasureEntry(const std::string& member_name);

// The text as it stands between the single quotes of a WITH definition: its own quotes
// doubled, so that a name such as [Customers].[O'Brien] does not end the definition.
std::string EscapeQuotes(const std::string& text);

bool Contains(const TEntryList& list, const std::string& entry);
// Deletes every entry equal to the given one; true when something was deleted.
bool RemoveAll(TEntryList& list, const std::string& entry);
std::string Join(const TEntryList& list, const std::string& separator);
