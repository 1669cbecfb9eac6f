#pragma once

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
