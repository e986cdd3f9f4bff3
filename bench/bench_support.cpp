#include "bench_support.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "core/document.h"
#include "core/library.h"

namespace corvane::bench {

std::string FixturePath(const std::string& Name) {
  return std::string(CORVANE_FIXTURES) + "/" + Name;
}

std::vector<uint8_t> ReadFileBytes(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + Path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

namespace {

// Lines "label<TAB>kind<TAB>path<TAB>page" with the page counted from 1; '#' starts a comment.
void ReadGatheredPages(const std::string& ListPath, std::vector<TBenchPage>& Pages) {
  std::ifstream in(ListPath);
  if (!in) throw std::runtime_error("CORVANE_BENCH_DOCS: cannot read " + ListPath);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    TBenchPage page;
    std::string number;
    if (!std::getline(fields, page.Label, '\t') || !std::getline(fields, page.Kind, '\t') ||
        !std::getline(fields, page.Path, '\t') || !std::getline(fields, number, '\t'))
      throw std::runtime_error("CORVANE_BENCH_DOCS: bad line: " + line);
    page.PageIndex = std::stoi(number) - 1;
    Pages.push_back(page);
  }
}

}  // namespace

const std::vector<TBenchPage>& BenchPages() {
  static const std::vector<TBenchPage> pages = [] {
    std::vector<TBenchPage> p = {
        {"text", "text", FixturePath("text.pdf"), 0},
        {"longtext", "text", FixturePath("longtext.pdf"), 0},
        {"image", "image", FixturePath("image.pdf"), 0},
        {"vector", "vector", FixturePath("image.pdf"), 1},
    };
    if (const char* list = std::getenv("CORVANE_BENCH_DOCS"); list && *list)
      ReadGatheredPages(list, p);
    return p;
  }();
  return pages;
}

const std::vector<uint8_t>& KindsDocument() {
  static const std::vector<uint8_t> bytes = [] {
    TPdfDocument joined;
    if (!joined.NewDocument()) throw std::runtime_error("NewDocument failed");
    for (const char* name : {"text.pdf", "longtext.pdf", "image.pdf"}) {
      TPdfDocument source;
      source.LoadFromFile(FixturePath(name), {}, dloMemory);
      if (!joined.ImportPages(&source))
        throw std::runtime_error("cannot import " + std::string(name));
    }
    std::vector<uint8_t> out;
    joined.SaveToBytes(out);
    return out;
  }();
  return bytes;
}

TPixelSize PixelsAt(double WidthPt, double HeightPt, double Dpi) {
  return {static_cast<int>(std::ceil(WidthPt * Dpi / 72 - 1e-6)),
          static_cast<int>(std::ceil(HeightPt * Dpi / 72 - 1e-6))};
}

void EnsureLibrary() {
  EnsurePdfiumInitialized();
}

TRawDocument RawLoadMemory(const std::vector<uint8_t>& Bytes) {
  TRawDocument doc(pdfium::FPDF_LoadMemDocument64(Bytes.data(), Bytes.size(), nullptr));
  if (!doc) throw std::runtime_error("FPDF_LoadMemDocument64 failed");
  return doc;
}

TRawPage RawLoadPage(FPDF_DOCUMENT Document, int Index) {
  TRawPage page(pdfium::FPDF_LoadPage(Document, Index));
  if (!page) throw std::runtime_error("FPDF_LoadPage failed");
  return page;
}

void TPixelBuffer::Reserve(int Width, int Height) {
  FStride = Width * 4;
  const size_t bytes = static_cast<size_t>(FStride) * Height;
  if (FPixels.size() < bytes) FPixels.assign(bytes, 0xFF);
}

void RawRender(FPDF_PAGE Page, TPixelBuffer& Buffer, int Width, int Height) {
  Buffer.Reserve(Width, Height);
  TRawBitmap bitmap(pdfium::FPDFBitmap_CreateEx(Width, Height, FPDFBitmap_BGRx, Buffer.Pixels(),
                                                Buffer.Stride()));
  pdfium::FPDFBitmap_FillRect(bitmap.get(), 0, 0, Width, Height, 0xFFFFFFFF);
  pdfium::FPDF_RenderPageBitmap(bitmap.get(), Page, 0, 0, Width, Height, 0, FPDF_ANNOT);
}

void RawRenderPage(FPDF_DOCUMENT Document, int Index, TPixelBuffer& Buffer, int Width, int Height) {
  TRawPage page = RawLoadPage(Document, Index);
  RawRender(page.get(), Buffer, Width, Height);
}

double Seconds(TClock::duration D) {
  return std::chrono::duration<double>(D).count();
}

double Median(std::vector<double> Values) {
  if (Values.empty()) return 0;
  const size_t mid = Values.size() / 2;
  std::nth_element(Values.begin(), Values.begin() + static_cast<std::ptrdiff_t>(mid), Values.end());
  return Values[mid];
}

void TPairedTimer::Add(double OursSeconds, double RawSeconds, double ShowSeconds) {
  FOurs.push_back(OursSeconds);
  FRaw.push_back(RawSeconds);
  if (ShowSeconds > 0) FShow.push_back(RawSeconds + ShowSeconds);
}

void TPairedTimer::Report(benchmark::State& State) const {
  const double ours = Median(FOurs);
  const double raw = Median(FRaw);
  State.counters["ours_ms"] = ours * 1e3;
  State.counters["raw_ms"] = raw * 1e3;
  State.counters["ratio"] = raw > 0 ? ours / raw : 0;
  if (FShow.empty()) return;
  const double shown = Median(FShow);
  State.counters["show_ms"] = (shown - raw) * 1e3;
  State.counters["ratio_shown"] = shown > 0 ? ours / shown : 0;
}

void RunPaired(benchmark::State& State, const std::function<void()>& Ours,
               const std::function<void()>& Raw, const std::function<void()>& Between,
               const std::function<void()>& RawShow) {
  TPairedTimer timer;
  bool oursFirst = true;
  auto timeOne = [&](const std::function<void()>& F) {
    const auto start = TClock::now();
    F();
    return Seconds(TClock::now() - start);
  };
  for (auto _ : State) {
    double ours = 0;
    double raw = 0;
    double show = 0;
    auto runOurs = [&] {
      if (Between) Between();
      ours = timeOne(Ours);
    };
    auto runRaw = [&] {
      if (Between) Between();
      raw = timeOne(Raw);
      if (RawShow) show = timeOne(RawShow);
    };
    if (oursFirst) {
      runOurs();
      runRaw();
    } else {
      runRaw();
      runOurs();
    }
    oursFirst = !oursFirst;
    State.SetIterationTime(ours);
    timer.Add(ours, raw, show);
  }
  timer.Report(State);
}

namespace {

std::vector<void (*)()>& Registrars() {
  static std::vector<void (*)()> list;
  return list;
}

}  // namespace

TRegistrar::TRegistrar(void (*Register)()) {
  Registrars().push_back(Register);
}

void RegisterAll() {
  for (auto* r : Registrars()) r();
}

namespace {

// A held key repeats about 30 times a second.
constexpr auto kInterval = std::chrono::milliseconds(33);

void SendPageDown(QWidget& Control) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_PageDown, Qt::NoModifier);
  QApplication::sendEvent(&Control, &press);
  QApplication::sendEvent(&Control, &release);
}

}  // namespace

