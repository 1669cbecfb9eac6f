// The chart under the grid at its limit: 200 points (200 weeks of the sample on rows, one
// measure), built from the result and drawn in the chart view, for each chart kind. Measured
// per kind over repeated runs: the chart builder filling its series from the cell set and the
// chart taking them (RedrawChart), then the chart view painted.
//
//   build/bench/hexvane-bench-chart [CUBE.cub]
//
// Runs offscreen unless QT_QPA_PLATFORM says otherwise; the program folder is build/bin.

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/base_user_interface.h"
#include "app/globals.h"
#include "chart/windows/main_graph_display.h"
#include "display/display_manager.h"
#include "display/windows/grid_display_form.h"
#include "engine/engine_provider.h"

namespace {

constexpr int kRuns = 30;

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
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

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const std::filesystem::path bin = std::filesystem::path(argv[0]).parent_path().parent_path() / "bin";
  setenv("HEXVANE_HOME", bin.c_str(), 0);
  const std::string cube = argc > 1 ? argv[1] : (bin / "Local Cubes" / "Sales.cub").string();
  InitGlobals(std::make_unique<TBaseUserInterface>());

  TfrmGridDisplay grid;
  grid.resize(900, 400);
  grid.show();
  TfrmMainGraphDisplay view;
  view.resize(900, 450);
  view.show();
  TDisplayManager& display = *gDisplayManager;
  display.OpenCube(OpenCube(cube), &grid.gridDisplay, view.chartGraph);
  display.RemoveFromAxes("[Time]", cmStep, tpKeep);
  display.AddSetToAxis("Head([Time].[Weekly].[Week].members, 200)", acRows, cmStep);
  display.RefreshDisplay();
  view.BuildMeasureMenu();
  QApplication::processEvents();
  std::printf("%d points, chart %dx%d\n", display.Chart().ItemCount(), view.chartGraph->width(),
              view.chartGraph->height());
  std::printf("%-18s %12s %12s %12s\n", "kind", "median ms", "max ms", "of which draw");

  const std::pair<int, const char*> kinds[] = {
      {ckBar, "Bar"},         {ckPie, "Pie"},       {ckManhattan, "Manhattan"}, {ckStacked, "Stacked"},
      {ckDonut, "Donut"},     {ckGroupedBar, "Grouped bar"}, {ckPyramid, "Pyramid"}, {ckLine, "Line"}};
  double worst = 0;
  for (const auto& [kind, name] : kinds) {
    view.ChooseChartKind(kind);
    QApplication::processEvents();
    std::vector<double> totals, draws;
    for (int run = 0; run < kRuns; ++run) {
      const auto start = std::chrono::steady_clock::now();
      display.RedrawChart();
      const auto drawing = std::chrono::steady_clock::now();
      view.chartGraph->viewport()->repaint();
      draws.push_back(MillisecondsSince(drawing));
      totals.push_back(MillisecondsSince(start));
    }
    std::sort(totals.begin(), totals.end());
    std::sort(draws.begin(), draws.end());
    worst = std::max(worst, totals.back());
    std::printf("%-18s %12.2f %12.2f %12.2f\n", name, totals[totals.size() / 2], totals.back(),
                draws[draws.size() / 2]);
  }
  std::printf("slowest run over all kinds: %.2f ms\n", worst);
  FreeGlobals();
  return 0;
}
