// annotations: the marks of each page (highlights, notes, ink and the others) with their
// facts, and the text that each text markup covers.
#include <cstdio>

#include "cli/commands.h"
#include "cli/document_io.h"
#include "cli/json_writer.h"
#include "cli/output.h"
#include "core/document.h"
#include "core/markup.h"
#include "core/page.h"

namespace corvane::cli {

namespace {

void WriteMark(TJsonWriter& J, const TPdfMark& M) {
  J.BeginObject();
  J.Key("index");
  J.Number(M.Index);
  J.Key("kind");
  J.String(std::string(TPdfMarkup::KindName(M)));
  J.Key("rect");
  J.Floats({M.Rect.Left, M.Rect.Top, M.Rect.Right, M.Rect.Bottom});
  J.Key("color");
  if (M.HasColor) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%06X", M.Color & 0xFFFFFF);
    J.String(std::string(hex));
  } else {
    J.Null();
  }
  J.Key("opacity");
  J.Number(static_cast<float>(M.Opacity));
  J.Key("author");
  J.StringOrNull(M.Author);
  J.Key("created");
  J.StringOrNull(M.Created);
  J.Key("modified");
  J.StringOrNull(M.Modified);
  J.Key("comment");
  J.StringOrNull(M.Comment);
  J.Key("text");
  if (M.Quads.empty())
    J.Null();
  else
    J.String(M.CoveredText);
  J.EndObject();
}

}  // namespace

int RunAnnotations(const TArgs& Args) {
  const TArguments a(Args, {kPasswordOption, kPasswordFileOption, kPageOption});
  a.RequirePositionals(1, "FILE");
  TPdfDocument doc;
  OpenDocument(doc, a.Positionals()[0], PasswordOption(a));
  const TPageSpan pages = SelectedPages(a, doc);
  TPdfMarkup markup(doc);
  TJsonWriter j;
  j.BeginObject();
  j.Key("pages");
  j.BeginArray();
  for (int i = pages.First; i <= pages.Last; ++i) {
    j.BeginObject();
    j.Key("page");
    j.Number(i + 1);
    j.Key("annotations");
    j.BeginArray();
    for (const TPdfMark& m : markup.PageMarks(i)) WriteMark(j, m);
    j.EndArray();
    j.EndObject();
    doc.GetPage(i).Close();
  }
  j.EndArray();
  j.EndObject();
  WriteStdout(j.Text());
  return 0;
}

}  // namespace corvane::cli
