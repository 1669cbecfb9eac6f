/*
 * Builds an RTF document as text. The body is built first: a title paragraph, then one table row
 * per grid row, then the chart as a hex PNG. TColorTable hands out colour numbers as the body uses
 * them, so the header and its colour table are put together last.
 */
#include "publish/rtf_report.h"

#include <QBuffer>
#include <map>
#include <vector>

namespace {

// 1 point = 20 twips; a pixel of the grid at 96 dots per inch is 15 twips.
constexpr int kTwipsPerPixel = 15;
// 30 points at 20 twips a point.
constexpr int kMargin = 30 * 20;
// A4 landscape.
constexpr int kPaperWidth = 16838;
constexpr int kPaperHeight = 11906;

// The document's colour table: every colour the grid uses, numbered from 1 in first use.
class TColorTable {
 public:
  // The first new colour gets 1, and a colour seen before gets back its earlier number. Index 0 is
  // left to RTF's automatic colour, which is the empty entry after "\colortbl ".
  int Index(TColor color) {
    auto [found, added] = index_.try_emplace(color, static_cast<int>(colors_.size()) + 1);
    if (added)
      colors_.push_back(color);
    return found->second;
  }
  std::string Text() const {
    std::string text = "{\\colortbl ;";
    for (TColor color : colors_)
      text += "\\red" + std::to_string(RedOf(color)) + "\\green" + std::to_string(GreenOf(color)) +
              "\\blue" + std::to_string(BlueOf(color)) + ";";
    return text + "}";
  }

 private:
  std::map<TColor, int> index_;
  std::vector<TColor> colors_;
};

// \picw and \pich give the size in pixels, and the goals give the shown size in twips; an 800 by
// 400 chart is shown at 12000 by 6000 twips. When the image cannot be encoded, the result is empty
// and no picture is written.
std::string PictureText(const QImage& image) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG"))
    return {};
  const int width = image.width() * kTwipsPerPixel;
  const int height = image.height() * kTwipsPerPixel;
  std::string text = "{\\pict\\pngblip\\picw" + std::to_string(image.width()) + "\\pich" +
                     std::to_string(image.height()) + "\\picwgoal" + std::to_string(width) +
                     "\\pichgoal" + std::to_string(height) + "\n";
  const QByteArray hex = png.toHex();
  // Lines of 128 digits keep the document readable in a text editor.
  for (qsizetype at = 0; at < hex.size(); at += 128)
    text += hex.mid(at, 128).toStdString() + "\n";
  return text + "}";
}

}  // namespace

std::string RtfText(const QString& text) {
  std::string out;
  for (const char16_t unit : text.toStdU16String()) {
    if (unit == '\\' || unit == '{' || unit == '}') {
      out += '\\';
      out += static_cast<char>(unit);
    } else if (unit == '\t') {
      out += "\\tab ";
    } else if (unit < 0x20) {
      out += ' ';
    } else if (unit < 0x80) {
      out += static_cast<char>(unit);
    } else {
      // Signed 16-bit, as RTF reads it; a character beyond the first plane goes as its two
      // halves.
      out += "\\u" + std::to_string(static_cast<int16_t>(unit)) + "?";
    }
  }
  return out;
}

std::string BuildRtfReport(const TDisplayGrid& grid, const TReportRequest& request) {
  TColorTable colors;
  std::string body;
  // Each paragraph is indented by the margin and set in font 0 at 10 points; \fs counts half
  // points.
  const std::string paragraph = "\\pard\\plain\\li" + std::to_string(kMargin) + "\\f0\\fs20 ";
  if (request.IncludeTitle)
    body += paragraph + "\\par\n" + paragraph + "\\b\\fs28 " + RtfText(request.Title) +
            "\\b0\\fs20\\par\n";
  body += paragraph + "\\par\n";

  for (int row = 0; row < grid.RowCount(); ++row) {
    body += "\\trowd\\trgaph60\\trleft" + std::to_string(kMargin);
    int right = kMargin;
    for (int col = 0; col < grid.ColCount(); ++col) {
      // \cellx takes each cell's right edge measured from the page edge, so the edges add up. With
      // column widths of 64 and 100 pixels, the edges are at 1560 and 3060.
      right += grid.ColWidth(col) * kTwipsPerPixel;
      body += "\\clcbpat" + std::to_string(colors.Index(grid.BackgroundOf(col, row))) +
              "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
              "\\clbrdrr\\brdrs\\brdrw10\\cellx" +
              std::to_string(right);
    }
    body += "\n";
    // RTF wants all cell definitions of a row before its contents, so the cells are written in a
    // second pass over the columns.
    for (int col = 0; col < grid.ColCount(); ++col) {
      const TGridCell& cell = grid.Cell(col, row);
      body += "\\pard\\plain\\intbl";
      body += cell.Alignment == TCellAlignment::Right    ? "\\qr"
              : cell.Alignment == TCellAlignment::Center ? "\\qc"
                                                         : "\\ql";
      // Cell text is 9 points, in the colour taken from the colour table.
      body += "\\f0\\fs18\\cf" + std::to_string(colors.Index(grid.FontColorOf(col, row)));
      body += cell.FontBold ? "\\b " : " ";
      body += RtfText(QString::fromStdString(cell.Text)) + "\\cell\n";
    }
    body += "\\row\n";
  }
  if (!request.Chart.isNull())
    body += paragraph + "\\par\n" + paragraph + PictureText(request.Chart) + "\\par\n";

  // The colour table can only be written now, because it holds every colour the body used.
  return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
         "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\n" +
         colors.Text() + "\n\\paperw" + std::to_string(kPaperWidth) + "\\paperh" +
         std::to_string(kPaperHeight) + "\\landscape\\margl" + std::to_string(kMargin) + "\\margr" +
         std::to_string(kMargin) + "\\margt" + std::to_string(kMargin) + "\\margb" +
         std::to_string(kMargin) + "\n" + body + "}\n";
}
