/*
 * Shows the tutorial steps one at a time in a frameless, always-on-top tool window that paints its
 * own rounded card, with Back, Next and Close buttons, a help link and a startup checkbox. The
 * constructor builds the labels, loads the steps and shows the first one. ShowStep refreshes the
 * texts, the position and which buttons are visible whenever the index changes, the window is
 * shown or SetStep is called. The position is the current step's offsets added to the anchor from
 * SetAnchorLeft and SetAnchorTop. Clicks on the label-made buttons and drags on the title reach
 * the window through its event filter.
 */
#include "tutorial/windows/tutorial_display.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "config/app_path.h"
#include "config/ravenel_config.h"
#include "forms/help_viewer.h"

namespace {

// The fixed window size; the button row and the painted card are laid out from it.
constexpr int kWidth = 534;
constexpr int kHeight = 305;

// Blank: nothing left once spaces and control characters are trimmed from both ends.
bool IsBlank(const std::string& text) {
  // Any byte above space counts as text, including each byte of a multibyte character thanks to
  // the unsigned cast; an empty string is blank.
  for (const char c : text)
    if (static_cast<unsigned char>(c) > ' ') return false;
  return true;
}

// Creates a child label that its parent owns through Qt's object tree, with a name and a fixed
// geometry.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& where) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(where);
  return label;
}

}  // namespace

TfrmTutorialDisplay::TfrmTutorialDisplay(QWidget* parent) : QWidget(parent) {
  setObjectName("frmTutorialDisplay");
  // With no system frame and a translucent background, the window shows only what paintEvent and
  // the child widgets draw.
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(kWidth, kHeight);

  lblTitle = MakeLabel(this, "lblTitle", "Title", {114, 20, 400, 24});
  QFont title_font = lblTitle->font();
  title_font.setBold(true);
  title_font.setPixelSize(15);
  lblTitle->setFont(title_font);
  lblContent = MakeLabel(this, "lblContent", "", {113, 57, 395, 178});
  lblContent->setTextFormat(Qt::RichText);
  lblContent->setWordWrap(true);
  lblContent->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblContent->setStyleSheet("a { color: blue; }");
  lblDisplayHelp = MakeLabel(this, "lblDisplayHelp", "<a href='#'>More ...</a>", {466, 235, 60, 18});
  lblDisplayHelp->setCursor(Qt::PointingHandCursor);

  const QString button_look =
      "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FDFDFD, stop:1 #D8DEE8);"
      "border: 1px solid #8FA3BF; border-radius: 6px;";
  // Each button is two labels over the same rectangle, the styled picture behind and the caption
  // on top. Both are watched by eventFilter, so a release on either acts as the click.
  auto button = [&](const char* picture_name, const char* label_name, const char* caption,
                    int x, int width, QLabel** picture, QLabel** label) {
    *picture = MakeLabel(this, picture_name, "", {x, kHeight - 45, width, 31});
    (*picture)->setStyleSheet(button_look);
    (*picture)->setCursor(Qt::PointingHandCursor);
    *label = MakeLabel(this, label_name, caption, {x, kHeight - 45, width, 31});
    (*label)->setAlignment(Qt::AlignCenter);
    (*label)->setCursor(Qt::PointingHandCursor);
    (*label)->setStyleSheet("background: transparent; font-weight: bold; color: #1F3B63;");
    (*picture)->installEventFilter(this);
    (*label)->installEventFilter(this);
  };
  button("imgBack", "lblBack", "Back", kWidth - 310, 97, &imgBack, &lblBack);
  button("imgNext", "lblNext", "Next", kWidth - 210, 98, &imgNext, &lblNext);
  button("imgClose", "lblClose", "Close", kWidth - 109, 97, &imgClose, &lblClose);
  // Back and Next start hidden, and ShowStep shows them as far as the index allows.
  imgBack->hide();
  lblBack->hide();
  imgNext->hide();
  lblNext->hide();

  // Checked means the tutorial shows on startup, the inverse of DontDisplayTutorialOnStartup;
  // without gConfig it starts unchecked.
  chkDontShowAgain = new QCheckBox("Show On Startup", this);
  chkDontShowAgain->setObjectName("chkDontShowAgain");
  chkDontShowAgain->setGeometry(20, kHeight - 40, 130, 22);
  chkDontShowAgain->setStyleSheet("background: #EAEAEA;");
  chkDontShowAgain->setChecked(gConfig && !gConfig->DontDisplayTutorialOnStartup);
  connect(chkDontShowAgain, &QCheckBox::clicked, this,
          &TfrmTutorialDisplay::chkDontShowAgainClick);
  connect(lblDisplayHelp, &QLabel::linkActivated, this, &TfrmTutorialDisplay::ShowHelp);
  // The title is watched so that it can drag the window.
  lblTitle->installEventFilter(this);

  // A missing file has no steps; a damaged one has told the user and keeps what was read.
  steps_.LoadFromFile(GetAppPath() + "tutorial_steps.ini");
  step_index_ = 0;
  ShowStep();
}

void TfrmTutorialDisplay::SetStep(int index) {
  // An index outside the list is stored as given and shows the no-tips text, because Items returns
  // nothing for it.
  if (index == step_index_) return;
  step_index_ = index;
  ShowStep();
}

