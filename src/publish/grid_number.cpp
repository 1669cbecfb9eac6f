/*
 * Parses a shown cell text with one regular expression and rebuilds a spreadsheet number format
 * from the parts it found. For example, "(1,234.50)" gives -1234.5 with "#,##0.00;(#,##0.00)", and
 * "$1,200" gives 1200 with "\"$\"#,##0".
 */
#include "publish/grid_number.h"

#include <QRegularExpression>
#include <QString>

std::optional<TGridNumber> ReadGridNumber(const std::string& text) {
  static const QRegularExpression kNumber(
      R"(^\s*(\()?(-)?([$€£¥])?(\d{1,3}(?:,\d{3})+|\d+)(?:\.(\d+))?(%)?(\))?\s*$)");
  const QRegularExpressionMatch match = kNumber.match(QString::fromStdString(text));
  if (!match.hasMatch())
    return std::nullopt;
  const bool parenthesised = !match.captured(1).isEmpty();
  // Parentheses must come as a pair, and they may not be combined with a minus.
  if (parenthesised != !match.captured(7).isEmpty())
    return std::nullopt;
  if (parenthesised && !match.captured(2).isEmpty())
    return std::nullopt;
  const QString currency = match.captured(3);
  const QString whole = match.captured(4);
  const QString decimals = match.captured(5);
  const bool percent = !match.captured(6).isEmpty();

  bool ok = false;
  // The commas are removed, and a missing decimal part becomes ".0", so "1,200" is read as
  // "1200.0".
  double value = QString(whole)
                     .remove(',')
                     .append('.')
                     .append(decimals.isEmpty() ? "0" : decimals)
                     .toDouble(&ok);
  if (!ok)
    return std::nullopt;
  if (percent)
    value /= 100;
  if (parenthesised || !match.captured(2).isEmpty())
    value = -value;

  QString format = currency.isEmpty() ? "" : "\"" + currency + "\"";
  format += whole.contains(',') ? "#,##0" : "0";
  if (!decimals.isEmpty())
    format += "." + QString(decimals.size(), '0');
  if (percent)
    format += "%";
  if (parenthesised)
    format = format + ";(" + format + ")";
  return TGridNumber{value, format.toStdString()};
}
