#include "shell/recovery/recovery_store.h"

#include <signal.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>

#include "shell/memory/xdg_folders.h"

namespace {

TRecoveryStore* TheStore = nullptr;

const QString Suffix = QStringLiteral(".entry");

// "<owner>-<serial>.entry".
qint64 PidOf(const QString& Name) {
  return Name.section(u'.', 0, 0).toLongLong();
}

QString OwnerOf(const QString& Name) {
  return Name.section(u'-', 0, 0);
}

bool SameProgramRuns(qint64 Pid) {
  if (Pid <= 0 || (::kill(static_cast<pid_t>(Pid), 0) != 0 && errno == ESRCH)) return false;
  // A number the system has given to another program since is no owner.
  const QString theirs = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(Pid));
  return !theirs.isEmpty() && theirs == QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

// "<pid>.<start ms>.<store of the process>".
QString NewOwner() {
  static std::atomic<int> stores{0};
  return QStringLiteral("%1.%2.%3")
      .arg(::getpid())
      .arg(QDateTime::currentMSecsSinceEpoch())
      .arg(++stores);
}

QByteArray ReadAll(const QString& Path, qint64 Max = -1) {
  QFile file(Path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return Max < 0 ? file.readAll() : file.read(Max);
}

}  // namespace

TRecoveryStore::TRecoveryStore(const QString& Folder, int64_t Limit)
    : FFolder(QDir::cleanPath(Folder)), FLimit(Limit), FOwner(NewOwner()) {
  OnNotice = [](const QString& Message) {
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Corvane"), Message);
    box->setObjectName(QStringLiteral("RecoveryNotice"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
  };
}

QString TRecoveryStore::DefaultFolder() {
  return XdgStateHome() + QStringLiteral("/corvane/recovery");
}

TRecoveryStore* TRecoveryStore::Instance() {
  return TheStore;
}

void TRecoveryStore::SetInstance(TRecoveryStore* Store) {
  TheStore = Store;
}

QString TRecoveryStore::NewEntryPath() {
  return QStringLiteral("%1/%2-%3%4").arg(FFolder, FOwner).arg(++FSerial).arg(Suffix);
}

bool TRecoveryStore::Live(const QString& Name) const {
  if (OwnerOf(Name) == FOwner) return true;
  const qint64 pid = PidOf(Name);
  return pid != ::getpid() && SameProgramRuns(pid);
}

std::vector<TRecoveryStore::TFound> TRecoveryStore::Find(const QString& File) const {
  const QString wanted = QFileInfo(File).absoluteFilePath();
  std::vector<TFound> found;
  const QDir folder(FFolder);
  for (const QString& name : folder.entryList({QStringLiteral("*") + Suffix}, QDir::Files)) {
    if (Live(name)) continue;
    const QString path = folder.filePath(name);
    try {
      // The two lines at the top are enough to tell the file; they are short.
      TRecoveryEntry entry = TRecoveryEntry::Decode(ReadAll(path, 64 * 1024), false);
      if (entry.Original.Path == wanted) found.push_back({path, std::move(entry)});
    } catch (const std::exception&) {
      // Set aside at the start.
    }
  }
  std::sort(found.begin(), found.end(),
            [](const TFound& A, const TFound& B) { return A.Entry.WrittenMs > B.Entry.WrittenMs; });
  return found;
}

QStringList TRecoveryStore::SetAsideDamaged() {
  QStringList messages;
  const QDir folder(FFolder);
  for (const QString& name : folder.entryList({QStringLiteral("*") + Suffix}, QDir::Files)) {
    if (Live(name)) continue;
    const QString path = folder.filePath(name);
    try {
      TRecoveryEntry::Decode(ReadAll(path));
      continue;
    } catch (const std::exception& E) {
      const QString aside = FFolder + QStringLiteral("/damaged");
      QDir().mkpath(aside);
      QFile::setPermissions(
          aside, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
      const QString target = aside + u'/' + name;
      QFile::remove(target);
      const bool moved = QFile::rename(path, target);
      const QString message =
          moved ? QStringLiteral("復旧用の記録 %1 は使えません（%2）。%3 に移しました。")
                      .arg(name, QString::fromUtf8(E.what()), target)
                : QStringLiteral("復旧用の記録 %1 は使えません（%2）。")
                      .arg(path, QString::fromUtf8(E.what()));
      std::fprintf(stderr, "corvane: %s\n", message.toUtf8().constData());
      messages << message;
    }
  }
  return messages;
}
