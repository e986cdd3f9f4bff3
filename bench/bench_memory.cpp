// Memory: per open document, and the peak of showing a first page, ours against raw PDFium.
// Each measurement runs in a fresh process ("corvane_bench --probe ..."), since an allocator
// keeps what an earlier case freed; the peak is the kernel's high-water mark (VmHWM), reset
// after start-up, less the resident size at that moment.
#include <unistd.h>

#include <QApplication>
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "bench_support.h"
#include "control/pdf_control.h"
#include "core/document.h"
#include "core/stream.h"

namespace corvane::bench {

namespace {

long StatusKb(const char* Field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(Field) + ":";
  while (std::getline(in, line))
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  throw std::runtime_error(std::string("no ") + Field + " in /proc/self/status");
}

// Resets the high-water mark to the present resident size; returns that size.
long ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
  return StatusKb("VmRSS");
}

void PrintResult(long BaseKb, long PictureKb = 0) {
  std::printf("peak_kb=%ld rss_kb=%ld picture_kb=%ld\n", StatusKb("VmHWM") - BaseKb,
              StatusKb("VmRSS") - BaseKb, PictureKb);
}

// N documents open at once, each with its own bytes, page 0 loaded as a view holds it.
int ProbeOpenRaw(const std::string& Path, int N) {
  EnsureLibrary();
  const long base = ResetPeak();
  std::vector<std::vector<uint8_t>> bytes;
  bytes.reserve(static_cast<size_t>(N));
  std::vector<TRawDocument> docs;
  std::vector<TRawPage> pages;
  for (int i = 0; i < N; ++i) {
    bytes.push_back(ReadFileBytes(Path));
    docs.push_back(RawLoadMemory(bytes.back()));
    pages.push_back(RawLoadPage(docs.back().get(), 0));
  }
  PrintResult(base);
  return 0;
}

int ProbeOpenCore(const std::string& Path, int N) {
  EnsureLibrary();
  const long base = ResetPeak();
  std::vector<std::unique_ptr<TPdfDocument>> docs;
  for (int i = 0; i < N; ++i) {
    docs.push_back(std::make_unique<TPdfDocument>());
    docs.back()->LoadFromFile(Path, {}, dloMemory);
    docs.back()->GetPage(0);
  }
  PrintResult(base);
  return 0;
}

// One document shown: page 0 rendered at the size a fitted W x H view gives it.
int ProbeViewRaw(const std::string& Path, int Width, int Height) {
  EnsureLibrary();
  const long base = ResetPeak();
  const std::vector<uint8_t> bytes = ReadFileBytes(Path);
  TRawDocument doc = RawLoadMemory(bytes);
  TRawPage page = RawLoadPage(doc.get(), 0);
  const double w = pdfium::FPDF_GetPageWidthF(page.get());
  const double h = pdfium::FPDF_GetPageHeightF(page.get());
  // Fitted like the view: whole page inside W x H.
  const double scale = std::min(Width / w, Height / h);
  TPixelBuffer buffer;
  RawRender(page.get(), buffer, static_cast<int>(w * scale + 0.5),
            static_cast<int>(h * scale + 0.5));
  PrintResult(base);
  return 0;
}

// ThroughStream: as the document window loads a file, read into a memory stream that the view
// copies and that is freed afterwards; otherwise straight from the file into the document.
int ProbeViewControl(const std::string& Path, int Width, int Height, bool ThroughStream) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "corvane_bench";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  TPdfControl control;
  control.resize(Width, Height);
  control.show();
  QApplication::processEvents();
  control.viewport()->repaint();
  const long base = ResetPeak();
  if (ThroughStream) {
    TMemoryStream stream;
    stream.LoadFromFile(Path);
    control.LoadFromStream(stream);
  } else {
    control.LoadFromFile(QString::fromStdString(Path), {}, dloMemory);
  }
  control.viewport()->repaint();
  PrintResult(base, static_cast<long>(control.PageBitmap().sizeInBytes() / 1024));
  return 0;
}

struct TProbeResult {
  double PeakKb = 0;
  double RssKb = 0;
  double PictureKb = 0;
};

std::string SelfPath() {
  std::array<char, 4096> path{};
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) throw std::runtime_error("cannot find the benchmark's own executable");
  return std::string(path.data(), static_cast<size_t>(n));
}

