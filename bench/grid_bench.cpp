// A big level on screen: the program's grid window shows the result of a statement, as after
// a drop from the navigator. Measured per view: the engine's answer to the final statement
// alone; the whole refresh (the statement run again, then the grid); the time from the answer
// in hand to the grid painted in the window (rendering the cell set into the grid, sizing its
// lines, laying out and painting the view); and the longest page of scrolling through it.
//
//   build/bench/hexvane-bench-grid [CUBE.cub]
//
// Runs offscreen unless QT_QPA_PLATFORM says otherwise; the program folder is build/bin.

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "adomd/cellset.h"
#include "app/base_user_interface.h"
#include "app/globals.h"
#include "display/display_manager.h"
#include "display/windows/grid_display_form.h"
#include "engine/engine_provider.h"

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::unique_ptr<TMSOLAPConnection> OpenCube(const std::string& path) {
  engine::RegisterEngineProvider();
  auto connection_string = std::make_shared<TCubeConnectionString>();
  connection_string->SetConnectionType(ctLocalCube);
  connection_string->SetLocalCubeFile(path);
  auto connection = std::make_unique<TMSOLAPConnection>(connection_string);
  connection->SelectCube("Sales");
  return connection;
}

struct View {
  const char* what;
  const char* rows;
  const char* columns;
};

void Measure(TfrmGridDisplay& form, const View& view) {
  TDisplayManager& display = *gDisplayManager;
  display.EmptyView();
  display.AddSetToAxis(view.columns, acColumns, cmStep);
  display.AddSetToAxis(view.rows, acRows, cmStep);
  // The builder rewrites its sets into member lists once; the final statement is what a
  // refresh sends.
  const std::string statement = display.QueryBuilder().BuildMDX();

  adomd::Cellset answer;
  auto start = std::chrono::steady_clock::now();
  answer.Open(statement, display.ActiveConnection());
  const double answered = SecondsSince(start);
  const long cells = static_cast<long>(answer.GetAxes()->Item(0)->GetPositions()->Count()) *
                     answer.GetAxes()->Item(1)->GetPositions()->Count();

  // The whole refresh: the statement again, then the grid.
  start = std::chrono::steady_clock::now();
  display.RefreshDisplay();
  form.viewDisplay->repaint();
  QApplication::processEvents();
  const double refreshed = SecondsSince(start);

  // From the answer in hand to the grid on screen: rendered, sized, laid out and painted.
  start = std::chrono::steady_clock::now();
  form.gridDisplay.BeginUpdate();
  display.GridRenderer().Render();
  const double rendered = SecondsSince(start);
  display.GridRenderer().ApplyLineSizes();
  const double sized = SecondsSince(start);
  form.gridDisplay.EndUpdate();
  const double laid_out = SecondsSince(start);
  form.viewDisplay->repaint();
  QApplication::processEvents();
  const double shown = SecondsSince(start);

  // Scrolled through by pages as a user would, each page painted.
  QScrollBar* bar = form.viewDisplay->verticalScrollBar();
  double longest_page = 0;
  for (int value = 0; value <= bar->maximum(); value += bar->maximum() / 20 + 1) {
    const auto page = std::chrono::steady_clock::now();
    bar->setValue(value);
    form.viewDisplay->repaint();
    QApplication::processEvents();
    longest_page = std::max(longest_page, SecondsSince(page));
  }
  std::printf(
      "%-38s %6ld cells  answer %6.3f s  refresh %6.3f s  on screen after the answer %6.3f s"
      "  page %5.1f ms\n",
      view.what, cells, answered, refreshed, shown, longest_page * 1000);
  std::printf("%-38s of which render %.3f s, line sizes %.3f s, layout %.3f s, paint %.3f s\n", "",
              rendered, sized - rendered, laid_out - sized, shown - laid_out);
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const std::filesystem::path bin =
      std::filesystem::canonical(std::filesystem::path(argv[0]).parent_path() / ".." / "bin");
  if (!qEnvironmentVariableIsSet("HEXVANE_HOME"))
    qputenv("HEXVANE_HOME", QByteArray::fromStdString(bin.string()));
  const std::string cube = argc > 1 ? argv[1] : (bin / "Local Cubes" / "Sales.cub").string();
  QApplication application(argc, argv);
  try {
    InitGlobals(std::make_unique<TBaseUserInterface>());
    {
      TfrmGridDisplay form;
      form.resize(1400, 900);
      form.show();
      gDisplayManager->OpenCube(OpenCube(cube), &form.gridDisplay);
      gDisplayManager->RefreshDisplay();
      QApplication::processEvents();
      const View views[] = {
          {"stores' cities by year", "[Store].[Store City].members",
           "[Time].[Calendar].[Year].members"},
          {"product names by year", "[Product].[Product Name].members",
           "[Time].[Calendar].[Year].members"},
          {"customers' names, one measure", "[Customers].[Name].members",
           "{[Measures].[Unit Sales]}"},
          {"customers' names by year", "[Customers].[Name].members",
           "[Time].[Calendar].[Year].members"},
          {"customers' names by year and gender", "[Customers].[Name].members",
           "CrossJoin([Time].[Calendar].[Year].members, [Gender].[Gender].members)"},
      };
      for (const View& view : views) Measure(form, view);
    }
    FreeGlobals();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "hexvane-bench-grid: %s\n", error.what());
    return 1;
  }
  return 0;
}
