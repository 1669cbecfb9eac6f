#pragma once

#include "chart/windows/main_graph_display.h"
#include "forms/content_form.h"

// The chart area of the main window, under the grid: holds the chart view.
class TfrmMainBottomContainer : public TContentForm {
  Q_OBJECT
 public:
  explicit TfrmMainBottomContainer(QWidget* parent = nullptr);
  ~TfrmMainBottomContainer() override;

  bool ApplyTheme(const TTheme* theme) override;

  // A new chart view for the open cube; the one held before is freed.
  void LoadChartView();
  // The chart view's drawing surface, or nothing without a chart view.
  TChartGraph* Chart() const { return graph_display_ ? graph_display_->chartGraph : nullptr; }
  TfrmMainGraphDisplay* GraphDisplay() const { return graph_display_; }
  // Frees the chart view.
  void Clear();

 protected:
  // The main window closes its containers only to clear them.
  void closeEvent(QCloseEvent* event) override;

 private:
  TfrmMainGraphDisplay* graph_display_ = nullptr;
};
