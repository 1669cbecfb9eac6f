/*
 * Builds a test window over the sample cube: the navigator, 236 wide, to the left of the grid,
 * with globals whose prompts are scripted. Helpers find panels and items by trimmed caption and
 * render the grid as text. Drags are done by pressing on the source, so it readies its payload,
 * then sending enter, move and drop events straight to the target before the release. Each window
 * installs the globals when built and frees them when destroyed, so windows are used one at a
 * time.
 */
#include "navigator_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QtTest/QTest>

#include "app/globals.h"
#include "display/display_manager.h"
#include "display/sample_cube_connection.h"
#include "support/modal_answer.h"

NavigatorWindow::NavigatorWindow() {
  auto prompts = std::make_unique<ScriptedUserInterface>();
  // A raw pointer is kept before ownership moves into the globals. It stays valid until
  // FreeGlobals.
  prompts_ = prompts.get();
  InitGlobals(std::move(prompts));
  host_ = std::make_unique<QWidget>();
  host_->resize(760, 562);
  auto* layout = new QHBoxLayout(host_.get());
  layout->setContentsMargins(0, 0, 0, 0);
  // The grid exists first, because the cube is opened onto its display.
  grid_ = new TfrmGridDisplay;
  gDisplayManager->OpenCube(OpenSampleCube(), &grid_->gridDisplay);
  gDisplayManager->RefreshDisplay();
  navigator_ = new TfrmMainLeftMenuWithFilter;
  navigator_->setFixedWidth(236);
  layout->addWidget(navigator_);
  layout->addWidget(grid_, 1);
  // Reads the cube the display manager has just opened, so it comes after OpenCube.
  navigator_->SetCube(gDisplayManager->CurrentCubeDef());
  // As the main window does once the first cube is shown.
  gDisplayManager->ClearUndoRedo();
  navigator_->ShowEmbedded();
  grid_->ShowEmbedded();
  host_->show();
  // Lets showing and layout finish, so geometry lookups such as visualItemRect give real
  // positions.
  QApplication::processEvents();
}

NavigatorWindow::~NavigatorWindow() {
  // The widgets go first, while the globals still exist.
  host_.reset();
  FreeGlobals();
}

TDimensionPanel& NavigatorWindow::Panel(const std::string& dimension) const {
  for (TDimensionPanel* panel : navigator_->Panels())
    if (panel->DimensionNameCaption->text().trimmed().toStdString() == dimension)
      return *panel;
  // Records a non-fatal failure and still returns a panel, so the caller goes on without a
  // dangling reference.
  ADD_FAILURE() << "no panel " << dimension;
  return *navigator_->Panels().front();
}

QTreeWidgetItem* NavigatorWindow::Item(const std::string& dimension,
                                       const std::string& caption) const {
  QTreeWidget* tree = Panel(dimension).LevelsItemsTree;
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if ((*it)->text(0).trimmed().toStdString() == caption)
      return *it;
  ADD_FAILURE() << "no item " << caption << " in " << dimension;
  // A null item makes DragItemTo return false and DoubleClickItem fail its assert.
  return nullptr;
}

std::string NavigatorWindow::GridText() const {
  const TDisplayGrid& grid = grid_->gridDisplay;
  std::string text;
  for (int row = 0; row < grid.RowCount(); ++row) {
    std::string line;
    for (int col = 0; col < grid.ColCount(); ++col) {
      const QString cell = QString::fromStdString(grid.Text(col, row)).trimmed();
      // The bar goes before the first non-fixed column, never at column 0. With two fixed columns,
      // a row reads "2023 Canada | 19,797.00".
      line += (col == grid.FixedCols() && col > 0 ? " | "
               : col > 0                          ? " "
                                                  : "") +
              (cell.isEmpty() ? std::string("-") : cell.toStdString());
    }
    text += line + "\n";
  }
  return text;
}

