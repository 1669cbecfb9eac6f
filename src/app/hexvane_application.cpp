#include "app/hexvane_application.h"

#include <QMessageBox>

#include "app/exception_report.h"

THexvaneApplication::THexvaneApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool THexvaneApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ReportUnhandledException(error, receiver);
  }
  return false;
}

void ReportUnhandledException(const std::exception& error, const QObject* sender) {
  const std::string sender_class = sender ? sender->metaObject()->className() : "";
  if (LogUnhandledException(error, sender_class, std::nullopt))
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(),
                          QString::fromStdString(error.what()));
}
