/*
 * Starts the program in one of four ways chosen from the command line. A standard option is
 * answered and the program exits with 0, and a parse error is printed with the usage and exits
 * with 2. A publish request runs headless on the offscreen platform and returns its report's exit
 * code. Any other command line starts the windowed program, on the offscreen platform for a
 * screenshot when no display is set.
 */
#include <cstdio>
#include <cstdlib>

#include "app/hexvane_application.h"
#include "app/program.h"
#include "cli/standard_options.h"

namespace {

constexpr const char* kUsage =
    "Usage: hexvane [--view VIEW_FILE] [CUBE_FILE | VIEW_FILE]\n"
    "       hexvane --screenshot FILE.png [--view VIEW_FILE] [CUBE_FILE]\n"
    "       hexvane --publish FILE.html|FILE.xlsx|FILE.rtf [--title TEXT] [--chart]\n"
    "               [--view VIEW_FILE] CUBE_FILE\n"
    "  Hexvane, a browser of OLAP cubes. Without a cube file it reopens the last local cube\n"
    "  (when the setting ReopenLastCube is on) or starts the Cube Connection Wizard.\n"
    "  --view VIEW_FILE      open the cube, then show the saved view (.TelluxView)\n"
    "  --screenshot FILE.png start, show the first view, save a picture of the window, exit\n"
    "  --publish FILE        write the view as a report without a window (the format follows\n"
    "                        the extension) and exit: 0 when written, 1 with the reason\n"
    "  --title TEXT          with --publish: the report's title line\n"
    "  --chart               with --publish: the view's chart beside the table\n"
    "  --help, --version     this text, the version\n";

}  // namespace

int main(int argc, char** argv) {
  // When the standard option is answered, the program ends before any Qt object is created.
  if (AnswerStandardOption(argc, argv, "hexvane", kUsage))
    return 0;
  QStringList arguments;
  // argv[0], the program path, is skipped; each argument is decoded from the local 8-bit encoding.
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const TProgramArguments parsed = ParseProgramArguments(arguments);
  if (!parsed.Error.isEmpty()) {
    std::fprintf(stderr, "hexvane: %s\n%s", parsed.Error.toLocal8Bit().constData(), kUsage);
    return 2;
  }
  if (!parsed.PublishFile.isEmpty()) {
    // A report on a schedule has no screen and no one to answer.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    THexvaneApplication application(argc, argv);
    THexvaneApplication::setApplicationName("Hexvane");
    // The process exit code is the publish result, so a scheduler sees 0 or 1.
    return RunHeadlessPublish(HeadlessPublishOf(parsed));
  }
  // A screenshot needs no screen.
  if (!parsed.ScreenshotFile.isEmpty() && !std::getenv("DISPLAY") &&
      !std::getenv("WAYLAND_DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
  THexvaneApplication application(argc, argv);
  THexvaneApplication::setApplicationName("Hexvane");
  return RunHexvane(parsed);
}
