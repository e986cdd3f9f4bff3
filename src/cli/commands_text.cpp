// info, text and find: facts about the document and the text of its pages.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/args.h"
#include "cli/commands.h"
#include "cli/document_io.h"
#include "cli/json_writer.h"
#include "cli/output.h"
#include "cli/utf.h"
#include "core/document.h"
#include "core/folded_search.h"
#include "core/hit_context.h"
#include "core/page.h"

namespace corvane::cli {

namespace {

void WriteVersion(TJsonWriter& J, int Version) {
  // PDFium gives 17 for 1.7; 0 when it does not know.
  if (Version <= 0)
    J.Null();
  else
    J.String(std::to_string(Version / 10) + "." + std::to_string(Version % 10));
}

}  // namespace

int RunInfo(const TArgs& Args) {
  const TArguments a(Args, {kPasswordOption, kPasswordFileOption});
  a.RequirePositionals(1, "FILE");
  TPdfDocument doc;
  OpenDocument(doc, a.Positionals()[0], PasswordOption(a));

  TJsonWriter j;
  j.BeginObject();
  j.Key("pages");
  j.Number(doc.PageCount());
  j.Key("version");
  WriteVersion(j, doc.FileVersion());
  j.Key("permissions");
  j.Number(doc.DocPermissions());
  j.Key("security_revision");
  j.Number(doc.SecurityHandlerRevision());
  j.Key("print_scaling");
  j.Bool(doc.PrintScaling());
  j.Key("copies");
  j.Number(doc.NumCopies());
  j.Key("page_sizes");
  j.BeginArray();
  for (int i = 0; i < doc.PageCount(); ++i) {
    const TPdfPoint size = doc.GetPageSize(i);
    j.Floats({size.X, size.Y});
  }
  j.EndArray();
  j.Key("meta");
  j.BeginObject();
  for (const char* tag : {"Title", "Author", "Subject", "Keywords", "Creator", "Producer",
                          "CreationDate", "ModDate"}) {
    j.Key(tag);
    j.String(doc.GetMetaText(tag));
  }
  j.EndObject();
  j.Key("form");
  j.Bool(doc.FormHandle() != nullptr);
  j.Key("unsupported_features");
  j.Bool(doc.UnsupportedFeatures());
  j.EndObject();
  WriteStdout(j.Text());
  return 0;
}

int RunText(const TArgs& Args) {
  const TArguments a(Args, {kPasswordOption, kPasswordFileOption, kPageOption});
  a.RequirePositionals(1, "FILE");
  TPdfDocument doc;
  OpenDocument(doc, a.Positionals()[0], PasswordOption(a));
  const TPageSpan pages = SelectedPages(a, doc);
  const bool several = pages.Count() > 1 || !a.Has("--page");
  for (int i = pages.First; i <= pages.Last; ++i) {
    TPdfPage& page = doc.GetPage(i);
    std::string text = ToUtf8(page.ReadText(0, page.GetCharCount()));
    // Without --page every page ends in a form feed, as other text extractors do.
    if (several) text += '\f';
    WriteStdout(text);
    page.Close();
  }
  return 0;
}

int RunFind(const TArgs& Args) {
  const TArguments a(Args, {kPasswordOption,
                            kPasswordFileOption,
                            kPageOption,
                            {"--match-case"},
                            {"--match-width"},
                            {"--match-kana"},
                            {"--whole-word"},
                            {"--backward"},
                            {"--context", true}});
  if (a.Positionals().size() < 2) throw EUsageError("missing FILE and TEXT");
  const std::string& needle = a.Positionals().back();
  if (needle.empty()) throw EUsageError("the search text is empty");
  const std::vector<std::string> files(a.Positionals().begin(), a.Positionals().end() - 1);
  const std::optional<std::string> contextText = a.Value("--context");
  const int context = contextText ? ParseInt(*contextText, "--context", 0, 10000) : -1;
  const bool backward = a.Has("--backward");
  // One file keeps the output it always had; with several each hit names its file.
  const bool named = files.size() > 1;
  const TSecretString password = PasswordOption(a);
  const TFoldedSearch search(ToUtf16(needle), {a.Has("--match-case"), a.Has("--match-width"),
                                               a.Has("--match-kana"), a.Has("--whole-word")});

  TJsonWriter j;
  j.BeginArray();
  for (size_t f = 0; f < files.size(); ++f) {
    const std::string& file = files[backward ? files.size() - 1 - f : f];
    TPdfDocument doc;
    OpenDocument(doc, file, password);
    const TPageSpan pages = SelectedPages(a, doc);
    for (int n = 0; n < pages.Count(); ++n) {
      const int i = backward ? pages.Last - n : pages.First + n;
      TPdfPage& page = doc.GetPage(i);
      const std::u16string text = page.ReadAllText();
      std::vector<TTextHit> hits = search.Find(text);
      if (backward) std::reverse(hits.begin(), hits.end());
      for (const TTextHit& hit : hits) {
        j.BeginObject();
        if (named) {
          j.Key("file");
          j.String(file);
        }
        j.Key("page");
        j.Number(i + 1);
        j.Key("index");
        j.Number(hit.CharIndex);
        j.Key("count");
        j.Number(hit.Count);
        j.Key("rects");
        j.BeginArray();
        const int rects = page.GetTextRectCount(hit.CharIndex, hit.Count);
        for (int r = 0; r < rects; ++r) {
          const TPdfRect rect = page.GetTextRect(r);
          j.Floats({rect.Left, rect.Top, rect.Right, rect.Bottom});
        }
        j.EndArray();
        if (context >= 0) {
          const THitText around = HitText(text, hit, context, context);
          for (const auto& [key, part] :
               {std::pair{"before", around.Before()}, std::pair{"text", around.Hit()},
                std::pair{"after", around.After()}}) {
            j.Key(key);
            j.String(part);
          }
        }
        j.EndObject();
      }
      page.Close();
    }
  }
  j.EndArray();
  WriteStdout(j.Text());
  return 0;
}

}  // namespace corvane::cli
