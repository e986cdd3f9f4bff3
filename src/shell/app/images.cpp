#include "shell/app/images.h"

#include <QDirIterator>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <functional>
#include <optional>

namespace {

using TDraw = std::function<void(QPainter&)>;

// A page with a folded corner, at x in a 16-unit square.
void Page(QPainter& p, qreal x, qreal y, qreal w, qreal h, const QColor& fill = Qt::white) {
  QPainterPath path;
  path.moveTo(x, y);
  path.lineTo(x + w - 3, y);
  path.lineTo(x + w, y + 3);
  path.lineTo(x + w, y + h);
  path.lineTo(x, y + h);
  path.closeSubpath();
  p.setBrush(fill);
  p.setPen(QPen(QColor(70, 70, 70), 0.8));
  p.drawPath(path);
}

// A small window with a blue title strip.
void Window(QPainter& p, const QRectF& r) {
  p.setPen(QPen(QColor(40, 60, 110), 0.8));
  p.setBrush(Qt::white);
  p.drawRect(r);
  p.fillRect(QRectF(r.x(), r.y(), r.width(), 2.5), QColor(50, 100, 200));
}

void DrawCut(QPainter& p) {
  p.setPen(QPen(QColor(60, 60, 60), 1.2));
  p.drawLine(QPointF(4, 2), QPointF(10, 11));
  p.drawLine(QPointF(12, 2), QPointF(6, 11));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(200, 40, 40), 1.3));
  p.drawEllipse(QPointF(5, 12.5), 2.2, 2.2);
  p.drawEllipse(QPointF(11, 12.5), 2.2, 2.2);
}

void DrawCopy(QPainter& p) {
  Page(p, 2, 1.5, 8, 10);
  Page(p, 6, 4.5, 8, 10);
}

void DrawPaste(QPainter& p) {
  p.setPen(QPen(QColor(90, 60, 20), 0.8));
  p.setBrush(QColor(200, 150, 80));
  p.drawRoundedRect(QRectF(2, 2.5, 10, 12.5), 1, 1);
  p.setBrush(QColor(150, 150, 150));
  p.drawRect(QRectF(5, 1.2, 4, 2.6));
  Page(p, 7, 6, 7.5, 9);
}

void DrawNew(QPainter& p) {
  Page(p, 3, 1.5, 10, 13);
  p.setPen(QPen(QColor(230, 170, 0), 1.2));
  p.drawLine(QPointF(12, 9), QPointF(12, 15));
  p.drawLine(QPointF(9, 12), QPointF(15, 12));
}

void DrawOpen(QPainter& p) {
  p.setPen(QPen(QColor(140, 100, 20), 0.8));
  p.setBrush(QColor(240, 200, 90));
  p.drawRect(QRectF(1.5, 4, 12, 9.5));
  p.drawRect(QRectF(1.5, 3, 5, 2));
  QPainterPath flap;
  flap.moveTo(3.5, 7);
  flap.lineTo(15, 7);
  flap.lineTo(13, 13.5);
  flap.lineTo(1.5, 13.5);
  flap.closeSubpath();
  p.setBrush(QColor(250, 220, 120));
  p.drawPath(flap);
}

void DrawSave(QPainter& p) {
  p.setPen(QPen(QColor(30, 50, 90), 0.8));
  p.setBrush(QColor(60, 100, 170));
  p.drawRect(QRectF(2, 2, 12, 12));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(4, 2, 8, 5));
  p.setBrush(QColor(200, 200, 200));
  p.drawRect(QRectF(5, 9.5, 6, 4.5));
}

void DrawAbout(QPainter& p) {
  p.setPen(QPen(QColor(20, 60, 140), 0.8));
  p.setBrush(QColor(60, 120, 210));
  p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(8, 4.8), 1.1, 1.1);
  p.drawRect(QRectF(7, 7, 2, 5.5));
}

void DrawTileHorizontal(QPainter& p) {
  Window(p, QRectF(1.5, 1.5, 13, 6));
  Window(p, QRectF(1.5, 8.5, 13, 6));
}

void DrawTileVertical(QPainter& p) {
  Window(p, QRectF(1.5, 1.5, 6, 13));
  Window(p, QRectF(8.5, 1.5, 6, 13));
}

void DrawCascade(QPainter& p) {
  Window(p, QRectF(1.5, 1.5, 9, 7));
  Window(p, QRectF(3.5, 4.5, 9, 7));
  Window(p, QRectF(5.5, 7.5, 9, 7));
}

// Images the frame does not show: a plain page.
void DrawSpare(QPainter& p) {
  Page(p, 3, 1.5, 10, 13, QColor(235, 235, 235));
}

QPixmap Render(const TDraw& Draw, int Size) {
  QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(Size / 16.0, Size / 16.0);
  Draw(p);
  p.end();
  return QPixmap::fromImage(image);
}

QPixmap GreyScale(const QPixmap& Source) {
  QImage image = Source.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int grey = qGray(line[x]);
      line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
    }
  }
  return QPixmap::fromImage(image);
}

