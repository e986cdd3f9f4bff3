#include <dlfcn.h>
#include <unistd.h>
#include <xmmintrin.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "pdfium/pdfium.h"
#include "platform/errors.h"

namespace pdfium {

const char* const DefaultLibraryName = "libpdfium.so";

namespace {

void* g_module = nullptr;
std::atomic<unsigned> g_loadId{0};
unsigned g_loadCount = 0;

// Per-signature stubs: each slot keeps its own type, so no call goes through a cast.
template <typename F>
struct Stubs;
template <typename R, typename... A>
struct Stubs<R (*)(A...)> {
  static R NotLoaded(A...) { NotLoadedStub(); }
  static R NotSupported(A...) { NotSupportedStub(); }
};

template <auto* Slot>
struct Row {
  using F = std::remove_reference_t<decltype(*Slot)>;
  static void AssignNotLoaded() { *Slot = &Stubs<F>::NotLoaded; }
  static void AssignNotSupported() { *Slot = &Stubs<F>::NotSupported; }
  static bool HoldsStub() {
    return *Slot == nullptr || *Slot == &Stubs<F>::NotLoaded || *Slot == &Stubs<F>::NotSupported;
  }
};

}  // namespace

#define CORVANE_DEFINE_SLOT(result, name, params) result(*name) params = nullptr;
PDFIUM_FUNCTION_TABLE(CORVANE_DEFINE_SLOT, CORVANE_DEFINE_SLOT)
#undef CORVANE_DEFINE_SLOT

namespace {

#define CORVANE_REQUIRED_ROW(result, name, params) \
  {&name,                                          \
   &Row<&name>::AssignNotLoaded,                   \
   &Row<&name>::AssignNotSupported,                \
   &Row<&name>::HoldsStub,                         \
   #name,                                          \
   0,                                              \
   0},
#define CORVANE_OPTIONAL_ROW(result, name, params) \
  {&name,                                          \
   &Row<&name>::AssignNotLoaded,                   \
   &Row<&name>::AssignNotSupported,                \
   &Row<&name>::HoldsStub,                         \
   #name,                                          \
   1,                                              \
   1},
const TBindingRow g_table[] = {PDFIUM_FUNCTION_TABLE(CORVANE_REQUIRED_ROW, CORVANE_OPTIONAL_ROW)};
#undef CORVANE_REQUIRED_ROW
#undef CORVANE_OPTIONAL_ROW
constexpr int g_rowCount = sizeof(g_table) / sizeof(g_table[0]);

const TBindingRow& RowOf(const char* name) {
  for (const TBindingRow& row : g_table)
    if (std::strcmp(row.Name, name) == 0) return row;
  std::abort();
}

std::string BaseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string g_loadedName = DefaultLibraryName;

std::string ExecutableFolder() {
  char buffer[4096];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  std::string path(buffer, static_cast<size_t>(n));
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// All six SSE exceptions masked: PDFium divides by zero and overflows on ordinary files.
void MaskFloatingPointExceptions() {
  constexpr unsigned kAllMasked = _MM_MASK_INVALID | _MM_MASK_DENORM | _MM_MASK_DIV_ZERO |
                                  _MM_MASK_OVERFLOW | _MM_MASK_UNDERFLOW | _MM_MASK_INEXACT;
  const unsigned csr = _mm_getcsr();
  if ((csr & kAllMasked) != kAllMasked) _mm_setcsr(csr | kAllMasked);
}

int OpenFlags() {
#if defined(CORVANE_SANITIZE) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // The sanitizers' interceptors cannot work with a library bound deeply.
  return RTLD_NOW | RTLD_LOCAL;
#else
  // The library's own font engine must not bind to the copy Qt loaded.
  return RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND;
#endif
}

// Runs the shutdown at program exit, after every document is gone.
struct TShutdown {
  ~TShutdown() { UnloadPdfiumLibrary(); }
} g_shutdown;

struct TStartup {
  TStartup() { ResetBindings(); }
} g_startup;

}  // namespace

void NotLoadedStub() {
  throw Exception(g_loadedName + " is not loaded");
}

void NotSupportedStub() {
  throw Exception("PDFium function is not supported");
}

void ResetBindings() {
  for (const TBindingRow& row : g_table) row.AssignNotLoaded();
}

void LoadPdfiumLibrary(const std::string& fileName) {
  if (g_module) return;
  MaskFloatingPointExceptions();
  const std::string path = fileName.empty() ? std::string(DefaultLibraryName) : fileName;
  dlerror();
  errno = 0;
  void* module = nullptr;
  if (fileName.empty()) {
    // The executable's folder (the build tree), then the private folder of an installed
    // layout: the folders of the run path. Sanitizer runtimes intercept dlopen, and then the
    // executable's run path is not consulted, so look there by hand.
    for (const char* folder : {".", CORVANE_PRIVATE_LIBRARY_FOLDER}) {
      const std::string candidate = ExecutableFolder() + "/" + folder + "/" + DefaultLibraryName;
      if (access(candidate.c_str(), F_OK) != 0) continue;
      module = dlopen(candidate.c_str(), OpenFlags());
      break;
    }
  }
  if (!module) module = dlopen(path.c_str(), OpenFlags());
  if (!module) {
    const int code = errno != 0 ? errno : ENOENT;
    const char* text = dlerror();
    throw EOSError(code, text ? text : std::strerror(code), ".\n\n" + path);
  }
  g_loadedName = BaseName(path);
  for (const TBindingRow& row : g_table) {
    void* symbol = dlsym(module, row.Name);
    if (symbol) {
      std::memcpy(row.Slot, &symbol, sizeof symbol);
    } else if (row.Optional) {
      if (row.StubWhenMissing) {
        row.AssignNotSupported();
      } else {
        std::memset(row.Slot, 0, sizeof symbol);
      }
    } else if (!row.StubWhenMissing) {
      dlclose(module);
      ResetBindings();
      throw Exception(Format("Symbol \"%s\" was not found in %s", row.Name, g_loadedName.c_str()));
    }
  }
  g_module = module;

  FPDF_LIBRARY_CONFIG config{};
  config.version = 2;
  FPDF_InitLibraryWithConfig(&config);
  g_loadId.store(++g_loadCount, std::memory_order_release);
}

void LoadPdfiumFromFolder(const std::string& folder) {
  if (folder.empty()) {
    LoadPdfiumLibrary(std::string());
  } else {
    LoadPdfiumLibrary(folder + (folder.back() == '/' ? "" : "/") + DefaultLibraryName);
  }
}

bool IsXfaBuild() {
  return !RowOf("FPDF_BStr_Init").HoldsStub();
}

bool LibraryIsLoaded() {
  return g_module != nullptr;
}

unsigned LoadedLibraryId() {
  return g_loadId.load(std::memory_order_acquire);
}

void UnloadPdfiumLibrary() {
  if (!g_module) return;
  g_loadId.store(0, std::memory_order_release);
  FPDF_DestroyLibrary();
  // Sanitizers report frames of an unloaded library without names; keep it mapped there.
#if !(defined(CORVANE_SANITIZE) || defined(__SANITIZE_ADDRESS__))
  dlclose(g_module);
#endif
  g_module = nullptr;
  ResetBindings();
}

const TBindingRow* BindingTable(int* count) {
  if (count) *count = g_rowCount;
  return g_table;
}

}  // namespace pdfium
