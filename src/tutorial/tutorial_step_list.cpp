#include "tutorial/tutorial_step_list.h"

#include <algorithm>
#include <exception>

#include "config/ini_file.h"
#include "config/user_interface.h"

bool TTutorialStepList::LoadFromFile(const std::string& file_name) {
  try {
    const TIniFile ini(file_name);
    // A damaged count cannot make more steps than the file has sections; the steps past
    // them would all be blank, and a count in the billions would never finish.
    const int count = std::min(ini.ReadInteger("Setup", "TutorialSteps", 0),
                               static_cast<int>(ini.ReadSections().size()));
    for (int k = 1; k <= count; ++k) {
      const std::string section = "Step" + std::to_string(k);
      TTutorialStep step;
      step.HelpFileLocation = ini.ReadString(section, "HelpFileLocation", "");
      step.DisplayText = ini.ReadString(section, "DisplayText", "");
      step.Title = ini.ReadString(section, "Title", "");
      step.XLocation = ini.ReadInteger(section, "XLocation", -1);
      step.YLocation = ini.ReadInteger(section, "YLocation", -1);
      steps_.push_back(std::move(step));
    }
    return true;
  } catch (const std::exception&) {
    if (gUserInterface)
      gUserInterface->ShowError("Unable to load the tutorial list from the file: " + file_name +
                                " . Please reinstall the application.");
    return false;
  }
}

const TTutorialStep* TTutorialStepList::Items(int index) const {
  return index >= 0 && index < Count() ? &steps_[static_cast<size_t>(index)] : nullptr;
}
