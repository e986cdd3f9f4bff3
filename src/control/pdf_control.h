#pragma once
// TPdfControl: the page view. It owns one TPdfDocument and shows one page of it at a time in
// a scroll area, with text selection, links, form fields, search highlights and printing.
//
// One class, several source files:
//   pdf_control.cpp            construction, properties, document binding, page layout,
//                              scroll bars, wheel, auto-scroll (timer 1), page switch,
//                              resizeEvent, wheelEvent, timerEvent, scrollContentsBy, eventFilter
//   pdf_control_paint.cpp      painting, paintEvent, the page picture drawn in slices
//                              (control/page_render_slices.h)
//   pdf_control_input.cpp      mouse and keys, selection, clipboard, cursors, triple click
//                              (timer 2): mousePressEvent, mouseMoveEvent, mouseReleaseEvent,
//                              mouseDoubleClickEvent, keyPressEvent, keyReleaseEvent, leaveEvent,
//                              focusNextPrevChild, inputMethodEvent, MouseDown/MouseMove/
//                              MouseUp/KeyDown ...
//   pdf_control_links.cpp      link queries and clicks, GotoDestination, OpenWithShell
//   pdf_control_forms.cpp      the five document handlers, form clipboard, focusOutEvent
//   pdf_control_highlight.cpp  THighlightTextInfo and the highlight methods
//   pdf_control_print.cpp      PrintDocument (through toolkit_printer.h)
// The last five started as bodies that only make the view link; the work on input, links,
// forms, highlighting and printing owns them.
#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QColor>
#include <QImage>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/document.h"
#include "core/folded_search.h"
#include "core/page.h"
#include "core/types.h"

class QPainter;
class QRegion;
class QScrollBar;

namespace corvane {

class TPdfAnnotation;
class TPdfLinkGotoDestination;
class TPdfLinkInfo;
class TPdfPageWebLinksInfo;
class TStream;
class TPdfControl;
class TCaretMode;
class TLinkFocus;
class TMarkupTool;
class TPageRenderSlices;
struct TPageRenderKey;

// ---------------------------------------------------------------------------
// Colours as 32-bit values: 0x00BBGGRR, a system colour (0x80000000 | index of the Windows
// system colour table) or one of the two markers.

using TColor = uint32_t;
inline constexpr TColor clNone = 0x1FFFFFFF;     // no colour: border or shadow off
inline constexpr TColor clDefault = 0x20000000;  // page colour follows the control colour
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clBtnFace = 0x8000000F;
inline constexpr TColor clWindow = 0x80000005;
inline constexpr TColor clWindowText = 0x80000008;
inline constexpr TColor clHighlight = 0x8000000D;

// System colours resolved through the application palette; the markers give black.
uint32_t ColorToRGB(TColor Color);
QColor ColorToQColor(TColor Color);

// ---------------------------------------------------------------------------

enum TPdfControlScaleMode : uint8_t { smFitAuto = 0, smFitWidth = 1, smFitHeight = 2, smZoom = 3 };

enum TPdfControlLinkOptionType : uint8_t {
  loAutoGoto = 0,
  loAutoRemoteGotoReplaceDocument = 1,
  loAutoOpenURI = 2,
  loAutoLaunch = 3,
  loAutoEmbeddedGotoReplaceDocument = 4,
  loTreatWebLinkAsUriAnnotationLink = 5,
  loAlwaysDetectWebAndUriLink = 6,
};
using TPdfControlLinkOptions = TSet<TPdfControlLinkOptionType, uint8_t>;

// Device rectangles (client pixels).
using TPdfControlRectArray = std::vector<TRect>;

enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

// The cursor shapes the view switches between.
enum TCursor : int8_t { crDefault = 0, crIBeam = -4, crHandPoint = -21 };

using TNotifyEvent = std::function<void(TPdfControl& Sender)>;
using TPdfControlWebLinkClickEvent = std::function<void(TPdfControl& Sender, const QString& Url)>;
using TPdfControlAnnotationLinkClickEvent =
    std::function<void(TPdfControl& Sender, TPdfLinkInfo& LinkInfo, bool& Handled)>;
// Toolkit-style input events, raised before the view acts; Key is a Windows virtual-key code
// that a handler may set to 0 to suppress the view's own handling.
using TMouseEvent =
    std::function<void(TPdfControl& Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TPdfControl& Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TPdfControl& Sender, uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TPdfControl& Sender, char16_t& Key)>;
// Opens a URI or a local file with the desktop's handler; true on success.
using TShellOpenFunc = std::function<bool(const QUrl& Url)>;

// Modifier keys and mouse buttons of a Qt event as a TShiftState.
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons);

