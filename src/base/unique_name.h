#pragma once

// Unique names such as "[Store].[USA].[CA]": a "."-separated list of bracketed names, where a
// "]" inside a name is written "]]". Every reader of unique names goes through these, so a
// name holding "]" is never cut at its first "]".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// "[" + name + "]" with every "]" of the name doubled.
std::string QuoteName(std::string_view name);

// The names of a unique name without their brackets ("]]" read as "]"). Nothing when the text
// is not a "."-separated list of bracketed names.
std::optional<std::vector<std::string>> SplitUniqueName(std::string_view unique_name);

// Just past the "]" that closes the bracketed name opening at open; npos when it is not
// closed.
size_t BracketedNameEnd(std::string_view text, size_t open);

// The first count bracketed parts as written, starting at the first "[" ("[Time].[Fiscal]"
// for 2 of "[Time].[Fiscal].[1997]"), fewer when the name has fewer; empty when the first
// part is missing or not closed.
std::string LeadingParts(std::string_view unique_name, size_t count);

// The first part's name without brackets ("Store" for "[Store].[USA]"); empty when there is
// none.
std::string FirstName(std::string_view unique_name);

// The last bracketed part's name without brackets ("CA" for "[Store].[USA].[CA]"); a name
// without brackets gives what follows its last ".".
std::string LastName(std::string_view unique_name);

// The unique name without its last part and the "." before it ("[Store].[Store State]" for
// "[Store].[Store State].[CA]"); the name itself when it has a single part.
std::string WithoutLastPart(std::string_view unique_name);

}  // namespace base
