#pragma once

#include <QIcon>

// The pictures of the main window's commands.
enum class TCommandIcon {
  OpenCube, Undo, Redo, ResetCube, SuppressZeros, Settings, Help, Website, Chart, PublishReport,
  CopyCube
};

// The desktop icon theme's icon for the command (by its freedesktop name), or, where the
// theme has none, the program's own drawing.
QIcon CommandIcon(TCommandIcon command);
