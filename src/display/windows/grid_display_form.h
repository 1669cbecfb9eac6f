#pragma once

#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QWidget>

#include <memory>
#include <optional>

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
  void GridDrop(const TDimensionObject& payload, const QPoint& point);
  // The MIME data of the drag that a press on a header made ready; none when no drag is
  // ready.
  std::unique_ptr<QMimeData> DragData() const;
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
  // What a drop would place, when this grid takes it.
  const TDimensionObject* AcceptedPayload(const QMimeData* data) const;
  void PreparePopup(int col, int row);

  std::string last_processed_;
  // The header a press made ready to drag, until the button is let go or the drag starts.
  std::optional<TDimensionObject> pending_drag_;
  QPoint drag_start_;
  // The cell under the pointer when the context menu last opened.
  QPoint popup_cell_{-1, -1};
};