namespace {

// The platform of window tests cannot run a drag's own loop, so the drag is given to the
// target as Qt gives it: entered, moved over and dropped on.
bool Drop(QWidget* widget, QPoint point, const QMimeData& data) {
  QWidget* target = widget;
  // Climbs to the nearest ancestor that accepts drops, mapping the point into each parent's
  // coordinates on the way.
  while (target && !target->acceptDrops()) {
    point = target->mapToParent(point);
    target = target->parentWidget();
  }
  if (!target)
    return false;
  QDragEnterEvent enter(point, Qt::MoveAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(target, &enter);
  // Each stage stops the drop once the target does not accept it.
  if (!enter.isAccepted())
    return false;
  QDragMoveEvent move(point, Qt::MoveAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(target, &move);
  if (!move.isAccepted())
    return false;
  QDropEvent drop(point, Qt::MoveAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

QPoint CenterOf(QTreeWidgetItem* item) {
  return item->treeWidget()->visualItemRect(item).center();
}

}  // namespace

std::unique_ptr<QMimeData> NavigatorWindow::ReadyDrag() const {
  // The navigator's pending drag wins, then the grid's. With neither, an empty payload is given,
  // for the target to refuse.
  std::unique_ptr<QMimeData> data = navigator_->DragData();
  if (!data)
    data = grid_->DragData();
  return data ? std::move(data) : std::make_unique<QMimeData>();
}

bool NavigatorWindow::MouseDrag(QWidget* from, const QPoint& from_point, QWidget* target,
                                const QPoint& point) {
  QTest::mousePress(from, Qt::LeftButton, {}, from_point);
  // Done while the button is down. The release comes after, so the source's press handling has
  // already readied the data.
  const bool dropped = Drop(target, point, *ReadyDrag());
  QTest::mouseRelease(from, Qt::LeftButton, {}, from_point);
  QApplication::processEvents();
  return dropped;
}

bool NavigatorWindow::DragItemToGrid(QTreeWidgetItem* item, const QPoint& grid_point) {
  return DragItemTo(item, grid_->viewDisplay->viewport(), grid_point);
}

bool NavigatorWindow::DragItemTo(QTreeWidgetItem* item, QWidget* target, const QPoint& point) {
  if (!item)
    return false;
  return MouseDrag(item->treeWidget()->viewport(), CenterOf(item), target, point);
}

bool NavigatorWindow::DragHeaderTo(const std::string& dimension, QWidget* target,
                                   const QPoint& point) {
  QLabel* caption = Panel(dimension).DimensionNameCaption;
  return MouseDrag(caption, caption->rect().center(), target, point);
}

void NavigatorWindow::DoubleClickItem(QTreeWidgetItem* item) {
  ASSERT_NE(item, nullptr);
  QWidget* viewport = item->treeWidget()->viewport();
  const QPoint point = CenterOf(item);
  // A single click comes first, then the double-click, as from a user.
  QTest::mouseClick(viewport, Qt::LeftButton, {}, point);
  QTest::mouseDClick(viewport, Qt::LeftButton, {}, point);
  QApplication::processEvents();
}

void NavigatorWindow::ContextMenu(QWidget* widget, const QPoint& point) {
  QTest::mouseClick(widget, Qt::RightButton, {}, point);
  // Sent as well as the right click, with the global position the menu opens at.
  QContextMenuEvent event(QContextMenuEvent::Mouse, point, widget->mapToGlobal(point));
  QApplication::sendEvent(widget, &event);
  QApplication::processEvents();
}

bool NavigatorWindow::DropOn(QWidget* widget, const QPoint& point) {
  const bool dropped = Drop(widget, point, *ReadyDrag());
  QApplication::processEvents();
  return dropped;
}

void AnswerMemberDialog(std::function<void(TfrmSelectMembersForDisplayV3&)> action) {
  AnswerNextModal([action](QWidget* modal) {
    auto* dialog = qobject_cast<TfrmSelectMembersForDisplayV3*>(modal);
    ASSERT_NE(dialog, nullptr) << "the select members dialog opens";
    // The members are read once the window is on screen, and reading lets pending events run:
    // this answer may be called from inside it, so it waits on a timer rather than in a nested
    // loop, which would keep the reading it waits for from going on.
    QPointer<TfrmSelectMembersForDisplayV3> guarded(dialog);
    // Gives up after 5000 ms. Until then it polls every 10 ms through a timer.
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [guarded, action, timer, poll] {
      if (!guarded) {
        ADD_FAILURE() << "the select members dialog closed before it was answered";
      } else if (guarded->IsLoaded()) {
        action(*guarded);
      } else if (timer->elapsed() > 5000) {
        ADD_FAILURE() << "the select members dialog did not finish reading its members";
      } else {
        QTimer::singleShot(10, [poll] { (*poll)(); });
        return;
      }
      *poll = nullptr;  // break the cycle
    };
    (*poll)();
  });
}
