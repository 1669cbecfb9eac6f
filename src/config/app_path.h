#pragma once

#include <string>

// The folders of the program, each with a trailing "/".
//
// In a build tree or an unpacked copy (the shipped files next to the executable, in a folder
// the user can write) every file lives in the executable's folder. An installed program reads
// its shipped files from PREFIX/share/hexvane and writes the user's own files in the user's
// folders by the XDG base directory rules, so that it never writes into the installation.
// $HEXVANE_HOME, when set, names the one folder of everything (tests point it at a
// temporary folder).

// The program folder: the shipped, read-only files (themes.ini, help/, the sample cube).
std::string GetAppPath();

// The user's settings: app.ini and the saved connection lists.
std::string UserConfigPath();
// The user's documents: "My Views", "My Reports" and "Local Cubes".
std::string UserDataPath();
// The log file.
std::string UserStatePath();

// Creates the user's folders when they lie apart from the program folder and seeds
// "Local Cubes" with the shipped sample cube the first time. Failures are left to the
// first write, which reports them.
void PrepareUserFolders();
