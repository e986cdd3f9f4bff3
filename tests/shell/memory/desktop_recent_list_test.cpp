// The desktop's shared list of recent files (recently-used.xbel), where every other program's
// bytes stay as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QXmlStreamReader>

#include "shell/memory/desktop_recent_list.h"
#include "shell/memory/position_store.h"
#include "shell/shell_support.h"

namespace {

const QDateTime Now = QDateTime(QDate(2026, 12, 13), QTime(10, 0, 0, 250), Qt::UTC);

// The desktop's list as GLib leaves it, with another program's entries, one of them for a
// file opened below; odd spacing, a comment and non-ASCII names keep their bytes too.
QByteArray OtherProgramsList() {
  QFile file(QStringLiteral(CORVANE_FIXTURES "/recently-used.xbel"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return file.readAll();
}
const QByteArray OtherPrograms = OtherProgramsList();

// The Corvane application entries of the bookmark for Href: "count modified" each; "not XML"
// when the list does not parse.
QStringList OurEntries(const QByteArray& Xbel, const QString& Href) {
  QStringList entries;
  QXmlStreamReader reader(Xbel);
  bool inside = false;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement() && reader.qualifiedName() == u"bookmark")
      inside = reader.attributes().value(QLatin1String("href")) == Href;
    else if (inside && reader.isStartElement() &&
             reader.qualifiedName() == u"bookmark:application" &&
             reader.attributes().value(QLatin1String("name")) == u"Corvane")
      entries << reader.attributes().value(QLatin1String("count")).toString() + u' ' +
                     reader.attributes().value(QLatin1String("modified")).toString();
  }
  if (reader.hasError()) return {QStringLiteral("not XML")};
  return entries;
}

TEST(DesktopRecentList, ANewFileJoinsAtTheEndAndEveryOtherByteStays) {
  const QByteArray out =
      TDesktopRecentList::Added(OtherPrograms, QStringLiteral("/docs/新.pdf"), Now);
  const qsizetype end = OtherPrograms.lastIndexOf("</xbel>");
  ASSERT_TRUE(out.startsWith(OtherPrograms.left(end)));
  ASSERT_TRUE(out.endsWith(OtherPrograms.mid(end)));
  const QByteArray added = out.mid(end, out.size() - OtherPrograms.size());
  EXPECT_TRUE(added.contains(
      R"(<bookmark href="file:///docs/%E6%96%B0.pdf" added="2026-12-13T10:00:00.250000Z")"))
      << added.constData();
  EXPECT_TRUE(added.contains(R"(<mime:mime-type type="application/pdf"/>)"));
  EXPECT_EQ(OurEntries(out, QStringLiteral("file:///docs/%E6%96%B0.pdf")),
            QStringList{QStringLiteral("1 2026-12-13T10:00:00.250000Z")});
}

TEST(DesktopRecentList, AFileAnotherProgramListedGetsOurEntryBesideItsOwn) {
  const QString path = QStringLiteral("/docs/a b.pdf");
  const QByteArray once = TDesktopRecentList::Added(OtherPrograms, path, Now);
  const QByteArray twice = TDesktopRecentList::Added(once, path, Now.addSecs(60));
  EXPECT_EQ(OurEntries(twice, QStringLiteral("file:///docs/a%20b.pdf")),
            QStringList{QStringLiteral("2 2026-12-13T10:01:00.250000Z")});
  // Only the bookmark's two times and our one line differ from the other program's list.
  QList<QByteArray> before = OtherPrograms.split('\n'), after = twice.split('\n');
  ASSERT_EQ(after.size(), before.size() + 1);
  int changed = 0;
  for (int i = 0, j = 0; i < before.size(); ++i, ++j) {
    if (after[j].contains("name=\"Corvane\"")) ++j;
    if (before[i] != after[j]) {
      ++changed;
      EXPECT_TRUE(before[i].contains("a%20b.pdf")) << before[i].constData();
      EXPECT_TRUE(after[j].contains(R"(added="2026-02-01T00:00:00.000000Z")"));
      EXPECT_TRUE(after[j].contains(R"(visited="2026-12-13T10:01:00.250000Z")"));
    }
  }
  EXPECT_EQ(changed, 1);
  EXPECT_TRUE(twice.contains(
      R"(<bookmark:application name="Document Viewer" exec="&apos;evince %u&apos;" modified="2026-02-01T00:00:00.000000Z" count="2"/>)"));
}

TEST(DesktopRecentList, ListsThatCannotBeChangedSafelyAreLeftAlone) {
  for (const QByteArray& content :
       {QByteArray("<xbel version=\"1.0\"><bookmark href=\"file:///a\">"),
        QByteArray("<?xml version=\"1.0\"?><other/>"), QByteArray("\xff\xfe<xbel/>", 9)}) {
    SCOPED_TRACE(content.constData());
    EXPECT_TRUE(TDesktopRecentList::Added(content, QStringLiteral("/a.pdf"), Now).isEmpty());
  }
  // None yet: a new list that parses.
  const QByteArray fresh = TDesktopRecentList::Added({}, QStringLiteral("/a.pdf"), Now);
  EXPECT_EQ(OurEntries(fresh, QStringLiteral("file:///a.pdf")),
            QStringList{QStringLiteral("1 2026-12-13T10:00:00.250000Z")});
  // An empty list as one tag gets an end tag; one without the two prefixes is left alone.
  const QByteArray prefixes =
      R"( xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks")"
      R"( xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info")";
  const QByteArray oneTag = "<?xml version=\"1.0\"?>\n<xbel version=\"1.0\"" + prefixes + "/>\n";
  const QByteArray grown = TDesktopRecentList::Added(oneTag, QStringLiteral("/a.pdf"), Now);
  EXPECT_TRUE(grown.startsWith(oneTag.left(oneTag.size() - 3) + ">\n")) << grown.constData();
  EXPECT_EQ(OurEntries(grown, QStringLiteral("file:///a.pdf")),
            QStringList{QStringLiteral("1 2026-12-13T10:00:00.250000Z")});
  EXPECT_TRUE(
      TDesktopRecentList::Added("<xbel version=\"1.0\"></xbel>", QStringLiteral("/a.pdf"), Now)
          .isEmpty());
}

TEST(DesktopRecentList, AddReplacesTheFileWholeAndKeepsItsMode) {
  App();
  TTestFolder folder;
  QDir(folder.Root()).mkpath(QStringLiteral("share"));
  const QString list = folder.Write(QStringLiteral("share/recently-used.xbel"), OtherPrograms);
  ASSERT_EQ(::chmod(QFile::encodeName(list).constData(), 0600), 0);
  struct stat before {};
  ASSERT_EQ(::stat(QFile::encodeName(list).constData(), &before), 0);
  TDesktopRecentList(list).Add(QStringLiteral("/docs/x.pdf"));
  struct stat after {};
  ASSERT_EQ(::stat(QFile::encodeName(list).constData(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino) << "written in place rather than replaced";
  EXPECT_EQ(after.st_mode & 07777, 0600u);
  QFile file(list);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList entries = OurEntries(file.readAll(), QStringLiteral("file:///docs/x.pdf"));
  ASSERT_EQ(entries.size(), 1);
  EXPECT_TRUE(entries[0].startsWith(QStringLiteral("1 20"))) << entries[0].toStdString();
  // A list in a folder that does not exist yet is made.
  const QString fresh = folder.Path(QStringLiteral("new/share/recently-used.xbel"));
  TDesktopRecentList(fresh).Add(QStringLiteral("/docs/x.pdf"));
  EXPECT_TRUE(QFile::exists(fresh));
}

TEST(DesktopRecentList, FilesOpenedInQuickSuccessionAreAllListed) {
  App();
  TTestFolder folder;
  const QString list = folder.Write(QStringLiteral("recently-used.xbel"), OtherPrograms);
  TDesktopRecentList desktop(list);
  for (int i = 0; i < 20; ++i) desktop.Add(QStringLiteral("/docs/q%1.pdf").arg(i));
  desktop.Wait();
  EXPECT_EQ(desktop.LastError(), "");
  QFile file(list);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray written = file.readAll();
  EXPECT_TRUE(written.startsWith(OtherPrograms.left(OtherPrograms.lastIndexOf("</xbel>"))));
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(OurEntries(written, QStringLiteral("file:///docs/q%1.pdf").arg(i)).size(), 1) << i;
}

}  // namespace
