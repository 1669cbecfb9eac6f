/*
 * Holds at most one chart view, created as a child by LoadChartView and discarded by Clear; a
 * theme applied to the container passes on to that view.
 */
#include "app/bottom_container.h"

#include <QCloseEvent>
#include <QVBoxLayout>

TfrmMainBottomContainer::TfrmMainBottomContainer(QWidget* parent) : TContentForm(parent) {
  setObjectName("frmMainBottomContainer");
}

TfrmMainBottomContainer::~TfrmMainBottomContainer() = default;

bool TfrmMainBottomContainer::ApplyTheme(const TTheme* theme) {
  // When the base form refuses the theme the chart view keeps its own and false passes up.
  if (!TContentForm::ApplyTheme(theme)) return false;
  if (graph_display_) graph_display_->ApplyTheme(theme);
  return true;
}

void TfrmMainBottomContainer::LoadChartView() {
  // The previous view is released first, so no more than one exists at a time.
  Clear();
  graph_display_ = new TfrmMainGraphDisplay(this);
  graph_display_->ApplyTheme(Theme());
  graph_display_->ShowEmbedded();
  show();
}

void TfrmMainBottomContainer::Clear() {
  if (graph_display_) {
    // deleteLater frees the view once control returns to the event loop, while the pointer is
    // cleared at once so Chart and GraphDisplay give nothing from here on.
    graph_display_->Detach();
    graph_display_->hide();
    graph_display_->deleteLater();
  }
  graph_display_ = nullptr;
}

void TfrmMainBottomContainer::closeEvent(QCloseEvent* event) {
  // The container reports Accepted before the base form handles the close.
  setResult(QDialog::Accepted);
  TContentForm::closeEvent(event);
}
