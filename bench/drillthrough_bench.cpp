// The drill-through window on a big cell: the detail rows of one year of the sample (far more
// than the window's limit of 100,000 rows a statement), from the moment the user asks until
// the rows are painted, in the program's own window. Measured: the engine's answer alone;
// the whole drill-through (statement, rows into the table, the window painted); a sort by a
// number column and by a date column; the filter box narrowing the rows; and the longest page
// of scrolling through them.
//
//   build/bench/hexvane-bench-drillthrough [--rows N] [--dir FOLDER]
//
// The sample (10,000,000 fact rows unless --rows says otherwise) is made in FOLDER (the
// temporary folder by default) unless it is there already, shared with hexvane-bench-mdx.
// Runs offscreen unless QT_QPA_PLATFORM says otherwise.

#include <QApplication>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>

#include "app/base_user_interface.h"
#include "app/globals.h"
#include "bench_sample.h"
#include "connection/cube_connection.h"
#include "drillthrough/windows/drill_thru_form.h"
#include "engine/engine_provider.h"

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The processor time of the process (all its threads) since the start, which a machine
// shared with other work stretches less than the time on the clock.
double CpuSecondsSince(std::clock_t start) {
  return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

void Paint(TfrmDrillThru& window) {
  window.gridDisplay->viewport()->repaint();
  QApplication::processEvents();
}

int ColumnOf(const TfrmDrillThru& window, const std::string& name) {
  const auto& names = window.Rows().FieldNames();
  return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
}

void Measure(const std::shared_ptr<adomd::Connection>& connection,
             const std::shared_ptr<adomd::CubeDef>& cube) {
  const std::vector<std::string> cell = {"[Time].[Calendar].[2024]", "[Measures].[Unit Sales]"};

  // The engine's answer alone, as the window's statement asks for it.
  TDrillthroughQuery query;
  query.CubeName = "Sales";
  query.MaximumRows = TfrmDrillThru::kMaximumRows;
  query.AxisMembers = cell;
  auto start = std::chrono::steady_clock::now();
  std::clock_t cpu_start = std::clock();
  const size_t answered_rows = connection->Execute(query.BuildStatement())->Rows().size();
  const double answered = SecondsSince(start);
  const double answered_cpu = CpuSecondsSince(cpu_start);

  // What the user waits for: from the double-click to the rows painted in the window.
  TfrmDrillThru window;
  window.resize(1400, 900);
  start = std::chrono::steady_clock::now();
  cpu_start = std::clock();
  window.Query.CubeName = "Sales";
  window.Query.AxisMembers = cell;
  window.SetConnection(connection);
  window.UseFormatsOf(*cube);
  window.RunDrillThrough();
  window.show();
  Paint(window);
  const double shown = SecondsSince(start);
  const double shown_cpu = CpuSecondsSince(cpu_start);

  // The time on the clock, and the processor time, of an action and the painting after it.
  const auto timed_both = [&](const std::function<void()>& action) {
    const auto begin = std::chrono::steady_clock::now();
    const std::clock_t cpu_begin = std::clock();
    action();
    Paint(window);
    return std::pair(SecondsSince(begin), CpuSecondsSince(cpu_begin));
  };
  const auto timed = [&](const std::function<void()>& action) {
    return timed_both(action).first;
  };
  const auto sorted_number = timed_both([&] {
    window.gridDisplay->sortByColumn(ColumnOf(window, "[Measures].[Store Sales]"),
                                     Qt::DescendingOrder);
  });
  const auto sorted_date = timed_both([&] {
    window.gridDisplay->sortByColumn(ColumnOf(window, "[Time].[Calendar].[Day]"),
                                     Qt::AscendingOrder);
  });
  const auto sorted_text = timed_both([&] {
    window.gridDisplay->sortByColumn(ColumnOf(window, "[Customers].[Name]"), Qt::AscendingOrder);
  });
  const auto filtered = timed_both([&] { window.edFilter->setText("Denver"); });
  const int filtered_rows = window.ShownRows().rowCount();
  const auto narrowed = timed_both([&] { window.edFilter->setText("Denver Northgate"); });
  const auto unfiltered = timed_both([&] { window.edFilter->clear(); });

  QScrollBar* bar = window.gridDisplay->verticalScrollBar();
  double longest_page = 0;
  for (int value = 0; value <= bar->maximum(); value += bar->maximum() / 20 + 1)
    longest_page = std::max(longest_page, timed([&] { bar->setValue(value); }));

  std::printf("%-44s %6.3f s, processor %6.3f s (%zu rows)\n", "the engine's answer alone",
              answered, answered_cpu, answered_rows);
  std::printf("%-44s %6.3f s, processor %6.3f s (%s)\n", "drill-through shown in the window",
              shown, shown_cpu, window.lblRowCount->text().toUtf8().constData());
  const std::pair<const char*, std::pair<double, double>> steps[] = {
      {"sort by Store Sales (numbers)", sorted_number},
      {"sort by Day (dates)", sorted_date},
      {"sort by Name (texts)", sorted_text},
      {"filter \"Denver\"", filtered},
      {"filter narrowed to \"Denver Northgate\"", narrowed},
      {"filter cleared", unfiltered},
  };
  for (const auto& [what, times] : steps)
    std::printf("%-44s %6.3f s, processor %6.3f s\n", what, times.first, times.second);
  std::printf("%-44s %6d rows\n", "rows with \"Denver\"", filtered_rows);
  std::printf("%-44s %6.1f ms\n", "longest page of scrolling", longest_page * 1000);
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  uint64_t rows = 10'000'000;
  std::string folder = std::filesystem::temp_directory_path().string();
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--rows") {
      rows = std::strtoull(argv[i + 1], nullptr, 10);
    } else if (option == "--dir") {
      folder = argv[i + 1];
    } else {
      std::fprintf(stderr, "usage: hexvane-bench-drillthrough [--rows N] [--dir FOLDER]\n");
      return 2;
    }
  }
  const std::filesystem::path bin =
      std::filesystem::canonical(std::filesystem::path(argv[0]).parent_path() / ".." / "bin");
  if (!qEnvironmentVariableIsSet("HEXVANE_HOME"))
    qputenv("HEXVANE_HOME", QByteArray::fromStdString(bin.string()));
  QApplication application(argc, argv);
  try {
    const engine::SampleOptions sample = BenchSample(folder, rows);
    EnsureBenchSample(sample);
    InitGlobals(std::make_unique<TBaseUserInterface>());
    engine::RegisterEngineProvider();
    auto connection_string = std::make_shared<TCubeConnectionString>();
    connection_string->SetConnectionType(ctLocalCube);
    connection_string->SetLocalCubeFile(sample.output);
    TMSOLAPConnection connection(connection_string);
    if (!connection.SelectCube("Sales"))
      throw std::runtime_error("The sample has no cube Sales.");
    Measure(connection.GetActiveConnection(), connection.GetCubeDef());
    FreeGlobals();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "hexvane-bench-drillthrough: %s\n", error.what());
    return 1;
  }
  return 0;
}
