// Mouse and keyboard input, text selection, clipboard, cursors and the triple-click timer of
// TPdfControl.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <algorithm>
#include <cstdlib>

#include "control/pdf_control.h"
#include "control/text_characters.h"
#include "core/annotation.h"

namespace corvane {

namespace {

// Windows virtual-key codes: the form layer and the key table speak them.
enum : uint16_t {
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_CLEAR = 0x0C,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,
  VK_PAUSE = 0x13,
  VK_CAPITAL = 0x14,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_SELECT = 0x29,
  VK_PRINT = 0x2A,
  VK_EXECUTE = 0x2B,
  VK_SNAPSHOT = 0x2C,
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  VK_HELP = 0x2F,
  VK_LWIN = 0x5B,
  VK_APPS = 0x5D,
  VK_SLEEP = 0x5F,
  VK_NUMPAD0 = 0x60,
  VK_MULTIPLY = 0x6A,
  VK_ADD = 0x6B,
  VK_SUBTRACT = 0x6D,
  VK_DECIMAL = 0x6E,
  VK_DIVIDE = 0x6F,
  VK_F1 = 0x70,
  VK_NUMLOCK = 0x90,
  VK_SCROLL = 0x91,
  VK_OEM_1 = 0xBA,  // ;:
  VK_OEM_PLUS = 0xBB,
  VK_OEM_COMMA = 0xBC,
  VK_OEM_MINUS = 0xBD,
  VK_OEM_PERIOD = 0xBE,
  VK_OEM_2 = 0xBF,  // /?
  VK_OEM_3 = 0xC0,  // `~
  VK_OEM_4 = 0xDB,  // [{
  VK_OEM_5 = 0xDC,  // \|
  VK_OEM_6 = 0xDD,  // ]}
  VK_OEM_7 = 0xDE,  // '"
};

// The virtual key of a Qt key; 0 for keys Windows has no code for. Symbols are placed as on
// a US keyboard, where the shifted symbol shares the key of the plain one.
uint16_t VirtualKeyFromQt(int Key, Qt::KeyboardModifiers Modifiers) {
  if (Key >= Qt::Key_A && Key <= Qt::Key_Z) return static_cast<uint16_t>('A' + (Key - Qt::Key_A));
  if (Key >= Qt::Key_0 && Key <= Qt::Key_9) {
    if (Modifiers & Qt::KeypadModifier)
      return static_cast<uint16_t>(VK_NUMPAD0 + (Key - Qt::Key_0));
    return static_cast<uint16_t>('0' + (Key - Qt::Key_0));
  }
  if (Key >= Qt::Key_F1 && Key <= Qt::Key_F24)
    return static_cast<uint16_t>(VK_F1 + (Key - Qt::Key_F1));
  if (Modifiers & Qt::KeypadModifier) {
    switch (Key) {
      case Qt::Key_Asterisk:
        return VK_MULTIPLY;
      case Qt::Key_Plus:
        return VK_ADD;
      case Qt::Key_Minus:
        return VK_SUBTRACT;
      case Qt::Key_Period:
      case Qt::Key_Comma:
        return VK_DECIMAL;
      case Qt::Key_Slash:
        return VK_DIVIDE;
      default:
        break;
    }
  }
  static constexpr struct {
    int Key;
    uint16_t VirtualKey;
  } kKeys[] = {
      {Qt::Key_Backspace, VK_BACK},
      {Qt::Key_Tab, VK_TAB},
      {Qt::Key_Backtab, VK_TAB},
      {Qt::Key_Clear, VK_CLEAR},
      {Qt::Key_Return, VK_RETURN},
      {Qt::Key_Enter, VK_RETURN},
      {Qt::Key_Shift, VK_SHIFT},
      {Qt::Key_Control, VK_CONTROL},
      {Qt::Key_Alt, VK_MENU},
      {Qt::Key_Pause, VK_PAUSE},
      {Qt::Key_CapsLock, VK_CAPITAL},
      {Qt::Key_Escape, VK_ESCAPE},
      {Qt::Key_Space, VK_SPACE},
      {Qt::Key_PageUp, VK_PRIOR},
      {Qt::Key_PageDown, VK_NEXT},
      {Qt::Key_End, VK_END},
      {Qt::Key_Home, VK_HOME},
      {Qt::Key_Left, VK_LEFT},
      {Qt::Key_Up, VK_UP},
      {Qt::Key_Right, VK_RIGHT},
      {Qt::Key_Down, VK_DOWN},
      {Qt::Key_Select, VK_SELECT},
      {Qt::Key_Printer, VK_PRINT},
      {Qt::Key_Execute, VK_EXECUTE},
      {Qt::Key_Print, VK_SNAPSHOT},
      {Qt::Key_Insert, VK_INSERT},
      {Qt::Key_Delete, VK_DELETE},
      {Qt::Key_Help, VK_HELP},
      {Qt::Key_Meta, VK_LWIN},
      {Qt::Key_Menu, VK_APPS},
      {Qt::Key_Sleep, VK_SLEEP},
      {Qt::Key_NumLock, VK_NUMLOCK},
      {Qt::Key_ScrollLock, VK_SCROLL},
      {Qt::Key_Semicolon, VK_OEM_1},
      {Qt::Key_Colon, VK_OEM_1},
      {Qt::Key_Equal, VK_OEM_PLUS},
      {Qt::Key_Plus, VK_OEM_PLUS},
      {Qt::Key_Comma, VK_OEM_COMMA},
      {Qt::Key_Less, VK_OEM_COMMA},
      {Qt::Key_Minus, VK_OEM_MINUS},
      {Qt::Key_Underscore, VK_OEM_MINUS},
      {Qt::Key_Period, VK_OEM_PERIOD},
      {Qt::Key_Greater, VK_OEM_PERIOD},
      {Qt::Key_Slash, VK_OEM_2},
      {Qt::Key_Question, VK_OEM_2},
      {Qt::Key_QuoteLeft, VK_OEM_3},
      {Qt::Key_AsciiTilde, VK_OEM_3},
      {Qt::Key_BracketLeft, VK_OEM_4},
      {Qt::Key_BraceLeft, VK_OEM_4},
      {Qt::Key_Backslash, VK_OEM_5},
      {Qt::Key_Bar, VK_OEM_5},
      {Qt::Key_BracketRight, VK_OEM_6},
      {Qt::Key_BraceRight, VK_OEM_6},
      {Qt::Key_Apostrophe, VK_OEM_7},
      {Qt::Key_QuoteDbl, VK_OEM_7},
      {Qt::Key_Exclam, '1'},
      {Qt::Key_At, '2'},
      {Qt::Key_NumberSign, '3'},
      {Qt::Key_Dollar, '4'},
      {Qt::Key_Percent, '5'},
      {Qt::Key_AsciiCircum, '6'},
      {Qt::Key_Ampersand, '7'},
      {Qt::Key_Asterisk, '8'},
      {Qt::Key_ParenLeft, '9'},
      {Qt::Key_ParenRight, '0'},
  };
  for (const auto& k : kKeys) {
    if (k.Key == Key) return k.VirtualKey;
  }
  return 0;
}

// Alt without Ctrl makes a system key on Windows: its key messages bypass the form layer and
// it types no character. (Ctrl+Alt is AltGr there.)
bool IsSystemKey(Qt::KeyboardModifiers Modifiers) {
  return (Modifiers & Qt::AltModifier) && !(Modifiers & Qt::ControlModifier);
}

// The characters Windows would send for a key press (WM_CHAR), as UTF-16 units: the typed
// text, and with Ctrl the control characters of the letters and a few symbols.
std::u16string CharactersOf(const QKeyEvent& Event) {
  const Qt::KeyboardModifiers mods = Event.modifiers();
  if (IsSystemKey(mods)) return {};
  const int key = Event.key();
  if (mods & Qt::ControlModifier) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return {static_cast<char16_t>(key - Qt::Key_A + 1)};
    switch (key) {
      case Qt::Key_BracketLeft:
        return {u'\x1B'};
      case Qt::Key_Backslash:
        return {u'\x1C'};
      case Qt::Key_BracketRight:
        return {u'\x1D'};
      case Qt::Key_Return:
      case Qt::Key_Enter:
        return {u'\n'};
      case Qt::Key_Backspace:
        return {u'\x7F'};
      default:
        return {};
    }
  }
  std::u16string text = Event.text().toStdU16String();
  // Qt reports DEL for the Delete key, which types nothing on Windows.
  std::erase(text, u'\x7F');
  return text;
}

TShiftState KeyShiftState(Qt::KeyboardModifiers Modifiers) {
  return ShiftStateFromQt(Modifiers, Qt::NoButton);
}

bool MouseButtonFromQt(Qt::MouseButton Button, TMouseButton& Result) {
  switch (Button) {
    case Qt::LeftButton:
      Result = mbLeft;
      return true;
    case Qt::RightButton:
      Result = mbRight;
      return true;
    case Qt::MiddleButton:
      Result = mbMiddle;
      return true;
    default:
      return false;
  }
}

bool PtInRect(const TRect& R, int X, int Y) {
  return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
}

QRect ToQRect(const TRect& R) {
  return QRect(R.Left, R.Top, R.Width(), R.Height());
}

// The clipboard and select-all keys of a focused text field, with exactly these modifiers.
// The control acts on them itself, before the form layer: PDFium does not take them as keys
// (only their control characters, which it no longer turns into clipboard operations), and
// it would delete the selection on Shift+Delete before the cut could copy it.
bool FormFieldShortcut(TPdfControl& Control, uint16_t Key, TShiftState Shift) {
  const bool ctrl = Shift == TShiftState{ssCtrl};
  const bool shift = Shift == TShiftState{ssShift};
  if (ctrl && Key == 'A')
    Control.SelectAllFormText();
  else if ((ctrl && Key == 'C') || (ctrl && Key == VK_INSERT))
    Control.CopyFormTextToClipboard();
  else if ((ctrl && Key == 'X') || (shift && Key == VK_DELETE))
    Control.CutFormTextToClipboard();
  else if ((ctrl && Key == 'V') || (shift && Key == VK_INSERT))
    Control.PasteFormTextFromClipboard();
  else
    return false;
  return true;
}

// One typed character (the WM_CHAR of Windows): the form layer's first, else OnKeyPress.
bool TypeCharacter(TPdfControl& Control, char16_t C, TShiftState Shift) {
  TPdfPage* page = Control.AllowFormEvents() ? Control.CurrentPage() : nullptr;
  if (page && page->FormEventKeyPress(C, Shift)) return true;
  if (Control.OnKeyPress) {
    char16_t key = C;
    Control.OnKeyPress(Control, key);
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Qt events to the toolkit-style handlers.

void TPdfControl::mousePressEvent(QMouseEvent* Event) {
  // Qt reports the second press of a double click twice, as a press and then as the double
  // click; Windows (and this view) knows it only as the double click.
  if (Event->flags().testFlag(Qt::MouseEventCreatedDoubleClick)) return;
  TMouseButton button;
  if (!MouseButtonFromQt(Event->button(), button))
    return QAbstractScrollArea::mousePressEvent(Event);
  const QPoint p = Event->position().toPoint();
  MouseDown(button, ShiftStateFromQt(Event->modifiers(), Event->buttons()), p.x(), p.y());
}

// The second press of a double click arrives here instead of as a press.
void TPdfControl::mouseDoubleClickEvent(QMouseEvent* Event) {
  TMouseButton button;
  if (!MouseButtonFromQt(Event->button(), button))
    return QAbstractScrollArea::mouseDoubleClickEvent(Event);
  const QPoint p = Event->position().toPoint();
  TShiftState shift = ShiftStateFromQt(Event->modifiers(), Event->buttons());
  MouseDown(button, shift.insert(ssDouble), p.x(), p.y());
}

void TPdfControl::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  MouseMove(ShiftStateFromQt(Event->modifiers(), Event->buttons()), p.x(), p.y());
}

void TPdfControl::mouseReleaseEvent(QMouseEvent* Event) {
  TMouseButton button;
  if (!MouseButtonFromQt(Event->button(), button))
    return QAbstractScrollArea::mouseReleaseEvent(Event);
  const QPoint p = Event->position().toPoint();
  MouseUp(button, ShiftStateFromQt(Event->modifiers(), Event->buttons()), p.x(), p.y());
}

// One Qt key press is the key-down message and the characters it types.
void TPdfControl::keyPressEvent(QKeyEvent* Event) {
  const Qt::KeyboardModifiers mods = Event->modifiers();
  const TShiftState shift = KeyShiftState(mods);
  const uint16_t virtualKey = VirtualKeyFromQt(Event->key(), mods);
  bool handled = false;

  if (virtualKey != 0) {
    const bool toForm = FAllowFormEvents && !IsSystemKey(mods) && HasCurrentPage();
    if (toForm && FFormFieldFocused && FormFieldShortcut(*this, virtualKey, shift)) {
      handled = true;
    } else if (toForm && GetCurrentPage()->FormEventKeyDown(virtualKey, shift)) {
      handled = true;
    } else {
      uint16_t key = virtualKey;
      KeyDown(key, shift);
      switch (virtualKey) {
        case VK_PRIOR:
        case VK_NEXT:
        case VK_END:
        case VK_HOME:
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
          handled = true;
          break;
        default:
          handled = key == 0;
          break;
      }
    }
  }

  for (char16_t c : CharactersOf(*Event)) {
    if (TypeCharacter(*this, c, shift)) handled = true;
  }
  Event->setAccepted(handled);
}

// What an input method composed arrives here instead of as key presses; it is typed like the
// characters of keys (Windows sends it as characters too).
void TPdfControl::inputMethodEvent(QInputMethodEvent* Event) {
  for (char16_t c : Event->commitString().toStdU16String()) TypeCharacter(*this, c, {});
  Event->accept();
}

void TPdfControl::keyReleaseEvent(QKeyEvent* Event) {
  // Windows repeats only the key-down message.
  if (Event->isAutoRepeat()) return;
  const Qt::KeyboardModifiers mods = Event->modifiers();
  const TShiftState shift = KeyShiftState(mods);
  const uint16_t virtualKey = VirtualKeyFromQt(Event->key(), mods);
  if (virtualKey == 0) {
    Event->ignore();
    return;
  }
  if (FAllowFormEvents && !IsSystemKey(mods) && HasCurrentPage() &&
      GetCurrentPage()->FormEventKeyUp(virtualKey, shift))
    return;
  uint16_t key = virtualKey;
  if (OnKeyUp) OnKeyUp(*this, key, shift);
  Event->setAccepted(key == 0);
}

void TPdfControl::leaveEvent(QEvent* Event) {
  MouseLeave();
  QAbstractScrollArea::leaveEvent(Event);
}

// Tab and Shift+Tab belong to the form fields, not to the focus chain of the window.
bool TPdfControl::focusNextPrevChild(bool) {
  return false;
}

// ---------------------------------------------------------------------------
// Mouse.

void TPdfControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(*this, Button, Shift, X, Y);
  if (Button == mbLeft) {
    StopScrollTimer();
    setFocus(Qt::MouseFocusReason);
    FMousePressed = true;
    FMouseDownPt = {X, Y};
  }
  if (!HasCurrentPage()) return;

  if (FAllowFormEvents) {
    const TPdfPoint pt = DeviceToPage(X, Y);
    TPdfPage& page = *GetCurrentPage();
    if (Button == mbLeft) {
      if (page.FormEventLButtonDown(Shift, pt.X, pt.Y)) return;
    } else if (Button == mbRight) {
      // A field under the pointer takes the focus and never sees the right press itself.
      if (page.FormEventFocus(Shift, pt.X, pt.Y)) return;
      if (page.FormEventRButtonDown(Shift, pt.X, pt.Y)) return;
    }
  }

  if (!FAllowUserTextSelection || FFormFieldFocused || Button != mbLeft || !HasCurrentPage())
    return;
  const TPdfPoint pt = DeviceToPage(X, Y);
  const int charIndex = GetCurrentPage()->GetCharIndexAt(pt.X, pt.Y, 65535.0, 65535.0);

  if (FCheckForTrippleClick && charIndex >= SelStart() && charIndex < SelStart() + SelLength()) {
    FMousePressed = false;
    FTrippleClickTimer.stop();
    FCheckForTrippleClick = false;
    SelectLine(charIndex);
  } else if (Shift.contains(ssDouble)) {
    FMousePressed = false;
    SelectWord(charIndex);
    FCheckForTrippleClick = true;
    FTrippleClickTimer.start(QGuiApplication::styleHints()->mouseDoubleClickInterval(), this);
  } else {
    FCheckForTrippleClick = false;
    SetSelection(false, charIndex, charIndex);
  }
}

void TPdfControl::MouseMove(TShiftState Shift, int X, int Y) {
  TCursor newCursor = FCursor;
  struct TCursorScope {
    TPdfControl& Control;
    TCursor& NewCursor;
    ~TCursorScope() {
      if (NewCursor != Control.FCursor) Control.SetCursor(NewCursor);
    }
  } cursorScope{*this, newCursor};

  if (OnMouseMove) OnMouseMove(*this, Shift, X, Y);

  if (FAllowFormEvents && HasCurrentPage()) {
    const TPdfPoint pt = DeviceToPage(X, Y);
    TPdfPage& page = *GetCurrentPage();
    if (page.FormEventMouseMove(Shift, pt.X, pt.Y)) {
      switch (page.HasFormFieldAtPoint(pt.X, pt.Y)) {
        case fftUnknown:
          break;
        case fftTextField:
          newCursor = crIBeam;
          return;
        case fftComboBox:
        case fftSignature:
          newCursor = crHandPoint;
          return;
        default:
          newCursor = crDefault;
          return;
      }
    }
  }

  if (!FAllowUserTextSelection || FFormFieldFocused) return;

  if (FMousePressed) {
    FScrollMousePos = {X, Y};
    // The edge itself (X = Width, Y = Height) still counts as inside.
    const bool outside = (HasVertScrollBar() && (Y < 0 || Y > height())) ||
                         (HasHorzScrollBar() && (X < 0 || X > width()));
    if (outside)
      StartScrollTimer();
    else
      StopScrollTimer();
    if (ExtendSelection(X, Y) && newCursor != crIBeam) {
      newCursor = crIBeam;
      SetCursor(crIBeam);
    }
  } else if (HasCurrentPage()) {
    if (IsClickableLinkAt(X, Y)) {
      newCursor = crHandPoint;
    } else {
      const TPdfPoint pt = DeviceToPage(X, Y);
      newCursor = GetCurrentPage()->GetCharIndexAt(pt.X, pt.Y, 5.0, 5.0) >= 0 ? crIBeam : crDefault;
    }
  }
}

void TPdfControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(*this, Button, Shift, X, Y);

