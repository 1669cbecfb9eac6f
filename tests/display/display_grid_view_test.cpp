/*
 * Tests TDisplayGridView over a TDisplayGrid filled like a rendered result of 30 columns by 200
 * rows. It checks hit testing through CellRect and CellAt while the scrolling part moves under the
 * fixed lines. It also drives the scroll bars by mouse and wheel, at part positions the widget
 * style computes, and checks that column header clicks toggle the grid's column selection. Each
 * test shows the view at 500 by 300, fills the grid after showing it, and processes events before
 * reading any position.
 */
#include "display/windows/display_grid_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include "support/mouse_actions.h"

namespace {

// A grid shaped as a rendered result: one column dimension over 30 columns, one row
// dimension over 200 rows.
void FillResult(TDisplayGrid& grid) {
  grid.BeginUpdate();
  // One fixed column plus 30 data columns, and two fixed rows over 200 data rows.
  grid.SetColCount(31);
  grid.SetRowCount(202);
  grid.SetFixedCols(1);
  grid.SetFixedRows(2);
  // Arguments go column first, so this is column 1 of the top row. That cell holds the column
  // dimension's caption with its down-arrow image.
  grid.SetText(1, 0, "Time     ");
  grid.MutableCell(1, 0)->Image = giDownArrow;
  for (int c = 1; c < 31; ++c)
    grid.SetText(c, 1, "Month " + std::to_string(c));
  grid.SetText(0, 1, "Store     ");
  for (int r = 2; r < 202; ++r) {
    grid.SetText(0, r, "  City " + std::to_string(r));
    for (int c = 1; c < 31; ++c) {
      TGridCell* cell = grid.MutableCell(c, r);
      // A data cell holds column times row, so column 3 of row 10 reads 30.
      cell->Text = std::to_string(c * r);
      cell->Alignment = TCellAlignment::Right;
    }
  }
  grid.EndUpdate();
}

TEST(DisplayGridView, FixedLinesStayWhileTheDataScrolls) {
  TDisplayGrid grid;
  TDisplayGridView view(grid);
  view.resize(500, 300);
  view.show();
  FillResult(grid);
  QApplication::processEvents();

  // CellRect and CellAt take and give points as (column, row).
  const QPoint header = view.CellRect(3, 1).center();
  const QPoint city = view.CellRect(0, 10).center();
  EXPECT_EQ(view.CellAt(header), QPoint(3, 1));
  EXPECT_EQ(view.CellAt(city), QPoint(0, 10));
  // The point (5, 5) lies inside the corner cell.
  EXPECT_EQ(view.CellAt(QPoint(5, 5)), QPoint(0, 0));

  view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
  view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
  QApplication::processEvents();
  EXPECT_EQ(view.CellAt(QPoint(5, 5)), QPoint(0, 0)) << "the corner does not scroll";
  EXPECT_EQ(view.CellAt(QPoint(5, 200)).x(), 0) << "fixed columns stay at the left";
  // With 202 rows scrolled to the end, the row under y = 200 is well past 150.
  EXPECT_GT(view.CellAt(QPoint(5, 200)).y(), 150) << "but scroll with the rows";
  EXPECT_EQ(view.CellAt(QPoint(400, 30)).y(), 1) << "fixed rows stay at the top";
  EXPECT_GT(view.CellAt(QPoint(400, 30)).x(), 20);
  // A point left of the view hits no cell and gives (-1, -1).
  EXPECT_EQ(view.CellAt(QPoint(-5, 5)), QPoint(-1, -1));
}

// Where a part of a scroll bar is drawn, in the bar's coordinates.
QRect ScrollBarPart(const QScrollBar* bar, QStyle::SubControl part) {
  // The option copies the bar's range, position and steps. This lets the style lay out the parts
  // as it does when it draws this bar.
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.subControls = QStyle::SC_All;
  option.orientation = bar->orientation();
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = bar->sliderPosition();
  option.sliderValue = bar->value();
  option.singleStep = bar->singleStep();
  option.pageStep = bar->pageStep();
  option.upsideDown = false;
  option.rect = bar->rect();
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

TEST(DisplayGridView, TheScrollBarsAnswerTheMouse) {
  TDisplayGrid grid;
  TDisplayGridView view(grid);
  view.resize(500, 300);
  view.show();
  FillResult(grid);
  QApplication::processEvents();
  for (QScrollBar* bar : {view.verticalScrollBar(), view.horizontalScrollBar()}) {
    SCOPED_TRACE(bar->orientation() == Qt::Vertical ? "vertical" : "horizontal");
    ASSERT_GT(bar->maximum(), 0);
    const auto at = [&](QStyle::SubControl part) {
      // ClickAt and DragAt are given the view, so each part's centre is mapped from the bar's
      // coordinates to the view's.
      return bar->mapTo(&view, ScrollBarPart(bar, part).center());
    };
    ClickAt(&view, at(QStyle::SC_ScrollBarAddLine));
    EXPECT_EQ(bar->value(), bar->singleStep()) << "the arrow";
    ClickAt(&view, at(QStyle::SC_ScrollBarSubLine));
    EXPECT_EQ(bar->value(), 0);
    ClickAt(&view, at(QStyle::SC_ScrollBarAddPage));
    // A click on the track is checked only for moving at least half a page.
    EXPECT_GE(bar->value(), bar->pageStep() / 2) << "the track";
    bar->setValue(0);
    const QPoint thumb = at(QStyle::SC_ScrollBarSlider);
    const QPoint along = bar->orientation() == Qt::Vertical ? QPoint(0, 60) : QPoint(60, 0);
    DragAt(&view, thumb, thumb + along);
    EXPECT_GT(bar->value(), 0) << "the thumb, dragged";
    const int dragged = bar->value();

    // Scrolled by the wheel over the data, the thumb follows.
    const QPoint data = view.viewport()->rect().center();
    // A delta of -120 is one wheel notch toward the end of the bar, so the value must grow past
    // the dragged one.
    const QPoint wheel_delta = bar->orientation() == Qt::Vertical ? QPoint(0, -120) : QPoint(-120, 0);
    QWheelEvent wheel(data, view.viewport()->mapToGlobal(data), QPoint(), wheel_delta,
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
    EXPECT_GT(bar->value(), dragged) << "the wheel";
    EXPECT_EQ(bar->sliderPosition(), bar->value());
  }
}

TEST(DisplayGridView, ClickingAColumnHeaderTogglesItsSelection) {
  TDisplayGrid grid;
  TDisplayGridView view(grid);
  view.resize(500, 300);
  view.show();
  FillResult(grid);
  QApplication::processEvents();
  int changes = 0;
  // The model forwards selection changes to the views; watch the grid too.
  QObject::connect(&view, &TDisplayGridView::CellClicked, [&](int, int) { ++changes; });
  auto click = [&](int col, int row) { ClickAt(&view, view.CellRect(col, row).center()); };
  click(2, 1);
  click(4, 1);
  EXPECT_EQ(grid.SelectedCols(), (std::set<int>{2, 4}));
  // A second click on column 2's header clears it. The click on the data cell changes no selection
  // but does become the current cell.
  click(2, 1);
  click(3, 10);  // a data cell selects nothing
  EXPECT_EQ(grid.SelectedCols(), (std::set<int>{4}));
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(view.CurrentCol(), 3);
  EXPECT_EQ(view.CurrentRow(), 10);
}

}  // namespace
