/*
 * Draws the navigator's pictures with QPainter instead of loading files. Each picture is painted
 * antialiased on a transparent 17-by-17 pixmap in one ink color, with a fill color for some
 * shapes. The header picture reuses the hierarchy picture beside bold text.
 */
#include "navigator/navigator_images.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kInk(0x1F, 0x3B, 0x63);

QPixmap Canvas(int width, int height) {
  QPixmap pixmap(width, height);
  // A transparent fill lets the panel's background show around the shapes.
  pixmap.fill(Qt::transparent);
  return pixmap;
}

}  // namespace

QPixmap NavigatorPixmap(TNavigatorImage image) {
  QPixmap pixmap = Canvas(17, 17);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(kInk);
  switch (image) {
    case TNavigatorImage::Collapse: {
      QPainterPath path;
      // A downward triangle whose base runs from x 4 to 13 at y 6 and whose tip is at (8.5, 11),
      // centered in the 17-pixel square.
      path.moveTo(4, 6);
      path.lineTo(13, 6);
      path.lineTo(8.5, 11);
      path.closeSubpath();
      painter.fillPath(path, kInk);
      break;
    }
    case TNavigatorImage::Expand: {
      QPainterPath path;
      path.moveTo(6, 4);
      path.lineTo(11, 8.5);
      path.lineTo(6, 13);
      path.closeSubpath();
      painter.fillPath(path, kInk);
      break;
    }
    case TNavigatorImage::SelectMembers:
      // Three rows 5 pixels apart, at y 2, 7 and 12, each a small box followed by a line.
      for (int i = 0; i < 3; ++i) {
        painter.drawRect(2, 2 + i * 5, 3, 3);
        painter.drawLine(7, 3 + i * 5, 15, 3 + i * 5);
      }
      break;
    case TNavigatorImage::RelativeTime:
      painter.drawEllipse(2, 2, 13, 13);
      painter.drawLine(8, 8, 8, 4);
      painter.drawLine(8, 8, 11, 10);
      break;
    case TNavigatorImage::Folder:
      painter.setBrush(QColor(0xF2, 0xD0, 0x6B));
      painter.drawRect(1, 5, 14, 9);
      painter.drawRect(1, 3, 6, 2);
      break;
    case TNavigatorImage::Hierarchy:
      painter.setBrush(QColor(0x9F, 0xC5, 0xE8));
      painter.drawRect(5, 1, 6, 4);
      painter.drawRect(1, 11, 6, 4);
      painter.drawRect(9, 11, 6, 4);
      painter.drawLine(8, 5, 8, 8);
      painter.drawLine(4, 8, 12, 8);
      painter.drawLine(4, 8, 4, 11);
      painter.drawLine(12, 8, 12, 11);
      break;
    case TNavigatorImage::Level:
      painter.setBrush(QColor(0xB7, 0xD9, 0xA8));
      painter.drawRect(2, 4, 12, 3);
      painter.drawRect(2, 9, 12, 3);
      break;
    case TNavigatorImage::CalculatedMarker:
      painter.setPen(QColor(0xC0, 0x00, 0x00));
      painter.drawText(QRect(0, 0, 17, 17), Qt::AlignCenter, "fx");
      break;
    case TNavigatorImage::CalculatedMeasures:
      painter.drawRoundedRect(3, 1, 11, 15, 2, 2);
      painter.fillRect(5, 3, 7, 3, QColor(0x9F, 0xC5, 0xE8));
      // A 3-by-3 grid of 2-pixel keys on a 3-pixel pitch; the bottom-right key is red.
      for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
          painter.fillRect(5 + col * 3, 8 + row * 3, 2, 2, row == 2 && col == 2 ? QColor(0xC0, 0, 0) : kInk);
      break;
  }
  return pixmap;
}

QPixmap NavigatorHeaderPixmap(int width) {
  // The header is 24 pixels high; the 17-pixel mark sits at (4, 4), so it is centered vertically.
  QPixmap pixmap = Canvas(width, 24);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(kInk);
  painter.drawPixmap(4, 4, NavigatorPixmap(TNavigatorImage::Hierarchy));
  QFont font = painter.font();
  font.setBold(true);
  font.setPointSize(9);
  painter.setFont(font);
  // The text starts at x 26, past the mark's right edge at 21, and is centered vertically in the
  // header.
  painter.drawText(QRect(26, 0, width - 26, 24), Qt::AlignVCenter | Qt::AlignLeft,
                   "Cube Navigator");
  return pixmap;
}
