/*
 * Builds the global gConfig. The constructor loads both connection lists and the themes, sets a
 * few defaults, reads the settings file and picks the current theme, in that order. Save writes
 * the settings back into the existing file, keeping keys it does not know, and then rewrites both
 * connection lists. CreateConfig catches construction failures other than missing themes and puts
 * a defaults-only configuration in their place.
 */
#include "config/ravenel_config.h"

#include <filesystem>

#include "config/app_path.h"
#include "config/ini_file.h"
#include "config/log_file.h"

std::unique_ptr<TRavenelConfig> gConfig;

TRequiredFilesMissing::TRequiredFilesMissing()
    : std::runtime_error(
          "Required files appear to have been deleted or modified. Please reinstall Tellux "
          "Vovizad.") {}

// The connection lists live in the user's settings folder; the themes come from the read-only
// program folder.
std::string TRavenelConfig::ServerConnectionsFile() {
  return UserConfigPath() + "hexvane_connection_list.con";
}
std::string TRavenelConfig::HttpConnectionsFile() {
  return UserConfigPath() + "hexvane_http_connection_list.con";
}
std::string TRavenelConfig::ThemesFile() { return GetAppPath() + "themes.ini"; }

TRavenelConfig::TRavenelConfig(const std::string& ini_file_name) {
  // A list that fails to load does not stop construction; the list keeps its failure and then
  // refuses to overwrite that file.
  ServerConnections.LoadFromFile(ServerConnectionsFile());
  HttpConnections.LoadFromFile(HttpConnectionsFile());
  ThemeParser.ParseFile(ThemesFile());
  DisplayManyMembersWarning = true;
  DefaultViewFolder = UserDataPath() + "My Views/";
  DisplayDrllThruNotAvailable = true;
  LoadFromFile(ini_file_name);
  // Falls back to the first theme when the saved name matches none; with no themes at all the
  // program cannot run.
  Theme = GetThemeList().FindByName(ThemeName);
  if (!Theme) Theme = GetThemeList().Item(0);
  if (!Theme) throw TRequiredFilesMissing();
  IniFileName = ini_file_name;
}

bool TRavenelConfig::LoadFromFile(const std::string& file_name) {
  try {
    // A missing file reads as empty, so every key takes the fallback given here; only a failure
    // such as an unreadable file reaches SetDefaults, whose values differ, for instance StartMaxed
    // true.
    const TIniFile ini(file_name);
    ReopenLastCube = ini.ReadBool(kSection, "ReopenLastCube", false);
    LastCubeConnectionLocation = ini.ReadString(kSection, "LastCubeConnectionLocation", "");
    LastCubeConnectionType =
        static_cast<uint8_t>(ini.ReadInteger(kSection, "LastCubeConnectionType", 0));
    ShowInstructionsOnOpen = ini.ReadBool(kSection, "ShowInstructionsOnOpen", false);
    StartMaxed = ini.ReadBool(kSection, "StartMaxed", false);
    ThemeName = ini.ReadString(kSection, "CurrentTheme", "Default");
    DontDisplayTutorialOnStartup = ini.ReadBool(kSection, "DontDisplayTutorialOnStartup", true);
    DefaultViewFolder = ini.ReadString(kSection, "DefaultViewFolder", UserDataPath() + "My Views/");
    // The drill-through notice is shown again at every start, whatever the file says.
    DisplayDrllThruNotAvailable = true;
    StartInSingleMeasureMode = ini.ReadBool(kSection, "StartInSingleMeasureMode", false);
    SuppressZeros = ini.ReadBool(kSection, "SuppressZeros", false);
    StartWithChartVisible = ini.ReadBool(kSection, "StartWithChartVisible", false);
    ExpandMeasuresOnStartup = ini.ReadBool(kSection, "ExpandMeasuresOnStartup", false);
    ReportDir = ini.ReadString(kSection, "ReportDir", UserDataPath() + "My Reports/");
    // The cast keeps the low byte, so a stored 258 reads as 2.
    ColsizingMode = static_cast<uint8_t>(ini.ReadInteger(kSection, "ColsizingMode", 2));
    RowsizingMode = static_cast<uint8_t>(ini.ReadInteger(kSection, "RowsizingMode", 2));
    IgnoreAdditionalHierarchies = ini.ReadBool(kSection, "IgnoreAdditionalHierarchies", false);
    ShowMemberCounts = ini.ReadBool(kSection, "ShowMemberCounts", true);
  } catch (const std::exception&) {
    SetDefaults();
  }
  return true;
}

