#pragma once

#include <optional>
#include <string>

#include "engine/mdx/syntax_tree.h"

namespace engine {

// A flag argument such as BDESC, POST or SELF_AND_AFTER, upper-cased; nothing when the
// argument is not a bare word.
std::optional<std::string> FlagOf(const mdx::Expression& argument);

// "Function Filter" for the messages of its argument checks.
std::string FunctionPlace(const mdx::FunctionCall& call);

}  // namespace engine
