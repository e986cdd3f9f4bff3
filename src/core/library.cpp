#include "core/library.h"

#include <atomic>
#include <mutex>

std::string LibraryFileName;
std::string LibraryFolder;

namespace {

std::atomic<bool> g_initialized{false};
std::mutex g_initLock;
UNSUPPORT_INFO g_unsupportedInfo{1, &UnsupportedFeatureHandler};

}  // namespace

void EnsurePdfiumInitialized() {
  if (g_initialized.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> lock(g_initLock);
  if (g_initialized.load(std::memory_order_relaxed)) return;
  if (!LibraryFileName.empty()) {
    pdfium::LoadPdfiumLibrary(LibraryFileName);
  } else {
    pdfium::LoadPdfiumFromFolder(LibraryFolder);
  }
  pdfium::FSDK_SetUnSpObjProcessHandler(&g_unsupportedInfo);
  g_initialized.store(true, std::memory_order_release);
}
