#pragma once
// TPdfMarkup: the marks a reader puts on a document's pages (highlight, underline, strike-out,
// text notes, ink), read, made and edited through PDFium's annotation calls. Marks other
// programs made are read and edited the same way.
//
// Every edit leaves the mark with an appearance stream, so that a saved file shows it in any
// viewer, and reloads the page's annotations (objects and form layer), whose indices may
// have moved.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "core/types.h"
#include "pdfium/pdfium.h"

namespace corvane {

class TPdfDocument;
class TPdfPage;

enum TPdfMarkKind : uint8_t { mkHighlight, mkUnderline, mkStrikeOut, mkNote, mkInk, mkOther };

// A text markup's quadrilateral in page space, corners in reading order of the covered
// text: upper left, upper right, lower left, lower right.
struct TPdfQuad {
  TPdfPoint P[4];
  TPdfRect Bounds() const;
  friend bool operator==(const TPdfQuad&, const TPdfQuad&) = default;
};

using TPdfStroke = std::vector<TPdfPoint>;

// One mark as read from the page.
struct TPdfMark {
  int PageIndex = -1;
  // The annotation's index on its page when it was read.
  int Index = -1;
  int Subtype = 0;  // PDFium's subtype number
  TPdfMarkKind Kind = mkOther;
  TPdfRect Rect;
  bool HasColor = false;
  uint32_t Color = 0;  // 0xRRGGBB
  double Opacity = 1;
  bool Printable = false;
  double LineWidth = 0;  // ink; 0 when the mark has none
  std::u16string Name;   // /NM, the mark's identity across edits
  std::u16string Author;
  std::u16string Comment;
  std::u16string Modified;
  std::u16string Created;
  std::u16string CoveredText;  // text markups only
  std::vector<TPdfQuad> Quads;
  std::vector<TPdfStroke> Strokes;
};

class TPdfMarkup {
 public:
  explicit TPdfMarkup(TPdfDocument& ADocument);
  TPdfMarkup(const TPdfMarkup&) = delete;
  TPdfMarkup& operator=(const TPdfMarkup&) = delete;

  // Annotation kinds that count as marks: not links, form widgets or pop-ups.
  static bool IsMarkSubtype(int Subtype);
  // "highlight", "underline", "strikeout", "note", "ink"; for other marks their subtype in
  // lower case ("square", "freetext").
  static const char* KindName(const TPdfMark& Mark);
  // The user's full name from the account, else the login name.
  static std::u16string AccountAuthor();
  // A PDF date string (D:YYYYMMDDHHmmSS+HH'mm') in local time.
  static std::u16string PdfDate(std::time_t Time);

  // The marks of a page, in annotation order.
  std::vector<TPdfMark> PageMarks(int PageIndex);
  // EPdfArgumentOutOfRange for an index that is not a mark.
  TPdfMark ReadMark(int PageIndex, int Index);
  // A mark's rectangle alone, for what is redrawn often; throws as ReadMark does.
  TPdfRect MarkRect(int PageIndex, int Index);
  // The index of the mark named Name on the page, or -1.
  int FindMark(int PageIndex, const std::u16string& Name);
  // The topmost mark whose rectangle holds P, or -1.
  int MarkAt(int PageIndex, const TPdfPoint& P);

  // --- Making marks. Each returns the new mark's index on its page (-1 when PDFium refused).
  // Kind is mkHighlight, mkUnderline or mkStrikeOut; one quadrilateral per line of the
  // characters CharIndex .. CharIndex + Count - 1.
  int AddTextMarkup(int PageIndex, TPdfMarkKind Kind, int CharIndex, int Count, uint32_t Color,
                    double Opacity = 1);
  // A note icon whose upper left corner is At.
  int AddNote(int PageIndex, const TPdfPoint& At, const std::u16string& Comment,
              uint32_t Color = kNoteColor);
  int AddInk(int PageIndex, const std::vector<TPdfStroke>& Strokes, uint32_t Color,
             double Width = 2);
  // Makes a mark again from what was read of it (undoing its removal); it keeps its name,
  // author and dates.
  int Restore(const TPdfMark& Mark);

  // --- Editing any mark. False when there is nothing to do or PDFium refused.
  bool SetColor(int PageIndex, int Index, uint32_t Color);
  bool SetComment(int PageIndex, int Index, const std::u16string& Comment);
  bool Remove(int PageIndex, int Index);

  // The quadrilaterals, one per line, of a range of a page's characters.
  std::vector<TPdfQuad> TextQuads(int PageIndex, int CharIndex, int Count);

  static constexpr uint32_t kHighlightColor = 0xFFEB3B;
  static constexpr uint32_t kUnderlineColor = 0x1E88E5;
  static constexpr uint32_t kStrikeOutColor = 0xE53935;
  static constexpr uint32_t kNoteColor = 0xFFC107;
  static constexpr uint32_t kInkColor = 0x1565C0;

  // Written into new marks; the account's name unless changed.
  std::u16string Author;
  // The clock of the dates written.
  std::function<std::time_t()> Now;
  // Raised after every change, with the page that changed.
  std::function<void(int PageIndex)> OnChange;

 private:
  TPdfPage& Page(int PageIndex);
  // Fills in what every new mark gets; takes a fresh annotation handle.
  void StampNew(FPDF_ANNOTATION Handle, uint32_t Color, double Opacity);
  // Around every change: the page's annotation objects go and the form layer lets go of the
  // page's annotations before one is touched; afterwards the form layer takes them again
  // and every missing appearance is drawn.
  TPdfPage& BeginEdit(int PageIndex);
  void EndEdit(int PageIndex);
  std::u16string NewName();

  TPdfDocument* FDocument;
  unsigned FNameCounter = 0;
};

}  // namespace corvane
