#include "publish/send_mail.h"

#include <QFileInfo>
#include <QProcess>

bool SendMail(const QString& subject, const QString& body, const QString& recipient,
              const QStringList& file_names) {
  // xdg-email refuses an empty subject or body as a missing argument: those are left out.
  QStringList arguments{"--utf8"};
  if (!subject.isEmpty())
    arguments << "--subject" << subject;
  if (!body.isEmpty())
    arguments << "--body" << body;
  for (const QString& file_name : file_names) {
    // xdg-email reads attachments relative to its own working folder; an absolute path keeps
    // the file the caller meant.
    arguments << "--attach" << QFileInfo(file_name).absoluteFilePath();
  }
  if (!recipient.trimmed().isEmpty())
    arguments << recipient.trimmed();

  QProcess process;
  // Its search through every browser it knows fills a terminal; the outcome is its exit code.
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start("xdg-email", arguments);
  if (!process.waitForStarted())
    return false;
  // The caller may remove the attachments as soon as this returns, so the mail client must
  // have taken them first: wait for xdg-email to finish, however long the user takes.
  process.waitForFinished(-1);
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool SendMailWithFile(const QString& subject, const QString& body, const QString& recipient,
                      const QString& file_name) {
  QStringList files;
  if (QFileInfo::exists(file_name))
    files << file_name;
  return SendMail(subject, body, recipient, files);
}
