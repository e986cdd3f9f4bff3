#pragma once
// Shared helpers of the document-model tests: fixture paths and bytes, a tiny PDF writer for
// documents made at run time, a temporary folder, form timers that tick on demand, and a test
// fixture that loads a named fixture PDF and tears it down in order.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/document.h"
#include "core/form_fill.h"
#include "core/library.h"
#include "core/page.h"
#include "pdf_builder.h"

namespace corvane::test {

inline std::string FixturePath(const std::string& Name) {
  return std::string(CORVANE_FIXTURES) + "/" + Name;
}

inline std::vector<uint8_t> ReadFileBytes(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline std::shared_ptr<const std::vector<uint8_t>> FixtureBytes(const std::string& Name) {
  return std::make_shared<const std::vector<uint8_t>>(ReadFileBytes(FixturePath(Name)));
}

// A folder of its own under the system's temporary folder, removed with its contents.
class TTempDir {
 public:
  TTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    FPath = pattern;
  }
  ~TTempDir() {
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
  }
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  std::string File(const std::string& Name) const { return (FPath / Name).string(); }
  std::string Write(const std::string& Name, const std::string& Content) const {
    std::ofstream(File(Name), std::ios::binary) << Content;
    return File(Name);
  }

 private:
  std::filesystem::path FPath;
};

// A document written by the fixture generator: "--many-pages PAGES OUT.pdf" followed by
// Options (such as "--outline 100").
inline std::string MakeGeneratedPdf(const TTempDir& Dir, int Pages, const std::string& Options) {
  const std::string out = Dir.File("generated.pdf");
  const std::string cmd = "python3 '" + FixturePath("make_fixtures.py") + "' --many-pages " +
                          std::to_string(Pages) + " '" + out + "' " + Options + " > /dev/null";
  if (std::system(cmd.c_str()) != 0) throw std::runtime_error("make_fixtures.py failed");
  return out;
}

// A one-page A4 document with one line of text; CatalogExtra goes into the catalog.
inline std::string MakeOnePagePdf(const std::string& CatalogExtra = {},
                                  const std::string& PageExtra = {}) {
  TPdfBuilder b;
  const int catalog = b.Add("");
  const int pages = b.Add("");
  const int font = b.Add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  const int content = b.AddContent("BT /F1 24 Tf 72 770 Td (Generated page) Tj ET");
  const int page =
      b.Add("<< /Type /Page /Parent " + std::to_string(pages) +
            " 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 " + std::to_string(font) +
            " 0 R >> >> /Contents " + std::to_string(content) + " 0 R " + PageExtra + " >>");
  b.Set(catalog,
        "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R " + CatalogExtra + " >>");
  b.Set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  return b.Build(catalog);
}

inline std::shared_ptr<const std::vector<uint8_t>> AsBytes(const std::string& Text) {
  return std::make_shared<const std::vector<uint8_t>>(Text.begin(), Text.end());
}

// Form timers that tick only when a test says so; installed while the object lives.
class TFakeTimerService : public TPdfTimerService {
 public:
  TFakeTimerService() { FPrevious = SetPdfTimerService(this); }
  ~TFakeTimerService() override { SetPdfTimerService(FPrevious); }
  TFakeTimerService(const TFakeTimerService&) = delete;
  TFakeTimerService& operator=(const TFakeTimerService&) = delete;

  unsigned Start(unsigned ElapseMs, std::function<void(unsigned)> Tick) override {
    if (Refuse) return 0;
    const unsigned id = ++FLastId;
    Running[id] = std::move(Tick);
    Elapse[id] = ElapseMs;
    return id;
  }
  void Stop(unsigned Id) override {
    Stopped.push_back(Id);
    Running.erase(Id);
  }
  void Fire(unsigned Id) {
    // A copy: the tick may stop its own timer.
    auto tick = Running.at(Id);
    tick(Id);
  }

  bool Refuse = false;
  std::map<unsigned, std::function<void(unsigned)>> Running;
  std::map<unsigned, unsigned> Elapse;
  std::vector<unsigned> Stopped;

 private:
  TPdfTimerService* FPrevious;
  unsigned FLastId = 100;
};

// A click as a user makes it: the form layer makes a field's handler when the mouse enters it.
inline void ClickAt(TPdfPage& Page, const TPdfPoint& P) {
  Page.FormEventMouseMove({}, P.X, P.Y);
  Page.FormEventLButtonDown({ssLeft}, P.X, P.Y);
  Page.FormEventLButtonUp({}, P.X, P.Y);
}

// Loads a named fixture into Doc; TearDown closes the document (pages first, then the form
// environment and the PDFium document) and frees it.
class CoreTest : public ::testing::Test {
 protected:
  TPdfDocument& Load(const std::string& Name, const std::string& Password = {},
                     TPdfDocumentLoadOption Option = dloDefault) {
    if (!Doc) Doc = std::make_unique<TPdfDocument>();
    Doc->LoadFromFile(FixturePath(Name), Password, Option);
    return *Doc;
  }

  TPdfDocument& NewDoc() {
    Doc = std::make_unique<TPdfDocument>();
    return *Doc;
  }

  void TearDown() override {
    if (Doc) Doc->Close();
    Doc.reset();
  }

  std::unique_ptr<TPdfDocument> Doc;
};

// A form layer that refuses to start (PDFium's environment call answers nothing while this
// lives): documents load without a form environment.
class TNoFormEnvironment {
 public:
  // Loads the library first: binding it later would overwrite the replacement.
  TNoFormEnvironment()
      : FSaved((EnsurePdfiumInitialized(), pdfium::FPDFDOC_InitFormFillEnvironment)) {
    pdfium::FPDFDOC_InitFormFillEnvironment = [](FPDF_DOCUMENT, FPDF_FORMFILLINFO*) {
      return FPDF_FORMHANDLE{};
    };
  }
  ~TNoFormEnvironment() { pdfium::FPDFDOC_InitFormFillEnvironment = FSaved; }
  TNoFormEnvironment(const TNoFormEnvironment&) = delete;
  TNoFormEnvironment& operator=(const TNoFormEnvironment&) = delete;

 private:
  decltype(pdfium::FPDFDOC_InitFormFillEnvironment) FSaved;
};

// A 32-bit B, G, R, A surface for Draw, filled with one value.
struct TPixels {
  TPixels(int AWidth, int AHeight, uint32_t Fill = 0x12345678)
      : Width(AWidth), Height(AHeight), Data(size_t(AWidth) * AHeight, Fill) {}
  TPdfPixelTarget Target() { return {Data.data(), Width, Height, Width * 4}; }
  uint32_t At(int X, int Y) const { return Data[size_t(Y) * Width + X]; }

  int Width;
  int Height;
  std::vector<uint32_t> Data;
};

// The exception's message, for EXPECT_EQ on texts.
template <typename E, typename F>
std::string MessageOf(F&& Body) {
  try {
    Body();
  } catch (const E& e) {
    return e.what();
  }
  return "<no exception>";
}

}  // namespace corvane::test