TProbeResult RunProbe(const std::string& Args) {
  const std::string command = "'" + SelfPath() + "' --probe " + Args;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot run " + command);
  TProbeResult r;
  const int fields =
      std::fscanf(pipe, "peak_kb=%lf rss_kb=%lf picture_kb=%lf", &r.PeakKb, &r.RssKb, &r.PictureKb);
  if (::pclose(pipe) != 0 || fields != 3) throw std::runtime_error("probe failed: " + command);
  return r;
}

std::string Quoted(const std::string& S) {
  return "'" + S + "'";
}

constexpr int OpenDocuments = 8;

void BM_MemoryPerDocument(benchmark::State& State, const std::string& Path) {
  const std::string n = std::to_string(OpenDocuments);
  TProbeResult ours, raw;
  for (auto _ : State) {
    ours = RunProbe("open-core " + Quoted(Path) + " " + n);
    raw = RunProbe("open-raw " + Quoted(Path) + " " + n);
  }
  State.counters["ours_kb_per_doc"] = ours.RssKb / OpenDocuments;
  State.counters["raw_kb_per_doc"] = raw.RssKb / OpenDocuments;
  State.counters["ratio"] = raw.RssKb > 0 ? ours.RssKb / raw.RssKb : 0;
}

// Peak of one document shown in an 800 x 1000 view, against raw PDFium plus the view's picture.
// Mode: view-control (the file read by the document) or view-window (as the document window
// loads it, through a memory stream).
void BM_MemoryPeakView(benchmark::State& State, const std::string& Path, const std::string& Mode) {
  TProbeResult ours, raw;
  for (auto _ : State) {
    ours = RunProbe(Mode + " " + Quoted(Path) + " 800 1000");
    raw = RunProbe("view-raw " + Quoted(Path) + " 800 1000");
  }
  State.counters["ours_peak_kb"] = ours.PeakKb;
  State.counters["raw_peak_kb"] = raw.PeakKb;
  State.counters["picture_kb"] = ours.PictureKb;
  // Raw's own pixel buffer is its picture: both sides hold one page's pixels.
  State.counters["ratio"] = raw.PeakKb > 0 ? ours.PeakKb / raw.PeakKb : 0;
  State.counters["ratio_goal"] =
      raw.PeakKb > 0 ? ours.PeakKb / (1.2 * raw.PeakKb + ours.PictureKb) : 0;
}

void Register() {
  std::vector<std::string> seen;
  for (const TBenchPage& p : BenchPages()) {
    if (std::find(seen.begin(), seen.end(), p.Path) != seen.end()) continue;
    seen.push_back(p.Path);
    const std::string label = p.Path.substr(p.Path.rfind('/') + 1);
    benchmark::RegisterBenchmark(("MemoryPerDocument/" + label).c_str(), BM_MemoryPerDocument,
                                 p.Path)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    for (const char* mode : {"view-control", "view-window"})
      benchmark::RegisterBenchmark(
          ("MemoryPeakView/" + label + (mode[5] == 'w' ? "/window" : "")).c_str(),
          BM_MemoryPeakView, p.Path, std::string(mode))
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
  }
}

const TRegistrar registrar(Register);

}  // namespace

int RunMemoryProbe(int Argc, char** Argv) {
  if (Argc != 3 && Argc != 4)
    throw std::runtime_error(
        "usage: --probe open-raw|open-core FILE N | view-raw|view-control|view-window FILE W H");
  const std::string mode = Argv[0];
  const std::string path = Argv[1];
  if (mode == "open-raw" && Argc == 3) return ProbeOpenRaw(path, std::stoi(Argv[2]));
  if (mode == "open-core" && Argc == 3) return ProbeOpenCore(path, std::stoi(Argv[2]));
  if (mode == "view-raw" && Argc == 4)
    return ProbeViewRaw(path, std::stoi(Argv[2]), std::stoi(Argv[3]));
  if ((mode == "view-control" || mode == "view-window") && Argc == 4)
    return ProbeViewControl(path, std::stoi(Argv[2]), std::stoi(Argv[3]), mode == "view-window");
  throw std::runtime_error("unknown probe: " + mode);
}

}  // namespace corvane::bench