void TfrmTutorialDisplay::SetAnchorLeft(int value) {
  anchor_left_ = value;
  PlaceAtStep();
}

void TfrmTutorialDisplay::SetAnchorTop(int value) {
  anchor_top_ = value;
  PlaceAtStep();
}

void TfrmTutorialDisplay::PlaceAtStep() {
  const TTutorialStep* step = steps_.Items(step_index_);
  // A default step has offsets -1, -1, so with no step at the index the window stands one pixel
  // above and left of the anchor.
  const TTutorialStep none;
  if (!step) step = &none;
  move(step->XLocation + anchor_left_, step->YLocation + anchor_top_);
}

void TfrmTutorialDisplay::ShowStep() {
  const TTutorialStep* step = steps_.Items(step_index_);
  if (step) {
    lblTitle->setText(QString::fromStdString(step->Title));
    lblContent->setText(QString::fromStdString(step->DisplayText));
  } else {
    // Without steps the window still says something and can be closed.
    lblTitle->setText("Tips");
    lblContent->setText("No tips are available.");
  }
  PlaceAtStep();
  const bool back = step_index_ > 0;
  // With no steps, Count() - 1 is -1, so both Back and Next stay hidden.
  const bool next = step_index_ < steps_.Count() - 1;
  imgBack->setVisible(back);
  lblBack->setVisible(back);
  imgNext->setVisible(next);
  lblNext->setVisible(next);
  lblDisplayHelp->setVisible(step && !IsBlank(step->HelpFileLocation));
}

void TfrmTutorialDisplay::Back() {
  // Guards the bounds here as well as by hiding the button.
  if (step_index_ <= 0) return;
  --step_index_;
  ShowStep();
}

void TfrmTutorialDisplay::Next() {
  if (step_index_ >= steps_.Count() - 1) return;
  ++step_index_;
  ShowStep();
}

void TfrmTutorialDisplay::ShowHelp() {
  if (const TTutorialStep* step = steps_.Items(step_index_))
    ShowHelpTopic(step->HelpFileLocation);
}

void TfrmTutorialDisplay::chkDontShowAgainClick() {
  if (!gConfig) return;
  // Saves the setting at once on each click.
  gConfig->DontDisplayTutorialOnStartup = !chkDontShowAgain->isChecked();
  gConfig->Save();
}

void TfrmTutorialDisplay::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Refreshing on every show places a window that was closed and shown again at the current anchor
  // and step.
  ShowStep();
}

void TfrmTutorialDisplay::paintEvent(QPaintEvent*) {
  // The window's own picture: a rounded card with a band on the left for the tip's badge.
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath card;
  card.addRoundedRect(QRectF(1, 1, kWidth - 2, kHeight - 2), 14, 14);
  // Fills the card, draws its 2-pixel border, then clips the dark band to the rounded shape so the
  // band's left corners follow the card.
  painter.fillPath(card, QColor(0xEA, 0xEA, 0xEA));
  painter.setPen(QPen(QColor(0x8F, 0xA3, 0xBF), 2));
  painter.drawPath(card);
  painter.setClipPath(card);
  painter.fillRect(QRect(0, 0, 96, kHeight), QColor(0x1F, 0x3B, 0x63));
  painter.setClipping(false);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xE0, 0xA0, 0x20));
  // The badge circle is centred in the 96-pixel band and drawn with clipping off.
  painter.drawEllipse(QPoint(48, 44), 24, 24);
  painter.setPen(Qt::white);
  QFont badge = font();
  badge.setBold(true);
  badge.setPixelSize(26);
  painter.setFont(badge);
  painter.drawText(QRect(24, 20, 48, 48), Qt::AlignCenter, "?");
}

bool TfrmTutorialDisplay::eventFilter(QObject* watched, QEvent* event) {
  // A release on either label of a button runs its action and is consumed, so the label handles it
  // no further.
  if (event->type() == QEvent::MouseButtonRelease) {
    if (watched == imgBack || watched == lblBack) {
      Back();
      return true;
    }
    if (watched == imgNext || watched == lblNext) {
      Next();
      return true;
    }
    if (watched == imgClose || watched == lblClose) {
      hide();
      return true;
    }
  }
  // The title drags the window as the background does.
  if (watched == lblTitle) {
    // Title mouse events go to the window's own drag handlers; they use global positions, so the
    // label's local coordinates don't matter.
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (mouse && event->type() == QEvent::MouseButtonPress) {
      mousePressEvent(mouse);
      return true;
    }
    if (mouse && event->type() == QEvent::MouseMove) {
      mouseMoveEvent(mouse);
      return true;
    }
    if (mouse && event->type() == QEvent::MouseButtonRelease) {
      mouseReleaseEvent(mouse);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TfrmTutorialDisplay::mousePressEvent(QMouseEvent* event) {
  if (dragging_) return;
  dragging_ = true;
  // grab_ is the cursor's offset from the window's top-left corner, and moving to the cursor minus
  // grab_ keeps that point under the cursor.
  grab_ = event->globalPosition().toPoint() - pos();
}

void TfrmTutorialDisplay::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_) move(event->globalPosition().toPoint() - grab_);
}

void TfrmTutorialDisplay::mouseReleaseEvent(QMouseEvent*) {
  dragging_ = false;
}
