/*
 * Publishes a report from a cube file with no window. RunHeadlessPublish registers the engine
 * provider, sets up the globals with a console prompt service, runs Publish and frees the globals
 * on every path, returning 0 on success and 1 otherwise. Publish checks the report's format and
 * the cube file, opens a local-cube connection, has the display manager fill an off-screen grid,
 * optionally draws a chart, applies a saved view and writes the report. Any error shown or
 * question declined along the way makes the run fail.
 */
#include "app/headless_publish.h"

#include <QFileInfo>
#include <cstdio>
#include <exception>

#include "app/globals.h"
#include "chart/windows/chart_image.h"
#include "chart/windows/main_graph_display.h"
#include "connection/cube_connection.h"
#include "display/display_manager.h"
#include "engine/engine_provider.h"
#include "publish/report_publisher.h"

namespace {

// The chart's size under the grid of a main window of the usual size.
const QSize kHeadlessChartSize(800, 300);

// Every message goes to standard error with the program's prefix.
void Tell(const std::string& text) {
  std::fprintf(stderr, "hexvane: %s\n", text.c_str());
}

// The prompt service of a run without a user: messages go to standard error, every question
// is declined, and whatever was shown as an error makes the run fail.
class TConsoleUserInterface : public TUserInterface {
 public:
  void ShowError(const std::string& text) override {
    Tell(text);
    // Recorded so that Publish returns 1 even when every later step succeeds.
    failed_ = true;
  }
  void ShowInformation(const std::string& text) override { Tell(text); }
  bool ConfirmOkCancel(const std::string& text) override { return Decline(text); }
  bool ConfirmYesNo(const std::string& text) override { return Decline(text); }
  TDialogResult AskYesNoCancel(const std::string& text) override {
    Decline(text);
    return TDialogResult::Cancel;
  }
  void SetBusy(bool) override {}
  bool Failed() const { return failed_; }

 private:
  // An unattended run cannot choose, so each question is answered no or cancel and counts as a
  // failure.
  bool Decline(const std::string& text) {
    Tell(text + " (no one to answer: declined)");
    failed_ = true;
    return false;
  }
  bool failed_ = false;
};

int Publish(const THeadlessPublish& publish, const TConsoleUserInterface& prompts) {
  const auto format = ReportFormatOfFile(publish.ReportFile);
  if (!format) {
    Tell("The report " + publish.ReportFile.toStdString() +
         " has no known format: name it .html, .xlsx or .rtf.");
    return 1;
  }
  if (!QFileInfo(publish.CubeFile).isFile()) {
    Tell("The cube file " + publish.CubeFile.toStdString() + " does not exist.");
    return 1;
  }
  auto connection_string = std::make_shared<TCubeConnectionString>();
  connection_string->SetConnectionType(ctLocalCube);
  connection_string->SetLocalCubeFile(publish.CubeFile.toStdString());
  auto connection = std::make_unique<TMSOLAPConnection>();
  if (!connection->Open(connection_string) || !connection->GetCubeDef()) {
    // When the failure was already reported through ShowError the generic message is not added.
    if (!prompts.Failed())
      Tell("Unable to open the cube file " + publish.CubeFile.toStdString() + ".");
    return 1;
  }
  TDisplayGrid grid;
  gDisplayManager->OpenCube(std::move(connection), &grid);
  // The chart view draws the chart off screen, as it would under the grid.
  std::unique_ptr<TfrmMainGraphDisplay> chart_view;
  // The chart view has no parent; the unique_ptr frees it when Publish returns.
  if (publish.IncludeChart) {
    chart_view = std::make_unique<TfrmMainGraphDisplay>();
    chart_view->resize(kHeadlessChartSize);
    gDisplayManager->SetChartPanel(chart_view->chartGraph);
    gDisplayManager->SetChartEnabled(true);
  }
  gDisplayManager->RefreshDisplay();
  if (!publish.ViewFile.isEmpty() && !gDisplayManager->OpenView(publish.ViewFile.toStdString()))
    return 1;
  // Any error shown or question declined while opening, refreshing or applying the view stops the
  // run before a file is written.
  if (prompts.Failed())
    return 1;

  TReportRequest request;
  request.Format = *format;
  request.FileName = publish.ReportFile;
  request.IncludeTitle = publish.IncludeTitle;
  request.Title = publish.Title;
  if (publish.IncludeChart) {
    // A null image means there was no chart to draw, and the run fails rather than writing a
    // report without one.
    request.Chart = RenderChartImage(ChartPictureSize(kHeadlessChartSize));
    if (request.Chart.isNull()) {
      Tell("The view has no chart to include: a chart shows at most 200 points and needs a "
           "measure with values.");
      return 1;
    }
  }
  try {
    PublishReport(grid, request);
  } catch (const std::exception& error) {
    Tell("Error during export. Please ensure the filename you select is writable. (" +
         std::string(error.what()) + ")");
    return 1;
  }
  return 0;
}

}  // namespace

int RunHeadlessPublish(const THeadlessPublish& publish) {
  engine::RegisterEngineProvider();
  auto prompts = std::make_unique<TConsoleUserInterface>();
  // A reference is kept before ownership moves into InitGlobals, so Publish can still read Failed;
  // the object lives in gUserInterface until FreeGlobals.
  const TConsoleUserInterface& console = *prompts;
  int exit_code = 1;
  try {
    InitGlobals(std::move(prompts));
    exit_code = Publish(publish, console);
  } catch (const std::exception& error) {
    Tell(error.what());
    exit_code = 1;
  }
  // Runs after success and failure alike.
  FreeGlobals();
  return exit_code;
}
