#pragma once
// Caret browsing in the page view (F7): a caret in the page's text that the keyboard moves by
// character, word and line, crossing to the next or previous page at the ends, and that
// selects with Shift. The selection it makes is the view's own. Vertical text (Japanese set in
// columns) is walked along its columns: Up and Down within a column, Left to the next column.
#include <QObject>
#include <QPointer>
#include <QRect>
#include <optional>
#include <vector>

#include "core/types.h"

class QKeyEvent;
class QWidget;

namespace corvane {

class TPdfControl;
class TPdfPage;

class TCaretMode : public QObject {
  Q_OBJECT

 public:
  // Watches the control's keys; the control owns this object.
  explicit TCaretMode(TPdfControl& Control);
  ~TCaretMode() override;

  bool Active() const { return FActive; }
  void SetActive(bool Value);
  // The character index the caret stands before on the current page (the character count
  // past the last one).
  int Position() const { return FPosition; }
  // Moves the caret; Extend selects from where the selection (or the caret) started.
  void MoveTo(int CharIndex, bool Extend);
  // The caret's rectangle in client pixels; empty while inactive or without text.
  QRect CaretRect();

  // Acts on a key as caret mode does; true when it used the key.
  bool HandleKey(int Key, Qt::KeyboardModifiers Modifiers);

 signals:
  void ActiveChanged(bool Active);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  struct TLine {
    int Start = 0;  // first character
    int End = 0;    // the line break after it, or the character count
    bool Vertical = false;
  };

  TPdfPage* Page();
  int CharCount();
  TLine LineAt(int Position);
  // The caret's page rectangle at Position: a thin bar before its character.
  TPdfRect CaretBox(int Position, bool Vertical);
  // Position in Line whose caret lies nearest to Goal along the line.
  int NearestInLine(const TLine& Line, double Goal);
  double AlongLine(int Position, bool Vertical);
  int WordRight(int Position);
  int WordLeft(int Position);
  // Moves by a character (Step +1 or -1), crossing pages at the ends.
  void StepCharacter(int Step, bool Extend);
  void StepWord(int Step, bool Extend);
  void StepLine(int Step, bool Extend);
  void LineEnd(bool ToEnd, bool Extend);
  // The middle of a line across the page; none without drawn characters.
  std::optional<double> CentreX(const TLine& Line);
  // Of vertical text: whether the line after Line in the text stands left of it.
  bool NextColumnIsLeft(const TLine& Line);
  // Turns to the next (Step +1) or previous page; the caret goes to its start or end.
  bool CrossPage(int Step, bool ToEnd, bool Extend);
  void PageReplaced();
  void Show();
  void Report();

  TPdfControl& FControl;
  bool FActive = false;
  int FPosition = 0;
  // The page FPosition and FAnchor stand on.
  int FPage = 0;
  // Where a Shift move started; -1 when nothing is being selected.
  int FAnchor = -1;
  // The place along the line that Up and Down keep, across lines of different length.
  std::optional<double> FGoal;
  bool FCrossing = false;
  // The lines found while a key is handled: one key asks for the caret's line several times.
  bool FInKey = false;
  std::vector<TLine> FKeyLines;
  QPointer<QWidget> FCaret;
};

}  // namespace corvane
