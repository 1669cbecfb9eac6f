/*
 * Routes exceptions escaping Qt event delivery to a single report. notify catches any
 * std::exception thrown while an event is handled and passes it, with the receiver, to
 * ReportUnhandledException. That function logs it with the current MDX and shows a message box
 * only when the log call answers true.
 */
#include "app/hexvane_application.h"

#include <QMessageBox>

#include "app/exception_report.h"
#include "display/display_manager.h"

THexvaneApplication::THexvaneApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool THexvaneApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ReportUnhandledException(error, receiver);
  }
  // Reached only after a caught exception; false tells Qt the event was not handled.
  return false;
}

void ReportUnhandledException(const std::exception& error, const QObject* sender) {
  // A null sender is logged with an empty class name.
  const std::string sender_class = sender ? sender->metaObject()->className() : "";
  std::optional<std::string> current_mdx;
  // Without a display manager the MDX is logged as absent.
  if (gDisplayManager) current_mdx = gDisplayManager->CurrentMdx();
  if (LogUnhandledException(error, sender_class, current_mdx))
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(),
                          QString::fromStdString(error.what()));
}
