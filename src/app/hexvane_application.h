#pragma once

#include <QApplication>

// The application object: every exception that no action caught reaches its report, which
// logs it and, unless it is an operating-system error, shows it in the standard message box.
class THexvaneApplication : public QApplication {
 public:
  THexvaneApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// The report of one exception that no action caught.
void ReportUnhandledException(const std::exception& error, const QObject* sender);
