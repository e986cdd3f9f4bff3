// A page that takes PDFium seconds to draw (tests/fixtures/make_heavy_page.py): the longest the
// page view holds the user-interface thread while the document opens and its picture is drawn
// in slices, PDFium's own longest step beside it, and the time to the complete picture against
// drawing the page in one go.
#include <QApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "bench_support.h"
#include "control/page_render_slices.h"
#include "control/pdf_control.h"
#include "core/document.h"

namespace corvane::bench {

namespace {

// A heavy document made by the generator with Options: many small paths (slow to load and to
// draw) or one image drawn many times (fast to load, slow to draw).
std::vector<uint8_t> HeavyDocument(const std::string& Options) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "corvane-bench-heavy.pdf").string();
  const std::string cmd =
      "python3 '" + FixturePath("make_heavy_page.py") + "' '" + path + "' " + Options;
  if (std::system(cmd.c_str()) != 0) throw std::runtime_error("make_heavy_page.py failed");
  std::vector<uint8_t> data = ReadFileBytes(path);
  std::filesystem::remove(path);
  return data;
}

// About the size of a tiled window's page.
constexpr int ViewWidth = 440;
constexpr int ViewHeight = 620;

double Ms(qint64 Nanoseconds) {
  return Nanoseconds / 1e6;
}

// Opening the document in a shown view until its picture is complete. Iteration time: to the
// complete picture. Counters: the longest single hold of the thread (the load, the first paint
// or one turn of the event loop) and PDFium's longest step.
void BM_HeavyPageOpenInSlices(benchmark::State& State, const std::vector<uint8_t>& bytes) {
  double longestHold = 0;
  double longestStep = 0;
  for (auto _ : State) {
    TPdfControl control;
    control.resize(ViewWidth, ViewHeight);
    control.show();
    QApplication::processEvents();
    QElapsedTimer total;
    QElapsedTimer hold;
    total.start();
    hold.start();
    control.LoadFromActiveBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    longestHold = std::max(longestHold, Ms(hold.nsecsElapsed()));
    hold.start();
    control.viewport()->repaint();
    longestHold = std::max(longestHold, Ms(hold.nsecsElapsed()));
    while (control.RenderedPageIndex() != 0) {
      hold.start();
      QApplication::processEvents();
      longestHold = std::max(longestHold, Ms(hold.nsecsElapsed()));
    }
    State.SetIterationTime(total.nsecsElapsed() / 1e9);
    longestStep = std::max(
        longestStep,
        std::chrono::duration<double, std::milli>(control.RenderSlices().LongestStep()).count());
  }
  State.counters["longest_hold_ms"] = longestHold;
  State.counters["pdfium_longest_step_ms"] = longestStep;
}

// The same document opened and its picture drawn in one go, as before slices: the whole time
// is one hold. Counter: the load alone (document and page, which PDFium parses in one go).
void BM_HeavyPageOneShot(benchmark::State& State, const std::vector<uint8_t>& bytes) {
  TPdfControl probe;
  probe.resize(ViewWidth, ViewHeight);
  probe.show();
  QApplication::processEvents();
  probe.LoadFromActiveBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  const TRect r = probe.GetPageRect();
  QImage image(r.Width(), r.Height(), QImage::Format_ARGB32_Premultiplied);
  const TPdfPixelTarget target{image.bits(), image.width(), image.height(),
                               static_cast<int>(image.bytesPerLine())};
  for (auto _ : State) {
    QElapsedTimer clock;
    clock.start();
    TPdfDocument document;
    document.LoadFromActiveBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    TPdfPage& page = document.GetPage(0);
    const double loaded = Ms(clock.nsecsElapsed());
    page.Draw(target, 0, 0, image.width(), image.height(), prNormal, probe.DrawOptions(), 0xFFFFFF);
    State.SetIterationTime(clock.nsecsElapsed() / 1e9);
    State.counters["load_ms"] = loaded;
  }
}

void Register() {
  static const std::vector<uint8_t> paths = HeavyDocument("--paths 200000");
  static const std::vector<uint8_t> images = HeavyDocument("--images 3000");
  for (const auto& [name, bytes] :
       {std::pair{"paths200000", &paths}, std::pair{"images3000", &images}}) {
    const std::string suffix = std::string("/") + name;
    benchmark::RegisterBenchmark(("HeavyPage/OpenInSlices" + suffix).c_str(),
                                 BM_HeavyPageOpenInSlices, *bytes)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark(("HeavyPage/OneShot" + suffix).c_str(), BM_HeavyPageOneShot,
                                 *bytes)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
  }
}

const TRegistrar registrar(Register);

}  // namespace

}  // namespace corvane::bench
