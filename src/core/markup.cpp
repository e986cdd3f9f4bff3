#include "core/markup.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/annotation.h"
#include "core/document.h"
#include "core/form_fill.h"
#include "core/page.h"
#include "core/pdfium_strings.h"
#include "core/wide_string.h"

namespace corvane {

namespace {

struct TKindRow {
  int Subtype;
  TPdfMarkKind Kind;
  const char* Name;
};

constexpr TKindRow kKinds[] = {
    {FPDF_ANNOT_HIGHLIGHT, mkHighlight, "highlight"},
    {FPDF_ANNOT_UNDERLINE, mkUnderline, "underline"},
    {FPDF_ANNOT_STRIKEOUT, mkStrikeOut, "strikeout"},
    {FPDF_ANNOT_TEXT, mkNote, "note"},
    {FPDF_ANNOT_INK, mkInk, "ink"},
};

TPdfMarkKind KindOf(int Subtype) {
  for (const TKindRow& row : kKinds)
    if (row.Subtype == Subtype) return row.Kind;
  return mkOther;
}

int SubtypeOf(TPdfMarkKind Kind) {
  for (const TKindRow& row : kKinds)
    if (row.Kind == Kind) return row.Subtype;
  return FPDF_ANNOT_UNKNOWN;
}

bool IsTextMarkup(int Subtype) {
  return Subtype == FPDF_ANNOT_HIGHLIGHT || Subtype == FPDF_ANNOT_UNDERLINE ||
         Subtype == FPDF_ANNOT_SQUIGGLY || Subtype == FPDF_ANNOT_STRIKEOUT;
}

// The kinds whose appearance PDFium draws again once the old one is cleared; any other
// would lose its look with a new colour.
bool CanRedraw(int Subtype) {
  switch (Subtype) {
    case FPDF_ANNOT_HIGHLIGHT:
    case FPDF_ANNOT_UNDERLINE:
    case FPDF_ANNOT_SQUIGGLY:
    case FPDF_ANNOT_STRIKEOUT:
    case FPDF_ANNOT_INK:
    case FPDF_ANNOT_TEXT:
    case FPDF_ANNOT_SQUARE:
    case FPDF_ANNOT_CIRCLE:
      return true;
    default:
      return false;
  }
}

uint32_t PackColor(unsigned R, unsigned G, unsigned B) {
  return ((R & 0xFF) << 16) | ((G & 0xFF) << 8) | (B & 0xFF);
}

unsigned AlphaOf(double Opacity) {
  return static_cast<unsigned>(std::lround(std::clamp(Opacity, 0.0, 1.0) * 255));
}

// /C from 0xRRGGBB, and /CA from Alpha.
bool SetAnnotColor(FPDF_ANNOTATION Handle, uint32_t Color, unsigned Alpha) {
  return pdfium::FPDFAnnot_SetColor(Handle, FPDFANNOT_COLORTYPE_Color, (Color >> 16) & 0xFF,
                                    (Color >> 8) & 0xFF, Color & 0xFF, Alpha) != 0;
}

std::u16string StringValue(FPDF_ANNOTATION Handle, const char* Key) {
  return ReadByteLengthString(
      [&](FPDF_WCHAR* buffer, unsigned long length) {
        return pdfium::FPDFAnnot_GetStringValue(Handle, Key, buffer, length);
      },
      2);
}

// PDFium reads /C only from a mark without an appearance; one with an appearance gives its
// colour as drawn: the fill of a highlight or note, the stroke of the others.
bool ReadColor(FPDF_ANNOTATION Handle, int Subtype, uint32_t& Color) {
  unsigned r = 0, g = 0, b = 0, a = 0;
  if (pdfium::FPDFAnnot_GetColor(Handle, FPDFANNOT_COLORTYPE_Color, &r, &g, &b, &a)) {
    Color = PackColor(r, g, b);
    return true;
  }
  const bool wantFill = Subtype == FPDF_ANNOT_HIGHLIGHT || Subtype == FPDF_ANNOT_TEXT;
  const int count = pdfium::FPDFAnnot_GetObjectCount(Handle);
  for (int i = 0; i < count; ++i) {
    FPDF_PAGEOBJECT object = pdfium::FPDFAnnot_GetObject(Handle, i);
    if (!object || pdfium::FPDFPageObj_GetType(object) != FPDF_PAGEOBJ_PATH) continue;
    int fillMode = 0;
    FPDF_BOOL stroke = 0;
    if (!pdfium::FPDFPath_GetDrawMode(object, &fillMode, &stroke)) continue;
    const bool ok = wantFill
                        ? fillMode != 0 && pdfium::FPDFPageObj_GetFillColor(object, &r, &g, &b, &a)
                        : stroke && pdfium::FPDFPageObj_GetStrokeColor(object, &r, &g, &b, &a);
    if (ok) {
      Color = PackColor(r, g, b);
      return true;
    }
  }
  return false;
}

// PDFium draws a note's icon in a yellow of its own whatever the colour; the icon is drawn
// here instead: a speech bubble in the note's colour with three lines of text, in the
// note's rectangle. Its body is the first filled path, where the colour is read back.
bool SetNoteAppearance(FPDF_ANNOTATION Handle, uint32_t Color) {
  FS_RECTF r{};
  if (!pdfium::FPDFAnnot_GetRect(Handle, &r)) return false;
  const double l = std::min(r.left, r.right), b = std::min(r.bottom, r.top);
  const double w = std::abs(r.right - r.left), h = std::abs(r.top - r.bottom);
  std::string content = "q ";
  // to_chars: the numbers of a content stream never follow the user's locale.
  auto number = [&](double Value) {
    char buffer[32];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, Value, std::chars_format::fixed, 3).ptr;
    content.append(buffer, end).push_back(' ');
  };
  // Points of the icon's 20-point design, scaled into the rectangle.
  auto points = [&](std::initializer_list<std::pair<double, double>> Points, const char* Op) {
    const char* op = "m ";
    for (const auto& [X, Y] : Points) {
      number(l + X * w / 20);
      number(b + Y * h / 20);
      content += op;
      op = "l ";
    }
    content += Op;
  };
  for (int shift : {16, 8, 0}) number(((Color >> shift) & 0xFF) / 255.0);
  content += "rg 0 0 0 RG 0.8 w 1 j ";
  // The bubble, its tail at the bottom left, then three lines of text.
  points({{1, 19}, {19, 19}, {19, 5}, {8, 5}, {4, 1}, {4, 5}, {1, 5}}, "h B 0.6 w ");
  points({{4, 15.5}, {16, 15.5}}, "");
  points({{4, 12.5}, {16, 12.5}}, "");
  points({{4, 9.5}, {12, 9.5}}, "S Q");
  return pdfium::FPDFAnnot_SetAP(Handle, FPDF_ANNOT_APPEARANCEMODE_NORMAL,
                                 AsPdfWide(Utf8ToUtf16(content))) != 0;
}

// The quarter turn (0..3, counter-clockwise) of a character's writing direction.
int QuarterTurn(float Angle) {
  if (Angle < 0) return 0;
  const int q = static_cast<int>(std::lround(Angle / (std::numbers::pi / 2)));
  return q % 4;
}

// The box's corners in reading order for text written in that direction.
TPdfQuad QuadOf(const TPdfRect& B, int Turn) {
  const double l = B.Left, r = B.Right, t = B.Top, b = B.Bottom;
  switch (Turn) {
    case 1:
      return {{{l, b}, {l, t}, {r, b}, {r, t}}};
    case 2:
      return {{{r, b}, {l, b}, {r, t}, {l, t}}};
    case 3:
      return {{{r, t}, {r, b}, {l, t}, {l, b}}};
    default:
      return {{{l, t}, {r, t}, {l, b}, {r, b}}};
  }
}

// Whether a character box continues a line running in direction Turn: it overlaps the
// line across the writing direction by half of the smaller height.
bool SameLine(const TPdfRect& Line, const TPdfRect& Char, int Turn) {
  const bool horizontal = Turn % 2 == 0;
  const double lo1 = horizontal ? Line.Bottom : Line.Left;
  const double hi1 = horizontal ? Line.Top : Line.Right;
  const double lo2 = horizontal ? Char.Bottom : Char.Left;
  const double hi2 = horizontal ? Char.Top : Char.Right;
  const double overlap = std::min(hi1, hi2) - std::max(lo1, lo2);
  return overlap >= 0.5 * std::min(hi1 - lo1, hi2 - lo2);
}

FS_RECTF ToRectF(const TPdfRect& R) {
  return {
      static_cast<float>(std::min(R.Left, R.Right)), static_cast<float>(std::max(R.Top, R.Bottom)),
      static_cast<float>(std::max(R.Left, R.Right)), static_cast<float>(std::min(R.Top, R.Bottom))};
}

void AppendQuads(FPDF_ANNOTATION Handle, const std::vector<TPdfQuad>& Quads) {
  for (const TPdfQuad& q : Quads) {
    const FS_QUADPOINTSF p{static_cast<float>(q.P[0].X), static_cast<float>(q.P[0].Y),
                           static_cast<float>(q.P[1].X), static_cast<float>(q.P[1].Y),
                           static_cast<float>(q.P[2].X), static_cast<float>(q.P[2].Y),
                           static_cast<float>(q.P[3].X), static_cast<float>(q.P[3].Y)};
    pdfium::FPDFAnnot_AppendAttachmentPoints(Handle, &p);
  }
}

void AppendStrokes(FPDF_ANNOTATION Handle, const std::vector<TPdfStroke>& Strokes) {
  for (const TPdfStroke& s : Strokes) {
    std::vector<FS_POINTF> points;
    for (const TPdfPoint& p : s)
      points.push_back({static_cast<float>(p.X), static_cast<float>(p.Y)});
    if (!points.empty()) pdfium::FPDFAnnot_AddInkStroke(Handle, points.data(), points.size());
  }
}

}  // namespace

