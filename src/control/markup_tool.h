#pragma once
// TMarkupTool: marking up the page view's document. Highlight, underline and strike out the
// selected text, put a note where the context menu was opened, draw ink in pen mode; a click
// selects a mark, Delete removes it, its own menu recolours it, edits its comment or removes
// it; hovering a mark shows its comment; Ctrl+Z and Ctrl+Y undo and redo every mark edit of
// the view (while a form field has the focus the keys stay the field's).
//
// It works through the view's public members and watches the view's events; the view makes
// one for itself.
#include <QAction>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/markup.h"

class QWidget;

namespace corvane {

class TPdfControl;

class TMarkupTool : public QObject {
  Q_OBJECT

 public:
  explicit TMarkupTool(TPdfControl& AControl);
  ~TMarkupTool() override;

  // The document's marks (made for the view's current document).
  TPdfMarkup& Markup();

  // --- Commands (also the actions' work).
  // A text markup of Kind over the view's selection; false without one.
  bool MarkSelection(TPdfMarkKind Kind);
  // A note with the comment asked for by EditComment, its corner at the client point At.
  bool AddNoteAt(const QPoint& At);
  bool PenMode() const { return FPenMode; }
  void SetPenMode(bool Value);
  // Selects the mark of the current page (-1: none) and shows it.
  void SelectMark(int Index);
  int SelectedMark() const { return FSelected; }
  // The selected mark's frame in client pixels; empty without one on the current page.
  QRect FrameRect() const;
  bool RecolorSelected(uint32_t Color);
  bool EditSelectedComment();
  bool DeleteSelected();
  bool Undo();
  bool Redo();
  bool CanUndo() const { return !FUndo.empty(); }
  bool CanRedo() const { return !FRedo.empty(); }

  // The entries for the view's context menu opened at client point At: the text markups
  // while text is selected, the note, the pen.
  QList<QAction*> MenuActions(const QPoint& At);
  // The menu of the mark at client point At (selecting it), or nullptr when none is there.
  QMenu* MarkMenuAt(const QPoint& At, QWidget* Parent);

  // Asks for a comment (Text holds the current one); false when the user cancelled.
  // Replaceable for tests; the default is a small dialog.
  std::function<bool(QString& Text)> EditComment;

  QAction* HighlightAction;
  QAction* UnderlineAction;
  QAction* StrikeOutAction;
  QAction* AddNoteAction;
  QAction* PenAction;

  // The colours a mark's menu offers.
  struct TNamedColor {
    const char* Caption;
    uint32_t Color;
  };
  static const std::vector<TNamedColor>& MenuColors();

 signals:
  // A mark was made, changed or removed (undo and redo included) on Page.
  void MarksChanged(int Page);
  void MarkSelected(int Index);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  struct TEdit {
    enum TKind { ekAdd, ekRemove, ekColor, ekComment } Kind;
    TPdfMark Before;  // ekAdd: empty but for its page and name
    TPdfMark After;   // ekRemove: empty but for its page and name
  };

  int CurrentPageIndex() const;
  TPdfPoint ToPage(const QPoint& P) const;
  void Record(TEdit Edit);
  // Carries one edit out forwards or backwards.
  bool Apply(const TEdit& Edit, bool Forward);
  void AfterChange(int Page, int Select);
  // The one read of the selected mark's rectangle per change of it.
  void ReadSelectedRect();
  // Puts the frame where FrameRect says, or hides it.
  void PlaceFrame();
  bool HandleMouse(QEvent* Event);
  bool HandleKey(QEvent* Event);

  TPdfControl& FControl;
  std::unique_ptr<TPdfMarkup> FMarkup;
  const TPdfDocument* FMarkupDocument = nullptr;
  std::vector<TEdit> FUndo;
  std::vector<TEdit> FRedo;
  bool FPenMode = false;
  int FSelected = -1;
  int FSelectedPage = -1;
  QPoint FMenuAt;
  std::vector<TPdfStroke> FInk;  // strokes being drawn, page points
  bool FDrawing = false;
  std::optional<TPdfRect> FSelectedRect;  // page points
  QWidget* FOverlay;                      // the ink being drawn; shown only while drawing
  QWidget* FFrame = nullptr;
};

}  // namespace corvane
