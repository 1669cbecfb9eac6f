#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

class TChartGraph;

// The formats the chart is exported in.
enum class TChartExportFormat { Jpeg, Gif, Png, Svg, Pdf };

struct TChartExportType {
  TChartExportFormat Format;
  // The export menu's caption, the file suffix and the save dialog's filter.
  QString Caption;
  QString Suffix;
  QString Filter;
};

// Every format, in the export menu's order.
const std::vector<TChartExportType>& ChartExportTypes();
// The type of a menu caption; nothing for an unknown one.
std::optional<TChartExportType> ChartExportTypeOf(const QString& caption);

// Writes the chart, at its size on the screen, to the file: the file is replaced whole or
// not at all. The reason when it could not be written.
std::optional<std::string> ExportChart(const TChartGraph& graph, const std::string& file,
                                       TChartExportFormat format);
