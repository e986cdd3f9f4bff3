#include "core/library.h"

#include <atomic>
#include <mutex>

std::string LibraryFileName;
std::string LibraryFolder;

namespace {

// The load of the library that was initialised here; a library unloaded and loaded again is
// initialised again.
std::atomic<unsigned> g_initializedLoad{0};
std::mutex g_initLock;
UNSUPPORT_INFO g_unsupportedInfo{1, &UnsupportedFeatureHandler};

bool Initialized() {
  const unsigned load = pdfium::LoadedLibraryId();
  return load != 0 && load == g_initializedLoad.load(std::memory_order_acquire);
}

}  // namespace

void EnsurePdfiumInitialized() {
  if (Initialized()) return;
  std::lock_guard<std::mutex> lock(g_initLock);
  if (Initialized()) return;
  if (!LibraryFileName.empty()) {
    pdfium::LoadPdfiumLibrary(LibraryFileName);
  } else {
    pdfium::LoadPdfiumFromFolder(LibraryFolder);
  }
  pdfium::FSDK_SetUnSpObjProcessHandler(&g_unsupportedInfo);
  g_initializedLoad.store(pdfium::LoadedLibraryId(), std::memory_order_release);
}
