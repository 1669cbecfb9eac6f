#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "dialogs/select_members_dialog.h"
#include "display/windows/grid_display_form.h"
#include "navigator/main_left_menu.h"
#include "support/program_folder.h"
#include "support/scripted_user_interface.h"

// The navigator beside the grid window, as the main window holds them, on the bundled
// sample cube with the process-wide objects of a fresh program folder. Prompts go to the
// scripted prompt service; the user's dialogs are answered with AnswerNextModal.
class NavigatorWindow {
 public:
  NavigatorWindow();
  ~NavigatorWindow();

  TfrmMainLeftMenuWithFilter& Navigator() const { return *navigator_; }
  TfrmGridDisplay& Grid() const { return *grid_; }
  ScriptedUserInterface& Prompts() const { return *prompts_; }
  QWidget& Host() const { return *host_; }
  const TestProgramFolder& Folder() const { return folder_; }

  // The panel of a dimension by its caption ("Store").
  TDimensionPanel& Panel(const std::string& dimension) const;
  // The tree item of a panel whose caption, without its indentation, is this.
  QTreeWidgetItem* Item(const std::string& dimension, const std::string& caption) const;

  // The grid's texts, one line per row: trimmed cells ("-" when empty) separated by a blank,
  // the fixed columns by " | ".
  std::string GridText() const;

  // A press on the item and a drop at the point of the target (of the grid's view), as a
  // user drags with the mouse. True when the target took the drop.
  bool DragItemToGrid(QTreeWidgetItem* item, const QPoint& grid_point);
  bool DragItemTo(QTreeWidgetItem* item, QWidget* target, const QPoint& point);
  // The same from a dimension header's caption.
  bool DragHeaderTo(const std::string& dimension, QWidget* target, const QPoint& point);
  void DoubleClickItem(QTreeWidgetItem* item);
  // Gives the drag in progress to the widget at the point, as Qt does: to the innermost
  // widget there that takes drops. True when it took the drop.
  bool DropOn(QWidget* widget, const QPoint& point);
  // A right click at the point of the widget, which opens its context menu.
  void ContextMenu(QWidget* widget, const QPoint& point);
  // The MIME data of the drag that the last press made ready, from whichever of the
  // navigator and the grid took the press; empty data when neither did.
  std::unique_ptr<QMimeData> ReadyDrag() const;

 private:
  // A press at the point of the source makes the drag ready; the drop follows and the button
  // is let go.
  bool MouseDrag(QWidget* from, const QPoint& from_point, QWidget* target, const QPoint& point);

  TestProgramFolder folder_;
  ScriptedUserInterface* prompts_ = nullptr;
  std::unique_ptr<QWidget> host_;
  TfrmMainLeftMenuWithFilter* navigator_ = nullptr;
  TfrmGridDisplay* grid_ = nullptr;
};

// Answers the select members dialog that opens next, once it has read its first members.
void AnswerMemberDialog(std::function<void(TfrmSelectMembersForDisplayV3&)> action);
