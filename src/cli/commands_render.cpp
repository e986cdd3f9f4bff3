// render: pages to PNG or PPM files, optionally in several worker processes.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <optional>

#include "cli/args.h"
#include "cli/commands.h"
#include "cli/document_io.h"
#include "cli/image_writer.h"
#include "cli/page_renderer.h"
#include "cli/worker_pool.h"
#include "core/document.h"
#include "core/page.h"
#include "platform/allocator_settings.h"
#include "platform/file_error.h"

namespace corvane::cli {

namespace {

// The output folder may be new; its parent must exist.
void MakeFolder(const std::string& Dir) {
  if (::mkdir(Dir.c_str(), 0777) != 0 && errno != EEXIST) RaiseFileError(Dir, errno);
}

// Where the pages go: one path pattern, standard output ("-"), or nowhere (--discard).
class TOutputNames {
 public:
  TOutputNames(const TArguments& A, int PageCount, int PagesRendered) {
    if (A.Has("--discard")) return;
    const std::string format = A.Value("--format").value_or("png");
    if (format != "png" && format != "ppm")
      throw EUsageError("--format must be png or ppm, not \"" + format + "\"");
    const std::string out = A.Value("--out").value_or("");
    if (out == "-") {
      if (PagesRendered > 1) throw EUsageError("--out - takes one page");
      FPrefix = out;
      FFormat = format == "png" ? TImageFormat::Png : TImageFormat::Ppm;
      return;
    }
    if (auto dir = A.Value("--out-dir")) {
      // Numbers padded to the width of the largest, so the files sort in page order.
      const int digits = static_cast<int>(std::to_string(PageCount).size());
      MakeFolder(*dir);
      FPrefix = *dir + (dir->empty() || dir->back() == '/' ? "" : "/") + "page-";
      FWidth = digits;
      FSuffix = "." + format;
      FHasNumber = true;
    } else {
      if (A.Has("--format"))
        throw EUsageError("--format goes with --out-dir or --out -; a file takes it from its name");
      ParsePattern(out);
      if (PagesRendered > 1 && !FHasNumber)
        throw EUsageError("--out needs %d in the file name to render several pages");
    }
    FFormat = ImageFormatForPath(FPrefix + FSuffix);
  }

  bool Discard() const { return !FFormat.has_value(); }
  TImageFormat Format() const { return *FFormat; }
  // PageIndex 0-based; the name carries the page number from 1.
  std::string NameFor(int PageIndex) const {
    if (!FHasNumber) return FPrefix + FSuffix;
    std::string number = std::to_string(PageIndex + 1);
    if (static_cast<int>(number.size()) < FWidth)
      number.insert(0, static_cast<size_t>(FWidth) - number.size(), '0');
    return FPrefix + number + FSuffix;
  }

 private:
  // "name-%d.png", "name-%03d.png"; "%%" is a percent sign.
  void ParsePattern(const std::string& Path) {
    std::string* part = &FPrefix;
    for (size_t i = 0; i < Path.size(); ++i) {
      if (Path[i] != '%') {
        *part += Path[i];
        continue;
      }
      if (i + 1 < Path.size() && Path[i + 1] == '%') {
        *part += '%';
        ++i;
        continue;
      }
      size_t j = i + 1;
      while (j < Path.size() && Path[j] >= '0' && Path[j] <= '9') ++j;
      if (j >= Path.size() || Path[j] != 'd' || FHasNumber)
        throw EUsageError("--out may hold one %d (or %0Nd) and %% only: \"" + Path + "\"");
      FWidth = j > i + 1 ? ParseInt(Path.substr(i + 1, j - i - 1), "the %d width", 0, 9) : 0;
      FHasNumber = true;
      part = &FSuffix;
      i = j;
    }
  }

