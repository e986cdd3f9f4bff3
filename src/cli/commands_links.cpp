// links: the link annotations and web links of each page, with resolved destinations.
#include <map>
#include <memory>

#include "cli/commands.h"
#include "cli/document_io.h"
#include "cli/json_writer.h"
#include "cli/output.h"
#include "cli/utf.h"
#include "core/annotation.h"
#include "core/document.h"
#include "core/link.h"
#include "core/page.h"

namespace corvane::cli {

namespace {

const char* LinkTypeName(TPdfAnnotationLinkType Type) {
  switch (Type) {
    case altGoto:
      return "goto";
    case altRemoteGoto:
      return "remote_goto";
    case altURI:
      return "uri";
    case altLaunch:
      return "launch";
    case altEmbeddedGoto:
      return "embedded_goto";
    case altUnsupported:
      break;
  }
  return "unsupported";
}

const char* ViewName(TPdfLinkGotoDestinationViewKind Kind) {
  static const char* const kNames[] = {"unknown", "XYZ",  "Fit",   "FitH", "FitV",
                                       "FitR",    "FitB", "FitBH", "FitBV"};
  return Kind < std::size(kNames) ? kNames[Kind] : "unknown";
}

// Remote documents named by remote-goto links, each loaded once; a file that cannot be
// loaded leaves its destinations unresolved rather than failing the listing.
class TRemoteDocuments {
 public:
  explicit TRemoteDocuments(const std::string& BaseFile) : FFolder(FolderOf(BaseFile)) {}

  TPdfDocument* Get(const std::u16string& Name) {
    std::string path = ToUtf8(Name);
    if (path.empty()) return nullptr;
    if (path[0] != '/') path = FFolder + path;
    auto it = FDocuments.find(path);
    if (it == FDocuments.end()) {
      auto doc = std::make_unique<TPdfDocument>();
      try {
        OpenDocument(*doc, path, {});
      } catch (const Exception&) {
        doc.reset();
      }
      it = FDocuments.emplace(path, std::move(doc)).first;
    }
    return it->second.get();
  }

 private:
  std::string FFolder;
  std::map<std::string, std::unique_ptr<TPdfDocument>> FDocuments;
};

void WriteDestination(TJsonWriter& J, const TPdfAnnotation& Link, TRemoteDocuments& Remotes) {
  std::unique_ptr<TPdfLinkGotoDestination> dest;
  TPdfDocument* remote = nullptr;
  if (Link.LinkType() == altRemoteGoto) {
    remote = Remotes.Get(Link.LinkFileName());
    if (!remote) {
      J.Null();
      return;
    }
  }
  if (!Link.GetLinkGotoDestination(dest, remote) || !dest) {
    J.Null();
    return;
  }
  J.BeginObject();
  J.Key("page");
  J.Number(dest->PageIndex() + 1);
  const std::pair<const char*, std::pair<bool, float>> values[] = {
      {"x", {dest->XValid(), dest->X()}},
      {"y", {dest->YValid(), dest->Y()}},
      {"zoom", {dest->ZoomValid(), dest->Zoom()}}};
  for (const auto& [key, value] : values) {
    J.Key(key);
    if (value.first)
      J.Number(value.second);
    else
      J.Null();
  }
  J.Key("view");
  J.String(std::string(ViewName(dest->ViewKind())));
  J.Key("params");
  J.BeginArray(true);
  for (float p : dest->ViewParams()) J.Number(p);
  J.EndArray();
  J.EndObject();
}

void WritePageLinks(TJsonWriter& J, TPdfPage& Page, int PageIndex, TRemoteDocuments& Remotes) {
  J.BeginObject();
  J.Key("page");
  J.Number(PageIndex + 1);
  J.Key("annotations");
  J.BeginArray();
  TPdfAnnotationList& annotations = Page.Annotations();
  const int count = annotations.Count();
  for (int i = 0; i < count; ++i) {
    const TPdfAnnotation* link = annotations.TryItems(i);
    if (!link || !link->IsLink()) continue;
    const TPdfAnnotation& a = *link;
    const TPdfRect r = a.AnnotationRect();
    J.BeginObject();
    J.Key("rect");
    J.Floats({r.Left, r.Top, r.Right, r.Bottom});
    J.Key("type");
    J.String(std::string(LinkTypeName(a.LinkType())));
    J.Key("uri");
    J.StringOrNull(a.LinkUri());
    J.Key("file");
    J.StringOrNull(a.LinkFileName());
    J.Key("dest");
    WriteDestination(J, a, Remotes);
    J.EndObject();
  }
  J.EndArray();
  J.Key("web_links");
  J.BeginArray();
  const int webLinks = Page.GetWebLinkCount();
  for (int i = 0; i < webLinks; ++i) {
    J.BeginObject();
    J.Key("url");
    J.String(Page.GetWebLinkURL(i));
    J.Key("rects");
    J.BeginArray();
    const int rects = Page.GetWebLinkRectCount(i);
    for (int k = 0; k < rects; ++k) {
      const TPdfRect r = Page.GetWebLinkRect(i, k);
      J.Floats({r.Left, r.Top, r.Right, r.Bottom});
    }
    J.EndArray();
    J.EndObject();
  }
  J.EndArray();
  J.EndObject();
}

}  // namespace

int RunLinks(const TArgs& Args) {
  const TArguments a(Args, {kPasswordOption, kPasswordFileOption, kPageOption});
  a.RequirePositionals(1, "FILE");
  const std::string& file = a.Positionals()[0];
  TPdfDocument doc;
  OpenDocument(doc, file, PasswordOption(a));
  const TPageSpan pages = SelectedPages(a, doc);
  TRemoteDocuments remotes(file);
  TJsonWriter j;
  j.BeginObject();
  j.Key("pages");
  j.BeginArray();
  for (int i = pages.First; i <= pages.Last; ++i) {
    TPdfPage& page = doc.GetPage(i);
    WritePageLinks(j, page, i, remotes);
    page.Close();
  }
  j.EndArray();
  j.EndObject();
  WriteStdout(j.Text());
  return 0;
}

}  // namespace corvane::cli
