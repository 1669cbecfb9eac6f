#include "app/toolbar_icons.h"

#include <QPixmap>

#include "forms/desktop_icons.h"

namespace {

struct TIconSource {
  const char* theme_name;  // freedesktop name; the theme may have it only as "-symbolic"
  const char* svg;         // the program's own drawing, 24 by 24
};

// The drawings share one frame: a 24 by 24 canvas, dark blue strokes, a gold accent.
#define HEXVANE_SVG(body)                                                               \
  "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24' viewBox='0 0 24 24' " \
  "fill='none' stroke='#1F3B63' stroke-width='2' stroke-linecap='round' "               \
  "stroke-linejoin='round'>" body "</svg>"

const TIconSource& SourceOf(TCommandIcon command) {
  static const TIconSource kOpen{
      "document-open",
      HEXVANE_SVG("<path d='M3 6h6l2 2h10v11H3z'/><path d='M3 10h18' stroke='#E0A020'/>")};
  static const TIconSource kUndo{
      "edit-undo", HEXVANE_SVG("<path d='M9 5L4 10l5 5'/><path d='M4 10h10a6 6 0 0 1 0 12h-3'/>")};
  static const TIconSource kRedo{
      "edit-redo", HEXVANE_SVG("<path d='M15 5l5 5-5 5'/><path d='M20 10H10a6 6 0 0 0 0 12h3'/>")};
  // Back to the cube's first view; "view-refresh" would read as "run again".
  static const TIconSource kReset{
      "document-revert",
      HEXVANE_SVG("<path d='M20 12a8 8 0 1 1-3-6.2'/><path d='M20 3v5h-5' stroke='#E0A020'/>")};
  static const TIconSource kSuppressZeros{nullptr,
                                          HEXVANE_SVG("<ellipse cx='12' cy='12' rx='5' ry='8'/>"
                                                      "<path d='M4 20L20 4' stroke='#C03020'/>")};
  // A slider panel: settings that are set, not actions that run.
  static const TIconSource kSettings{
      "preferences-system",
      HEXVANE_SVG("<path d='M4 7h16M4 17h16'/><circle cx='9' cy='7' r='2.2' fill='white'/>"
                  "<circle cx='15' cy='17' r='2.2' fill='white' stroke='#E0A020'/>")};
  static const TIconSource kHelp{
      "help-contents",
      HEXVANE_SVG("<circle cx='12' cy='12' r='9'/><path d='M9.5 9a2.5 2.5 0 1 1 3.5 2.3c-.7.3-1 "
                  ".9-1 1.7v.5'/><circle cx='12' cy='17' r='.6' fill='#1F3B63'/>")};
  static const TIconSource kWebsite{
      "web-browser", HEXVANE_SVG("<circle cx='12' cy='12' r='9'/><path d='M3 12h18'/>"
                                 "<ellipse cx='12' cy='12' rx='4' ry='9' stroke='#E0A020'/>")};
  // Bars over a base line: the chart under the grid.
  static const TIconSource kChart{
      nullptr, HEXVANE_SVG("<path d='M3 21h18'/><path d='M6 17v-5M11 17V7' />"
                           "<path d='M16 17v-8M20 17v-3' stroke='#E0A020'/>")};
  // A page with an arrow leaving it: the view goes out as a file.
  static const TIconSource kPublish{
      "document-export",
      HEXVANE_SVG("<path d='M13 3H5v18h14v-8'/><path d='M12 12l9-9M15 3h6v6' stroke='#E0A020'/>")};
  // A cube going down into a file of its own.
  static const TIconSource kCopyCube{
      nullptr, HEXVANE_SVG("<path d='M4 7l6-3 6 3v7l-6 3-6-3z'/><path d='M4 7l6 3 6-3M10 10v7'/>"
                           "<path d='M19 13v7M16 17l3 3 3-3' stroke='#E0A020'/>")};
  switch (command) {
    case TCommandIcon::Chart:
      return kChart;
    case TCommandIcon::PublishReport:
      return kPublish;
    case TCommandIcon::CopyCube:
      return kCopyCube;
    case TCommandIcon::OpenCube:
      return kOpen;
    case TCommandIcon::Undo:
      return kUndo;
    case TCommandIcon::Redo:
      return kRedo;
    case TCommandIcon::ResetCube:
      return kReset;
    case TCommandIcon::SuppressZeros:
      return kSuppressZeros;
    case TCommandIcon::Settings:
      return kSettings;
    case TCommandIcon::Help:
      return kHelp;
    case TCommandIcon::Website:
      return kWebsite;
  }
  return kHelp;
}

#undef HEXVANE_SVG

}  // namespace

QIcon CommandIcon(TCommandIcon command) {
  const TIconSource& source = SourceOf(command);
  if (source.theme_name) {
    if (QIcon icon = DesktopIcon(source.theme_name); !icon.isNull())
      return icon;
  }
  QPixmap drawing;
  drawing.loadFromData(QByteArray(source.svg), "SVG");
  return QIcon(drawing);
}
