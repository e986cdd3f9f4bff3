#pragma once
// TPdfPage: one page of an open document, its PDFium handles (page, text page, search, web
// links), its annotations, rendering, coordinate conversion, text, links and form events.
// TPdfBitmap: owner or wrapper of a PDFium bitmap.
#include <cstdint>
#include <memory>
#include <string>

#include "core/types.h"
#include "pdfium/pdfium.h"

namespace corvane {

class TPdfDocument;
class TPdfAnnotation;
class TPdfAnnotationList;
class TPdfFormField;
class TPdfFormFieldList;
class TPdfPageWebLinksInfo;
class TPdfProgressiveRender;
enum TPdfFormFieldType : uint8_t;

class TPdfBitmap {
 public:
  // Wraps an existing bitmap (may be nullptr: sizes 0).
  TPdfBitmap(FPDF_BITMAP ABitmap, bool AOwnsBitmap);
  TPdfBitmap(int AWidth, int AHeight, bool AAlpha);
  TPdfBitmap(int AWidth, int AHeight, TPdfBitmapPixelFormat AFormat);
  // Over the caller's pixel memory, which must outlive the object.
  TPdfBitmap(int AWidth, int AHeight, TPdfBitmapPixelFormat AFormat, void* ABuffer,
             int ABytesPerScanline);
  ~TPdfBitmap();
  TPdfBitmap(const TPdfBitmap&) = delete;
  TPdfBitmap& operator=(const TPdfBitmap&) = delete;

  void* GetBuffer() const;
  // AColor is PDFium's 0xAARRGGBB.
  void FillRect(int ALeft, int ATop, int AWidth, int AHeight, uint32_t AColor);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  int BytesPerScanline() const { return FBytesPerScanLine; }
  FPDF_BITMAP Bitmap() const { return FBitmap; }

 private:
  FPDF_BITMAP FBitmap = nullptr;
  bool FOwnsBitmap = false;
  int FWidth = 0;
  int FHeight = 0;
  int FBytesPerScanLine = 0;
};

// A caller's 32-bit pixel surface, B, G, R, A bytes, top row first.
struct TPdfPixelTarget {
  void* Pixels = nullptr;
  int Width = 0;
  int Height = 0;
  int Stride = 0;  // bytes from one row to the next
};

class TPdfPage {
 public:
  // Made by the document only.
  TPdfPage(TPdfDocument& ADocument, FPDF_PAGE APage);
  // Closes the page and takes it out of the document's page list.
  ~TPdfPage();
  TPdfPage(const TPdfPage&) = delete;
  TPdfPage& operator=(const TPdfPage&) = delete;

  // Releases annotations, form notifications, web links, search, text page and page, in
  // that order; the next use reopens it. An event handler's error raised during the close
  // comes out after it.
  void Close();
  bool IsLoaded() const { return FPage != nullptr; }

  TPdfDocument& Document() const { return *FDocument; }
  // Opens the page if it is closed.
  FPDF_PAGE Handle();
  // Loads the text page if needed; nullptr if it cannot be loaded.
  FPDF_TEXTPAGE TextHandle();
  float Width() const { return FWidth; }
  float Height() const { return FHeight; }
  bool Transparency() const { return FTransparency; }
  TPdfPageRotation Rotation() const { return FRotation; }
  void SetRotation(TPdfPageRotation Value);
  TPdfAnnotationList& Annotations() { return *FAnnotations; }
  TPdfFormFieldList& FormFields();

  // --- Rendering. X, Y, Width, Height: the device rectangle the whole page maps onto;
  // Rotate: the display's rotation.

  // Into the caller's pixels: without proPrinting the rectangle is filled with
  // PageBackground and page and form fields are drawn over it; with proPrinting form
  // fields are flattened into the page first and nothing else is painted.
  void Draw(const TPdfPixelTarget& Target, int X, int Y, int Width, int Height,
            TPdfPageRotation Rotate, TPdfPageRenderOptions Options, uint32_t PageBackground);
  // PageBackground: 0x00RRGGBB in PDFium's order; drawn opaque.
  void Draw(TPdfBitmap& APdfBitmap, int X, int Y, int Width, int Height, TPdfPageRotation Rotate,
            TPdfPageRenderOptions Options, uint32_t PageBackground);
  void DrawToPdfBitmap(TPdfBitmap& APdfBitmap, int X, int Y, int Width, int Height,
                       TPdfPageRotation Rotate, TPdfPageRenderOptions Options);
  void DrawFormToPdfBitmap(TPdfBitmap& APdfBitmap, int X, int Y, int Width, int Height,
                           TPdfPageRotation Rotate, TPdfPageRenderOptions Options);
  // The pixel format of a screen drawing on an opaque background: both give B, G, R, 255.
  TPdfBitmapPixelFormat ScreenPixelFormat();

  // --- Coordinates (PDFium does the rounding).
  TPdfPoint DeviceToPage(int X, int Y, int Width, int Height, int DeviceX, int DeviceY,
                         TPdfPageRotation Rotate);
  TPoint PageToDevice(int X, int Y, int Width, int Height, double PageX, double PageY,
                      TPdfPageRotation Rotate);
  // Corners converted as they are; nothing reordered.
  TPdfRect DeviceToPage(int X, int Y, int Width, int Height, const TRect& R,
                        TPdfPageRotation Rotate);
  // Top and Bottom ordered (Top <= Bottom); Left and Right never exchanged.
  TRect PageToDevice(int X, int Y, int Width, int Height, const TPdfRect& R,
                     TPdfPageRotation Rotate);

