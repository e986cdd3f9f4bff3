// links, fields and fill, checked against the fixtures and against what qpdf reads from
// the same files.
#include <gtest/gtest.h>

#include <map>

#include "cli_runner.h"
#include "json_value.h"

using namespace clitest;

namespace {

// qpdf's JSON view of a file: its pages' objects and every object by reference.
class TQpdfView {
 public:
  explicit TQpdfView(const std::string& File) {
    const TRunResult r = RunProgram(
        {"qpdf", "--json=2", "--json-key=pages", "--json-key=qpdf", "--json-key=acroform", File});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    FJson = TJson::Parse(r.Out);
    const TJson& objects = FJson["qpdf"][1];
    for (const std::string& key : objects.Keys()) FObjects[key.substr(4)] = &objects[key];
  }
  const TJson& Root() const { return FJson; }
  // The dictionary (or array, number...) of an object "N 0 R"; streams give their dict.
  const TJson& Object(const std::string& Ref) const {
    const TJson& o = *FObjects.at(Ref);
    return o.Has("value") ? o["value"] : o["stream"]["dict"];
  }
  // A value with references followed.
  const TJson& Resolve(const TJson& V) const {
    if (V.Kind() == TJson::TKind::String && FObjects.count(V.AsString()))
      return Object(V.AsString());
    return V;
  }
  int PageNumberOf(const std::string& Ref) const {
    for (const TJson& p : FJson["pages"].AsArray())
      if (p["object"].AsString() == Ref) return p["pageposfrom1"].AsInt();
    return -1;
  }

