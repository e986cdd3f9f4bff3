#include "shell/reading/find_bar.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

#include "control/pdf_control.h"
#include "core/page.h"
#include "shell/reading/spoken_notice.h"

using corvane::TPdfControl;

namespace {

// Scrolls the view so that the device rectangle R is inside it, centred on each axis it
// was outside of.
void ScrollIntoView(TPdfControl& Control, const corvane::TRect& R) {
  const QRect view = Control.viewport()->rect();
  const int left = std::min(R.Left, R.Right);
  const int right = std::max(R.Left, R.Right);
  const int top = std::min(R.Top, R.Bottom);
  const int bottom = std::max(R.Top, R.Bottom);
  int dx = 0;
  int dy = 0;
  if (left < 0 || right > view.width()) dx = (left + right) / 2 - view.width() / 2;
  if (top < 0 || bottom > view.height()) dy = (top + bottom) / 2 - view.height() / 2;
  if (dx != 0 || dy != 0) Control.ScrollContent(dx, dy, false);
}

}  // namespace

TFindBar::TFindBar(TPdfControl& Control, QWidget* Parent)
    : QWidget(Parent),
      FControl(Control),
      FSearch(),
      FMarks(Control, FSearch, this),
      FResults(this) {
  setObjectName(QStringLiteral("FindBar"));
  setAccessibleName(QStringLiteral("検索バー"));
  // Two rows: the text, the moves and the count above the options, so that a narrow window
  // (the frame's first size with the side pane open) cuts none of them off.
  auto* rows = new QVBoxLayout(this);
  rows->setContentsMargins(4, 2, 4, 2);
  rows->setSpacing(2);
  auto* layout = new QHBoxLayout();
  layout->setSpacing(4);
  auto* options = new QHBoxLayout();
  options->setSpacing(8);
  rows->addLayout(layout);
  rows->addLayout(options);

  FEdit = new QLineEdit(this);
  FEdit->setObjectName(QStringLiteral("FindText"));
  FEdit->setAccessibleName(QStringLiteral("検索する文字列"));
  FEdit->setPlaceholderText(QStringLiteral("検索"));
  FEdit->setMinimumWidth(100);
  FEdit->installEventFilter(this);
  layout->addWidget(FEdit, 1);

  auto button = [this, layout](const char* Name, const char* Caption, const char* Tip) {
    auto* b = new QPushButton(QString::fromUtf8(Caption), this);
    b->setObjectName(QString::fromLatin1(Name));
    b->setToolTip(QString::fromUtf8(Tip));
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    // The style's least width for a push button is wider than these captions need.
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 24);
    layout->addWidget(b);
    return b;
  };
  FPrevious = button("FindPrevious", "前へ", "前の一致箇所 (Shift+F3)");
  FNext = button("FindNext", "次へ", "次の一致箇所 (F3)");
  connect(FPrevious, &QPushButton::clicked, this, [this] { FindPrevious(); });
  connect(FNext, &QPushButton::clicked, this, [this] { FindNext(); });

  // Short captions; the full text is the tooltip and the name a screen reader says.
  auto check = [this, options](const char* Name, const char* Caption, const char* Full) {
    auto* c = new QCheckBox(QString::fromUtf8(Caption), this);
    c->setObjectName(QString::fromLatin1(Name));
    c->setToolTip(QString::fromUtf8(Full));
    c->setAccessibleName(QString::fromUtf8(Full));
    c->setFocusPolicy(Qt::TabFocus);
    c->setMinimumWidth(c->sizeHint().width());
    options->addWidget(c);
    connect(c, &QCheckBox::toggled, this, [this] {
      if (!FEdit->text().isEmpty()) QueryChanged();
    });
    return c;
  };
  FMatchCase = check("FindMatchCase", "大/小", "大文字と小文字を区別");
  FWholeWord = check("FindWholeWord", "単語", "単語単位");
  FMatchWidth = check("FindMatchWidth", "全/半", "全角と半角を区別");
  FMatchKana = check("FindMatchKana", "かな", "ひらがなとカタカナを区別");
  FAllDocuments = check("FindAllDocuments", "全文書", "開いているすべての文書");
  options->addStretch(1);

  FCounter = new QLabel(this);
  FCounter->setObjectName(QStringLiteral("FindCounter"));
  FCounter->setMinimumWidth(
      FCounter->fontMetrics().horizontalAdvance(QStringLiteral("検索中… 99999 件")) + 4);
  layout->addWidget(FCounter);
  FNotice = new corvane::TSpokenNotice(this);
  FProgress = new QProgressBar(this);
  FProgress->setObjectName(QStringLiteral("FindProgress"));
  FProgress->setAccessibleName(QStringLiteral("検索の進行状況"));
  FProgress->setRange(0, 100);
  FProgress->setMaximumWidth(100);
  FProgress->setTextVisible(false);
  FProgress->hide();
  layout->addWidget(FProgress);

  FClose = new QToolButton(this);
  FClose->setObjectName(QStringLiteral("FindClose"));
  FClose->setText(QStringLiteral("×"));
  FClose->setToolTip(QStringLiteral("閉じる (Esc)"));
  FClose->setAccessibleName(QStringLiteral("検索バーを閉じる"));
  FClose->setAutoRaise(true);
  FClose->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(FClose);
  connect(FClose, &QToolButton::clicked, this, [this] { Close(); });

  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WidgetWithChildrenShortcut);
  connect(escape, &QShortcut::activated, this, [this] { Close(); });

  connect(FEdit, &QLineEdit::textChanged, this, [this] { QueryChanged(); });
  // A view that took another document (a link may replace it) is searched afresh.
  connect(&Control, &TPdfControl::ViewChanged, this, [this] {
    if (FSearch.Active() && FSearch.Document() != &FControl.Document()) QueryChanged();
  });
  FSearch.OnProgress = [this] { UpdateCounter(); };
  FSearch.OnMatch = [this](const TSearchMatch& Match) { ShowMatch(Match); };
  hide();
}

