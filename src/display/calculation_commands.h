#pragma once

#include <cstdint>
#include <functional>

class TCalculatedColumnBuilder;
class TDisplayManager;

// The Calculate menu's columns made without the calculated column dialog: each checks the
// grid selection, tells the user what is wrong, or creates the column and hands it to the
// display manager. True when a column was handed over.

// "Rank " + the column's name: orders the rows by the selected column, largest first.
bool AddRankColumn(TDisplayManager& display);
// The column's name + " as %": each row's share of the column total.
bool AddPercentOfDisplayColumn(TDisplayManager& display);
// "Growth(a, b)" or "% Growth(a, b)" of two selected columns: the second minus the first, or
// that difference relative to the first.
bool AddGrowthColumn(TDisplayManager& display, bool percent);
// A column of kinds 1 to 11 over the selected columns: choose (the calculated column dialog)
// gets the new column with its kind, selections and measures, sets its label, number and
// order, and answers whether to keep it.
bool AddChosenColumn(TDisplayManager& display, uint8_t kind,
                     const std::function<bool(TCalculatedColumnBuilder&)>& choose);
