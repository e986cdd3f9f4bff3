#include "shell/reading/signature_bar.h"

#include <QBoxLayout>
#include <QListView>
#include <QMdiSubWindow>
#include <QPalette>

#include "control/pdf_control.h"
#include "shell/reading/side_pane.h"
#include "shell/reading/signatures_model.h"

TSignatureBar* TSignatureBar::Attach(QMdiSubWindow& Window, corvane::TPdfControl& Control,
                                     TSignaturesModel& Model) {
  // The page sits in a pane whose column holds the bars of the window.
  auto* column = Control.parentWidget()
                     ? qobject_cast<QBoxLayout*>(Control.parentWidget()->layout())
                     : nullptr;
  if (Model.Signatures().empty() || column == nullptr) return nullptr;
  // A pane opened before the file was read has no 署名 tab yet.
  TSidePane* pane = TSidePane::Of(&Window);
  if (pane != nullptr && pane->Tabs() != nullptr)
    TSignaturesModel::AddTab(*pane->Tabs(), Window, Control);
  auto* bar = new TSignatureBar(Window, Model, Control.parentWidget());
  column->insertWidget(column->indexOf(&Control), bar);
  return bar;
}

TSignatureBar::TSignatureBar(QMdiSubWindow& Window, const TSignaturesModel& Model, QWidget* Parent)
    : QFrame(Parent) {
  const QString summary = Model.Summary();
  const bool holds = summary.startsWith(QStringLiteral("署名: "));
  setObjectName(QStringLiteral("SignatureBar"));
  setAccessibleName(summary);
  setFrameShape(QFrame::StyledPanel);
  // Green for signatures that hold, amber for anything the reader should look into.
  QPalette colours = palette();
  colours.setColor(QPalette::Window, holds ? QColor(0xE6, 0xF4, 0xEA) : QColor(0xFF, 0xF4, 0xCE));
  colours.setColor(QPalette::WindowText, Qt::black);
  setPalette(colours);
  setAutoFillBackground(true);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 2, 2, 2);
  FText = new QLabel(summary, this);
  FText->setObjectName(QStringLiteral("SignatureBarText"));
  FDetails = new QPushButton(QStringLiteral("署名の詳細"), this);
  FDetails->setObjectName(QStringLiteral("SignatureBarDetails"));
  FClose = new QToolButton(this);
  FClose->setObjectName(QStringLiteral("SignatureBarClose"));
  FClose->setAutoRaise(true);
  FClose->setText(QStringLiteral("×"));
  FClose->setAccessibleName(QStringLiteral("閉じる"));
  FClose->setToolTip(QStringLiteral("閉じる"));
  row->addWidget(FText, 1);
  row->addWidget(FDetails);
  row->addWidget(FClose);

  connect(FDetails, &QPushButton::clicked, this, [&Window] { ShowSignatures(Window); });
  connect(FClose, &QToolButton::clicked, this, [this] { hide(); });
}

void TSignatureBar::ShowSignatures(QMdiSubWindow& Window) {
  TSidePane* pane = TSidePane::Of(&Window);
  if (pane == nullptr) return;
  pane->SetOpen(true);
  auto* view = pane->Tabs() ? pane->Tabs()->findChild<QListView*>(QStringLiteral("SignaturesView"))
                            : nullptr;
  if (view == nullptr) return;
  pane->Tabs()->setCurrentWidget(view);
  if (!view->currentIndex().isValid() && view->model()->rowCount() > 0)
    view->setCurrentIndex(view->model()->index(0, 0));
  view->setFocus(Qt::OtherFocusReason);
}
