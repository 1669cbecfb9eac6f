#pragma once

#include <QImage>
#include <QSize>

// The chart under the grid as the chart view shows it, drawn at the given size: for reports
// that carry the chart as a picture. A null image while no chart is shown.
QImage RenderChartImage(const QSize& size);
