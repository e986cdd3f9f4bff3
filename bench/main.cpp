// corvane_bench: Google Benchmark over the document model, the page view and raw PDFium.
// The page view needs a QApplication; run with QT_QPA_PLATFORM=offscreen (bench/run.sh does).
// "corvane_bench --probe ..." measures the memory of one case in a process of its own.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstring>
#include <exception>
#include <iostream>

#include "bench_support.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--probe") == 0) {
    try {
      return corvane::bench::RunMemoryProbe(argc - 2, argv + 2);
    } catch (const std::exception& E) {
      std::cerr << "probe: " << E.what() << "\n";
      return 1;
    }
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  try {
    corvane::bench::EnsureLibrary();
    corvane::bench::RegisterAll();
  } catch (const std::exception& E) {
    std::cerr << "corvane_bench: " << E.what() << "\n";
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