  if (FAllowFormEvents && HasCurrentPage()) {
    const TPdfPoint pt = DeviceToPage(X, Y);
    TPdfPage& page = *GetCurrentPage();
    if (Button == mbLeft) {
      if (page.FormEventLButtonUp(Shift, pt.X, pt.Y)) {
        if (FMousePressed) {
          FMousePressed = false;
          StopScrollTimer();
        }
        return;
      }
    } else if (Button == mbRight) {
      if (page.FormEventRButtonUp(Shift, pt.X, pt.Y)) return;
    }
  }

  if (!FMousePressed || Button != mbLeft) return;
  FMousePressed = false;
  StopScrollTimer();
  if (FAllowUserTextSelection && !FFormFieldFocused) ExtendSelection(X, Y);
  // A release that leaves nothing selected is a click.
  if (!FSelectionActive) LinkClick(X, Y);
}

void TPdfControl::MouseLeave() {
  if ((FCursor == crIBeam || FCursor == crHandPoint) &&
      (FAllowUserTextSelection || OnWebLinkClick || OnAnnotationLinkClick || !FLinkOptions.empty()))
    SetCursor(crDefault);
}

void TPdfControl::TrippleClickTimerExpired() {
  FTrippleClickTimer.stop();
  FCheckForTrippleClick = false;
}