TPdfRect TPdfQuad::Bounds() const {
  TPdfRect r = TPdfRect::New(P[0].X, P[0].Y, P[0].X, P[0].Y);
  for (const TPdfPoint& p : P) r = Union(r, TPdfRect::New(p.X, p.Y, p.X, p.Y));
  return r;
}

// ---------------------------------------------------------------------------

TPdfMarkup::TPdfMarkup(TPdfDocument& ADocument)
    : Author(AccountAuthor()), Now([] { return std::time(nullptr); }), FDocument(&ADocument) {}

bool TPdfMarkup::IsMarkSubtype(int Subtype) {
  return Subtype != FPDF_ANNOT_UNKNOWN && Subtype != FPDF_ANNOT_LINK &&
         Subtype != FPDF_ANNOT_POPUP && Subtype != FPDF_ANNOT_WIDGET &&
         Subtype != FPDF_ANNOT_XFAWIDGET;
}

const char* TPdfMarkup::KindName(const TPdfMark& Mark) {
  for (const TKindRow& row : kKinds)
    if (row.Kind == Mark.Kind) return row.Name;
  // PDFium's subtype numbers, from 0.
  static const char* const kSubtypes[] = {
      "unknown",   "text",    "link",      "freetext",  "line",        "square",
      "circle",    "polygon", "polyline",  "highlight", "underline",   "squiggly",
      "strikeout", "stamp",   "caret",     "ink",       "popup",       "fileattachment",
      "sound",     "movie",   "widget",    "screen",    "printermark", "trapnet",
      "watermark", "threed",  "richmedia", "xfawidget", "redact"};
  if (Mark.Subtype >= 0 && static_cast<size_t>(Mark.Subtype) < std::size(kSubtypes))
    return kSubtypes[Mark.Subtype];
  return "unknown";
}