double HoldPageDown(QWidget& Control, const std::function<int()>& RenderedPage, int Presses,
                    std::vector<double>& Lags) {
  const int first = RenderedPage();
  auto due = TClock::now();
  double total = 0;
  for (int k = 1; k <= Presses; ++k) {
    while (TClock::now() < due) QApplication::processEvents(QEventLoop::AllEvents, 1);
    const auto pressed = TClock::now();
    SendPageDown(Control);
    while (RenderedPage() != first + k && TClock::now() - pressed < std::chrono::seconds(5))
      QApplication::processEvents();
    const double lag = Seconds(TClock::now() - pressed);
    Lags.push_back(lag);
    total += lag;
    due = pressed + kInterval;
  }
  return total / Presses;
}

double HoldPageDownAtRate(QWidget& Control, const std::function<int()>& RenderedPage, int Presses) {
  const int last = RenderedPage() + Presses;
  const auto start = TClock::now();
  auto due = start;
  for (int k = 1; k <= Presses; ++k) {
    while (TClock::now() < due) QApplication::processEvents(QEventLoop::AllEvents, 1);
    SendPageDown(Control);
    due += kInterval;
  }
  while (RenderedPage() != last && TClock::now() - start < std::chrono::seconds(10))
    QApplication::processEvents();
  return Seconds(TClock::now() - start);
}

}  // namespace corvane::bench
