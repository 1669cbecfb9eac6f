#include "forms/help_viewer.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "config/app_path.h"

namespace {

class THelpWindow : public QDialog {
 public:
  THelpWindow() {
    setWindowTitle("Hexvane Help");
    setAttribute(Qt::WA_DeleteOnClose);
    resize(760, 600);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName("helpBrowser");
    browser_->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
  }

  // A modal window blocks every window but its own. While one is open the help window
  // joins it, so that help opened from a wizard or a dialog can be read and scrolled.
  void JoinModalWindow(const QObject* closing = nullptr) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == this || modal == parentWidget() || modal == closing)
      return;
    Reparent(modal);
    modal->installEventFilter(this);
  }

  void Show(const QString& file) {
    JoinModalWindow();
    if (QFileInfo::exists(file)) {
      browser_->setSource(QUrl::fromLocalFile(file));
    } else {
      browser_->setHtml("<h2>Help page missing</h2><p>The page <b>" +
                        QFileInfo(file).fileName().toHtmlEscaped() +
                        "</b> is not in the help folder " +
                        QFileInfo(file).path().toHtmlEscaped() + ".</p>");
    }
    show();
    raise();
    activateWindow();
  }

 protected:
  // The modal window closes: the help window stands alone again rather than go with it.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parentWidget() && event->type() == QEvent::Hide) {
      watched->removeEventFilter(this);
      Reparent(nullptr);
      JoinModalWindow(watched);
    }
    return QDialog::eventFilter(watched, event);
  }

 private:
  // Another owner, as a window of its own, where it was and as visible as it was.
  void Reparent(QWidget* owner) {
    const QRect place = geometry();
    const bool shown = isVisible();
    setParent(owner, Qt::Window);
    setGeometry(place);
    if (shown)
      show();
  }

  QTextBrowser* browser_;
};

QPointer<THelpWindow> gHelpWindow;

}  // namespace

void ShowHelpTopic(const std::string& topic) {
  // A closed window deletes itself once the events are processed; until then it is gone
  // for the user, so a new one opens.
  if (!gHelpWindow || !gHelpWindow->isVisible()) gHelpWindow = new THelpWindow();
  gHelpWindow->Show(QString::fromStdString(GetAppPath() + "help/" + topic));
}

void CloseHelp() {
  if (gHelpWindow)
    gHelpWindow->close();
}
