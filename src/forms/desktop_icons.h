#pragma once

#include <QIcon>

// The desktop icon theme's icon of a freedesktop name (or of its "-symbolic" variant), or a
// null icon when the theme has neither. Without a desktop session the freedesktop icon
// folders are searched, and the theme the set-up installs is used.
QIcon DesktopIcon(const char* name);
