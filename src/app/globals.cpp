/*
 * Creates the process-wide objects in a fixed order, since later ones read earlier ones, and frees
 * them again.
 */
#include "app/globals.h"

#include "config/app_path.h"
#include "config/log_file.h"
#include "config/ravenel_config.h"
#include "display/display_manager.h"

void InitGlobals(std::unique_ptr<TUserInterface> user_interface) {
  // The user folders come first, as the log and configuration files are placed in them.
  PrepareUserFolders();
  CreateLogFile(UserStatePath() + "ravenel.log");
  CreateConfig(UserConfigPath() + "app.ini");
  gUserInterface = std::move(user_interface);
  // After the configuration: its constructor reads ExpandMeasuresOnStartup.
  gDisplayManager = std::make_unique<TDisplayManager>();
}

void FreeGlobals() {
  gConfig.reset();
  gUserInterface.reset();
  gLogFile.reset();
  // The display manager goes last, after the configuration it read when it was built.
  gDisplayManager.reset();
}
