#include "app/program.h"

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QTimer>
#include <memory>

#include "app/globals.h"
#include "app/ravenel_interface.h"
#include "config/ravenel_config.h"
#include "engine/engine_provider.h"
#include "forms/loading_screen.h"
#include "xmla/xmla_connection.h"

namespace {

// Saves the main window once what start-up put in it has been laid out and painted.
void ScheduleScreenshot(TfrmMain& window, const QString& file, int& exit_code) {
  QTimer::singleShot(0, &window, [&window, file, &exit_code] {
    QApplication::processEvents();
    const QImage image = window.grab().toImage();
    if (image.isNull() || !image.save(file, "PNG")) {
      std::fprintf(stderr, "hexvane: the screenshot could not be saved to %s\n",
                   file.toLocal8Bit().constData());
      exit_code = 1;
    }
    window.close();
  });
}

}  // namespace

TProgramArguments ParseProgramArguments(const QStringList& arguments) {
  TProgramArguments result;
  for (int i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == "--screenshot") {
      if (i + 1 >= arguments.size()) {
        result.Error = "--screenshot needs the name of the PNG file to write.";
        return result;
      }
      result.ScreenshotFile = arguments[++i];
      result.Start.NoStartupWizard = true;
    } else if (argument == "--view") {
      if (i + 1 >= arguments.size()) {
        result.Error = "--view needs the name of a saved view file.";
        return result;
      }
      result.Start.ViewFile = arguments[++i];
    } else if (argument.startsWith("--")) {
      result.Error = "Unknown option " + argument + ".";
      return result;
    } else {
      result.Start.CubeFiles << argument;
    }
  }
  return result;
}

int RunHexvane(const TProgramArguments& arguments) {
  engine::RegisterEngineProvider();
  xmla::RegisterXmlaProvider();
  int exit_code = 0;
  auto loading_screen = std::make_unique<TfrmLoadingScreen>();
  std::unique_ptr<TfrmMain> main_window;
  try {
    loading_screen->show();
    loading_screen->repaint();
    QApplication::processEvents();
    try {
      InitGlobals(std::make_unique<TRavenelInterface>());
    } catch (const TRequiredFilesMissing& missing) {
      loading_screen->hide();
      QMessageBox::critical(nullptr, "Hexvane", missing.what());
      FreeGlobals();
      return 1;
    }
    QApplication::setApplicationName("Hexvane");
    main_window = std::make_unique<TfrmMain>(loading_screen.get(), arguments.Start);
    if (!main_window->TerminateRequested()) {
      main_window->show();
      if (!arguments.ScreenshotFile.isEmpty())
        ScheduleScreenshot(*main_window, arguments.ScreenshotFile, exit_code);
      try {
        QApplication::exec();
      } catch (const std::exception&) {
        // An exception that escaped the message loop is dropped; shutdown runs as usual.
      }
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "hexvane: %s\n", error.what());
    exit_code = 1;
  }
  FreeGlobals();
  loading_screen.reset();
  main_window.reset();
  return exit_code;
}
