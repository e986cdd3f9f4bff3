#include "shell/recovery/recovery_entry.h"

#include <sys/stat.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

namespace {

const QByteArray Magic = QByteArrayLiteral("corvane-recovery ");

QByteArray HashOf(const uint8_t* Bytes, int64_t Size) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(QByteArrayView(reinterpret_cast<const char*>(Bytes), static_cast<qsizetype>(Size)));
  return hash.result();
}

int64_t ModifiedNsOf(const QString& Path) {
  struct stat info {};
  if (::stat(QFile::encodeName(Path).constData(), &info) != 0) return 0;
  return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
}

[[noreturn]] void Damaged(const char* Why) {
  throw std::runtime_error(Why);
}

}  // namespace

TFileIdentity TFileIdentity::Of(const QString& Path, const uint8_t* Bytes, int64_t Size,
                                bool Hash) {
  return {QFileInfo(Path).absoluteFilePath(), Size, ModifiedNsOf(Path),
          Hash ? HashOf(Bytes, Size) : QByteArray()};
}

TFileIdentity TFileIdentity::Read(const QString& Path) {
  QFile file(Path);
  if (!file.open(QIODevice::ReadOnly)) return {QFileInfo(Path).absoluteFilePath(), -1, 0, {}};
  // Hashed as it is read: the file may be large.
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&file)) return {QFileInfo(Path).absoluteFilePath(), -1, 0, {}};
  return {QFileInfo(Path).absoluteFilePath(), file.size(), ModifiedNsOf(Path), hash.result()};
}

std::string TRecoveryEntry::Encode() const {
  const std::vector<uint8_t>& document = *Document;
  QByteArray original = Original.Sha256;
  if (original.isEmpty() && Original.Size >= 0 &&
      static_cast<uint64_t>(Original.Size) <= document.size())
    original = HashOf(document.data(), Original.Size);
  QJsonObject header{
      {QStringLiteral("path"), Original.Path},
      {QStringLiteral("size"), static_cast<qint64>(Original.Size)},
      {QStringLiteral("modified_ns"), QString::number(Original.ModifiedNs)},
      {QStringLiteral("sha256"), QString::fromLatin1(original.toHex())},
      {QStringLiteral("mark_edits"), MarkEdits},
      {QStringLiteral("form_input"), FormInput},
      {QStringLiteral("written_ms"), static_cast<qint64>(WrittenMs)},
      {QStringLiteral("document_size"), static_cast<qint64>(document.size())},
      {QStringLiteral("document_sha256"),
       QString::fromLatin1(HashOf(document.data(), static_cast<int64_t>(document.size())).toHex())},
  };
  std::string out = (Magic + QByteArray::number(Version) + '\n').toStdString();
  out += QJsonDocument(header).toJson(QJsonDocument::Compact).toStdString();
  out += '\n';
  out.append(reinterpret_cast<const char*>(document.data()), document.size());
  return out;
}

TRecoveryEntry TRecoveryEntry::Decode(const QByteArray& Bytes, bool WithDocument) {
  const qsizetype first = Bytes.indexOf('\n');
  if (!Bytes.startsWith(Magic) || first < 0) Damaged("復旧用の記録ではありません");
  bool number = false;
  const int version = Bytes.mid(Magic.size(), first - Magic.size()).toInt(&number);
  if (!number) Damaged("復旧用の記録ではありません");
  if (version != Version)
    throw std::runtime_error("この版 (" + std::to_string(version) + ") の記録は読めません");
  const qsizetype second = Bytes.indexOf('\n', first + 1);
  if (second < 0) Damaged("途中で切れています");
  QJsonParseError error{};
  const QJsonDocument json =
      QJsonDocument::fromJson(Bytes.mid(first + 1, second - first - 1), &error);
  if (error.error != QJsonParseError::NoError || !json.isObject()) Damaged("見出しが壊れています");
  const QJsonObject h = json.object();
  TRecoveryEntry entry;
  entry.Original.Path = h.value(QStringLiteral("path")).toString();
  entry.Original.Size = h.value(QStringLiteral("size")).toInteger(-1);
  entry.Original.ModifiedNs = h.value(QStringLiteral("modified_ns")).toString().toLongLong();
  entry.Original.Sha256 =
      QByteArray::fromHex(h.value(QStringLiteral("sha256")).toString().toLatin1());
  entry.MarkEdits = h.value(QStringLiteral("mark_edits")).toInt();
  entry.FormInput = h.value(QStringLiteral("form_input")).toBool();
  entry.WrittenMs = h.value(QStringLiteral("written_ms")).toInteger();
  const qint64 size = h.value(QStringLiteral("document_size")).toInteger(-1);
  if (entry.Original.Path.isEmpty() || entry.Original.Sha256.size() != 32 || size < 0 ||
      entry.MarkEdits < 0)
    Damaged("見出しが壊れています");
  if (!WithDocument) return entry;
  const qint64 rest = Bytes.size() - second - 1;
  if (rest < size) Damaged("途中で切れています");
  if (rest > size) Damaged("文書が壊れています");
  const auto* start = reinterpret_cast<const uint8_t*>(Bytes.constData()) + second + 1;
  if (HashOf(start, size).toHex() !=
      h.value(QStringLiteral("document_sha256")).toString().toLatin1())
    Damaged("文書が壊れています");
  entry.Document = std::make_shared<const std::vector<uint8_t>>(start, start + size);
  return entry;
}
