#pragma once

#include <QIcon>
#include <QPixmap>

// The small pictures of the navigator, drawn rather than shipped.
enum class TNavigatorImage {
  Collapse,       // open panel: a triangle pointing down
  Expand,         // closed panel: a triangle pointing right
  SelectMembers,  // a list with ticks
  RelativeTime,   // a clock
  Folder,
  Hierarchy,
  Level,
  CalculatedMarker,
  CalculatedMeasures,  // a calculator
};

QPixmap NavigatorPixmap(TNavigatorImage image);
// The header picture of the navigator: its name beside a small tree mark.
QPixmap NavigatorHeaderPixmap(int width);
