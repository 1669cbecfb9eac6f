#pragma once

#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QWidget>

#include <memory>

#include "display/display_grid.h"
#include "display/windows/display_grid_view.h"
#include "forms/content_form.h"
#include "metadata/dimension_object.h"

// The pane of the main window that shows the query result: a header strip with the cube's
// name and when it was last processed, and the result grid. The display manager renders into
// the grid; this window turns the user's mouse work on it into display manager operations.
class TfrmGridDisplay : public TContentForm {
  Q_OBJECT
 public:
  static constexpr int kHeaderHeight = 31;

  explicit TfrmGridDisplay(QWidget* parent = nullptr);
  ~TfrmGridDisplay() override;

  bool ApplyTheme(const TTheme* theme) override;
  void ShowCubeName(const std::string& text);
  void ShowLastProcessed(const std::string& text);
  const std::string& LastProcessed() const { return last_processed_; }

  // The grid the display manager renders into, and the view that shows it.
  TDisplayGrid gridDisplay;
  TDisplayGridView* viewDisplay;

  QWidget* panDataDisplay;
  QLabel* imgHeader;
  QLabel* lblCubeName;
  QLabel* lblLastProcessed;
  QFrame* shpHeaderLine;
  QMenu* pmGrid;
  QAction* pmiDrillThrough;
  QAction* pmiRemoveFromDisplay;
  QAction* pmiRemoveAllCalculation;
  QAction* pmiRenameCalcuation;
  QAction* pmiDescribecurrentdisplay;

  void gridDisplayDblClickCell(int col, int row);
  // The choice of members, or of measures, for the dimension of a label cell.
  void ShowMemberSelection(int col, int row);
  // Whether a drop at this height (in the grid's coordinates) lands on the column headers.
  bool IsInColumnHeaderBand(int y) const;
  // A drop at a point of the grid of what the user dragged: a navigator level or dimension
  // lands on the columns in their header band and on the rows elsewhere; a header of this
  // grid moves its dimension.
  void GridDrop(const QPoint& point);
  // Opens the context menu for the cell under a point of the grid.
  void PopupAt(const QPoint& point);
  // The detail rows behind the data cell (col, row) in the drill-through window.
  void DrillThrough(int col, int row);
  void pmiDrillThroughClick();
  void pmiRemoveFromDisplayClick();
  // A new label for the calculated column of the popup's cell, as one step to undo.
  void pmiRenameCalcuationClick();
  void pmiDescribecurrentdisplayClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void gridDisplayMouseDown(int col, int row, Qt::MouseButton button);
  void StartDrag();
  bool AcceptsDrag() const;
  void PreparePopup(int col, int row);

  std::string last_processed_;
  // The header being dragged from this grid; the display manager points at it.
  std::unique_ptr<TDimensionObject> drag_payload_;
  QPoint drag_start_;
  bool drag_pending_ = false;
  // The cell under the pointer when the context menu last opened.
  QPoint popup_cell_{-1, -1};
};

// The MIME type of a drag that carries the display manager's drag object.
inline constexpr const char* kDragObjectMimeType = "application/x-hexvane-drag-object";
