// attachments, merge and nup: embedded files and documents made from other documents.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <memory>

#include "cli/commands.h"
#include "cli/document_io.h"
#include "cli/json_writer.h"
#include "cli/output.h"
#include "cli/utf.h"
#include "core/attachment.h"
#include "core/document.h"
#include "platform/file_error.h"

namespace corvane::cli {

namespace {

bool FileExists(const std::string& Path) {
  struct stat st;
  return ::stat(Path.c_str(), &st) == 0;
}

void ListAttachments(TPdfDocument& Document) {
  TPdfAttachmentList& list = Document.Attachments();
  TJsonWriter j;
  j.BeginArray();
  const int count = list.Count();
  for (int i = 0; i < count; ++i) {
    const TPdfAttachment a = list[i];
    j.BeginObject();
    j.Key("index");
    j.Number(i);
    j.Key("name");
    j.String(a.Name());
    j.Key("size");
    j.Number(static_cast<int64_t>(a.ContentSize()));
    j.EndObject();
  }
  j.EndArray();
  WriteStdout(j.Text());
}

// "IN:RANGE" unless IN names an existing file as it is; RANGE in PDF page-range syntax.
std::pair<std::string, std::string> SplitInput(const std::string& Input) {
  const size_t colon = Input.rfind(':');
  if (colon == std::string::npos || FileExists(Input)) return {Input, {}};
  const std::string range = Input.substr(colon + 1);
  if (range.empty() || range.find_first_not_of("0123456789,- ") != std::string::npos)
    return {Input, {}};
  return {Input.substr(0, colon), range};
}

}  // namespace

int RunAttachments(const TArgs& Args) {
  const TArguments a(Args, {kPasswordOption,
                            kPasswordFileOption,
                            {"--extract", true},
                            {"--add", true},
                            {"--name", true},
                            {"--out", true}});
  a.RequirePositionals(1, "FILE");
  a.RequireAtMostOne({"--extract", "--add"});
  const bool change = a.Has("--extract") || a.Has("--add");
  if (change && !a.Has("--out")) throw EUsageError("missing --out");
  if (!change && a.Has("--out")) throw EUsageError("--out goes with --extract or --add");
  if (a.Has("--name") && !a.Has("--add")) throw EUsageError("--name goes with --add");

  TPdfDocument doc;
  OpenDocument(doc, a.Positionals()[0], PasswordOption(a));
  if (auto index = a.Value("--extract")) {
    const TPdfAttachment item =
        doc.Attachments()[ParseInt(*index, "the attachment index", 0, 1 << 30)];
    const std::vector<uint8_t> bytes = item.GetContentAsBytes();
    WriteWholeFile(*a.Value("--out"), bytes.data(), bytes.size());
  } else if (auto path = a.Value("--add")) {
    const std::string name = a.Value("--name").value_or(BaseName(*path));
    if (name.empty()) throw EUsageError("the attachment name is empty");
    // The same error as any other output, with the file named.
    if (::access(path->c_str(), R_OK) != 0) RaiseFileError(*path, errno);
    TPdfAttachment item = doc.Attachments().Add(ToUtf16(name));
    item.LoadFromFile(*path);
    SaveDocument(doc, *a.Value("--out"));
  } else {
    ListAttachments(doc);
  }
  return 0;
}

int RunMerge(const TArgs& Args) {
  const TArguments a(Args, {kPasswordOption, kPasswordFileOption, {"--out", true}});
  if (a.Positionals().empty()) throw EUsageError("missing the documents to merge");
  const auto out = a.Value("--out");
  if (!out) throw EUsageError("missing --out OUT.pdf");
  TPdfDocument merged;
  if (!merged.NewDocument()) throw EPdfException("Cannot create a new document");
  for (const std::string& input : a.Positionals()) {
    const auto [file, range] = SplitInput(input);
    TPdfDocument source;
    OpenDocument(source, file, PasswordOption(a));
    if (!merged.ImportPages(&source, range))
      throw Exception("Cannot import the pages \"" + (range.empty() ? "all" : range) + "\" of \"" +
                      file + "\"");
  }
  SaveDocument(merged, *out);
  return 0;
}

int RunNup(const TArgs& Args) {
  const TArguments a(
      Args,
      {kPasswordOption, kPasswordFileOption, {"--out", true}, {"--grid", true}, {"--size", true}});
  a.RequirePositionals(1, "IN");
  const auto out = a.Value("--out");
  if (!out) throw EUsageError("missing --out OUT.pdf");
  const auto gridText = a.Value("--grid");
  if (!gridText) throw EUsageError("missing --grid XxY");
  const TIntPair grid = ParseIntPair(*gridText, "--grid", 1, 100);

  TPdfDocument source;
  OpenDocument(source, a.Positionals()[0], PasswordOption(a));
  std::unique_ptr<TPdfDocument> sheets;
  if (auto size = a.Value("--size")) {
    const TSizeArg points = ParseSize(*size, "--size", 1);
    sheets = TPdfDocument::CreateNPagesOnOnePageDocument(&source, points.Width, points.Height,
                                                         grid.Width, grid.Height);
  } else {
    sheets = TPdfDocument::CreateNPagesOnOnePageDocument(&source, grid.Width, grid.Height);
  }
  if (!sheets || !sheets->Active() || sheets->PageCount() == 0)
    throw EPdfException("Cannot put the pages of \"" + a.Positionals()[0] + "\" on sheets");
  SaveDocument(*sheets, *out);
  return 0;
}

}  // namespace corvane::cli