void TPdfControl::SetCursor(TCursor Value) {
  FCursor = Value;
  switch (Value) {
    case crIBeam:
      viewport()->setCursor(Qt::IBeamCursor);
      break;
    case crHandPoint:
      viewport()->setCursor(Qt::PointingHandCursor);
      break;
    default:
      viewport()->setCursor(Qt::ArrowCursor);
      break;
  }
}

// ---------------------------------------------------------------------------
// Keyboard.

void TPdfControl::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(*this, Key, Shift);
  const int step = Shift.contains(ssShift) ? 50 : 25;
  int dx = 0;
  int dy = 0;
  TScrollInfo info;
  switch (Key) {
    case VK_LEFT:
      dx = -step;
      break;
    case VK_RIGHT:
      dx = step;
      break;
    case VK_UP:
      dy = -step;
      break;
    case VK_DOWN:
      dy = step;
      break;
    case VK_NEXT:
      if (FAllowUserPageChange && !HasVertScrollBar()) {
        GotoNextPage(true);
      } else if (GetScrollInfo(Qt::Vertical, info)) {
        if (FAllowUserPageChange && info.Pos >= info.Max - info.Page)
          GotoNextPage(true);
        else
          dy = info.Page;
      }
      break;
    case VK_PRIOR:
      if (FAllowUserPageChange && !HasVertScrollBar()) {
        GotoPrevPage(true);
      } else if (GetScrollInfo(Qt::Vertical, info)) {
        if (FAllowUserPageChange && info.Pos == 0)
          GotoPrevPage(true);
        else
          dy = -info.Page;
      }
      break;
    case VK_HOME:
    case VK_END: {
      const int sign = Key == VK_HOME ? -1 : 1;
      if (Shift.contains(ssCtrl)) {
        if (Key == VK_HOME)
          ChangePageIndex(0, true, true);
        else
          ChangePageIndex(PageCount() - 1, true, true);
      } else if (Shift.contains(ssShift)) {
        if (GetScrollInfo(Qt::Horizontal, info)) dx = sign * info.Max;
      } else if (GetScrollInfo(Qt::Vertical, info)) {
        dy = sign * info.Max;
      }
      break;
    }
    case VK_INSERT:
    case 'C':
      if (Shift == TShiftState{ssCtrl} && FAllowUserTextSelection) {
        if (FSelectionActive) CopyToClipboard();
        Key = 0;
      }
      break;
    case 'A':
      if (Shift == TShiftState{ssCtrl} && FAllowUserTextSelection) {
        SelectAll();
        Key = 0;
      }
      break;
    default:
      break;
  }
  if (dx != 0 || dy != 0) {
    ScrollContent(dx, dy, FSmoothScroll);
    Key = 0;
  }
}

