// The frame's images: the desktop theme's pictures where it has the names, drawn ones otherwise;
// the program's icon is the one the install puts into the hicolor theme.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include "shell/app/images.h"
#include "shell/shell_support.h"

namespace {

constexpr QRgb ThemeGreen = 0xff00c000;

// A desktop icon theme of the test's own with one picture, document-open, plain green.
class ThemedImagesTest : public testing::Test {
 protected:
  void SetUp() override {
    App();
    FOldPaths = QIcon::themeSearchPaths();
    FOldName = QIcon::themeName();
    ASSERT_TRUE(QDir(folder.Root()).mkpath(QStringLiteral("corvanetest/16x16/actions")));
    folder.Write(QStringLiteral("corvanetest/index.theme"),
                 "[Icon Theme]\nName=corvanetest\nDirectories=16x16/actions\n\n"
                 "[16x16/actions]\nSize=16\nType=Fixed\n");
    QImage green(16, 16, QImage::Format_ARGB32);
    green.fill(ThemeGreen);
    ASSERT_TRUE(
        green.save(folder.Path(QStringLiteral("corvanetest/16x16/actions/document-open.png"))));
    QIcon::setThemeSearchPaths({folder.Root()});
    QIcon::setThemeName(QStringLiteral("corvanetest"));
  }
  void TearDown() override {
    QIcon::setThemeSearchPaths(FOldPaths);
    QIcon::setThemeName(FOldName);
  }

  static QRgb Centre(const QIcon& Icon, QIcon::Mode Mode = QIcon::Normal) {
    return Icon.pixmap(16, Mode).toImage().pixel(8, 8);
  }

  TTestFolder folder;

 private:
  QStringList FOldPaths;
  QString FOldName;
};

TEST_F(ThemedImagesTest, TheThemesPictureWhereItHasTheName) {
  const QIcon open = VirtualImageList1(7);
  EXPECT_EQ(Centre(open), ThemeGreen);
  // Disabled, in grey scale at full opacity as the drawn ones.
  const QRgb disabled = Centre(open, QIcon::Disabled);
  EXPECT_EQ(qAlpha(disabled), 255);
  EXPECT_EQ(qRed(disabled), qGreen(disabled));
  EXPECT_EQ(qGreen(disabled), qBlue(disabled));
}

TEST_F(ThemedImagesTest, ADrawnPictureWhereTheThemeHasNone) {
  // edit-cut is a freedesktop name this theme lacks; the window layouts have no such names.
  for (int index : {0, 15, 16, 17}) {
    const QIcon icon = VirtualImageList1(index);
    EXPECT_FALSE(icon.isNull()) << index;
    EXPECT_NE(Centre(icon), ThemeGreen) << index;
  }
}

TEST(ProgramIcon, IsTheInstalledIconAtEverySize) {
  App();
  const QList<QSize> sizes = ProgramIcon().availableSizes();
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
    const QString name = QStringLiteral("%1x%1/apps/io.github.corvane.Corvane.png").arg(size);
    QFile installed(QStringLiteral(CORVANE_FIXTURES "/../../data/icons/hicolor/") + name);
    QFile built(QStringLiteral(":/icons/") + name);
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly)) << size;
    ASSERT_TRUE(built.open(QIODevice::ReadOnly)) << size;
    EXPECT_EQ(built.readAll(), installed.readAll()) << size;
  }
}

TEST(ProgramIcon, AnswersAsAnIconHoldingEverySizeWould) {
  // Its pictures are decoded when first wanted; every request must still get what an icon
  // holding all of them at once gives (Qt's own choice of size and its scaling).
  App();
  QIcon eager;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
    eager.addFile(QStringLiteral(":/icons/%1x%1/apps/io.github.corvane.Corvane.png").arg(size));
  for (int size : {8, 16, 20, 22, 23, 40, 64, 100, 200, 256, 300}) {
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
      const QIcon onDemand = ProgramIcon();  // fresh: nothing decoded yet
      const QImage got = onDemand.pixmap(size, mode).toImage();
      const QImage want = eager.pixmap(size, mode).toImage();
      EXPECT_EQ(got.size(), want.size()) << size << " mode " << mode;
      EXPECT_EQ(got.convertToFormat(QImage::Format_ARGB32),
                want.convertToFormat(QImage::Format_ARGB32))
          << size << " mode " << mode;
    }
  }
}

}  // namespace
