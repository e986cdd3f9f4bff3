#pragma once
// What the benchmarks share: the pages to measure, raw PDFium handles, reusable pixel
// buffers, and paired timing of our code against the same work done with raw PDFium calls.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pdfium/pdfium.h"

class QWidget;

namespace corvane::bench {

std::string FixturePath(const std::string& Name);
std::vector<uint8_t> ReadFileBytes(const std::string& Path);

// One page to measure: a committed fixture or a page of a document that bench/compare.sh
// gathered (listed in the file named by CORVANE_BENCH_DOCS).
struct TBenchPage {
  std::string Label;  // names the benchmark
  std::string Kind;   // text, vector, image, screenshot, map ...
  std::string Path;
  int PageIndex = 0;  // 0-based
};
const std::vector<TBenchPage>& BenchPages();

// The pages of the kinds document (KindsDocument): a text page, a long text page, an image
// page and a vector page, in this order, so that one document switches between kinds.
struct TKindPage {
  const char* Label;
  int PageIndex;
};
inline constexpr TKindPage KindPages[] = {
    {"text", 0}, {"longtext", 1}, {"image", 2}, {"vector", 3}};
// text.pdf, longtext.pdf and image.pdf joined into one document, saved to bytes.
const std::vector<uint8_t>& KindsDocument();

// Pixel size of a page at Dpi, rounded up as renderers count a partly covered pixel.
struct TPixelSize {
  int Width = 0;
  int Height = 0;
};
TPixelSize PixelsAt(double WidthPt, double HeightPt, double Dpi);

// --- Raw PDFium, each handle owned once.
struct TDocumentCloser {
  void operator()(FPDF_DOCUMENT D) const { pdfium::FPDF_CloseDocument(D); }
};
struct TPageCloser {
  void operator()(FPDF_PAGE P) const { pdfium::FPDF_ClosePage(P); }
};
struct TBitmapCloser {
  void operator()(FPDF_BITMAP B) const { pdfium::FPDFBitmap_Destroy(B); }
};
struct TTextPageCloser {
  void operator()(FPDF_TEXTPAGE T) const { pdfium::FPDFText_ClosePage(T); }
};
using TRawDocument = std::unique_ptr<std::remove_pointer_t<FPDF_DOCUMENT>, TDocumentCloser>;
using TRawPage = std::unique_ptr<std::remove_pointer_t<FPDF_PAGE>, TPageCloser>;
using TRawBitmap = std::unique_ptr<std::remove_pointer_t<FPDF_BITMAP>, TBitmapCloser>;
using TRawTextPage = std::unique_ptr<std::remove_pointer_t<FPDF_TEXTPAGE>, TTextPageCloser>;

// Loads and initialises PDFium through the document model's loader, as the program does.
void EnsureLibrary();
TRawDocument RawLoadMemory(const std::vector<uint8_t>& Bytes);
TRawPage RawLoadPage(FPDF_DOCUMENT Document, int Index);

// A reusable 32-bit pixel buffer (B, G, R, A), touched once so that no measured render pays
// for first-touch page faults.
class TPixelBuffer {
 public:
  void Reserve(int Width, int Height);
  uint8_t* Pixels() { return FPixels.data(); }
  int Stride() const { return FStride; }

 private:
  std::vector<uint8_t> FPixels;
  int FStride = 0;
};

// What a minimal PDFium program does to show a page: white background, then the page with
// its annotations, straight into the caller's pixels, in PDFium's fastest format for an
// opaque page (B, G, R and an unused byte; see RenderFormat).
void RawRender(FPDF_PAGE Page, TPixelBuffer& Buffer, int Width, int Height);
// Load, render and close page Index of an open document.
void RawRenderPage(FPDF_DOCUMENT Document, int Index, TPixelBuffer& Buffer, int Width, int Height);

// --- Paired timing. Every iteration runs Ours and Raw once each, in alternating order so that
// neither always finds the caches warm; the benchmark's time is Ours, and the counters give the
// medians of both and their ratio. Under load both suffer alike, so the ratio stays usable.
using TClock = std::chrono::steady_clock;
double Seconds(TClock::duration D);

class TPairedTimer {
 public:
  void Add(double OursSeconds, double RawSeconds, double ShowSeconds = 0);
  // ours_ms, raw_ms, ratio (median of ours / median of raw); with show times also show_ms and
  // ratio_shown (ours / (raw + show)).
  void Report(benchmark::State& State) const;

 private:
  std::vector<double> FOurs;
  std::vector<double> FRaw;
  std::vector<double> FShow;
};

// Runs the loop; Ours and Raw are timed around their whole call; Between (optional, not timed)
// runs before each of them, to put the state back (for example onto another page). RawShow
// (optional) is timed on its own after Raw: what a raw viewer must still do to show its pixels,
// which the view's paint includes.
void RunPaired(benchmark::State& State, const std::function<void()>& Ours,
               const std::function<void()>& Raw, const std::function<void()>& Between = {},
               const std::function<void()>& RawShow = {});

// Median of a sample in seconds.
double Median(std::vector<double> Values);

// Page Down held on Control: Presses keys at 30 a second, each followed until its page is
// drawn (the page after the one shown when it began). Appends each key's lag in seconds to
// Lags and returns their mean.
double HoldPageDown(QWidget& Control, const std::function<int()>& RenderedPage, int Presses,
                    std::vector<double>& Lags);
// Page Down held as a keyboard repeats it: Presses keys at 30 a second, none waiting for a
// page, then until the last key's page is drawn. Returns the time from the first key to then.
double HoldPageDownAtRate(QWidget& Control, const std::function<int()>& RenderedPage, int Presses);

// Each benchmark file registers its benchmarks through one of these; main runs them once the
// Qt application exists and the gathered pages are known.

struct TRegistrar {
  explicit TRegistrar(void (*Register)());
};
void RegisterAll();

// "corvane_bench --probe MODE ...": one memory measurement in a fresh process (bench_memory.cpp).
int RunMemoryProbe(int Argc, char** Argv);

}  // namespace corvane::bench
