// outline: the document's outline as a tree of titles, pages and open states.
#include "cli/commands.h"
#include "cli/document_io.h"
#include "cli/json_writer.h"
#include "cli/output.h"
#include "core/document.h"
#include "core/outline.h"

namespace corvane::cli {

namespace {

// Recursion is bounded: the outline reads no deeper than TPdfOutline::MaxDepth.
void WriteEntries(TJsonWriter& J, TPdfOutlineItem& Parent) {
  J.BeginArray();
  for (const auto& item : Parent.Children()) {
    J.BeginObject();
    J.Key("title");
    J.String(item->Title());
    J.Key("page");
    if (item->PageIndex() < 0)
      J.Null();
    else
      J.Number(item->PageIndex() + 1);
    J.Key("open");
    J.Bool(item->IsOpen());
    J.Key("children");
    WriteEntries(J, *item);
    J.EndObject();
  }
  J.EndArray();
}

}  // namespace

int RunOutline(const TArgs& Args) {
  const TArguments a(Args, {kPasswordOption});
  a.RequirePositionals(1, "FILE");
  TPdfDocument doc;
  OpenDocument(doc, a.Positionals()[0], PasswordOption(a));
  TPdfOutline outline(doc);
  TJsonWriter j;
  j.BeginObject();
  j.Key("outline");
  WriteEntries(j, outline.Root());
  j.EndObject();
  WriteStdout(j.Text());
  return 0;
}

}  // namespace corvane::cli