// ---------------------------------------------------------------------------
// Selection.

bool TPdfControl::ExtendSelection(int X, int Y) {
  TPdfPage* page = GetCurrentPage();
  if (!page) return false;
  const TPdfPoint pt = DeviceToPage(X, Y);
  int charIndex = page->GetCharIndexAt(pt.X, pt.Y, 65535.0, 65535.0);
  const bool result = charIndex >= 0;
  if (charIndex < 0) charIndex = FSelStopCharIndex;

  bool active = true;
  if (charIndex == FSelStartCharIndex) {
    // On the anchor character itself: selected only once the pointer has crossed the edge of
    // its box, in either direction.
    const TRect box = PageToDevice(page->GetCharBox(FSelStartCharIndex));
    active = PtInRect(box, FMouseDownPt.X, FMouseDownPt.Y) != PtInRect(box, X, Y);
  }
  SetSelection(active, FSelStartCharIndex, charIndex);
  return result;
}

void TPdfControl::SetSelection(bool Active, int StartIndex, int StopIndex) {
  if (Active == FSelectionActive && StartIndex == FSelStartCharIndex &&
      StopIndex == FSelStopCharIndex)
    return;
  const TPdfControlRectArray oldRects = GetSelectionRects();
  FSelStartCharIndex = StartIndex;
  FSelStopCharIndex = StopIndex;
  FSelectionActive = Active && StartIndex >= 0 && StopIndex >= 0;
  InvalidateRectDiffs(oldRects, GetSelectionRects());
  emit SelectionChanged();
}

