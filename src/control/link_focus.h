#pragma once
// Links reached from the keyboard: Tab and Shift+Tab walk the page's links in reading order
// after its form fields (which keep their own order), a dotted frame shows the link with the
// focus, and Enter follows it as a click would.
#include <QObject>
#include <QPointer>
#include <optional>
#include <vector>

#include "core/types.h"

class QWidget;

namespace corvane {

class TPdfControl;

class TLinkFocus : public QObject {
  Q_OBJECT

 public:
  // Watches the control's keys; the control owns this object.
  explicit TLinkFocus(TPdfControl& Control);
  ~TLinkFocus() override;

  // The page's links (annotations and URLs in the text), top to bottom, left to right.
  const std::vector<TPdfRect>& Links();
  // The link with the focus, or -1.
  int Index() const { return FIndex; }
  // Focuses link Index (-1: none).
  void SetIndex(int Index);
  // Acts on the focused link as a click on its middle.
  void Follow();
  // The focus frame's rectangle in client pixels; empty without a focused link.
  QRect FrameRect();

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  // Tab or Shift+Tab; true when used.
  bool Tab(bool Forward, QEvent* Event);
  bool HasFormFields();
  // Hands the key to the view itself (the form layer's Tab).
  void Forward(QEvent* Event);
  void Load();
  void Show();

  TPdfControl& FControl;
  std::optional<std::vector<TPdfRect>> FLinks;
  bool FHasFormFields = false;
  int FIndex = -1;
  // The page FLinks and FIndex belong to.
  int FPage = 0;
  bool FForwarding = false;
  QPointer<QWidget> FFrame;
};

}  // namespace corvane
