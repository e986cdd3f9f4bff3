// annotations: the marks another program wrote (the fixture) and the marks the document model
// makes, as JSON, with the text each text markup covers.
#include <gtest/gtest.h>

#include "cli_runner.h"
#include "core/document.h"
#include "core/markup.h"
#include "core/page.h"
#include "json_value.h"

using namespace clitest;

namespace {

TEST(CliAnnotations, ListsTheMarksOfAnotherProgram) {
  const TJson j = RunCliJson({"annotations", Fixture("annots.pdf")});
  ASSERT_EQ(j["pages"].Size(), 2u);
  EXPECT_EQ(j["pages"][1]["page"].AsInt(), 2);
  EXPECT_EQ(j["pages"][1]["annotations"].Size(), 0u);
  const TJson& a = j["pages"][0]["annotations"];
  // The form widget is listed by fields, not here.
  ASSERT_EQ(a.Size(), 7u);
  const char* const kinds[] = {"note",      "square",    "circle",  "highlight",
                               "underline", "strikeout", "freetext"};
  for (size_t i = 0; i < a.Size(); ++i) {
    EXPECT_EQ(a[i]["kind"].AsString(), kinds[i]);
    EXPECT_EQ(a[i]["index"].AsInt(), int(i));
  }
  EXPECT_EQ(a[0]["comment"].AsString(), "A sticky note");
  EXPECT_EQ(a[0]["author"].AsString(), "Tester");
  EXPECT_TRUE(a[0]["text"].IsNull());
  EXPECT_TRUE(a[0]["created"].IsNull());
  EXPECT_EQ(a[3]["text"].AsString(), "Highlighted words");
  EXPECT_EQ(a[3]["color"].AsString(), "#FFFF00");
  EXPECT_EQ(a[3]["opacity"].AsNumber(), 1);
  EXPECT_EQ(a[4]["color"].AsString(), "#009900");
  EXPECT_EQ(a[5]["text"].AsString(), "Struck out words");
  EXPECT_TRUE(a[6]["color"].IsNull());
  const TJson& r = a[3]["rect"];
  ASSERT_EQ(r.Size(), 4u);
  EXPECT_EQ(r[0].AsNumber(), 72);
  EXPECT_EQ(r[1].AsNumber(), 512);
  EXPECT_EQ(r[2].AsNumber(), 168);
  EXPECT_EQ(r[3].AsNumber(), 496);

  const TJson one = RunCliJson({"annotations", Fixture("annots.pdf"), "--page", "2"});
  ASSERT_EQ(one["pages"].Size(), 1u);
  EXPECT_EQ(one["pages"][0]["page"].AsInt(), 2);
}

// Marks the viewer's model made and saved are read back by the command with their facts.
TEST(CliAnnotations, ListsMarksMadeByTheModel) {
  TTempDir dir;
  const std::string file = dir / "marked.pdf";
  {
    corvane::TPdfDocument doc;
    doc.LoadFromFile(Fixture("text.pdf"));
    corvane::TPdfMarkup markup(doc);
    markup.Author = u"山田 花子";
    corvane::TPdfPage& page = doc.GetPage(0);
    int index = -1, count = 0;
    ASSERT_TRUE(page.BeginFind(u"brown fox", true, false, false));
    ASSERT_TRUE(page.FindNext(index, count));
    page.EndFind();
    markup.AddTextMarkup(0, corvane::mkHighlight, index, count, 0xFFEB3B, 0.5);
    markup.AddNote(0, {300, 300}, u"要確認");
    doc.SaveToFile(file);
    doc.Close();
  }
  const TJson j = RunCliJson({"annotations", file});
  const TJson& a = j["pages"][0]["annotations"];
  ASSERT_EQ(a.Size(), 2u);
  EXPECT_EQ(a[0]["kind"].AsString(), "highlight");
  EXPECT_EQ(a[0]["text"].AsString(), "brown fox");
  EXPECT_EQ(a[0]["color"].AsString(), "#FFEB3B");
  EXPECT_NEAR(a[0]["opacity"].AsNumber(), 0.5, 0.01);
  EXPECT_EQ(a[0]["author"].AsString(), "山田 花子");
  EXPECT_EQ(a[0]["created"].AsString().substr(0, 2), "D:");
  EXPECT_EQ(a[1]["kind"].AsString(), "note");
  EXPECT_EQ(a[1]["comment"].AsString(), "要確認");
}

}  // namespace