TPdfControlRectArray TPdfControl::GetSelectionRects() {
  TPdfControlRectArray rects;
  if (!FSelectionActive || !testAttribute(Qt::WA_WState_Created)) return rects;
  TPdfPage* page = GetCurrentPage();
  if (!page) return rects;
  const int n = page->GetTextRectCount(SelStart(), SelLength());
  rects.reserve(std::max(n, 0));
  for (int i = 0; i < n; ++i)
    rects.push_back(PageRectToDeviceRect(*page, page->GetTextRect(i), true));
  return rects;
}

void TPdfControl::InvalidateRectDiffs(const TPdfControlRectArray& OldRects,
                                      const TPdfControlRectArray& NewRects) {
  if (!testAttribute(Qt::WA_WState_Created)) return;
  auto contains = [](const TPdfControlRectArray& Rects, const TRect& R) {
    return std::find(Rects.begin(), Rects.end(), R) != Rects.end();
  };
  for (const TRect& r : OldRects) {
    if (!contains(NewRects, r)) viewport()->update(ToQRect(r));
  }
  for (const TRect& r : NewRects) {
    if (!contains(OldRects, r)) viewport()->update(ToQRect(r));
  }
}

void TPdfControl::InvalidatePdfRectDiffs(const TPdfRectArray& OldRects,
                                         const TPdfRectArray& NewRects) {
  if (!testAttribute(Qt::WA_WState_Created)) return;
  TPdfPage* page = GetCurrentPage();
  if (!page) return;
  auto toDevice = [this, page](const TPdfRectArray& Rects) {
    TPdfControlRectArray result;
    result.reserve(Rects.size());
    for (const TPdfRect& r : Rects) result.push_back(PageRectToDeviceRect(*page, r, true));
    return result;
  };
  InvalidateRectDiffs(toDevice(OldRects), toDevice(NewRects));
}

