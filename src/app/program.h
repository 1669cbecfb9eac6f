#pragma once

#include <QString>
#include <QStringList>

#include "app/headless_publish.h"
#include "app/main_window.h"

// What the command line asks for: "hexvane [--view VIEW_FILE] [CUBE_FILE]", with
// "--screenshot FILE" before the cube file for a picture of the window instead of a session.
struct TProgramArguments {
  TStartOptions Start;
  // When set: once the first view is shown, a PNG of the main window is saved here and the
  // program ends.
  QString ScreenshotFile;
  // When set ("--publish FILE"): the report is written without a window, of the one cube file
  // named, with the view of --view when given.
  QString PublishFile;
  bool PublishTitle = false;
  bool PublishChart = false;
  QString Title;
  // Empty when the arguments are understood.
  QString Error;
};

TProgramArguments ParseProgramArguments(const QStringList& arguments);
// What --publish asks for.
THeadlessPublish HeadlessPublishOf(const TProgramArguments& arguments);

// The whole life of the program inside an existing application object: the loading screen,
// the process-wide objects, the main window, the message loop, and the shutdown in its
// order. Returns the exit code.
int RunHexvane(const TProgramArguments& arguments);