 private:
  TJson FJson;
  std::map<std::string, const TJson*> FObjects;
};

// qpdf writes text strings as "u:text".
std::string QpdfText(const TJson& V) {
  const std::string& s = V.AsString();
  return s.rfind("u:", 0) == 0 ? s.substr(2) : s;
}

TEST(CliLinks, ReportsTheFixturesLinks) {
  const TJson links = RunCliJson({"links", Fixture("links.pdf"), "--page", "1"});
  ASSERT_EQ(links["pages"].Size(), 1u);
  const TJson& page = links["pages"][0];
  EXPECT_EQ(page["page"].AsInt(), 1);
  const TJson& a = page["annotations"];
  ASSERT_EQ(a.Size(), 11u);
  const char* types[] = {"goto",        "goto",          "uri",         "launch", "remote_goto",
                         "unsupported", "embedded_goto", "unsupported", "goto",   "goto",
                         "uri"};
  for (size_t i = 0; i < 11; ++i) EXPECT_EQ(a[i]["type"].AsString(), types[i]) << i;
  // [page 3 /XYZ 100 500 1.5]
  EXPECT_EQ(a[0]["dest"]["page"].AsInt(), 3);
  EXPECT_EQ(a[0]["dest"]["x"].AsNumber(), 100);
  EXPECT_EQ(a[0]["dest"]["y"].AsNumber(), 500);
  EXPECT_EQ(a[0]["dest"]["zoom"].AsNumber(), 1.5);
  EXPECT_EQ(a[0]["dest"]["view"].AsString(), "XYZ");
  // /Fit has no position and no parameters.
  EXPECT_TRUE(a[1]["dest"]["x"].IsNull());
  EXPECT_TRUE(a[1]["dest"]["zoom"].IsNull());
  EXPECT_EQ(a[1]["dest"]["params"].Size(), 0u);
  EXPECT_EQ(a[2]["uri"].AsString(), "https://example.com/uri");
  EXPECT_TRUE(a[2]["dest"].IsNull());
  EXPECT_EQ(a[3]["file"].AsString(), "other.pdf");
  // The remote goto resolves in remote.pdf beside the document: its page index 1.
  EXPECT_EQ(a[4]["file"].AsString(), "remote.pdf");
  EXPECT_EQ(a[4]["dest"]["page"].AsInt(), 2);
  EXPECT_EQ(a[4]["dest"]["y"].AsNumber(), 700);
  EXPECT_TRUE(a[5]["dest"].IsNull());
  EXPECT_EQ(a[8]["dest"]["view"].AsString(), "FitR");
  EXPECT_EQ(a[8]["dest"]["params"].Size(), 4u);
  // The named destination "chapter3".
  EXPECT_EQ(a[9]["dest"]["page"].AsInt(), 3);
  // Rectangles as left, top, right, bottom.
  EXPECT_EQ(a[0]["rect"][0].AsNumber(), 72);
  EXPECT_EQ(a[0]["rect"][1].AsNumber(), 720);
  EXPECT_EQ(a[0]["rect"][2].AsNumber(), 272);
  EXPECT_EQ(a[0]["rect"][3].AsNumber(), 700);

  const TJson& web = page["web_links"];
  ASSERT_EQ(web.Size(), 3u);
  EXPECT_EQ(web[0]["url"].AsString(), "https://example.com/plain");
  EXPECT_EQ(web[1]["url"].AsString(), "http://www.example.org");
  EXPECT_EQ(web[2]["url"].AsString(), "https://example.com/covered");
  const TJson& r = web[0]["rects"][0];
  EXPECT_NEAR(r[0].AsNumber(), 72, 1);
  EXPECT_NEAR(r[2].AsNumber(), 252, 1);
  EXPECT_GT(r[1].AsNumber(), 310);
  EXPECT_LT(r[3].AsNumber(), 310);
}

TEST(CliLinks, RemoteGotoWithoutItsDocumentHasNoDestination) {
  TTempDir dir;
  WriteBytes(dir / "links.pdf", ReadBytes(Fixture("links.pdf")));
  const TJson links = RunCliJson({"links", dir / "links.pdf", "--page", "1"});
  const TJson& remote = links["pages"][0]["annotations"][4];
  EXPECT_EQ(remote["type"].AsString(), "remote_goto");
  EXPECT_TRUE(remote["dest"].IsNull());
}

TEST(CliLinks, EveryPageWithoutPage) {
  const TJson links = RunCliJson({"links", Fixture("links.pdf")});
  ASSERT_EQ(links["pages"].Size(), 3u);
  EXPECT_EQ(links["pages"][2]["page"].AsInt(), 3);
  EXPECT_EQ(links["pages"][1]["annotations"].Size(), 0u);
  EXPECT_EQ(links["pages"][1]["web_links"].Size(), 0u);
}

// Link annotations as qpdf reads them: count, rectangle, URI and target page.
TEST(CliLinks, AgreeWithQpdf) {
  REQUIRE_TOOL("qpdf");
  for (const char* name : {"links.pdf", "text.pdf", "forms.pdf", "annots.pdf"}) {
    SCOPED_TRACE(name);
    const TJson ours = RunCliJson({"links", Fixture(name)});
    const TQpdfView q(Fixture(name));
    const auto& pages = q.Root()["pages"].AsArray();
    ASSERT_EQ(ours["pages"].Size(), pages.size());
    for (size_t p = 0; p < pages.size(); ++p) {
      const TJson& page = q.Object(pages[p]["object"].AsString());
      std::vector<const TJson*> qlinks;
      if (page.Has("/Annots"))
        for (const TJson& ref : q.Resolve(page["/Annots"]).AsArray())
          if (q.Resolve(ref)["/Subtype"].AsString() == "/Link") qlinks.push_back(&q.Resolve(ref));
      const TJson& mine = ours["pages"][p]["annotations"];
      ASSERT_EQ(mine.Size(), qlinks.size()) << "page " << p + 1;
      for (size_t i = 0; i < qlinks.size(); ++i) {
        const TJson& l = *qlinks[i];
        const TJson& rect = l["/Rect"];
        EXPECT_EQ(mine[i]["rect"][0].AsNumber(), rect[0].AsNumber());
        EXPECT_EQ(mine[i]["rect"][1].AsNumber(), rect[3].AsNumber());
        EXPECT_EQ(mine[i]["rect"][2].AsNumber(), rect[2].AsNumber());
        EXPECT_EQ(mine[i]["rect"][3].AsNumber(), rect[1].AsNumber());
        const TJson* dest = l.Has("/Dest") ? &l["/Dest"] : nullptr;
        if (l.Has("/A")) {
          const TJson& action = q.Resolve(l["/A"]);
          const std::string s = action["/S"].AsString();
          if (s == "/URI") {
            EXPECT_EQ(mine[i]["uri"].AsString(), QpdfText(action["/URI"]));
          }
          if (s == "/GoTo") dest = &action["/D"];
        }
        // Explicit destinations name their page by reference.
        if (dest && dest->Kind() == TJson::TKind::Array) {
          EXPECT_EQ(mine[i]["dest"]["page"].AsInt(), q.PageNumberOf((*dest)[0].AsString()));
        }
      }
    }
  }
}

TEST(CliFields, ReportsEveryKindOfField) {
  const TJson fields = RunCliJson({"fields", Fixture("forms.pdf")});
  ASSERT_EQ(fields.Size(), 11u);
  std::map<std::string, const TJson*> byName;
  for (const TJson& f : fields.AsArray()) {
    EXPECT_EQ(f["page"].AsInt(), 1);
    byName.emplace(f["name"].AsString(), &f);
  }
  const TJson& name = *byName.at("name");
  EXPECT_EQ(name["type"].AsString(), "text");
  EXPECT_EQ(name["value"].AsString(), "Alice");
  EXPECT_EQ(name["alternate_name"].AsString(), "Your name");
  EXPECT_EQ(name["flags"][0].AsString(), "required");
  EXPECT_EQ((*byName.at("notes"))["flags"][0].AsString(), "multiline");
  EXPECT_EQ((*byName.at("pin"))["flags"][0].AsString(), "password");
  EXPECT_TRUE((*byName.at("agree"))["checked"].AsBool());
  EXPECT_EQ((*byName.at("agree"))["export_value"].AsString(), "Yes");
  EXPECT_EQ((*byName.at("fixed"))["flags"][0].AsString(), "read_only");
  EXPECT_EQ((*byName.at("printbtn"))["type"].AsString(), "push_button");
  const TJson& country = *byName.at("country");
  EXPECT_EQ(country["type"].AsString(), "combo_box");
  ASSERT_EQ(country["options"].Size(), 3u);
  EXPECT_EQ(country["options"][1]["label"].AsString(), "France");
  EXPECT_TRUE(country["options"][1]["selected"].AsBool());
  const TJson& fruits = *byName.at("fruits");
  EXPECT_EQ(fruits["type"].AsString(), "list_box");
  EXPECT_TRUE(fruits["options"][0]["selected"].AsBool());
  EXPECT_FALSE(fruits["options"][1]["selected"].AsBool());
  EXPECT_TRUE(fruits["options"][2]["selected"].AsBool());
  // The radio group: three buttons, the second one on.
  int radios = 0;
  for (const TJson& f : fields.AsArray()) {
    if (f["name"].AsString() != "color") continue;
    EXPECT_EQ(f["type"].AsString(), "radio_button");
    EXPECT_EQ(f["control_count"].AsInt(), 3);
    EXPECT_EQ(f["control_index"].AsInt(), radios);
    EXPECT_EQ(f["checked"].AsBool(), radios == 1);
    ++radios;
  }
  EXPECT_EQ(radios, 3);
}

// Field names, kinds, values and check states as qpdf reads them from the file.
void ExpectFieldsAgreeWithQpdf(const std::string& File) {
  const TJson ours = RunCliJson({"fields", File});
  const TQpdfView q(File);
  const TJson& theirs = q.Root()["acroform"]["fields"];
  ASSERT_EQ(ours.Size(), theirs.Size());
  for (size_t i = 0; i < ours.Size(); ++i) {
    const TJson& o = ours[i];
    const TJson& t = theirs[i];
    SCOPED_TRACE(o["name"].AsString());
    EXPECT_EQ(o["name"].AsString(), QpdfText(t["fullname"]));
    const std::string kind = t["fieldtype"].AsString();
    const std::string type = o["type"].AsString();
    if (kind == "/Tx") {
      EXPECT_EQ(type, "text");
      EXPECT_EQ(o["value"].AsString(), t["value"].IsNull() ? "" : QpdfText(t["value"]));
    } else if (kind == "/Ch") {
      EXPECT_TRUE(type == "combo_box" || type == "list_box");
      ASSERT_EQ(o["options"].Size(), t["choices"].Size());
      for (size_t k = 0; k < t["choices"].Size(); ++k)
        EXPECT_EQ(o["options"][k]["label"].AsString(), t["choices"][k].AsString());
    } else {
      EXPECT_EQ(kind, "/Btn");
      if (type == "check_box" || type == "radio_button") {
        EXPECT_EQ(o["checked"].AsBool(), t["annotation"]["appearancestate"].AsString() != "/Off");
      } else {
        EXPECT_EQ(type, "push_button");
      }
    }
  }
}

TEST(CliFields, AgreeWithQpdf) {
  REQUIRE_TOOL("qpdf");
  ExpectFieldsAgreeWithQpdf(Fixture("forms.pdf"));
  ExpectFieldsAgreeWithQpdf(Fixture("annots.pdf"));
}

// An annotation-list entry that is no annotation costs only itself in links and fields.
TEST(CliLinksAndFields, SkipEntriesThatAreNoAnnotation) {
  for (const char* kind : {"null", "number", "missing", "nondict", "nosubtype"}) {
    SCOPED_TRACE(kind);
    const std::string file = Fixture(std::string("bad_annots_") + kind + ".pdf");
    const TJson links = RunCliJson({"links", file, "--page", "1"});
    const TJson& annotations = links["pages"][0]["annotations"];
    ASSERT_EQ(annotations.Size(), 1u);
    EXPECT_EQ(annotations[0]["type"].AsString(), "goto");
    EXPECT_EQ(annotations[0]["dest"]["page"].AsInt(), 2);
    const TJson fields = RunCliJson({"fields", file});
    ASSERT_EQ(fields.Size(), 1u);
    EXPECT_EQ(fields[0]["name"].AsString(), "after");
    EXPECT_EQ(fields[0]["value"].AsString(), "kept");
  }
}

TEST(CliFields, APageThatCannotBeReadIsNamedAndTheOthersListed) {
  const TRunResult r = RunCli({"fields", Fixture("bad_page.pdf")});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Err, "corvane-pdf fields: page 2: Page does not exist or data error\n");
  const TJson fields = TJson::Parse(r.Out);
  ASSERT_EQ(fields.Size(), 2u);
  EXPECT_EQ(fields[0]["name"].AsString(), "first");
  EXPECT_EQ(fields[0]["page"].AsInt(), 1);
  EXPECT_EQ(fields[1]["name"].AsString(), "third");
  EXPECT_EQ(fields[1]["page"].AsInt(), 3);
}

