#include <cstdio>
#include <cstdlib>

#include "app/hexvane_application.h"
#include "app/program.h"

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const TProgramArguments parsed = ParseProgramArguments(arguments);
  if (!parsed.Error.isEmpty()) {
    std::fprintf(stderr,
                 "hexvane: %s\nUsage: hexvane [--view VIEW_FILE] [CUBE_FILE]\n"
                 "       hexvane --screenshot FILE.png [--view VIEW_FILE] [CUBE_FILE]\n",
                 parsed.Error.toLocal8Bit().constData());
    return 2;
  }
  // A screenshot needs no screen.
  if (!parsed.ScreenshotFile.isEmpty() && !std::getenv("DISPLAY") &&
      !std::getenv("WAYLAND_DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
  THexvaneApplication application(argc, argv);
  THexvaneApplication::setApplicationName("Hexvane");
  return RunHexvane(parsed);
}