std::u16string TPdfMarkup::AccountAuthor() {
  const passwd* account = ::getpwuid(::getuid());
  if (!account) return {};
  std::string_view gecos = account->pw_gecos ? account->pw_gecos : "";
  // The full name is the first of the comma-separated fields.
  gecos = gecos.substr(0, gecos.find(','));
  if (!gecos.empty()) return Utf8ToUtf16(gecos);
  return Utf8ToUtf16(account->pw_name ? account->pw_name : "");
}

std::u16string TPdfMarkup::PdfDate(std::time_t Time) {
  std::tm local{};
  ::localtime_r(&Time, &local);
  char text[64];
  const long offset = local.tm_gmtoff / 60;
  const long a = offset < 0 ? -offset : offset;
  std::snprintf(text, sizeof text, "D:%04d%02d%02d%02d%02d%02d%c%02ld'%02ld'", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                offset < 0 ? '-' : '+', a / 60, a % 60);
  return Utf8ToUtf16(text);
}

TPdfPage& TPdfMarkup::Page(int PageIndex) {
  FDocument->RequireActive();
  return FDocument->GetPage(PageIndex);
}

// --- Reading

TPdfMark TPdfMarkup::ReadMark(int PageIndex, int Index) {
  TPdfPage& page = Page(PageIndex);
  TAnnotHandle h(pdfium::FPDFPage_GetAnnot(page.Handle(), Index));
  const int subtype = h ? pdfium::FPDFAnnot_GetSubtype(h.get()) : FPDF_ANNOT_UNKNOWN;
  if (!IsMarkSubtype(subtype)) throw EPdfArgumentOutOfRange("Index", Index);
  TPdfMark m;
  m.PageIndex = PageIndex;
  m.Index = Index;
  m.Subtype = subtype;
  m.Kind = KindOf(subtype);
  FS_RECTF r{};
  if (pdfium::FPDFAnnot_GetRect(h.get(), &r))
    m.Rect = TPdfRect::New(r.left, r.top, r.right, r.bottom);
  m.HasColor = ReadColor(h.get(), subtype, m.Color);
  float ca = 1;
  if (pdfium::FPDFAnnot_GetNumberValue(h.get(), "CA", &ca)) m.Opacity = ca;
  m.Printable = (pdfium::FPDFAnnot_GetFlags(h.get()) & FPDF_ANNOT_FLAG_PRINT) != 0;
  m.Name = StringValue(h.get(), "NM");
  m.Author = StringValue(h.get(), "T");
  m.Comment = StringValue(h.get(), "Contents");
  m.Modified = StringValue(h.get(), "M");
  m.Created = StringValue(h.get(), "CreationDate");
  const size_t quads = pdfium::FPDFAnnot_CountAttachmentPoints(h.get());
  for (size_t i = 0; i < quads; ++i) {
    FS_QUADPOINTSF q{};
    if (!pdfium::FPDFAnnot_GetAttachmentPoints(h.get(), i, &q)) continue;
    m.Quads.push_back({{{q.x1, q.y1}, {q.x2, q.y2}, {q.x3, q.y3}, {q.x4, q.y4}}});
  }
  if (subtype == FPDF_ANNOT_INK) {
    const unsigned long paths = pdfium::FPDFAnnot_GetInkListCount(h.get());
    for (unsigned long i = 0; i < paths; ++i) {
      const unsigned long n = pdfium::FPDFAnnot_GetInkListPath(h.get(), i, nullptr, 0);
      std::vector<FS_POINTF> points(n);
      pdfium::FPDFAnnot_GetInkListPath(h.get(), i, points.data(), n);
      TPdfStroke stroke;
      for (const FS_POINTF& p : points) stroke.push_back({p.x, p.y});
      m.Strokes.push_back(std::move(stroke));
    }
    float hr = 0, vr = 0, w = 0;
    if (pdfium::FPDFAnnot_GetBorder(h.get(), &hr, &vr, &w)) m.LineWidth = w;
  }
  if (IsTextMarkup(subtype)) {
    std::u16string text;
    for (const TPdfQuad& q : m.Quads) {
      const TPdfRect b = q.Bounds();
      std::u16string line = page.GetTextAt(b.Left, b.Top, b.Right, b.Bottom);
      // The space after the last word touches the box.
      const size_t first = line.find_first_not_of(u" \r\n");
      if (first == std::u16string::npos) continue;
      line = line.substr(first, line.find_last_not_of(u" \r\n") - first + 1);
      if (!text.empty()) text += u'\n';
      text += line;
    }
    m.CoveredText = std::move(text);
  }
  return m;
}

