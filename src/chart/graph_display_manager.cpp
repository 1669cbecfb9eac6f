#include "chart/graph_display_manager.h"

void TGraphDisplayManager::Build() {
  // Drawing belongs to the chart window's panel; without one there is nothing to count.
  point_count_ = 0;
}