// One text to mark on every page shown.
class THighlightTextInfo {
 public:
  THighlightTextInfo(const QString& AText, bool AMatchCase, bool AMatchWholeWord);
  // Flags equal and the text equal character for character, whatever MatchCase says.
  bool IsSame(const QString& AText, bool AMatchCase, bool AMatchWholeWord) const;

  const QString& Text() const { return FText; }
  bool MatchCase() const { return FMatchCase; }
  bool MatchWholeWord() const { return FMatchWholeWord; }

 private:
  QString FText;
  bool FMatchCase;
  bool FMatchWholeWord;
};

// ---------------------------------------------------------------------------

class TPdfControl : public QAbstractScrollArea {
  Q_OBJECT

 public:
  // The owner is the Qt parent; the control is destroyed with it.
  explicit TPdfControl(QWidget* AOwner = nullptr);
  ~TPdfControl() override;
  TPdfControl(const TPdfControl&) = delete;
  TPdfControl& operator=(const TPdfControl&) = delete;

  // --- Loading: the document's method of the same name, then the view is brought up to date
  // (page 0, OnPageChange), also when the load raises.
  void LoadFromCustom(TPdfDocumentCustomReadProc ReadFunc, uint32_t Size, void* Param,
                      const std::string& Password = {});
  void LoadFromActiveStream(TStream* Stream, const std::string& Password = {});
  void LoadFromActiveBuffer(const void* Buffer, int64_t Size, const std::string& Password = {});
  void LoadFromBytes(std::shared_ptr<const std::vector<uint8_t>> Bytes,
                     const std::string& Password = {});
  void LoadFromBytes(std::shared_ptr<const std::vector<uint8_t>> Bytes, int Index, int Count,
                     const std::string& Password = {});
  void LoadFromStream(TStream& Stream, const std::string& Password = {});
  void LoadFromFile(const QString& FileName, const std::string& Password = {},
                    TPdfDocumentLoadOption LoadOption = dloDefault);
  // Takes Document over (nullptr: just closes). No relayout, no OnPageChange.
  void OpenWithDocument(std::unique_ptr<TPdfDocument> Document);
  // Closes the document; no OnPageChange.
  void Close();

  void PrintDocument();

  // Marks the page picture stale and repaints the page rectangle.
  void InvalidatePage();
  // The page rectangle in client pixels; may reach beyond the client area.
  TRect GetPageRect() const;
  // Client pixels <-> points of the current page; zeros without a current page.
  TPdfPoint DeviceToPage(int DeviceX, int DeviceY);
  TPdfRect DeviceToPage(const TRect& DeviceRect);
  TPoint PageToDevice(double PageX, double PageY);
  TRect PageToDevice(const TPdfRect& PageRect);

  // --- Scrolling and page navigation.
  bool GotoNextPage(bool ScrollTransition);
  bool GotoPrevPage(bool ScrollTransition);
  // True when anything moved.
  virtual bool ScrollContent(int XOffset, int YOffset, bool Smooth);
  bool ScrollContentTo(int X, int Y, bool Smooth);

  // --- Text selection and clipboard.
  void CopyToClipboard();
  void ClearSelection();
  void SelectAll();
  // Count -1: the whole page; 0: clears.
  void SelectText(int CharIndex, int Count);
  bool SelectWord(int CharIndex);
  bool SelectLine(int CharIndex);
  QString GetTextInRect(const TRect& R);
  int SelStart();
  int SelLength();
  QString SelText();

