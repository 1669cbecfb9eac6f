/*
 * An event filter on the scroll area's viewport copies the viewport's width to the inner widget's
 * fixed width on every resize and lets the event through. Owned by the area, it is deleted with
 * it.
 */
#include "forms/fit_to_viewport_width.h"

#include <QEvent>

namespace {

class TViewportWidthFollower : public QObject {
 public:
  explicit TViewportWidthFollower(QScrollArea* area) : QObject(area), area_(area) {
    area->viewport()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize && watched == area_->viewport() && area_->widget())
      area_->widget()->setFixedWidth(area_->viewport()->width());
    return false;
  }

 private:
  QScrollArea* area_;
};

}  // namespace

void FitToViewportWidth(QScrollArea* area) { new TViewportWidthFollower(area); }
