#include "shell/memory/xdg_folders.h"

#include <QDir>

namespace {

QString XdgFolder(const char* Variable, const char* Default) {
  const QString value = qEnvironmentVariable(Variable);
  if (!value.isEmpty() && QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
  return QDir::cleanPath(QDir::homePath() + u'/' + QLatin1String(Default));
}

}  // namespace

QString XdgStateHome() {
  return XdgFolder("XDG_STATE_HOME", ".local/state");
}

QString XdgDataHome() {
  return XdgFolder("XDG_DATA_HOME", ".local/share");
}
