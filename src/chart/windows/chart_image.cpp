/*
 * Finds the display manager's chart and, when it is a TChartGraph with visible content, renders it
 * at the given size.
 */
#include "chart/windows/chart_image.h"

#include "chart/windows/chart_graph.h"
#include "display/display_manager.h"

QImage RenderChartImage(const QSize& size) {
  if (!gDisplayManager || !gDisplayManager->ChartEnabled() || size.isEmpty()) return {};
  const auto* graph = dynamic_cast<const TChartGraph*>(gDisplayManager->Chart().Chart());
  if (!graph || !graph->Content().Visible) return {};
  return graph->RenderImage(size);
}
