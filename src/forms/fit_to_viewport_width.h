#pragma once

#include <QScrollArea>

// Keeps the widget of a scroll area exactly as wide as the area's viewport, also when the
// vertical scroll bar comes and takes its room. Without it the widget keeps its own minimum
// width and its right edge, where a panel shows counts and buttons, slides out of sight.
void FitToViewportWidth(QScrollArea* area);