  // Regenerates the content and shows the form layer the page closing and opening again.
  void ApplyChanges();
  // Around a change of the page's annotations: the form layer keeps the page's annotation
  // list until the page leaves it, and reads it afresh when the page comes back. Leaving
  // also drops the annotation objects.
  void LeaveForm();
  void RejoinForm();
  // AFlatPrint: flatten for printing rather than for display. A closed page stays closed.
  void Flatten(bool AFlatPrint);
  // Printing's first step: annotations and form fields become page content (in the document
  // in memory; printing does not undo it). False when PDFium cannot flatten the page safely;
  // its form fields are then to be drawn over it.
  bool FlattenForPrinting();

  // --- Text and search (characters by PDFium's text-page index).
  int GetCharCount();
  char16_t ReadChar(int CharIndex);
  double GetCharFontSize(int CharIndex);
  TPdfRect GetCharBox(int CharIndex);
  // Negative when no character lies within the tolerances.
  int GetCharIndexAt(double PageX, double PageY, double ToleranceX, double ToleranceY);
  std::u16string ReadText(int CharIndex, int Count);
  // Every character: one per character index, those beyond the BMP as surrogate pairs, line
  // ends as PDFium generates them.
  std::u16string ReadAllText();
  std::u16string GetTextAt(double Left, double Top, double Right, double Bottom);
  std::u16string GetTextAt(const TPdfRect& R);
  // GetTextRect reads the rectangles of the latest GetTextRectCount on this page.
  int GetTextRectCount(int CharIndex, int Count);
  TPdfRect GetTextRect(int RectIndex);
  // One search per page; a new BeginFind ends the previous one.
  bool BeginFind(const std::u16string& SearchString, bool MatchCase, bool MatchWholeWord,
                 bool FromEnd);
  bool FindNext(int& CharIndex, int& Count);
  bool FindPrev(int& CharIndex, int& Count);
  void EndFind();

  // --- Web links (URLs found in the text) and link annotations.
  int GetWebLinkCount();
  std::u16string GetWebLinkURL(int LinkIndex);
  int GetWebLinkRectCount(int LinkIndex);
  TPdfRect GetWebLinkRect(int LinkIndex, int RectIndex);
  bool IsWebLinkAtPoint(double X, double Y);
  // URL is left unchanged on a miss.
  bool IsWebLinkAtPoint(double X, double Y, std::u16string& URL);
  bool IsUriLinkAtPoint(double X, double Y);
  // Uri is emptied on a miss.
  bool IsUriLinkAtPoint(double X, double Y, std::u16string& Uri);
  TPdfAnnotation* GetLinkAtPoint(double X, double Y);

  // --- Form events, in page points. True when the form environment handled the event.
  // None of them reopens a closed page.
  bool FormEventFocus(TShiftState Shift, double PageX, double PageY);
  bool FormEventMouseWheel(TShiftState Shift, int WheelDelta, double PageX, double PageY);
  bool FormEventMouseMove(TShiftState Shift, double PageX, double PageY);
  bool FormEventLButtonDown(TShiftState Shift, double PageX, double PageY);
  bool FormEventLButtonUp(TShiftState Shift, double PageX, double PageY);
  bool FormEventRButtonDown(TShiftState Shift, double PageX, double PageY);
  bool FormEventRButtonUp(TShiftState Shift, double PageX, double PageY);
  // KeyCode: a Windows virtual-key code.
  bool FormEventKeyDown(uint16_t KeyCode, TShiftState Shift);
  bool FormEventKeyUp(uint16_t KeyCode, TShiftState Shift);
  // Key: a UTF-16 unit.
  bool FormEventKeyPress(uint16_t Key, TShiftState Shift);
  bool FormEventKillFocus();
  std::u16string FormGetFocusedText();
  std::u16string FormGetSelectedText();
  bool FormReplaceSelection(const std::u16string& ANewText);
  bool FormReplaceAndKeepSelection(const std::u16string& ANewText);
  bool FormSelectAllText();
  bool FormCanUndo();
  bool FormCanRedo();
  bool FormUndo();
  bool FormRedo();
  TPdfFormFieldType HasFormFieldAtPoint(double X, double Y);

 private:
  friend class TPdfDocument;
  friend class TPdfAnnotation;
  friend class TPdfAnnotationList;
  friend class TPdfFormField;
  friend class TPdfFormFieldList;
  friend class TPdfPageWebLinksInfo;
  friend class TPdfProgressiveRender;
  friend class TPdfPagePreviewRender;

  bool IsValidForm() const;
  // Ends the progressive render in progress, before anything else draws on the page, changes
  // it or closes it: PDFium keeps one render state per page and steps through its objects.
  void EndProgressiveRender();
  // Close without raising what the form callbacks kept.
  void CloseHandles();
  void Open();
  void AfterOpen();
  void UpdateMetrics();
  bool BeginText();
  bool BeginWebLinks();
  std::u16string GetActionUri(FPDF_ACTION Action);
  std::u16string GetActionFilePath(FPDF_ACTION Action);
  static int ShiftStateToFormModifiers(TShiftState Shift);

  TPdfDocument* FDocument;
  FPDF_PAGE FPage;
  float FWidth = 0;
  float FHeight = 0;
  bool FTransparency = false;
  TPdfPageRotation FRotation = prNormal;
  std::unique_ptr<TPdfAnnotationList> FAnnotations;
  FPDF_TEXTPAGE FTextHandle = nullptr;
  FPDF_SCHHANDLE FSearchHandle = nullptr;
  FPDF_PAGELINK FPageLinkHandle = nullptr;
  TPdfProgressiveRender* FProgressiveRender = nullptr;
};

}  // namespace corvane