void TPdfControl::ClearSelection() {
  SetSelection(false, 0, 0);
}

void TPdfControl::SelectAll() {
  SelectText(0, -1);
}

void TPdfControl::SelectText(int CharIndex, int Count) {
  if (Count == 0 || !HasCurrentPage()) {
    ClearSelection();
    return;
  }
  const int charCount = GetCurrentPage()->GetCharCount();
  if (Count == -1)
    SetSelection(true, 0, charCount - 1);
  else
    SetSelection(true, CharIndex, std::min(CharIndex + Count - 1, charCount - 1));
}

bool TPdfControl::SelectWord(int CharIndex) {
  TPdfPage* page = GetCurrentPage();
  if (!page) return false;
  ClearSelection();
  const int charCount = page->GetCharCount();
  if (CharIndex < 0 || CharIndex >= charCount) return false;
  while (CharIndex < charCount && IsWhiteSpace(page->ReadChar(CharIndex))) ++CharIndex;
  if (CharIndex == charCount) return false;
  int start = CharIndex;
  while (start > 0 && !IsWhiteSpace(page->ReadChar(start - 1))) --start;
  int stop = CharIndex;
  while (stop < charCount - 1 && !IsWhiteSpace(page->ReadChar(stop + 1))) ++stop;
  SetSelection(true, start, stop);
  return true;
}