TSearchQuery TFindBar::Query() const {
  return {FEdit->text(), FMatchCase->isChecked(), FWholeWord->isChecked(), FMatchWidth->isChecked(),
          FMatchKana->isChecked()};
}

void TFindBar::Open() {
  show();
  // Not as a shortcut's focus: the field would select its text (a caret move) before its focus
  // event went out, and Orca then moves to the field without a word.
  FEdit->setFocus(Qt::OtherFocusReason);
  FEdit->selectAll();
  if (!FEdit->text().isEmpty() && !FSearch.Active()) QueryChanged();
}

void TFindBar::Close() {
  StopAllDocuments();
  FSearch.Cancel();
  FMarks.Clear();
  // The page takes the focus before the bar hides: hiding the focused field first would hand
  // the focus to the document window on the way, and a screen reader names that window last.
  if (isAncestorOf(QApplication::focusWidget())) FControl.setFocus(Qt::OtherFocusReason);
  hide();
  if (OnClosed) OnClosed();
}

void TFindBar::QueryChanged() {
  const TSearchQuery query = Query();
  if (query.Text.isEmpty()) {
    StopAllDocuments();
    FSearch.Cancel();
    FMarks.Clear();
    FResults.Reset(false);
    return;
  }
  if (FAllDocuments->isChecked() && OnAllDocuments) {
    OnAllDocuments(&query);
  } else {
    StopAllDocuments();
    FResults.Reset(false);
    FResults.AddSource(FSearch, DocumentName(),
                       [this](int Page, int Ordinal) { FSearch.Choose(Page, Ordinal); });
    FSearch.Start(FControl.Document(), query, FControl.PageIndex());
  }
  FMarks.Update();
  if (OnSearchStarted) OnSearchStarted();
}

void TFindBar::Follow(const TSearchQuery* Query) {
  // Ended, an open bar searches for its own text again.
  const TSearchQuery own = this->Query();
  if (Query == nullptr && !isHidden() && !own.Text.isEmpty()) Query = &own;
  if (Query != nullptr) {
    FSearch.Start(FControl.Document(), *Query, FControl.PageIndex());
    FMarks.Update();
  } else {
    FSearch.Cancel();
    FMarks.Clear();
  }
}

void TFindBar::StopAllDocuments() {
  if (OnAllDocuments) OnAllDocuments(nullptr);
}

QString TFindBar::DocumentName() const {
  for (const QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget())
    if (qobject_cast<const QMdiSubWindow*>(w) != nullptr)
      return QFileInfo(w->windowTitle()).fileName();
  return {};
}

void TFindBar::FindNext() {
  if (isHidden()) Open();
  if (FEdit->text().isEmpty()) return;
  if (!FSearch.Active()) QueryChanged();
  FSearch.FindNext(FControl.PageIndex());
}

void TFindBar::FindPrevious() {
  if (isHidden()) Open();
  if (FEdit->text().isEmpty()) return;
  if (!FSearch.Active()) QueryChanged();
  FSearch.FindPrevious(FControl.PageIndex());
}

void TFindBar::ShowMatch(const TSearchMatch& Match) {
  FResults.MatchShown(&FSearch, Match.Page, Match.Ordinal);
  FControl.SetPageIndex(Match.Page);
  FControl.SelectText(Match.CharIndex, Match.Count);
  if (corvane::TPdfPage* page = FControl.CurrentPage()) {
    const int n = page->GetTextRectCount(Match.CharIndex, Match.Count);
    if (n > 0) {
      corvane::TPdfRect r = page->GetTextRect(0);
      for (int i = 1; i < n; ++i) {
        const corvane::TPdfRect next = page->GetTextRect(i);
        r.Left = std::min(r.Left, next.Left);
        r.Right = std::max(r.Right, next.Right);
        r.Top = std::max(r.Top, next.Top);
        r.Bottom = std::min(r.Bottom, next.Bottom);
      }
      ScrollIntoView(FControl, FControl.PageToDevice(r));
    }
  }
  UpdateCounter();
}

void TFindBar::UpdateCounter() {
  QString text;
  bool notFound = false;
  const bool searching = FSearch.Active() && !FSearch.Complete();
  if (searching) {
    text = QStringLiteral("検索中…");
    if (FSearch.Total() > 0) text += QStringLiteral(" %1 件").arg(FSearch.Total());
    FProgress->setValue(FSearch.PageCount() > 0 ? FSearch.ScannedPages() * 100 / FSearch.PageCount()
                                                : 0);
  } else if (FSearch.Active()) {
    if (FSearch.Total() == 0) {
      text = QStringLiteral("見つかりません");
      notFound = true;
    } else if (const int number = FSearch.CurrentNumber(); number > 0) {
      text = QStringLiteral("%1 / %2 件").arg(number).arg(FSearch.Total());
    } else {
      text = QStringLiteral("%1 件").arg(FSearch.Total());
    }
  }
  FProgress->setVisible(searching);
  FCounter->setText(text);
  FCounter->setAccessibleName(text);
  FNotice->Say(searching ? QString() : text);
  // The box turns reddish while nothing is found, as find bars do.
  FEdit->setStyleSheet(notFound ? QStringLiteral("QLineEdit { background: #ffd6d6; }") : QString());
}

bool TFindBar::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FEdit && Event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(Event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      if (key->modifiers() & Qt::ShiftModifier)
        FindPrevious();
      else
        FindNext();
      return true;
    }
  }
  return QWidget::eventFilter(Watched, Event);
}
