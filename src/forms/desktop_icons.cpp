#include "forms/desktop_icons.h"

#include <QDir>
#include <QStringList>

namespace {

// Qt looks for icon themes only where the desktop session tells it to; without one (a plain X
// server, the offscreen platform) it knows no folder at all.
void UseDesktopIconTheme() {
  static bool done = false;
  if (done)
    return;
  done = true;
  QStringList paths = QIcon::themeSearchPaths();
  QStringList data_dirs = qEnvironmentVariable("XDG_DATA_DIRS").split(':', Qt::SkipEmptyParts);
  if (data_dirs.isEmpty())
    data_dirs = {"/usr/local/share", "/usr/share"};
  data_dirs.prepend(QDir::homePath() + "/.local/share");
  for (const QString& dir : data_dirs) {
    const QString icons = dir + "/icons";
    if (!paths.contains(icons) && QDir(icons).exists())
      paths << icons;
  }
  QIcon::setThemeSearchPaths(paths);
  if (QIcon::themeName().isEmpty() || QIcon::themeName() == "hicolor")
    QIcon::setThemeName("Adwaita");
}

}  // namespace

QIcon DesktopIcon(const char* name) {
  UseDesktopIconTheme();
  const QString plain = QString::fromLatin1(name);
  if (QIcon::hasThemeIcon(plain))
    return QIcon::fromTheme(plain);
  if (QIcon::hasThemeIcon(plain + "-symbolic"))
    return QIcon::fromTheme(plain + "-symbolic");
  return {};
}