TPdfRect TPdfMarkup::MarkRect(int PageIndex, int Index) {
  TAnnotHandle h(pdfium::FPDFPage_GetAnnot(Page(PageIndex).Handle(), Index));
  if (!h || !IsMarkSubtype(pdfium::FPDFAnnot_GetSubtype(h.get())))
    throw EPdfArgumentOutOfRange("Index", Index);
  FS_RECTF r{};
  if (!pdfium::FPDFAnnot_GetRect(h.get(), &r)) return {};
  return TPdfRect::New(r.left, r.top, r.right, r.bottom);
}

std::vector<TPdfMark> TPdfMarkup::PageMarks(int PageIndex) {
  TPdfPage& page = Page(PageIndex);
  std::vector<TPdfMark> marks;
  const int count = pdfium::FPDFPage_GetAnnotCount(page.Handle());
  for (int i = 0; i < count; ++i) {
    TAnnotHandle h(pdfium::FPDFPage_GetAnnot(page.Handle(), i));
    if (!h || !IsMarkSubtype(pdfium::FPDFAnnot_GetSubtype(h.get()))) continue;
    h.reset();
    marks.push_back(ReadMark(PageIndex, i));
  }
  return marks;
}

int TPdfMarkup::FindMark(int PageIndex, const std::u16string& Name) {
  if (Name.empty()) return -1;
  TPdfPage& page = Page(PageIndex);
  const int count = pdfium::FPDFPage_GetAnnotCount(page.Handle());
  for (int i = 0; i < count; ++i) {
    TAnnotHandle h(pdfium::FPDFPage_GetAnnot(page.Handle(), i));
    if (h && StringValue(h.get(), "NM") == Name) return i;
  }
  return -1;
}

