#include "shell/reading/spoken_notice.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace corvane {

namespace {

// Screen readers speak a notification when it is shown (AT-SPI "showing"), unlike a label
// whose name changes (Orca drops those events from Qt 6.4's bridge).
QAccessibleInterface* NoticeFactory(const QString& ClassName, QObject* Object) {
  if (ClassName != QLatin1String(TSpokenNotice::staticMetaObject.className())) return nullptr;
  auto* notice = qobject_cast<TSpokenNotice*>(Object);
  return notice ? new QAccessibleWidget(notice, QAccessible::Notification) : nullptr;
}

}  // namespace

TSpokenNotice::TSpokenNotice(QWidget* Parent) : QWidget(Parent) {
  static const bool installed = (QAccessible::installFactory(&NoticeFactory), true);
  (void)installed;
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  setGeometry(0, 0, 1, 1);
  hide();
}

void TSpokenNotice::Say(const QString& Text) {
  if (Text == FLast) return;
  FLast = Text;
  if (Text.isEmpty()) return;
  setAccessibleName(Text);
  hide();
  show();
}

}  // namespace corvane
