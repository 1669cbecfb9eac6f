#pragma once

// "hexvane --publish": a report of a local cube file's view written without a window, for
// reports made on a schedule. Every message goes to standard error; nothing waits for an
// answer.

#include <QString>

struct THeadlessPublish {
  QString ReportFile;  // its extension names the format
  QString CubeFile;
  QString ViewFile;  // a saved view shown before publishing; empty for the cube's first view
  bool IncludeTitle = false;
  QString Title;
  // The view's chart beside the grid, as the chart under the grid would draw it.
  bool IncludeChart = false;
};

// Returns the exit code: 0 when the report was written, 1 with the reason on standard error
// otherwise.
int RunHeadlessPublish(const THeadlessPublish& publish);
