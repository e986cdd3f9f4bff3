#include "shell/frame/about_box.h"

#include <qdrawutil.h>
#include <QPainter>
#include <QScreen>

#include "shell/app/images.h"

namespace {

// A panel with a lowered outer and a raised inner bevel, one pixel each.
class TBevelPanel : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    qDrawShadePanel(&p, rect(), palette(), true, 1);
    qDrawShadePanel(&p, rect().adjusted(1, 1, -1, -1), palette(), false, 1);
  }
};

QLabel* Label(QWidget* Parent, const QString& Text, int X, int Y) {
  auto* label = new QLabel(Text, Parent);
  label->move(X, Y);
  label->adjustSize();
  return label;
}

}  // namespace

TAboutBox1::TAboutBox1(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  setWindowTitle(QStringLiteral("バージョン情報"));
  setFixedSize(298, 213);

  Panel1 = new TBevelPanel(this);
  Panel1->setGeometry(8, 8, 281, 161);

  ProgramIcon = new QLabel(Panel1);
  ProgramIcon->setGeometry(8, 8, 65, 57);
  ProgramIcon->setScaledContents(true);
  ProgramIcon->setPixmap(::ProgramIcon().pixmap(64, 64));

  ProductName = Label(Panel1, QStringLiteral("製品名: Corvane"), 88, 16);
  Version = Label(Panel1, QStringLiteral("バージョン1.1.2"), 88, 40);
  Copyright = Label(Panel1, QStringLiteral("謝辞"), 8, 85);
  // The original's "PDFium && Qt" is its way of writing one ampersand; Qt labels show it as is.
  Comments = Label(Panel1, QStringLiteral("PDFium & Qt"), 8, 104);

  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setGeometry(111, 180, 75, 25);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox1::setVisible(bool Visible) {
  // Centred on the screen, not on the frame; a window placed by the program is left there.
  if (Visible && !isVisible())
    if (QScreen* screen = this->screen())
      move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  QDialog::setVisible(Visible);
}
