#pragma once
// A message a screen reader speaks without the focus moving (the finished search's count): an
// invisible notification that shows itself anew for each new message. Nothing is said twice
// in a row; an empty message only forgets the last one.
#include <QString>
#include <QWidget>

namespace corvane {

class TSpokenNotice : public QWidget {
  Q_OBJECT

 public:
  explicit TSpokenNotice(QWidget* Parent);
  void Say(const QString& Text);
  const QString& LastSaid() const { return FLast; }

 private:
  QString FLast;
};

}  // namespace corvane