bool TPdfControl::SelectLine(int CharIndex) {
  TPdfPage* page = GetCurrentPage();
  if (!page) return false;
  ClearSelection();
  const int charCount = page->GetCharCount();
  if (CharIndex < 0 || CharIndex >= charCount) return false;
  int start = CharIndex;
  while (start > 0 && !IsLineBreak(page->ReadChar(start - 1))) --start;
  int stop = CharIndex;
  while (stop < charCount - 1 && !IsLineBreak(page->ReadChar(stop + 1))) ++stop;
  SetSelection(true, start, stop);
  return true;
}

QString TPdfControl::GetTextInRect(const TRect& R) {
  TPdfPage* page = GetCurrentPage();
  if (!page) return {};
  return QString::fromStdU16String(page->GetTextAt(DeviceToPage(R)));
}

int TPdfControl::SelStart() {
  return FSelectionActive && HasCurrentPage() ? std::min(FSelStartCharIndex, FSelStopCharIndex) : 0;
}

int TPdfControl::SelLength() {
  return FSelectionActive && HasCurrentPage() ? std::abs(FSelStartCharIndex - FSelStopCharIndex) + 1
                                              : 0;
}

QString TPdfControl::SelText() {
  if (!FSelectionActive || !HasCurrentPage()) return {};
  return QString::fromStdU16String(GetCurrentPage()->ReadText(SelStart(), SelLength()));
}

void TPdfControl::CopyToClipboard() {
  QApplication::clipboard()->setText(SelText());
}

}  // namespace corvane