int TPdfMarkup::MarkAt(int PageIndex, const TPdfPoint& P) {
  TPdfPage& page = Page(PageIndex);
  for (int i = pdfium::FPDFPage_GetAnnotCount(page.Handle()) - 1; i >= 0; --i) {
    TAnnotHandle h(pdfium::FPDFPage_GetAnnot(page.Handle(), i));
    if (!h || !IsMarkSubtype(pdfium::FPDFAnnot_GetSubtype(h.get()))) continue;
    if (pdfium::FPDFAnnot_GetFlags(h.get()) & FPDF_ANNOT_FLAG_HIDDEN) continue;
    FS_RECTF r{};
    if (!pdfium::FPDFAnnot_GetRect(h.get(), &r)) continue;
    if (P.X >= r.left && P.X <= r.right && P.Y >= r.bottom && P.Y <= r.top) return i;
  }
  return -1;
}

std::vector<TPdfQuad> TPdfMarkup::TextQuads(int PageIndex, int CharIndex, int Count) {
  TPdfPage& page = Page(PageIndex);
  FPDF_TEXTPAGE text = page.TextHandle();
  std::vector<TPdfQuad> quads;
  if (!text || Count <= 0) return quads;
  const int end = std::min(CharIndex + Count, pdfium::FPDFText_CountChars(text));
  bool open = false;
  TPdfRect line;
  int turn = 0;
  for (int i = std::max(0, CharIndex); i < end; ++i) {
    FS_RECTF box{};
    // The loose box spans the font's full height, so every letter of a line is as tall.
    if (!pdfium::FPDFText_GetLooseCharBox(text, i, &box)) continue;
    const TPdfRect b = TPdfRect::New(box.left, box.top, box.right, box.bottom);
    if (b.Right - b.Left <= 0 || b.Top - b.Bottom <= 0) continue;  // line breaks
    const int t = QuarterTurn(pdfium::FPDFText_GetCharAngle(text, i));
    if (open && t == turn && SameLine(line, b, t)) {
      line = Union(line, b);
      continue;
    }
    if (open) quads.push_back(QuadOf(line, turn));
    line = b;
    turn = t;
    open = true;
  }
  if (open) quads.push_back(QuadOf(line, turn));
  return quads;
}

// --- Changing

TPdfPage& TPdfMarkup::BeginEdit(int PageIndex) {
  TPdfPage& page = Page(PageIndex);
  page.LeaveForm();
  return page;
}

void TPdfMarkup::EndEdit(int PageIndex) {
  TPdfPage& page = Page(PageIndex);
  page.RejoinForm();
  FPDF_PAGE handle = page.Handle();
  {
    // PDFium draws the missing appearances when it builds a page's annotation list, which a
    // drawing with annotations does.
    TPdfBitmap bitmap(1, 1, false);
    pdfium::FPDF_RenderPageBitmap(bitmap.Bitmap(), handle, 0, 0, 1, 1, 0, FPDF_ANNOT);
  }
  RethrowPendingCallbackError();
  if (OnChange) OnChange(PageIndex);
}