// An icon whose pictures are made when first asked for, one size at a time: building the frame
// then decodes and draws nothing, and its first paint makes only the sizes it shows. It answers
// as an icon holding all of them would: each request is served by the picture that icon would
// pick (the smallest at least as large, else the largest), made on demand.
class TOnDemandIconEngine : public QIconEngine {
 public:
  using TPicture = std::function<QPixmap(int Size)>;

  TOnDemandIconEngine(QList<int> Sizes, TPicture Picture, bool GreyWhenDisabled)
      : FSizes(std::move(Sizes)), FPicture(std::move(Picture)), FGrey(GreyWhenDisabled) {}

  QIconEngine* clone() const override { return new TOnDemandIconEngine(*this); }

  QPixmap pixmap(const QSize& Size, QIcon::Mode Mode, QIcon::State State) override {
    Make(Size);
    return FMade.pixmap(Size, Mode, State);
  }

  void paint(QPainter* Painter, const QRect& Rect, QIcon::Mode Mode, QIcon::State State) override {
    Make(Rect.size() * Painter->device()->devicePixelRatio());
    FMade.paint(Painter, Rect, Qt::AlignCenter, Mode, State);
  }

  QSize actualSize(const QSize& Size, QIcon::Mode Mode, QIcon::State State) override {
    Make(Size);
    return FMade.actualSize(Size, Mode, State);
  }

  QList<QSize> availableSizes(QIcon::Mode Mode, QIcon::State State) override {
    QList<QSize> sizes;
    if (State != QIcon::Off || (Mode != QIcon::Normal && !(FGrey && Mode == QIcon::Disabled)))
      return sizes;
    for (int size : FSizes) sizes.append(QSize(size, size));
    return sizes;
  }

  bool isNull() override { return FSizes.isEmpty(); }

 private:
  void Make(const QSize& Wanted) {
    if (FSizes.isEmpty() || Wanted.isEmpty()) return;
    const qint64 area = qint64(Wanted.width()) * Wanted.height();
    int best = 0;
    for (int size : FSizes)
      if (qint64(size) * size >= area && (best == 0 || size < best)) best = size;
    if (best == 0) best = *std::max_element(FSizes.begin(), FSizes.end());
    if (FMadeSizes.contains(best)) return;
    FMadeSizes.append(best);
    const QPixmap pixmap = FPicture(best);
    FMade.addPixmap(pixmap, QIcon::Normal);
    if (FGrey) FMade.addPixmap(GreyScale(pixmap), QIcon::Disabled);
  }

  QList<int> FSizes;
  TPicture FPicture;
  bool FGrey;
  QList<int> FMadeSizes;
  QIcon FMade;
};

// An icon of the pictures Picture gives for a size; the disabled ones in grey scale.
QIcon MakeIcon(TOnDemandIconEngine::TPicture Picture) {
  return QIcon(new TOnDemandIconEngine({16, 24, 32, 64}, std::move(Picture), true));
}

// The desktop theme's names for the images the frame shows (freedesktop icon naming); the
// window layouts have none.
const char* ThemeName(int Index) {
  switch (Index) {
    case 0:
      return "edit-cut";
    case 1:
      return "edit-copy";
    case 2:
      return "edit-paste";
    case 6:
      return "document-new";
    case 7:
      return "document-open";
    case 8:
      return "document-save";
    case 10:
      return "help-about";
    default:
      return nullptr;
  }
}

TDraw ImageDrawing(int Index) {
  switch (Index) {
    case 0:
      return DrawCut;
    case 1:
      return DrawCopy;
    case 2:
      return DrawPaste;
    case 6:
      return DrawNew;
    case 7:
      return DrawOpen;
    case 8:
      return DrawSave;
    case 10:
      return DrawAbout;
    case 15:
      return DrawTileHorizontal;
    case 16:
      return DrawTileVertical;
    case 17:
      return DrawCascade;
    default:
      return DrawSpare;
  }
}

}  // namespace

QIcon VirtualImageList1(int Index) {
  if (Index < 0 || Index >= ImageCount) return QIcon();
  // The theme is asked when the first picture is wanted, not when the frame is built.
  const char* name = ThemeName(Index);
  std::optional<QIcon> themed;
  return MakeIcon([name, themed, Draw = ImageDrawing(Index)](int Size) mutable {
    if (!themed) themed = name ? QIcon::fromTheme(QString::fromLatin1(name)) : QIcon();
    return themed->isNull() ? Render(Draw, Size) : themed->pixmap(Size);
  });
}

// No cache: pixmaps must not outlive the application object.
QIcon ProgramIcon() {
  // A folder ":/icons/NxN" for each size; a picture is decoded when that size is first drawn.
  QList<int> sizes;
  QDirIterator folders(QStringLiteral(":/icons"));
  while (folders.hasNext())
    sizes.append(folders.next().section(u'/', -1).section(u'x', 0, 0).toInt());
  std::sort(sizes.begin(), sizes.end());
  return QIcon(new TOnDemandIconEngine(
      sizes,
      [](int Size) {
        return QPixmap(QStringLiteral(":/icons/%1x%1/apps/" CORVANE_APP_ID ".png").arg(Size));
      },
      false));
}
