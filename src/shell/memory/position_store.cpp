#include "shell/memory/position_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "shell/memory/xdg_folders.h"

namespace {

TPositionStore* TheStore = nullptr;

// The format's mark; a file with another one is not ours to read.
constexpr int FormatVersion = 1;

qint64 LastTouched(const TViewPosition& P) {
  return std::max(P.Opened, P.Used);
}

// Paths by the time When gives, most recent first; ties by path, so the order is stable.
std::vector<QString> ByTime(const QHash<QString, TViewPosition>& Records,
                            qint64 (*When)(const TViewPosition&)) {
  std::vector<QString> paths(Records.keyBegin(), Records.keyEnd());
  std::sort(paths.begin(), paths.end(), [&](const QString& A, const QString& B) {
    const qint64 a = When(*Records.constFind(A)), b = When(*Records.constFind(B));
    return a != b ? a > b : A < B;
  });
  return paths;
}

void KeepMostRecent(QHash<QString, TViewPosition>& Records) {
  if (Records.size() <= TPositionStore::MaxFiles) return;
  const std::vector<QString> paths = ByTime(Records, LastTouched);
  for (size_t i = TPositionStore::MaxFiles; i < paths.size(); ++i) Records.remove(paths[i]);
}

QJsonObject ToJson(const QString& Path, const TViewPosition& P) {
  QJsonObject o{{QStringLiteral("path"), Path},
                {QStringLiteral("page"), P.Page},
                {QStringLiteral("scale"), static_cast<int>(P.ScaleMode)},
                {QStringLiteral("zoom"), P.Zoom},
                {QStringLiteral("rotation"), static_cast<int>(P.Rotation)},
                {QStringLiteral("x"), P.ScrollX},
                {QStringLiteral("y"), P.ScrollY},
                {QStringLiteral("night"), P.Night},
                {QStringLiteral("opened"), P.Opened},
                {QStringLiteral("used"), P.Used}};
  if (P.SidePane)
    o.insert(QStringLiteral("pane"), QJsonObject{{QStringLiteral("open"), P.SidePane->Open},
                                                 {QStringLiteral("tab"), P.SidePane->Tab},
                                                 {QStringLiteral("width"), P.SidePane->Width}});
  return o;
}

// Values out of range are brought into it: a file edited by hand still opens the document.
TViewPosition FromJson(const QJsonObject& O) {
  TViewPosition p;
  p.Page = std::max(0, O.value(QStringLiteral("page")).toInt());
  p.ScaleMode = static_cast<corvane::TPdfControlScaleMode>(
      std::clamp(O.value(QStringLiteral("scale")).toInt(), 0, 3));
  p.Zoom = std::clamp(O.value(QStringLiteral("zoom")).toInt(100), 1, 10000);
  p.Rotation = static_cast<corvane::TPdfPageRotation>(
      std::clamp(O.value(QStringLiteral("rotation")).toInt(), 0, 3));
  p.ScrollX = std::clamp(O.value(QStringLiteral("x")).toDouble(), 0.0, 1.0);
  p.ScrollY = std::clamp(O.value(QStringLiteral("y")).toDouble(), 0.0, 1.0);
  p.Night = O.value(QStringLiteral("night")).toBool();
  p.Opened = O.value(QStringLiteral("opened")).toInteger();
  p.Used = O.value(QStringLiteral("used")).toInteger();
  const QJsonValue pane = O.value(QStringLiteral("pane"));
  if (pane.isObject()) {
    const QJsonObject o = pane.toObject();
    p.SidePane = TRememberedSidePane{o.value(QStringLiteral("open")).toBool(),
                                     o.value(QStringLiteral("tab")).toString(),
                                     std::max(0, o.value(QStringLiteral("width")).toInt())};
  }
  return p;
}

}  // namespace

TPositionStore::TPositionStore(const QString& FileName) : FFileName(FileName) {
  FTimer.setSingleShot(true);
  FTimer.setInterval(SaveDelayMs);
  connect(&FTimer, &QTimer::timeout, this, [this] { Save(); });
  Load();
}

TPositionStore::~TPositionStore() {
  if (TheStore == this) TheStore = nullptr;
  if (FDirty) Save();
  // The writer's destructor writes what is queued before its thread ends.
}

QString TPositionStore::DefaultFileName() {
  return XdgStateHome() + QStringLiteral("/corvane/positions.json");
}

TPositionStore* TPositionStore::Instance() {
  return TheStore;
}

void TPositionStore::SetInstance(TPositionStore* Store) {
  TheStore = Store;
}

