#include "shell/memory/desktop_recent_list.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>

#include "shell/memory/xdg_folders.h"

namespace {

const QString ApplicationName = QStringLiteral("Corvane");
// As GLib writes a program's command: quoted.
const QString ApplicationExec = QStringLiteral("&apos;corvane %u&apos;");

QString Stamp(const QDateTime& Now) {
  return Now.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QStringLiteral("000Z");
}

QString Escaped(const QString& Text) {
  return Text.toHtmlEscaped();
}

QString ApplicationElement(const QString& Time, int Count) {
  return QStringLiteral(
             "<bookmark:application name=\"%1\" exec=\"%2\" modified=\"%3\" count=\"%4\"/>")
      .arg(ApplicationName, ApplicationExec, Time)
      .arg(Count);
}

QString BookmarkElement(const QString& Path, const QString& Time) {
  const QString href = QString::fromLatin1(QUrl::fromLocalFile(Path).toEncoded());
  return QStringLiteral(
             "  <bookmark href=\"%1\" added=\"%2\" modified=\"%2\" visited=\"%2\">\n"
             "    <info>\n"
             "      <metadata owner=\"http://freedesktop.org\">\n"
             "        <mime:mime-type type=\"application/pdf\"/>\n"
             "        <bookmark:applications>\n"
             "          %3\n"
             "        </bookmark:applications>\n"
             "      </metadata>\n"
             "    </info>\n"
             "  </bookmark>\n")
      .arg(Escaped(href), Time, ApplicationElement(Time, 1));
}

// Sets Name="Value" in the start tag Tag, adding the attribute when it is missing.
QString WithAttribute(QString Tag, const QString& Name, const QString& Value) {
  const QRegularExpression existing(
      QStringLiteral("(\\s%1\\s*=\\s*)(\"[^\"]*\"|'[^']*')").arg(QRegularExpression::escape(Name)));
  const QRegularExpressionMatch match = existing.match(Tag);
  if (match.hasMatch())
    return Tag.replace(match.capturedStart(2), match.capturedLength(2),
                       QStringLiteral("\"%1\"").arg(Value));
  const qsizetype end = Tag.endsWith(QStringLiteral("/>")) ? Tag.size() - 2 : Tag.size() - 1;
  return Tag.insert(end, QStringLiteral(" %1=\"%2\"").arg(Name, Value));
}

bool DeclaresOurPrefixes(const QXmlStreamNamespaceDeclarations& Declarations) {
  bool bookmark = false, mime = false;
  for (const QXmlStreamNamespaceDeclaration& d : Declarations) {
    if (d.prefix() == u"bookmark")
      bookmark = d.namespaceUri() == u"http://www.freedesktop.org/standards/desktop-bookmarks";
    if (d.prefix() == u"mime")
      mime = d.namespaceUri() == u"http://www.freedesktop.org/standards/shared-mime-info";
  }
  return bookmark && mime;
}

struct TSpan {
  qsizetype Start = -1;  // the element's '<'
  qsizetype End = -1;    // after its start tag, or after the whole element
};

}  // namespace

TDesktopRecentList::TDesktopRecentList(const QString& FileName) : FFileName(FileName) {}

QString TDesktopRecentList::DefaultFileName() {
  return XdgDataHome() + QStringLiteral("/recently-used.xbel");
}

void TDesktopRecentList::Add(const QString& Path) {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FPending.emplace_back(Path, QDateTime::currentDateTimeUtc());
  }
  // One queued update takes in every Add waiting when it runs, so none replaces another.
  FWriter.Put(QFile::encodeName(FFileName).toStdString(), [this] { return Updated(); });
}

std::optional<std::string> TDesktopRecentList::Updated() {
  std::vector<std::pair<QString, QDateTime>> pending;
  {
    std::lock_guard<std::mutex> lock(FLock);
    pending.swap(FPending);
  }
  if (pending.empty()) return std::nullopt;
  QByteArray content;
  QFile file(FFileName);
  if (file.exists()) {
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    content = file.readAll();
  }
  for (const auto& [path, time] : pending) {
    content = Added(content, path, time);
    if (content.isEmpty()) return std::nullopt;
  }
  return content.toStdString();
}