  std::string FPrefix;
  std::string FSuffix;
  int FWidth = 0;
  bool FHasNumber = false;
  std::optional<TImageFormat> FFormat;
};

// Whether the workers can read the file themselves; a file they cannot (missing, unreadable,
// empty) is left to PDFium, so that its error reads the same with or without --jobs.
bool ReadableByWorkers(const std::string& Path) {
  struct stat st {};
  return ::stat(Path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
         ::access(Path.c_str(), R_OK) == 0;
}

TRenderSettings SettingsOf(const TArguments& A) {
  TRenderSettings s;
  if (auto dpi = A.Value("--dpi")) s.Dpi = ParseDouble(*dpi, "--dpi", 1, 10000);
  if (auto size = A.Value("--size")) {
    const TIntPair pixels = ParseIntPair(*size, "--size", 0, 65535);
    s.Width = pixels.Width;
    s.Height = pixels.Height;
    if (s.Width == 0 && s.Height == 0) throw EUsageError("--size needs a width or a height");
  }
  if (auto rotate = A.Value("--rotate"))
    s.Rotate = static_cast<TPdfPageRotation>(ParseInt(*rotate, "--rotate", 0, 3));
  s.Options =
      A.Has("--no-annotations") ? TPdfPageRenderOptions{} : TPdfPageRenderOptions{proAnnotations};
  if (A.Has("--printing")) s.Options.insert(proPrinting);
  return s;
}

// "\r12/50" on a terminal; nothing otherwise.
class TProgressLine {
 public:
  explicit TProgressLine(int Total) : FTotal(Total), FShow(Total > 1 && ::isatty(STDERR_FILENO)) {}
  ~TProgressLine() {
    if (FShow && FShown) std::fputs("\n", stderr);
  }
  TProgressLine(const TProgressLine&) = delete;
  TProgressLine& operator=(const TProgressLine&) = delete;

  std::function<void(int)> Callback() {
    if (!FShow) return {};
    return [this](int Finished) {
      std::fprintf(stderr, "\rrendering: %d/%d pages", Finished, FTotal);
      std::fflush(stderr);
      FShown = true;
    };
  }

 private:
  int FTotal;
  bool FShow;
  bool FShown = false;
};

}  // namespace

int RunRender(const TArgs& Args) {
  const TArguments a(Args, {kPasswordOption,
                            kPasswordFileOption,
                            kPageOption,
                            {"--pages", true},
                            {"--dpi", true},
                            {"--size", true},
                            {"--rotate", true},
                            {"--no-annotations"},
                            {"--printing"},
                            {"--out", true},
                            {"--out-dir", true},
                            {"--format", true},
                            {"--discard"},
                            {"--jobs", true}});
  a.RequirePositionals(1, "FILE");
  a.RequireAtMostOne({"--page", "--pages"});
  a.RequireAtMostOne({"--dpi", "--size"});
  a.RequireAtMostOne({"--out", "--out-dir", "--discard"});
  if (!a.Has("--out") && !a.Has("--out-dir") && !a.Has("--discard"))
    throw EUsageError("one of --out, --out-dir or --discard is needed");
  const TRenderSettings settings = SettingsOf(a);
  const int jobs = a.Has("--jobs") ? ParseInt(*a.Value("--jobs"), "--jobs", 1, 64) : 1;
  const std::string file = a.Positionals()[0];

  UseRenderingAllocator();
  const bool parallel = jobs > 1 && ReadableByWorkers(file);
  // The document opened once here checks the file and the page range before any work, and
  // serves every worker: a forked worker renders from its copy of it, parsed once. For that it
  // reads the file on demand with positioned reads; PDFium reading the file itself would move a
  // file offset the workers share, and a mapping or a copy of the whole file costs a page fault
  // for every page of it in each worker.
  TPdfDocument doc;
  // The password is wiped once the document is open, before any worker is forked.
  OpenDocument(doc, file, PasswordOption(a), parallel ? dloOnDemand : dloDefault);
  TPageSpan pages{0, doc.PageCount() - 1};
  if (auto page = a.Value("--page"))
    pages.First = pages.Last = ParsePageNumber(*page, doc.PageCount());
  else if (auto range = a.Value("--pages"))
    pages = ParsePageSpan(*range, doc.PageCount());
  if (pages.Count() < 1) throw Exception("the document has no pages");
  const TOutputNames names(a, doc.PageCount(), pages.Count());
  // PDFium walks the page tree up to a page the first time; walked here, before the fork, the
  // workers inherit the walk instead of each repeating it.
  if (parallel) doc.GetPageSize(pages.Last);

  TProgressLine progress(pages.Count());
  RunPageWorkers(
      parallel ? jobs : 1, pages,
      [&](TPageQueue& queue) {
        // Files want R, G, B, which PDFium can draw directly; without files the fastest.
        TPageRenderer renderer(names.Discard() ? TPixelLayout::Bgrx : TPixelLayout::Rgb);
        TImageWriter writer;
        for (int i = queue.Next(); i >= 0; i = queue.Next()) {
          TPdfPage& page = doc.GetPage(i);
          const TImageView image = renderer.Render(page, settings);
          if (!names.Discard()) writer.Write(image, names.Format(), names.NameFor(i));
          // Keep memory flat over long ranges.
          page.Close();
          FollowHeapGrowth();
          queue.Done();
        }
      },
      progress.Callback());
  return 0;
}

}  // namespace corvane::cli
