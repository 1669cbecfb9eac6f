/*
 * Paints the grid's four small images once and hands out copies by index. Draw renders one index
 * onto a transparent 16 by 16 pixmap, and GridImage keeps all four in a function-local static, so
 * the painting happens on the first call and later calls return the stored pixmaps.
 */
#include "display/windows/grid_images.h"

#include <QPainter>
#include <QPainterPath>
#include <array>

#include "display/display_grid.h"

namespace {

QPixmap Draw(int index) {
  QPixmap image(16, 16);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor ink(0x33, 0x44, 0x55);
  switch (index) {
    case giPlusBox:
    case giMinusBox:
      painter.setPen(QPen(ink, 1));
      painter.setBrush(Qt::white);
      // The .5 offsets put the 1-pixel pen on pixel centres, so the box edges stay one pixel wide
      // under antialiasing.
      painter.drawRect(QRectF(3.5, 3.5, 9, 9));
      painter.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
      // Both boxes share the frame and the horizontal bar; only the plus box adds the vertical
      // stroke.
      if (index == giPlusBox) painter.drawLine(QPointF(8, 5.5), QPointF(8, 10.5));
      break;
    case giDownArrow: {
      QPainterPath arrow;
      arrow.moveTo(4, 6);
      arrow.lineTo(12, 6);
      arrow.lineTo(8, 11);
      arrow.closeSubpath();
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(0xF0, 0xF0, 0xF0));
      painter.drawEllipse(QRectF(1, 1, 14, 14));
      painter.setBrush(ink);
      painter.drawPath(arrow);
      break;
    }
    case giPivotArrow: {
      painter.setPen(QPen(ink, 1.5));
      painter.setBrush(Qt::NoBrush);
      QPainterPath curve;
      curve.moveTo(3, 12);
      curve.quadTo(3, 3, 12, 3);
      painter.drawPath(curve);
      painter.setBrush(ink);
      // Arrowheads at both ends of the curve: this one points right at its top end (12, 3), the
      // next points down at its left end (3, 12).
      painter.drawPolygon(QPolygonF({QPointF(12, 0.5), QPointF(15, 3), QPointF(12, 5.5)}));
      painter.drawPolygon(QPolygonF({QPointF(0.5, 12), QPointF(3, 15), QPointF(5.5, 12)}));
      break;
    }
    default:
      return {};
  }
  return image;
}

}  // namespace

QPixmap GridImage(int index) {
  // Filled once, on the first call, with the images for indexes 0 to 3 in order.
  static const std::array<QPixmap, 4> images = {Draw(0), Draw(1), Draw(2), Draw(3)};
  // A negative or too large index gives a null pixmap instead of reading past the array.
  if (index < 0 || index >= static_cast<int>(images.size())) return {};
  return images[static_cast<size_t>(index)];
}