bool TRavenelConfig::Save() {
  try {
    std::error_code missing;
    const std::string file_name =
        std::filesystem::exists(IniFileName, missing) ? IniFileName : UserConfigPath() + "app.ini";
    // The file is read first, so other sections and unknown keys survive the rewrite; a file that
    // cannot be read makes Save fail.
    TIniFile ini(file_name);
    ini.WriteBool(kSection, "ReopenLastCube", ReopenLastCube);
    ini.WriteString(kSection, "LastCubeConnectionLocation", LastCubeConnectionLocation);
    ini.WriteInteger(kSection, "LastCubeConnectionType", LastCubeConnectionType);
    ini.WriteBool(kSection, "ShowInstructionsOnOpen", ShowInstructionsOnOpen);
    ini.WriteBool(kSection, "StartMaxed", StartMaxed);
    // The name of the theme in use, or the saved name when none is set.
    ini.WriteString(kSection, "CurrentTheme", Theme ? Theme->Name : ThemeName);
    ini.WriteBool(kSection, "DontDisplayTutorialOnStartup", DontDisplayTutorialOnStartup);
    ini.WriteString(kSection, "DefaultViewFolder", DefaultViewFolder);
    ini.WriteBool(kSection, "DisplayDrllThruNotAvailable", DisplayDrllThruNotAvailable);
    ini.WriteBool(kSection, "StartInSingleMeasureMode", StartInSingleMeasureMode);
    ini.WriteBool(kSection, "SuppressZeros", SuppressZeros);
    ini.WriteBool(kSection, "StartWithChartVisible", StartWithChartVisible);
    ini.WriteBool(kSection, "ExpandMeasuresOnStartup", ExpandMeasuresOnStartup);
    ini.WriteString(kSection, "ReportDir", ReportDir);
    ini.WriteInteger(kSection, "ColsizingMode", ColsizingMode);
    ini.WriteInteger(kSection, "RowsizingMode", RowsizingMode);
    ini.WriteBool(kSection, "IgnoreAdditionalHierarchies", IgnoreAdditionalHierarchies);
    ini.WriteBool(kSection, "ShowMemberCounts", ShowMemberCounts);
    // The settings file is written before the lists, so a failing list leaves the new settings
    // saved while Save still returns false; a list that could not be loaded fails here every time.
    ini.UpdateFile();
    if (!ServerConnections.SaveToFile(ServerConnectionsFile()))
      throw std::runtime_error("Unable to write " + ServerConnectionsFile() + ".");
    if (!HttpConnections.SaveToFile(HttpConnectionsFile()))
      throw std::runtime_error("Unable to write " + HttpConnectionsFile() + ".");
    return true;
  } catch (const std::exception& error) {
    // Logged only when a log file exists; otherwise the failure shows only in the result.
    if (gLogFile)
      gLogFile->WriteLine(std::string("Unable to save config settings. With error: ") +
                          error.what());
    return false;
  }
}

void TRavenelConfig::SetDefaults() {
  ReopenLastCube = false;
  LastCubeConnectionLocation.clear();
  LastCubeConnectionType = 0;
  StartMaxed = true;
  // Null when the theme list is empty.
  Theme = GetThemeList().Item(0);
  DontDisplayTutorialOnStartup = false;
  DisplayManyMembersWarning = true;
  DefaultViewFolder = UserDataPath() + "My Views/";
  DisplayDrllThruNotAvailable = true;
  StartInSingleMeasureMode = false;
  SuppressZeros = false;
  StartWithChartVisible = false;
  ExpandMeasuresOnStartup = false;
  ReportDir = UserDataPath() + "My Reports/";
  ColsizingMode = 2;
  RowsizingMode = 2;
  IgnoreAdditionalHierarchies = false;
  AskLargeHierarchyWarning = true;
}

bool CreateConfig(const std::string& ini_file_name) {
  try {
    gConfig = std::make_unique<TRavenelConfig>(ini_file_name);
    return true;
  } catch (const TRequiredFilesMissing&) {
    // Missing themes pass on unchanged, since the program cannot run without them.
    throw;
  } catch (const std::exception& error) {
    if (gLogFile)
      gLogFile->WriteLine(std::string("Unable to initilize gConfig object. With error: ") +
                          error.what());
  }
  // Go on with the defaults: a configuration that reads no settings file.
  gConfig = std::make_unique<TRavenelConfig>("");
  gConfig->SetDefaults();
  // The original name is kept so that Save writes to it when that file exists.
  gConfig->IniFileName = ini_file_name;
  return false;
}
