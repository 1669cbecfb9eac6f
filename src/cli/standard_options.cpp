/*
 * Prints the usage or the version line for the first help or version argument, and flushes so the
 * text is out before the caller exits.
 */
#include "cli/standard_options.h"

#include <iostream>
#include <string_view>

#include "hexvane_version.h"

bool AnswerStandardOption(int argc, const char* const* argv, std::string_view program,
                          std::string_view usage) {
  // Starts at 1, skipping argv[0], the program's own path.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      std::cout << usage;
      std::cout.flush();
      return true;
    }
    if (argument == "--version") {
      std::cout << program << " (Hexvane) " << kHexvaneVersion << "\n";
      std::cout.flush();
      return true;
    }
  }
  return false;
}
