#pragma once

#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QWidget>

#include "display/display_grid.h"
#include "display/display_grid_view.h"
#include "forms/content_form.h"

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

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::string last_processed_;
};