  // --- Links (client pixels).
  bool IsWebLinkAt(int X, int Y);
  bool IsWebLinkAt(int X, int Y, QString& Url);
  bool IsUriAnnotationLinkAt(int X, int Y);
  bool IsAnnotationLinkAt(int X, int Y);
  // Owned by the page.
  TPdfAnnotation* GetAnnotationLinkAt(int X, int Y);
  bool GotoDestination(const TPdfLinkGotoDestination& LinkGotoDestination);
  // Acts on a plain left click at (X, Y) (the release handling and the accessible links).
  void LinkClick(int X, int Y);
  // Replaces how URIs and launched files are opened (tests); an empty function restores
  // QDesktopServices::openUrl.
  static void SetShellOpener(TShellOpenFunc Opener);

  // --- The focused form field's text.
  void CopyFormTextToClipboard();
  void CutFormTextToClipboard();
  void PasteFormTextFromClipboard();
  void SelectAllFormText();

  // --- Search highlighting.
  void HightlightText(const QString& SearchText, bool MatchCase, bool MatchWholeWord);
  void AddHightlightText(const QString& SearchText, bool MatchCase, bool MatchWholeWord);
  void ClearHighlightText();
  // Marks Hits, runs of the current page's characters, in place of any texts listed; for a
  // search of its own (one that folds widths, say). A page change removes them.
  void HighlightTextHits(const std::vector<TTextHit>& Hits);

  // --- Properties.
  TPdfDocument& Document() const { return *FDocument; }
  // The document's page at PageIndex (opened on first use), or nullptr.
  TPdfPage* CurrentPage() { return GetCurrentPage(); }
  // 0 while the document is closed.
  int PageCount() const;
  int PageIndex() const { return FPageIndex; }
  // Clamped to the pages; lands at the top-left.
  void SetPageIndex(int Value);

  TPdfControlScaleMode ScaleMode() const { return FScaleMode; }
  void SetScaleMode(TPdfControlScaleMode Value);
  int ZoomPercentage() const { return FZoomPercentage; }
  // Clamped to 1..10000; acts in smZoom only.
  void SetZoomPercentage(int Value);
  TColor PageColor() const { return FPageColor; }
  void SetPageColor(TColor Value);
  TPdfPageRotation Rotation() const { return FRotation; }
  void SetRotation(TPdfPageRotation Value);
  bool BufferedPageDraw() const { return FBufferedPageDraw; }
  void SetBufferedPageDraw(bool Value) { FBufferedPageDraw = Value; }
  bool AllowUserTextSelection() const { return FAllowUserTextSelection; }
  void SetAllowUserTextSelection(bool Value) { FAllowUserTextSelection = Value; }
  bool AllowUserPageChange() const { return FAllowUserPageChange; }
  void SetAllowUserPageChange(bool Value) { FAllowUserPageChange = Value; }
  bool AllowFormEvents() const { return FAllowFormEvents; }
  void SetAllowFormEvents(bool Value) { FAllowFormEvents = Value; }
  TPdfPageRenderOptions DrawOptions() const { return FDrawOptions; }
  void SetDrawOptions(TPdfPageRenderOptions Value);
  bool SmoothScroll() const { return FSmoothScroll; }
  void SetSmoothScroll(bool Value) { FSmoothScroll = Value; }
  bool ScrollTimer() const { return FScrollTimer; }
  void SetScrollTimer(bool Value) { FScrollTimer = Value; }
  bool ChangePageOnMouseScrolling() const { return FChangePageOnMouseScrolling; }
  void SetChangePageOnMouseScrolling(bool Value) { FChangePageOnMouseScrolling = Value; }
  TPdfControlLinkOptions LinkOptions() const { return FLinkOptions; }
  void SetLinkOptions(TPdfControlLinkOptions Value) { FLinkOptions = Value; }
  TColor PageBorderColor() const { return FPageBorderColor; }
  void SetPageBorderColor(TColor Value);
  TColor PageShadowColor() const { return FPageShadowColor; }
  void SetPageShadowColor(TColor Value);
  int PageShadowSize() const { return FPageShadowSize; }
  void SetPageShadowSize(int Value);
  int PageShadowPadding() const { return FPageShadowPadding; }
  void SetPageShadowPadding(int Value);
  // The control colour: everything outside the page.
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  // The painter of the paint in progress (OnPaint draws with it); nullptr outside a paint.
  QPainter* Canvas() const { return FCanvas; }
  // A form field of the document has the keyboard focus.
  bool FormFieldFocused() const { return FFormFieldFocused; }
  // Night reading: the page drawn light on dark (core/night_rendering.h); screen only.
  bool NightReading() const { return FNightReading; }
  void SetNightReading(bool Value);
  // Caret browsing (F7): control/caret_mode.h.
  TCaretMode& CaretMode() const { return *FCaretMode; }
  // Tab to the page's links: control/link_focus.h.
  TLinkFocus& LinkFocus() const { return *FLinkFocus; }
  // Marks on the page (highlights, notes, ink): control/markup_tool.h.
  TMarkupTool& MarkupTool() const { return *FMarkupTool; }

