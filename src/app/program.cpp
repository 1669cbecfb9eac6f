/*
 * Turns the command line into TProgramArguments and runs the program's whole life: registering the
 * engine and XMLA providers, the loading screen, the process-wide globals, the main window, the
 * message loop and the ordered shutdown. A bad argument stops parsing at the first error, and
 * HeadlessPublishOf copies a --publish request into its own structure. In screenshot mode
 * TScreenshotRun polls for modal windows from before the main window exists and, once the loop
 * starts, pictures the window and closes it. Every failure path sets the exit code to 1 and still
 * frees the globals.
 */
#include "app/program.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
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

// A picture of the main window once start-up has shown its first view. Nobody is there to
// answer a window that asks something before that, so such a window is pictured instead,
// its text goes to standard error, it is closed as if cancelled, and the run fails.
class TScreenshotRun {
 public:
  TScreenshotRun(QString file, int& exit_code) : file_(std::move(file)), exit_code_(exit_code) {
    // Polls every 100 ms; modal dialogs run nested event loops, so the timer also fires while one
    // blocks start-up.
    watch_.setInterval(100);
    QObject::connect(&watch_, &QTimer::timeout, [this] { CheckForPrompt(); });
    watch_.start();
  }

  void Schedule(TfrmMain& window) {
    // A zero-delay shot with the window as context runs once the message loop starts;
    // processEvents first lets pending layout and painting finish.
    QTimer::singleShot(0, &window, [this, &window] {
      QApplication::processEvents();
      // When a prompt was already pictured, the window is closed without a second picture.
      if (!done_)
        Save(window);
      window.close();
    });
  }

 private:
  void CheckForPrompt() {
    QWidget* prompt = QApplication::activeModalWidget();
    // done_ limits the picture to the first prompt, or to the window when it came first.
    if (done_ || !prompt || !prompt->isVisible())
      return;
    Save(*prompt);
    QString text = prompt->windowTitle();
    // Only visible, non-empty labels are collected, appended to the title one per line.
    for (const QLabel* label : prompt->findChildren<QLabel*>())
      if (label->isVisible() && !label->text().isEmpty())
        text += "\n" + label->text();
    std::fprintf(stderr, "hexvane: start-up stopped at a window that asks the user:\n%s\n",
                 text.toLocal8Bit().constData());
    exit_code_ = 1;
    // Closing the prompt lets start-up go on as if it had been cancelled, while the exit code
    // already marks the run as failed.
    prompt->close();
  }

  void Save(QWidget& window) {
    // Set before grabbing, so later polls and the scheduled shot skip even when saving fails.
    done_ = true;
    watch_.stop();
    const QImage image = window.grab().toImage();
    // A null grab or a failed PNG write both count as failure and set exit code 1.
    if (image.isNull() || !image.save(file_, "PNG")) {
      std::fprintf(stderr, "hexvane: the screenshot could not be saved to %s\n",
                   file_.toLocal8Bit().constData());
      exit_code_ = 1;
    }
  }

  QString file_;
  // Refers to RunHexvane's local, which the TScreenshotRun object there never outlives.
  int& exit_code_;
  QTimer watch_;
  bool done_ = false;
};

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
      // ++i consumes the value; a screenshot also turns off the start-up windows.
      result.ScreenshotFile = arguments[++i];
      result.Start.NoStartupWizard = true;
    } else if (argument == "--publish" || argument == "--title") {
      if (i + 1 >= arguments.size()) {
        result.Error = argument == "--publish" ? "--publish needs the name of the report file."
                                               : "--title needs the text of the title.";
        return result;
      }
      if (argument == "--publish") {
        result.PublishFile = arguments[++i];
      } else {
        result.PublishTitle = true;
        result.Title = arguments[++i];
      }
    } else if (argument == "--chart") {
      result.PublishChart = true;
    } else if (argument == "--view") {
      if (i + 1 >= arguments.size()) {
        result.Error = "--view needs the name of a saved view file.";
        return result;
      }
      result.Start.ViewFile = arguments[++i];
    } else if (argument.startsWith("--")) {
      result.Error = "Unknown option " + argument + ".";
      return result;
    } else if (argument.endsWith(".TelluxView", Qt::CaseInsensitive) &&
               result.Start.ViewFile.isEmpty()) {
      // A view file opened from a file manager: shown over the cube the program opens.
      result.Start.ViewFile = argument;
    } else {
      // Example: "a.TelluxView b.TelluxView cube" gives ViewFile a and CubeFiles [b, cube]; a
      // later --view replaces the file taken here.
      result.Start.CubeFiles << argument;
    }
  }
  // Checked in this order, so only the first mismatch is reported: --publish needs exactly one
  // cube, and --title or --chart without --publish are errors.
  if (!result.PublishFile.isEmpty() && result.Start.CubeFiles.size() != 1)
    result.Error = "--publish needs one cube file.";
  else if (result.PublishFile.isEmpty() && result.PublishTitle)
    result.Error = "--title belongs to --publish.";
  else if (result.PublishFile.isEmpty() && result.PublishChart)
    result.Error = "--chart belongs to --publish.";
  return result;
}

THeadlessPublish HeadlessPublishOf(const TProgramArguments& arguments) {
  THeadlessPublish publish;
  publish.ReportFile = arguments.PublishFile;
  // value(0) gives an empty string when no cube file was named.
  publish.CubeFile = arguments.Start.CubeFiles.value(0);
  publish.ViewFile = arguments.Start.ViewFile;
  publish.IncludeTitle = arguments.PublishTitle;
  publish.Title = arguments.Title;
  publish.IncludeChart = arguments.PublishChart;
  return publish;
}

int RunHexvane(const TProgramArguments& arguments) {
  // Providers are registered before anything can open a connection.
  engine::RegisterEngineProvider();
  xmla::RegisterXmlaProvider();
  int exit_code = 0;
  std::unique_ptr<TScreenshotRun> screenshot;
  if (!arguments.ScreenshotFile.isEmpty())
    screenshot = std::make_unique<TScreenshotRun>(arguments.ScreenshotFile, exit_code);
  auto loading_screen = std::make_unique<TfrmLoadingScreen>();
  std::unique_ptr<TfrmMain> main_window;
  try {
    loading_screen->show();
    loading_screen->repaint();
    // Lets the loading screen paint before the slow initialisation blocks the thread.
    QApplication::processEvents();
    try {
      InitGlobals(std::make_unique<TRavenelInterface>());
    } catch (const TRequiredFilesMissing& missing) {
      // Hidden so the message box is not covered, and the globals are freed before this early
      // return as on the normal path.
      loading_screen->hide();
      QMessageBox::critical(nullptr, "Hexvane", missing.what());
      FreeGlobals();
      return 1;
    }
    QApplication::setApplicationName("Hexvane");
    main_window = std::make_unique<TfrmMain>(loading_screen.get(), arguments.Start);
    // The constructor runs the whole creation, the wizard included; a cancelled wizard skips
    // showing the window and the message loop.
    if (!main_window->TerminateRequested()) {
      main_window->show();
      if (screenshot)
        screenshot->Schedule(*main_window);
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
  // Globals are freed first, then the loading screen, then the main window; the screenshot object
  // goes last, at return.
  FreeGlobals();
  loading_screen.reset();
  main_window.reset();
  return exit_code;
}
