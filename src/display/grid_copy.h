#pragma once

#include <string>

#include "display/display_grid.h"

// The cells a user copies from the grid, as tab-separated lines that a spreadsheet pastes as
// a table: the column headers above, the row headers at the left, then the chosen data
// cells. Chosen are the selected block of cells, else the selected columns, else every data
// cell. Texts lose the indentation and padding the grid draws them with.
std::string GridCopyText(const TDisplayGrid& grid);