  // --- For tests and benchmarks.
  // The cached page picture (null when none) and the page it holds (-1: stale).
  const QImage& PageBitmap() const { return FPageBitmap; }
  int RenderedPageIndex() const { return FRenderedPageIndex; }
  // Pages drawn with PDFium by this control so far.
  int RenderCount() const { return FRenderCount; }
  // The slices that draw the page picture; one is pending while the picture is incomplete.
  TPageRenderSlices& RenderSlices() const { return *FRenderSlices; }
  // The page picture has been drawing for a while (SlowDrawingChanged).
  bool SlowDrawing() const;

  // --- Events.
  TPdfControlWebLinkClickEvent OnWebLinkClick;
  TPdfControlAnnotationLinkClickEvent OnAnnotationLinkClick;
  TNotifyEvent OnPageChange;
  // Draws over the finished view through Canvas().
  TNotifyEvent OnPaint;
  // Replaces the print dialog and printing of PrintDocument.
  TNotifyEvent OnPrintDocument;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnResize;

 signals:
  // The page, its layout or size on the screen may have changed (page switch, load, close,
  // scale mode, zoom, rotation, resize). Unlike the events above it is free for any number of
  // listeners and leaves OnPageChange to the control's owner.
  void ViewChanged();
  // Another page, or none, took the place of the one shown (page switch, load, close).
  void PageReplaced();
  // The text selection changed.
  void SelectionChanged();
  // A form field of the page took or lost the keyboard focus.
  void FormFieldFocusChanged();
  // True while the page picture has been drawing for a while (a heavy page), false once it is
  // complete or abandoned.
  void SlowDrawingChanged(bool Drawing);

 protected:
  // Paints the client area through Canvas() (the paint event's painter).
  virtual void Paint();
  virtual void DoWebLinkClick(const QString& Url);
  virtual void DoAnnotationLinkClick(TPdfLinkInfo& LinkInfo);
  virtual void DoPageChange();

