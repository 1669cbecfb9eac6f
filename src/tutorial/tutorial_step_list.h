#pragma once

#include <string>
#include <vector>

#include "tutorial/tutorial_step.h"

// The tutorial's steps in file order, read from "tutorial_steps.ini": section "Setup" key
// "TutorialSteps" gives their number n, sections "Step1" to "Stepn" hold them.
class TTutorialStepList {
 public:
  // Appends the file's steps. A missing file has none. When the file cannot be read the user
  // is told, the steps read so far stay, and the result is false.
  bool LoadFromFile(const std::string& file_name);

  int Count() const { return static_cast<int>(steps_.size()); }
  // Nothing for an index outside the list.
  const TTutorialStep* Items(int index) const;

 private:
  std::vector<TTutorialStep> steps_;
};