QString TPositionStore::Key(const QString& Path) {
  return QDir::cleanPath(QFileInfo(Path).absoluteFilePath());
}

std::optional<TViewPosition> TPositionStore::Find(const QString& Path) const {
  const auto it = FRecords.constFind(Key(Path));
  if (it == FRecords.cend()) return std::nullopt;
  return *it;
}

void TPositionStore::Remember(const QString& Path, const TViewPosition& Position) {
  const QString key = Key(Path);
  auto it = FRecords.find(key);
  if (it != FRecords.end() && *it == Position) return;
  const bool added = it == FRecords.end();
  FRecords.insert(key, Position);
  if (added) KeepMostRecent(FRecords);
  FDirty = true;
  // Not restarted by later changes: a held key still gets its position written.
  if (!FTimer.isActive()) FTimer.start();
}

QStringList TPositionStore::RecentlyOpened() const {
  const std::vector<QString> paths =
      ByTime(FRecords, [](const TViewPosition& P) { return P.Opened; });
  return QStringList(paths.begin(), paths.end());
}

void TPositionStore::Save() {
  FTimer.stop();
  FDirty = false;
  MergeForeignChanges();
  // A shared copy: the records are turned into text on the writer's thread, and the next
  // change here makes a copy of its own.
  FWriter.Put(QFile::encodeName(FFileName).toStdString(),
              [records = FRecords] { return Serialize(records).toStdString(); });
}

void TPositionStore::Wait() {
  FWriter.Wait();
}

QByteArray TPositionStore::Serialize(const QHash<QString, TViewPosition>& Records) {
  QJsonArray files;
  const std::vector<QString> paths = ByTime(Records, LastTouched);
  for (size_t i = 0; i < paths.size() && i < static_cast<size_t>(MaxFiles); ++i)
    files.append(ToJson(paths[i], *Records.constFind(paths[i])));
  const QJsonObject root{{QStringLiteral("corvane-positions"), FormatVersion},
                         {QStringLiteral("files"), files}};
  return QJsonDocument(root).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<QHash<QString, TViewPosition>> TPositionStore::Parse(const QByteArray& Content) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(Content, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonObject root = document.object();
  if (root.value(QStringLiteral("corvane-positions")).toInt() != FormatVersion ||
      !root.value(QStringLiteral("files")).isArray())
    return std::nullopt;
  QHash<QString, TViewPosition> records;
  for (const QJsonValue& entry : root.value(QStringLiteral("files")).toArray()) {
    if (!entry.isObject()) return std::nullopt;
    const QJsonObject o = entry.toObject();
    const QString path = o.value(QStringLiteral("path")).toString();
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) return std::nullopt;
    records.insert(path, FromJson(o));
  }
  KeepMostRecent(records);
  return records;
}

void TPositionStore::MergeForeignChanges() {
  const std::string path = QFile::encodeName(FFileName).toStdString();
  const TStateWriter::TStamp written = FWriter.Written(path);
  if (written.Size >= 0) FSeen = written;
  const TStateWriter::TStamp now = TStateWriter::StampOf(path);
  if (now.Size < 0 || now == FSeen) return;
  QFile file(FFileName);
  if (!file.open(QIODevice::ReadOnly)) return;
  const std::optional<QHash<QString, TViewPosition>> theirs = Parse(file.readAll());
  FSeen = now;
  if (!theirs) return;
  for (auto it = theirs->cbegin(); it != theirs->cend(); ++it) {
    const auto mine = FRecords.constFind(it.key());
    if (mine == FRecords.cend() || LastTouched(*it) > LastTouched(*mine))
      FRecords.insert(it.key(), *it);
  }
  KeepMostRecent(FRecords);
}

void TPositionStore::Load() {
  QFile file(FFileName);
  if (!file.exists()) return;
  std::optional<QHash<QString, TViewPosition>> records;
  // Far larger than 1,000 records can be: not ours, and not worth the memory.
  constexpr qint64 MaxSize = 16 << 20;
  if (file.size() <= MaxSize && file.open(QIODevice::ReadOnly)) records = Parse(file.readAll());
  if (records) {
    FRecords = std::move(*records);
    FSeen = TStateWriter::StampOf(QFile::encodeName(FFileName).toStdString());
    return;
  }
  // Damaged or unreadable: kept for a look, out of the way of the next write.
  file.close();
  FSetAside = FFileName + QStringLiteral(".damaged");
  std::remove(QFile::encodeName(FSetAside).constData());
  if (std::rename(QFile::encodeName(FFileName).constData(),
                  QFile::encodeName(FSetAside).constData()) != 0)
    FSetAside.clear();
}