TEST(CliFill, SetsEveryKindOfFieldAndSaves) {
  TTempDir dir;
  const TRunResult r = RunCli({"fill", Fixture("forms.pdf"), "--out", dir / "filled.pdf",
                               "name=Bob Ünïcode", "notes=two words", "--uncheck", "agree",
                               "color=Blue", "country=Peru", "--select", "fruits=1"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_TRUE(r.Out.empty());
  const TJson fields = RunCliJson({"fields", dir / "filled.pdf"});
  std::map<std::string, std::vector<const TJson*>> byName;
  for (const TJson& f : fields.AsArray()) byName[f["name"].AsString()].push_back(&f);
  EXPECT_EQ((*byName["name"][0])["value"].AsString(), "Bob Ünïcode");
  EXPECT_EQ((*byName["notes"][0])["value"].AsString(), "two words");
  EXPECT_FALSE((*byName["agree"][0])["checked"].AsBool());
  EXPECT_TRUE((*byName["color"][2])["checked"].AsBool());
  EXPECT_FALSE((*byName["color"][1])["checked"].AsBool());
  EXPECT_TRUE((*byName["country"][0])["options"][2]["selected"].AsBool());
  EXPECT_TRUE((*byName["fruits"][0])["options"][1]["selected"].AsBool());
  EXPECT_EQ((*byName["fixed"][0])["value"].AsString(), "locked");

  if (HaveTool("qpdf")) {
    ExpectFieldsAgreeWithQpdf(dir / "filled.pdf");
    const TRunResult check = RunProgram({"qpdf", "--check", dir / "filled.pdf"});
    EXPECT_EQ(check.ExitCode, 0) << check.Out << check.Err;
  }
  // The new values are in the appearance streams, so other renderers show them too.
  if (HaveTool("pdftotext")) {
    const TRunResult t = RunProgram({"pdftotext", dir / "filled.pdf", "-"});
    EXPECT_NE(t.Out.find("Bob Ünïcode"), std::string::npos) << t.Out;
  }
}

struct TFillError {
  const char* Name;
  std::vector<std::string> Args;
  int Exit;
  const char* Message;
};
void PrintTo(const TFillError& c, std::ostream* os) {
  *os << c.Name;
}

class CliFillErrors : public testing::TestWithParam<TFillError> {};

// A bad request names the field and writes nothing, even when other requests were fine.
TEST_P(CliFillErrors, NameTheFieldAndWriteNothing) {
  const TFillError& c = GetParam();
  TTempDir dir;
  std::vector<std::string> args{"fill", Fixture("forms.pdf"), "--out", dir / "out.pdf",
                                "name=Carol"};
  args.insert(args.end(), c.Args.begin(), c.Args.end());
  const TRunResult r = RunCli(args);
  EXPECT_EQ(r.ExitCode, c.Exit);
  EXPECT_EQ(r.Err.substr(0, std::string(c.Message).size()), c.Message) << r.Err;
  EXPECT_TRUE(ListFolder(dir.Path()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliFillErrors,
    testing::Values(
        TFillError{"Unknown", {"nosuch=1"}, 1, "Unknown form field \"nosuch\"\n"},
        TFillError{"ReadOnly", {"fixed=open"}, 1, "The form field \"fixed\" is read-only\n"},
        TFillError{
            "ReadOnlyCheck", {"--check", "fixed"}, 1, "The form field \"fixed\" is read-only\n"},
        TFillError{"UnknownSelect", {"--select", "nosuch=0"}, 1, "Unknown form field \"nosuch\"\n"},
        TFillError{"NoSuchOption",
                   {"country=Chile"},
                   1,
                   "The form field \"country\" has no option \"Chile\"\n"},
        TFillError{"OptionIndexOutside",
                   {"--select", "fruits=3"},
                   1,
                   "The form field \"fruits\" has no option 3\n"},
        TFillError{"RadioGroupCheck",
                   {"--check", "color"},
                   1,
                   "The form field \"color\" is a radio group"},
        TFillError{"NoSuchButton",
                   {"color=Purple"},
                   1,
                   "The form field \"color\" has no button with the value \"Purple\"\n"},
        TFillError{
            "CheckText", {"--check", "name"}, 1, "The form field \"name\" is not a check box\n"},
        TFillError{"PushButton", {"printbtn=x"}, 1, "The form field \"printbtn\" cannot be filled"},
        TFillError{"NotAnAssignment", {"justaname"}, 2, "corvane-pdf fill: a field value must be"},
        TFillError{"SelectNotANumber", {"--select", "fruits=two"}, 2, "corvane-pdf fill:"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(CliFill, RadioButtonsByIndexAndCheckBoxesByValue) {
  TTempDir dir;
  ASSERT_EQ(RunCli({"fill", Fixture("forms.pdf"), "--out", dir / "a.pdf", "--select", "color=0",
                    "agree=Off"})
                .ExitCode,
            0);
  const TJson fields = RunCliJson({"fields", dir / "a.pdf"});
  for (const TJson& f : fields.AsArray()) {
    if (f["name"].AsString() == "color") {
      EXPECT_EQ(f["checked"].AsBool(), f["control_index"].AsInt() == 0);
    }
    if (f["name"].AsString() == "agree") {
      EXPECT_FALSE(f["checked"].AsBool());
    }
  }
  // The output may replace the input itself.
  WriteBytes(dir / "b.pdf", ReadBytes(dir / "a.pdf"));
  ASSERT_EQ(RunCli({"fill", dir / "b.pdf", "--out", dir / "b.pdf", "agree=Yes"}).ExitCode, 0);
  const TJson replaced = RunCliJson({"fields", dir / "b.pdf"});
  for (const TJson& f : replaced.AsArray()) {
    if (f["name"].AsString() == "agree") {
      EXPECT_TRUE(f["checked"].AsBool());
    }
  }
}

}  // namespace
