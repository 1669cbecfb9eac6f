/*
 * Builds the result pane: a fixed-height header strip above a view of the display grid, which
 * takes the remaining height. The strip holds a drawn picture, the cube name and last-processed
 * labels, and a one-pixel rule. The constructor installs this form as the event filter of the
 * picture and the strip. eventFilter turns a click release on the picture into a help topic, and a
 * strip resize into new rule geometry. ShowCubeName moves the last-processed label so it follows
 * the cube name. ApplyTheme recolours the strip, the grid area and the labels once the base form
 * accepts the theme.
 */
#include "display/grid_display_form.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "forms/help_viewer.h"
#include "forms/theme.h"

namespace {

// The picture of the header strip: the program's name over a small grid mark.
QPixmap HeaderPicture() {
  // Same 108 by 20 size as the label that shows it; transparent, so the strip's background shows
  // around the drawing.
  QPixmap picture(108, 20);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QColor(0x1F, 0x3B, 0x63));
  // Two rows of three 5-pixel squares, 6 pixels apart at x = 2, 8 and 14, all ending before the
  // text that starts at x = 24.
  for (int i = 0; i < 3; ++i) {
    painter.drawRect(2 + i * 6, 3, 5, 5);
    painter.drawRect(2 + i * 6, 10, 5, 5);
  }
  QFont font = painter.font();
  font.setBold(true);
  font.setPointSize(9);
  painter.setFont(font);
  painter.drawText(QRect(24, 0, 84, 20), Qt::AlignVCenter | Qt::AlignLeft, "Grid View");
  return picture;
}

}  // namespace

TfrmGridDisplay::TfrmGridDisplay(QWidget* parent) : TContentForm(parent) {
  QFont form_font("Tahoma", 8);
  form_font.setStyleHint(QFont::SansSerif);
  setFont(form_font);

  panDataDisplay = new QWidget(this);
  panDataDisplay->setObjectName("panDataDisplay");
  panDataDisplay->setFixedHeight(kHeaderHeight);

  imgHeader = new QLabel(panDataDisplay);
  imgHeader->setObjectName("imgHeader");
  imgHeader->setGeometry(5, 5, 108, 20);
  imgHeader->setAlignment(Qt::AlignCenter);
  imgHeader->setPixmap(HeaderPicture());
  imgHeader->setCursor(Qt::PointingHandCursor);
  imgHeader->setToolTip("Help on the grid view");
  imgHeader->installEventFilter(this);

  // The labels are placed by hand, not by a layout, so their positions change only through
  // ShowCubeName and the moves here.
  lblCubeName = new QLabel("Cube Name", panDataDisplay);
  lblCubeName->setObjectName("lblCubeName");
  lblCubeName->move(120, 8);
  lblCubeName->setToolTip("Current cube name");
  lblCubeName->setAttribute(Qt::WA_TranslucentBackground);
  QFont bold = lblCubeName->font();
  bold.setBold(true);
  lblCubeName->setFont(bold);
  lblCubeName->adjustSize();

  lblLastProcessed = new QLabel("Last Processed:", panDataDisplay);
  lblLastProcessed->setObjectName("lblLastProcessed");
  lblLastProcessed->move(200, 8);
  lblLastProcessed->setToolTip("Last time the cube was processed");
  lblLastProcessed->adjustSize();

  shpHeaderLine = new QFrame(panDataDisplay);
  shpHeaderLine->setObjectName("shpHeaderLine");
  shpHeaderLine->setFrameShape(QFrame::NoFrame);
  shpHeaderLine->setAutoFillBackground(true);
  QPalette line = shpHeaderLine->palette();
  line.setColor(QPalette::Window, QColor(0x99, 0x99, 0x99));
  shpHeaderLine->setPalette(line);
  panDataDisplay->installEventFilter(this);  // keeps the line at the strip's bottom

  // The grid starts empty; the renderer shapes it for every result.
  gridDisplay.BeginUpdate();
  gridDisplay.SetFixedCols(0);
  gridDisplay.SetFixedRows(0);
  gridDisplay.SetColCount(1);
  gridDisplay.SetRowCount(1);
  gridDisplay.EndUpdate();
  viewDisplay = new TDisplayGridView(gridDisplay, this);
  viewDisplay->setObjectName("gridDisplay");

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(panDataDisplay);
  // Stretch factor 1 gives the grid view all the height left after the strip's fixed kHeaderHeight
  // of 31 pixels.
  layout->addWidget(viewDisplay, 1);
}

TfrmGridDisplay::~TfrmGridDisplay() = default;

bool TfrmGridDisplay::ApplyTheme(const TTheme* theme) {
  // A false from the base form stops here and is passed on; a null theme is accepted but recolours
  // nothing.
  if (!TContentForm::ApplyTheme(theme)) return false;
  if (theme) {
    PaintBackground(panDataDisplay, theme->GridAreaColor);
    // The viewport background and the view's Base palette role both take the grid area colour.
    PaintBackground(viewDisplay->viewport(), theme->GridAreaColor);
    QPalette palette = viewDisplay->palette();
    palette.setColor(QPalette::Base, ToQColor(theme->GridAreaColor));
    viewDisplay->setPalette(palette);
    PaintText(lblCubeName, theme->FontColor);
    PaintText(lblLastProcessed, theme->FontColor);
  }
  return true;
}

void TfrmGridDisplay::ShowCubeName(const std::string& text) {
  lblCubeName->setText(QString::fromStdString(text));
  lblCubeName->adjustSize();
  // Keeps a 7-pixel gap after the resized cube name: a name label at x = 120 that is 80 wide puts
  // the other label at x = 207.
  lblLastProcessed->move(lblCubeName->x() + lblCubeName->width() + 7, lblLastProcessed->y());
}

void TfrmGridDisplay::ShowLastProcessed(const std::string& text) {
  // Stored without the prefix, so LastProcessed returns the bare text.
  last_processed_ = text;
  lblLastProcessed->setText(QString::fromStdString("Last Processed: " + text));
  lblLastProcessed->adjustSize();
}

bool TfrmGridDisplay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == imgHeader && event->type() == QEvent::MouseButtonRelease) {
    ShowHelpTopic("grid view.htm");
    // Returning true consumes the release, so no other handler sees it.
    return true;
  }
  // The rule is redrawn on every resize as a one-pixel line along the strip's bottom edge, as wide
  // as the strip.
  if (watched == panDataDisplay && event->type() == QEvent::Resize)
    shpHeaderLine->setGeometry(0, panDataDisplay->height() - 1, panDataDisplay->width(), 1);
  return TContentForm::eventFilter(watched, event);
}
