/*
 * Sets up the navigator form and routes its widgets' events to its commands. The constructor
 * builds the layout, syncs the attributes checkbox with the configuration without firing its
 * handler, and registers callbacks on the display manager that the destructor clears again. One
 * event filter, active only once built_ is set, turns mouse gestures on images, filter lines,
 * dimension trees and headers into commands, and drops on the Filters area or the scroll content
 * into filtering or removal. Action wraps a command so a thrown std::exception becomes an error
 * message.
 */
#include "navigator/main_left_menu.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

#include "config/ravenel_config.h"
#include "config/user_interface.h"
#include "display/display_manager.h"
#include "display/windows/grid_display_form.h"
#include "forms/help_viewer.h"

// The navigator's parts, one file per job: main_left_menu_layout.cpp builds and themes them,
// main_left_menu_dimensions.cpp fills the dimension panels and places what they offer,
// main_left_menu_measures.cpp, main_left_menu_filters.cpp and main_left_menu_drag.cpp hold
// the rest. This file routes the parts' events to them.

namespace {

// The object a tree or a filter line carries for the mouse position.
bool IsTreeViewport(QObject* object) {
  // A tree's mouse events arrive at its viewport, so a viewport is recognised by having a
  // QTreeWidget as its parent.
  return object && object->parent() && qobject_cast<QTreeWidget*>(object->parent());
}

}  // namespace

TfrmMainLeftMenuWithFilter::TfrmMainLeftMenuWithFilter(QWidget* parent) : TContentForm(parent) {
  setObjectName("frmMainLeftMenuWithFilter");
  BuildLayout();
  // Signals are blocked so setting the initial state does not run the click handler; the box is
  // checked unless a configuration exists and asks to ignore additional hierarchies.
  chkShowAttributes->blockSignals(true);
  chkShowAttributes->setChecked(!(gConfig && gConfig->IgnoreAdditionalHierarchies));
  chkShowAttributes->blockSignals(false);
  apply_immediately_ = true;
  RefreshFilterList();
  if (gDisplayManager) {
    // Each callback captures this and ignores its argument.
    gDisplayManager->OnMeasuresChanged = [this](void*) { RefreshMeasureChecks(); };
    gDisplayManager->OnFiltersChanged = [this](void*) { RefreshFilterList(); };
    gDisplayManager->OnCalculatedMeasuresChanged = [this](void*) { RefreshCalculatedMeasures(); };
    gDisplayManager->OnSingleMeasureModeChanged = [this](void*) { UpdateSingleMeasureModeCheck(); };
  }
}

TfrmMainLeftMenuWithFilter::~TfrmMainLeftMenuWithFilter() {
  if (!gDisplayManager)
    return;
  // The slots must not call a navigator that is gone.
  gDisplayManager->OnMeasuresChanged = nullptr;
  gDisplayManager->OnFiltersChanged = nullptr;
  gDisplayManager->OnCalculatedMeasuresChanged = nullptr;
  gDisplayManager->OnSingleMeasureModeChanged = nullptr;
  // OnMeasureChoicesChanged is cleared only once a cube has been set.
  if (cube_)
    gDisplayManager->OnMeasureChoicesChanged = nullptr;
}

// Only std::exception is caught; other exceptions propagate, and without a user interface the
// message is dropped.
void TfrmMainLeftMenuWithFilter::Action(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    if (gUserInterface)
      gUserInterface->ShowError(error.what());
  }
}