std::u16string TPdfMarkup::NewName() {
  return Utf8ToUtf16("corvane-" + std::to_string(static_cast<long long>(Now())) + "-" +
                     std::to_string(::getpid()) + "-" + std::to_string(++FNameCounter));
}

void TPdfMarkup::StampNew(FPDF_ANNOTATION Handle, uint32_t Color, double Opacity) {
  SetAnnotColor(Handle, Color, AlphaOf(Opacity));
  pdfium::FPDFAnnot_SetFlags(Handle, FPDF_ANNOT_FLAG_PRINT);
  const std::u16string date = PdfDate(Now());
  pdfium::FPDFAnnot_SetStringValue(Handle, "NM", AsPdfWide(NewName()));
  pdfium::FPDFAnnot_SetStringValue(Handle, "T", AsPdfWide(Author));
  pdfium::FPDFAnnot_SetStringValue(Handle, "M", AsPdfWide(date));
  pdfium::FPDFAnnot_SetStringValue(Handle, "CreationDate", AsPdfWide(date));
}

int TPdfMarkup::AddTextMarkup(int PageIndex, TPdfMarkKind Kind, int CharIndex, int Count,
                              uint32_t Color, double Opacity) {
  if (Kind != mkHighlight && Kind != mkUnderline && Kind != mkStrikeOut) return -1;
  const std::vector<TPdfQuad> quads = TextQuads(PageIndex, CharIndex, Count);
  if (quads.empty()) return -1;
  TPdfPage& page = BeginEdit(PageIndex);
  int index = -1;
  {
    TAnnotHandle h(pdfium::FPDFPage_CreateAnnot(page.Handle(), SubtypeOf(Kind)));
    if (h) {
      TPdfRect bounds = quads.front().Bounds();
      for (const TPdfQuad& q : quads) bounds = Union(bounds, q.Bounds());
      AppendQuads(h.get(), quads);
      const FS_RECTF rect = ToRectF(bounds);
      pdfium::FPDFAnnot_SetRect(h.get(), &rect);
      StampNew(h.get(), Color, Opacity);
      index = pdfium::FPDFPage_GetAnnotIndex(page.Handle(), h.get());
    }
  }
  EndEdit(PageIndex);
  return index;
}

int TPdfMarkup::AddNote(int PageIndex, const TPdfPoint& At, const std::u16string& Comment,
                        uint32_t Color) {
  TPdfPage& page = BeginEdit(PageIndex);
  int index = -1;
  {
    TAnnotHandle h(pdfium::FPDFPage_CreateAnnot(page.Handle(), FPDF_ANNOT_TEXT));
    if (h) {
      // PDFium draws a note's icon 20 points square.
      const FS_RECTF rect{static_cast<float>(At.X), static_cast<float>(At.Y),
                          static_cast<float>(At.X + 20), static_cast<float>(At.Y - 20)};
      pdfium::FPDFAnnot_SetRect(h.get(), &rect);
      StampNew(h.get(), Color, 1);
      SetNoteAppearance(h.get(), Color);
      pdfium::FPDFAnnot_SetStringValue(h.get(), "Contents", AsPdfWide(Comment));
      index = pdfium::FPDFPage_GetAnnotIndex(page.Handle(), h.get());
    }
  }
  EndEdit(PageIndex);
  return index;
}

int TPdfMarkup::AddInk(int PageIndex, const std::vector<TPdfStroke>& Strokes, uint32_t Color,
                       double Width) {
  bool any = false;
  TPdfRect bounds;
  for (const TPdfStroke& s : Strokes) {
    for (const TPdfPoint& p : s) {
      const TPdfRect r = TPdfRect::New(p.X, p.Y, p.X, p.Y);
      bounds = any ? Union(bounds, r) : r;
      any = true;
    }
  }
  if (!any) return -1;
  // The rectangle holds the whole line, not only its middle.
  bounds = TPdfRect::New(bounds.Left - Width, bounds.Top + Width, bounds.Right + Width,
                         bounds.Bottom - Width);
  TPdfPage& page = BeginEdit(PageIndex);
  int index = -1;
  {
    TAnnotHandle h(pdfium::FPDFPage_CreateAnnot(page.Handle(), FPDF_ANNOT_INK));
    if (h) {
      AppendStrokes(h.get(), Strokes);
      const FS_RECTF rect = ToRectF(bounds);
      pdfium::FPDFAnnot_SetRect(h.get(), &rect);
      pdfium::FPDFAnnot_SetBorder(h.get(), 0, 0, static_cast<float>(Width));
      StampNew(h.get(), Color, 1);
      index = pdfium::FPDFPage_GetAnnotIndex(page.Handle(), h.get());
    }
  }
  EndEdit(PageIndex);
  return index;
}

