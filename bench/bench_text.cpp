// Page text through TPdfPage against raw PDFium, on a long page: loading the text page, a
// search, the rectangles of a selection, reading the text.
#include "bench_support.h"
#include "core/document.h"
#include "core/page.h"

namespace corvane::bench {

namespace {

// Both sides with the page and its text page loaded, unless the case itself loads them.
struct TTextCase {
  explicit TTextCase(const TBenchPage& P) : Bytes(ReadFileBytes(P.Path)), Index(P.PageIndex) {
    Document.LoadFromActiveBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    Raw = RawLoadMemory(Bytes);
    RawPage = RawLoadPage(Raw.get(), Index);
    RawText.reset(pdfium::FPDFText_LoadPage(RawPage.get()));
    Chars = Page().GetCharCount();
  }
  TPdfPage& Page() { return Document.GetPage(Index); }

  std::vector<uint8_t> Bytes;
  int Index;
  TPdfDocument Document;
  TRawDocument Raw;
  TRawPage RawPage;
  TRawTextPage RawText;
  int Chars = 0;
};

// A page closed before and reopened for its text, as the first selection on a page does.
void BM_TextPageLoad(benchmark::State& State, const TBenchPage& P) {
  TTextCase c(P);
  RunPaired(
      State,
      [&] {
        TPdfPage& page = c.Page();
        page.Close();
        benchmark::DoNotOptimize(page.GetCharCount());
      },
      [&] {
        TRawPage page = RawLoadPage(c.Raw.get(), c.Index);
        TRawTextPage text(pdfium::FPDFText_LoadPage(page.get()));
        benchmark::DoNotOptimize(pdfium::FPDFText_CountChars(text.get()));
      });
  State.counters["chars"] = c.Chars;
}

const std::u16string Needle = u"needle";

void BM_TextSearch(benchmark::State& State, const TBenchPage& P) {
  TTextCase c(P);
  int matches = 0;
  RunPaired(
      State,
      [&] {
        TPdfPage& page = c.Page();
        matches = 0;
        if (page.BeginFind(Needle, false, false, false)) {
          int index = 0;
          int count = 0;
          while (page.FindNext(index, count)) ++matches;
          page.EndFind();
        }
      },
      [&] {
        FPDF_SCHHANDLE search = pdfium::FPDFText_FindStart(
            c.RawText.get(), reinterpret_cast<FPDF_WIDESTRING>(Needle.c_str()), 0, 0);
        int n = 0;
        while (pdfium::FPDFText_FindNext(search)) {
          benchmark::DoNotOptimize(pdfium::FPDFText_GetSchResultIndex(search));
          ++n;
        }
        pdfium::FPDFText_FindClose(search);
        benchmark::DoNotOptimize(n);
      });
  State.counters["matches"] = matches;
}

// The rectangles of a selection of the whole page, as a paint with a selection asks for them.
void BM_TextSelectionRects(benchmark::State& State, const TBenchPage& P) {
  TTextCase c(P);
  int rects = 0;
  RunPaired(
      State,
      [&] {
        TPdfPage& page = c.Page();
        rects = page.GetTextRectCount(0, c.Chars);
        for (int i = 0; i < rects; ++i) benchmark::DoNotOptimize(page.GetTextRect(i));
      },
      [&] {
        const int n = pdfium::FPDFText_CountRects(c.RawText.get(), 0, c.Chars);
        for (int i = 0; i < n; ++i) {
          double l, t, r, b;
          pdfium::FPDFText_GetRect(c.RawText.get(), i, &l, &t, &r, &b);
          benchmark::DoNotOptimize(l);
        }
      });
  State.counters["rects"] = rects;
}

void BM_TextRead(benchmark::State& State, const TBenchPage& P) {
  TTextCase c(P);
  std::vector<unsigned short> buffer(static_cast<size_t>(c.Chars) + 1);
  RunPaired(
      State, [&] { benchmark::DoNotOptimize(c.Page().ReadText(0, c.Chars)); },
      [&] {
        benchmark::DoNotOptimize(
            pdfium::FPDFText_GetText(c.RawText.get(), 0, c.Chars, buffer.data()));
      });
}

void Register() {
  using TTextBench = void (*)(benchmark::State&, const TBenchPage&);
  struct TCase {
    const char* Name;
    TTextBench Run;
  };
  const TCase cases[] = {{"TextPageLoad/", BM_TextPageLoad},
                         {"TextSearch/", BM_TextSearch},
                         {"TextSelectionRects/", BM_TextSelectionRects},
                         {"TextRead/", BM_TextRead}};
  for (const TBenchPage& p : BenchPages()) {
    if (p.Kind != "text") continue;
    for (const TCase& c : cases)
      benchmark::RegisterBenchmark((c.Name + p.Label).c_str(), c.Run, p)
          ->UseManualTime()
          ->Unit(benchmark::kMicrosecond);
  }
}

const TRegistrar registrar(Register);

}  // namespace

}  // namespace corvane::bench