QByteArray TDesktopRecentList::Added(const QByteArray& Content, const QString& Path,
                                     const QDateTime& Now) {
  const QString time = Stamp(Now);
  if (Content.trimmed().isEmpty())
    return (QStringLiteral(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<xbel version=\"1.0\"\n"
                "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
                "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n"
                ">\n") +
            BookmarkElement(Path, time) + QStringLiteral("</xbel>\n"))
        .toUtf8();

  // Offsets of the reader are characters of this text, so the edits splice it directly.
  QString text = QString::fromUtf8(Content);
  if (text.toUtf8() != Content) return {};  // not UTF-8: it would not come back byte for byte
  QXmlStreamReader reader(text);
  bool inOurs = false;
  bool seenRoot = false;
  TSpan bookmark, ourApp, appsEnd, rootEnd;
  int count = 0;
  while (!reader.atEnd()) {
    reader.readNext();
    const qsizetype after = static_cast<qsizetype>(reader.characterOffset());
    if (reader.isStartElement()) {
      const QStringView name = reader.qualifiedName();
      if (!seenRoot) {
        // The entries this program adds use the two prefixes: they must mean what they mean here.
        if (name != u"xbel" || !DeclaresOurPrefixes(reader.namespaceDeclarations())) return {};
        seenRoot = true;
      } else if (name == u"bookmark" && bookmark.Start < 0) {
        const QUrl url(reader.attributes().value(QLatin1String("href")).toString());
        inOurs = url.isLocalFile() && url.toLocalFile() == Path;
        if (inOurs) bookmark = {text.lastIndexOf(u'<', after - 1), after};
      } else if (inOurs && name == u"bookmark:application" &&
                 reader.attributes().value(QLatin1String("name")) == ApplicationName) {
        ourApp.Start = text.lastIndexOf(u'<', after - 1);
        count = reader.attributes().value(QLatin1String("count")).toInt();
      }
    } else if (reader.isEndElement()) {
      const QStringView name = reader.qualifiedName();
      if (inOurs && name == u"bookmark:application" && ourApp.Start >= 0 && ourApp.End < 0)
        ourApp.End = after;
      else if (inOurs && name == u"bookmark:applications")
        appsEnd = {text.lastIndexOf(u'<', after - 1), after};
      else if (name == u"bookmark")
        inOurs = false;
      else if (name == u"xbel")
        rootEnd = {text.lastIndexOf(u'<', after - 1), after};
    }
  }
  if (reader.hasError() || rootEnd.Start < 0) return {};

  // Edits from the end backwards, so that the earlier offsets stay valid.
  if (bookmark.Start < 0) {
    if (QStringView(text).sliced(rootEnd.Start, rootEnd.End - rootEnd.Start).endsWith(u"/>")) {
      // An empty list written as one tag: it gets an end tag.
      text.replace(rootEnd.End - 2, 2,
                   QStringLiteral(">\n") + BookmarkElement(Path, time) + QStringLiteral("</xbel>"));
      return text.toUtf8();
    }
    text.insert(rootEnd.Start, BookmarkElement(Path, time));
    return text.toUtf8();
  }
  if (ourApp.Start >= 0)
    text.replace(ourApp.Start, ourApp.End - ourApp.Start, ApplicationElement(time, count + 1));
  else if (appsEnd.Start >= 0)
    text.insert(appsEnd.Start,
                QStringLiteral("  ") + ApplicationElement(time, 1) + QStringLiteral("\n        "));
  QString tag = text.mid(bookmark.Start, bookmark.End - bookmark.Start);
  tag = WithAttribute(WithAttribute(tag, QStringLiteral("modified"), time),
                      QStringLiteral("visited"), time);
  text.replace(bookmark.Start, bookmark.End - bookmark.Start, tag);
  return text.toUtf8();
}
