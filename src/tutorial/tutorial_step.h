#pragma once

#include <string>

// One tip of the tutorial: its title, its text (HTML), the help page it leads to, and where
// the tutorial window stands, as offsets from the main window's top-left corner.
struct TTutorialStep {
  std::string HelpFileLocation;
  std::string DisplayText;
  std::string Title;
  int XLocation = -1;
  int YLocation = -1;
};
