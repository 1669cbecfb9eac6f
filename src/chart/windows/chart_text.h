#pragma once

// The sizes and the number and label formats that the chart and its drawing share.

#include <QColor>
#include <QLocale>
#include <QString>
#include <cstdint>
#include <string>

namespace chart_text {

inline constexpr int kMaxBottomLabelRoom = 120;
inline constexpr int kMaxLegendWidth = 220;
inline constexpr int kLegendMarker = 10;
inline constexpr int kLegendRows = 100;
inline constexpr double kDonutHole = 0.40;
inline constexpr double kPieSize = 0.75;

inline QColor ToColor(uint32_t rgb) {
  return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Up to three decimals, none when the number is whole, with the locale's group separators.
inline QString FormatValue(double value) {
  QString text = QLocale().toString(value, 'f', 3);
  const QChar point = QLocale().decimalPoint().front();
  if (text.contains(point)) {
    while (text.endsWith('0'))
      text.chop(1);
    if (text.endsWith(point))
      text.chop(1);
  }
  return text;
}

inline QString FormatPercent(double part, double total) {
  const double percent = total == 0 ? 0 : part * 100.0 / total;
  return QString::number(percent, 'f', 2) + " %";
}

inline QString Trimmed(const std::string& text) {
  return QString::fromStdString(text).trimmed();
}

}  // namespace chart_text
