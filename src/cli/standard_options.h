#pragma once

#include <string_view>

// Answers --help (or -h) and --version as command-line users expect: the text on standard
// output, exit status 0. Returns true when an argument asked for either; the caller then
// exits with 0 without doing anything else.
bool AnswerStandardOption(int argc, const char* const* argv, std::string_view program,
                          std::string_view usage);