int TPdfMarkup::Restore(const TPdfMark& Mark) {
  TPdfPage& page = BeginEdit(Mark.PageIndex);
  int index = -1;
  {
    TAnnotHandle h(pdfium::FPDFPage_CreateAnnot(page.Handle(), Mark.Subtype));
    if (h) {
      AppendQuads(h.get(), Mark.Quads);
      AppendStrokes(h.get(), Mark.Strokes);
      if (Mark.LineWidth > 0)
        pdfium::FPDFAnnot_SetBorder(h.get(), 0, 0, static_cast<float>(Mark.LineWidth));
      const FS_RECTF rect = ToRectF(Mark.Rect);
      pdfium::FPDFAnnot_SetRect(h.get(), &rect);
      if (Mark.HasColor) {
        SetAnnotColor(h.get(), Mark.Color, AlphaOf(Mark.Opacity));
        if (Mark.Subtype == FPDF_ANNOT_TEXT) SetNoteAppearance(h.get(), Mark.Color);
      }
      pdfium::FPDFAnnot_SetFlags(h.get(), Mark.Printable ? FPDF_ANNOT_FLAG_PRINT : 0);
      const std::pair<const char*, const std::u16string*> strings[] = {
          {"NM", &Mark.Name},
          {"T", &Mark.Author},
          {"Contents", &Mark.Comment},
          {"M", &Mark.Modified},
          {"CreationDate", &Mark.Created}};
      for (const auto& [key, value] : strings)
        if (!value->empty()) pdfium::FPDFAnnot_SetStringValue(h.get(), key, AsPdfWide(*value));
      index = pdfium::FPDFPage_GetAnnotIndex(page.Handle(), h.get());
    }
  }
  EndEdit(Mark.PageIndex);
  return index;
}

bool TPdfMarkup::SetColor(int PageIndex, int Index, uint32_t Color) {
  const TPdfMark before = ReadMark(PageIndex, Index);
  if (!CanRedraw(before.Subtype)) return false;
  if (before.HasColor && before.Color == Color) return false;
  TPdfPage& page = BeginEdit(PageIndex);
  bool done = false;
  {
    TAnnotHandle h(pdfium::FPDFPage_GetAnnot(page.Handle(), Index));
    // PDFium refuses a new colour while the old appearance is there; it draws the new one.
    if (h && pdfium::FPDFAnnot_SetAP(h.get(), FPDF_ANNOT_APPEARANCEMODE_NORMAL, nullptr)) {
      done = SetAnnotColor(h.get(), Color, AlphaOf(before.Opacity));
      if (done && before.Subtype == FPDF_ANNOT_TEXT) SetNoteAppearance(h.get(), Color);
      pdfium::FPDFAnnot_SetStringValue(h.get(), "M", AsPdfWide(PdfDate(Now())));
    }
  }
  EndEdit(PageIndex);
  return done;
}

bool TPdfMarkup::SetComment(int PageIndex, int Index, const std::u16string& Comment) {
  const TPdfMark before = ReadMark(PageIndex, Index);
  if (before.Comment == Comment) return false;
  bool done;
  {
    TAnnotHandle h(pdfium::FPDFPage_GetAnnot(Page(PageIndex).Handle(), Index));
    done = h && pdfium::FPDFAnnot_SetStringValue(h.get(), "Contents", AsPdfWide(Comment));
    if (done) pdfium::FPDFAnnot_SetStringValue(h.get(), "M", AsPdfWide(PdfDate(Now())));
  }
  if (done && OnChange) OnChange(PageIndex);
  return done;
}

bool TPdfMarkup::Remove(int PageIndex, int Index) {
  ReadMark(PageIndex, Index);
  TPdfPage& page = BeginEdit(PageIndex);
  const bool done = pdfium::FPDFPage_RemoveAnnot(page.Handle(), Index) != 0;
  EndEdit(PageIndex);
  return done;
}

}  // namespace corvane
