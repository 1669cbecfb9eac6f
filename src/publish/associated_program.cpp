#include "publish/associated_program.h"

#include <QFileInfo>
#include <QProcess>

namespace {
// Long enough for xdg-open to decide, short enough not to hold the window up.
constexpr int kOpenerDecisionMs = 3000;
}  // namespace

bool OpenWithAssociatedProgram(const QString& file_name) {
  const QString trimmed = file_name.trimmed();
  if (trimmed.isEmpty())
    return false;
  auto* process = new QProcess;
  // Its search through every browser it knows fills a terminal; the outcome is its exit code.
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  process->start("xdg-open", {QFileInfo(trimmed).absoluteFilePath()});
  if (!process->waitForStarted()) {
    delete process;
    return false;
  }
  if (process->waitForFinished(kOpenerDecisionMs)) {
    const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    delete process;
    return opened;
  }
  // Still running: it holds the opened program. Deleting it now would end that program, so
  // it goes once it finishes.
  QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
  return true;
}
