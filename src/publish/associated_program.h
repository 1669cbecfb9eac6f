#pragma once

// Opening a file with the program the desktop associates with its type, through xdg-open.

#include <QString>

// Opens the trimmed file name. True when xdg-open reports success, or when it is still
// running after a short wait: some desktops keep it running as long as the opened program
// is, which means the file did open. False when xdg-open is missing or fails.
bool OpenWithAssociatedProgram(const QString& file_name);