bool TfrmMainLeftMenuWithFilter::eventFilter(QObject* watched, QEvent* event) {
  // Parts send events while they are put together, before every part exists.
  if (!built_)
    return TContentForm::eventFilter(watched, event);
  const QEvent::Type type = event->type();
  // The help image reacts to the release of any mouse button.
  if (watched == imgHeader && type == QEvent::MouseButtonRelease) {
    ShowHelpTopic("grid menu.htm");
    return true;
  }
  if (type == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == imgCollapseMeasures || watched == imgMeasuresExpand) {
      ToggleMeasures();
      return true;
    }
    if (watched == imgSelectMeasuresForDisplay) {
      lblSelectMeasuresClick();
      return true;
    }
    if (watched == imgCalcMeasures) {
      imgCalcMeasuresClick();
      return true;
    }
    if (watched == imgDimensionsMaximize || watched == imgDimensionsMinimize) {
      ToggleDimensions();
      return true;
    }
  }
  if (type == QEvent::MouseButtonDblClick &&
      (watched == lblMeasuresHeader || watched == panMeasuserLabelContainer)) {
    ToggleMeasures();
    return true;
  }

  // Filter lines
  if (watched == ipFilters->viewport()) {
    if (type == QEvent::MouseButtonDblClick) {
      ipFiltersDblClick(static_cast<QMouseEvent*>(event)->position().toPoint());
      return true;
    }
    // A mouse move updates the hint but is not consumed, so the list still receives it.
    if (type == QEvent::MouseMove) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      ShowFilterHint(mouse->position().toPoint(), mouse->globalPosition().toPoint());
    }
  }

  // Trees and headers of the dimension panels
  QTreeWidget* tree =
      IsTreeViewport(watched) ? qobject_cast<QTreeWidget*>(watched->parent()) : nullptr;
  auto* caption = qobject_cast<QLabel*>(watched);
  // Header captions are told apart from other labels by the object name that the panel gives them.
  const bool is_header = caption && caption->objectName() == "DimensionNameCaption";
  if (tree || is_header) {
    // The Tag property set by TDimensionPanel::SetTag gives the index of the panel.
    const int tag = (tree ? static_cast<QObject*>(tree) : caption)->property("Tag").toInt();
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    // Every press records the current panel and shows Add Filter only for a header press; only a
    // left press can make a drag ready.
    if (type == QEvent::MouseButtonPress && mouse) {
      current_panel_ = tag;
      pmiAddFilter->setVisible(is_header);
      if (mouse->button() == Qt::LeftButton) {
        // A tree press readies a drag with the object under the point, which is null on empty
        // space or a folder.
        if (tree) {
          PressForDrag(tree, TDimensionPanel::ObjectOf(tree->itemAt(mouse->position().toPoint())),
                       mouse->globalPosition().toPoint());
        } else if (!quiet_period_ && !busy_ && gDisplayManager) {
          PressForDrag(caption, HeaderObjectOf(caption, hgDrag).get(),
                       mouse->globalPosition().toPoint());
        }
      }
    } else if (type == QEvent::MouseMove && mouse) {
      // The drag starts once the pointer has moved the platform's start-drag distance from the
      // press, by Manhattan length in screen coordinates; with a distance of 10, a move of 6 right
      // and 4 down starts it.
      if (pending_drag_ && (mouse->globalPosition().toPoint() - drag_start_).manhattanLength() >=
                               QApplication::startDragDistance())
        BeginDrag(drag_source_);
    } else if (type == QEvent::MouseButtonRelease) {
      // Any release drops a pending drag, so a click without movement never drags.
      pending_drag_.reset();
    } else if (type == QEvent::MouseButtonDblClick && mouse) {
      // A double-click on a tree row with no object is not consumed.
      if (tree) {
        QTreeWidgetItem* item = tree->itemAt(mouse->position().toPoint());
        if (TDimensionObject* object = TDimensionPanel::ObjectOf(item)) {
          DoubleClickAdd(object);
          return true;
        }
      } else if (!quiet_period_ && !busy_ && gDisplayManager) {
        DoubleClickAdd(HeaderObjectOf(caption, hgDoubleClick).get());
        return true;
      }
    }
  }

  // Drops: the Filters area filters, the rest of the navigator takes off the display.
  if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) {
    auto* drop = static_cast<QDropEvent*>(event);
    // Only the Filters panel and the scroll area's content widget take drops; other watched
    // widgets get the default handling.
    const bool filters = watched == panFilters;
    if (!filters && watched != sbLeftMenu->widget())
      return TContentForm::eventFilter(watched, event);
    const TDimensionObject* payload = AcceptedPayload(drop->mimeData());
    // Enter and move events accept only an acceptable payload, which sets the drop cursor, and are
    // always consumed.
    if (type != QEvent::Drop) {
      if (payload)
        drop->acceptProposedAction();
      else
        drop->ignore();
      return true;
    }
    // A drop with no acceptable payload is consumed without any action.
    if (!payload)
      return true;
    drop->acceptProposedAction();
    if (filters)
      ipFiltersDragDrop(*payload);
    else
      ipDimensionsDragDrop(*payload, sbLeftMenu->widget()->childAt(drop->position().toPoint()));
    return true;
  }
  return TContentForm::eventFilter(watched, event);
}