  // The toolkit-style input handlers the Qt events lead to.
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void KeyDown(uint16_t& Key, TShiftState Shift);
  // Returns whether the wheel was handled; MousePos in global (screen) coordinates.
  virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, const QPoint& MousePos);

  // Qt events. pdf_control.cpp:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void timerEvent(QTimerEvent* Event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  // pdf_control_input.cpp:
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  bool focusNextPrevChild(bool Next) override;
  // Text composed with an input method, typed into the focused form field.
  void inputMethodEvent(QInputMethodEvent* Event) override;
  // pdf_control_forms.cpp:
  void focusOutEvent(QFocusEvent* Event) override;

 private:
  // One scroll bar in the Windows model: range 0..Max, page Page, position 0..Max-Page+1.
  struct TScrollInfo {
    int Max = 0;
    int Page = 0;
    int Pos = 0;
    int TrackPos = 0;
  };

  void InstallToolFilters();

  // --- Binding and layout (pdf_control.cpp).
  bool HasCurrentPage() const;
  TPdfPage* GetCurrentPage();
  // Loads page Index ahead of showing it; the error when it cannot be read.
  std::exception_ptr ProbePage(int Index);
  void DocumentLoaded();
  void HookDocumentEvents();
  void PageContentChanged(bool SuppressEvent);
  void UpdateView();
  void UpdatePageLayout();
  void CalcDrawSize(int W, int H, double PageW, double PageH, int ResX, int ResY, int& DW,
                    int& DH) const;
  void UpdatePagePosition();
  TRect PageRectToDeviceRect(TPdfPage& Page, const TPdfRect& PageRect, bool Normalize);
  int ScrollBarExtent() const;
  // Whether the bar is shown (the window style's WS_HSCROLL / WS_VSCROLL).
  bool HasHorzScrollBar() const;
  bool HasVertScrollBar() const;
  QScrollBar* Bar(Qt::Orientation Orientation) const;
  // False when the bar is hidden.
  bool GetScrollInfo(Qt::Orientation Orientation, TScrollInfo& Info) const;
  // Sets range and page (the position is kept and clamped) and shows the bar.
  void SetScrollInfo(Qt::Orientation Orientation, int Max, int Page);
  void HideScrollBar(Qt::Orientation Orientation);
  // Sets the position (clamped); returns the new one.
  int SetScrollPos(Qt::Orientation Orientation, int64_t Pos);

  // --- Painting (pdf_control_paint.cpp). Targets are painters in client coordinates.
  // False while the picture is incomplete (a stand-in was drawn).
  bool DrawPage(QPainter& Target, TPdfPage& Page, bool DirectDraw);
  TPageRenderKey RenderKey(const QSize& Size) const;
  // The page colour as 0x00BBGGRR.
  uint32_t PageBackgroundRgb() const;
  void PictureComplete(const TPageRenderKey& Key);
  void RenderSliceComplete(QImage Picture, const TPageRenderKey& Key);
  // The previous picture of the page, scaled, or the page's background.
  void DrawStandIn(QPainter& Target);
  void MarkRenderStart(const QSize& Size);
  // Draws the page at (X, Y) of Image with the draw size.
  void DrawPageContent(QImage& Image, int X, int Y, TPdfPage& Page);
  void DrawSelection(QPainter& Target, TPdfPage& Page);
  void DrawFormOutputSelectedRects(QPainter& Target, TPdfPage& Page);
  void DrawHighlightText(QPainter& Target, TPdfPage& Page);
  void DrawAlphaRects(QPainter& Target, TPdfPage& Page, const TPdfRectArray& Rects, TColor Color);
  void DrawPageBorderAndShadow(QPainter& Target);
  void FillBackground(QPainter& Target, const QRect& R);

  // --- Scrolling and page switch (pdf_control.cpp).
  bool ChangePageIndex(int Value, bool ScrollTransition, bool InverseScrollTransition);
  void ScrollBarAction(Qt::Orientation Orientation, int Action);
  // Starts timer 1 unless it runs or ScrollTimer is off.
  void StartScrollTimer();
  void StopScrollTimer();
  void AutoScrollTick();

  // --- Selection (pdf_control_input.cpp).
  bool ExtendSelection(int X, int Y);
  void SetSelection(bool Active, int StartIndex, int StopIndex);
  TPdfControlRectArray GetSelectionRects();
  void InvalidateRectDiffs(const TPdfControlRectArray& OldRects,
                           const TPdfControlRectArray& NewRects);
  void InvalidatePdfRectDiffs(const TPdfRectArray& OldRects, const TPdfRectArray& NewRects);
  // CM_MOUSELEAVE.
  void MouseLeave();
  // Timer 2: the triple-click window has closed.
  void TrippleClickTimerExpired();

  // --- Links (pdf_control_links.cpp).
  // Runs on every page change and load: keep PDFium's text and link loading off the way to
  // the first picture (build FWebLinkInfo when a query first needs it).
  void UpdateWebLinkInfo();
  bool HasLinkHandling() const;
  bool IsClickableLinkAt(int X, int Y);
  bool OpenWithShell(const QString& FileName, bool IsLaunch);

  // --- Form layer (pdf_control_forms.cpp).
  void HandleFormInvalidate(TPdfDocument& Document, TPdfPage& Page, const TPdfRect& PageRect);
  void HandleFormOutputSelectedRect(TPdfDocument& Document, TPdfPage& Page,
                                    const TPdfRect& PageRect);
  void HandleFormGetCurrentPage(TPdfDocument& Document, TPdfPage*& CurrentPage);
  void HandleFormFieldFocus(TPdfDocument& Document, const char16_t* Value, int ValueLen,
                            bool FieldFocused);
  void HandleExecuteNamedAction(TPdfDocument& Document, TPdfNamedActionType NamedAction);

  // --- Highlights (pdf_control_highlight.cpp).
  void UpdateHighlightTextRects();
  // Repaints only what differs from the rectangles marked before.
  void ReplaceHighlightTextRects(TPdfRectArray Rects);

  // --- Fields.
  std::unique_ptr<TPdfDocument> FDocument;
  int FPageIndex = 0;
  // The current page when it could not be read: shown as no page.
  int FUnreadablePage = -1;
  int FRenderedPageIndex = -1;
  // Exactly FDrawWidth x FDrawHeight device pixels once complete; PDFium renders into its
  // memory. While a new picture draws it keeps the previous one, of FPicturePageIndex.
  QImage FPageBitmap;
  int FPicturePageIndex = -1;
  TPdfPageRotation FPictureRotation = prNormal;
  std::unique_ptr<TPageRenderSlices> FRenderSlices;
  int FDrawX = 0;
  int FDrawY = 0;
  int FDrawWidth = 0;
  int FDrawHeight = 0;
  TPdfPageRotation FRotation = prNormal;
  bool FMousePressed = false;
  bool FSelectionActive = false;
  bool FAllowUserTextSelection = true;
  bool FAllowUserPageChange = true;
  bool FAllowFormEvents = true;
  bool FBufferedPageDraw = true;
  bool FSmoothScroll = false;
  bool FScrollTimerActive = false;
  bool FScrollTimer = true;
  bool FChangePageOnMouseScrolling = false;
  int FSelStartCharIndex = 0;
  int FSelStopCharIndex = 0;
  TPoint FMouseDownPt;
  bool FCheckForTrippleClick = false;
  std::unique_ptr<TPdfPageWebLinksInfo> FWebLinkInfo;
  TPdfPageRenderOptions FDrawOptions{proAnnotations};
  TPdfControlScaleMode FScaleMode = smFitAuto;
  int FZoomPercentage = 100;
  TColor FPageColor = clWhite;
  TPoint FScrollMousePos;
  TPdfControlLinkOptions FLinkOptions = TPdfControlLinkOptions::FromBits(97);
  TPdfRectArray FHighlightTextRects;
  // Empty (no value) when no text is listed.
  std::optional<std::vector<THighlightTextInfo>> FHighlightTexts;
  TPdfRectArray FFormOutputSelectedRects;
  bool FFormFieldFocused = false;
  int FPageShadowSize = 4;
  TColor FPageShadowColor = clNone;
  int FPageShadowPadding = 44;
  TColor FPageBorderColor = clNone;
  bool FNightReading = false;
  std::unique_ptr<TCaretMode> FCaretMode;
  std::unique_ptr<TLinkFocus> FLinkFocus;
  std::unique_ptr<TMarkupTool> FMarkupTool;

  // Toolkit state of the Qt port.
  TColor FColor = clGray;
  TCursor FCursor = crDefault;
  QBasicTimer FAutoScrollTimer;    // timer 1
  QBasicTimer FTrippleClickTimer;  // timer 2
  QPainter* FCanvas = nullptr;
  QRegion* FPaintRegion = nullptr;  // the region being painted, during Paint
  int FRenderCount = 0;
  // Set while the control moves its own scroll bars, so that Qt's follow-up is ignored.
  int FOwnScrollChange = 0;
  // Set while the layout shows or hides bars (which resizes the viewport).
  bool FInLayout = false;
};

}  // namespace corvane
