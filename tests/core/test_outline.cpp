// The outline reader: the tree of outline.pdf, reading on demand, and damaged outlines that
// must end (loops, deep nesting) on fixtures made by the generator.
#include <gtest/gtest.h>

#include <string>

#include "core/outline.h"
#include "core/wide_string.h"
#include "core_fixture.h"

namespace corvane::test {
namespace {

const char* KindName(TPdfAnnotationLinkType Kind) {
  static const char* const names[] = {"none", "goto", "remote", "uri", "launch", "embedded"};
  return names[Kind];
}

// One line per entry, indented by depth: title, open or closed, target kind and page from 1.
void Dump(TPdfOutlineItem& Item, std::string& Out) {
  for (const auto& child : Item.Children()) {
    Out += std::string(2 * (child->Depth() - 1), ' ') + "\"" + Utf16ToUtf8(child->Title()) + "\" " +
           (child->IsOpen() ? "open" : "closed") + " " + KindName(child->TargetKind()) + " " +
           (child->PageIndex() < 0 ? "-" : std::to_string(child->PageIndex() + 1)) + "\n";
    Dump(*child, Out);
  }
}

class OutlineTest : public CoreTest {};

TEST_F(OutlineTest, TreeOfTheFixture) {
  TPdfOutline outline(Load("outline.pdf"));
  ASSERT_FALSE(outline.IsEmpty());
  std::string tree;
  Dump(outline.Root(), tree);
  // "Loop back" leads to its own parent and "Dangling" to "Loop back" again: both lists end
  // there. "Dangling" names a font instead of a page; the third entry has no title.
  EXPECT_EQ(tree,
            "\"Chapter 1\" open goto 1\n"
            "  \"Section 1.1\" closed goto 2\n"
            "  \"Section 1.2\" closed goto 3\n"
            "\"第2章 日本語の見出し\" closed goto 4\n"
            "  \"Loop back\" open goto 5\n"
            "  \"Dangling\" closed goto -\n"
            "\"\" closed goto 6\n"
            "\"Web site\" closed uri -\n"
            "\"Named destination\" closed goto 5\n"
            "\"Remote file\" closed remote -\n");
  EXPECT_EQ(outline.ReadCount(), 10);
}

TEST_F(OutlineTest, PositionsOfTargets) {
  TPdfOutline outline(Load("outline.pdf"));
  TPdfOutlineItem& chapter = outline.Root().Children()[0].operator*();
  const TPdfLinkGotoDestination* section = chapter.Children()[0]->Destination();
  ASSERT_NE(section, nullptr);
  EXPECT_TRUE(section->XValid());
  EXPECT_TRUE(section->YValid());
  EXPECT_FALSE(section->ZoomValid());
  EXPECT_FLOAT_EQ(section->X(), 72);
  EXPECT_FLOAT_EQ(section->Y(), 600);
  // A GoTo action's /Fit destination: a page without a position.
  const TPdfLinkGotoDestination* fit = chapter.Children()[1]->Destination();
  ASSERT_NE(fit, nullptr);
  EXPECT_EQ(fit->ViewKind(), lgdvFit);
  EXPECT_FALSE(fit->XValid());
  EXPECT_EQ(outline.Root().Child(3).Destination(), nullptr);
}

TEST_F(OutlineTest, ReadsOnlyWhatIsAskedFor) {
  TPdfOutline outline(Load("outline.pdf"));
  EXPECT_EQ(outline.ReadCount(), 0);
  TPdfOutlineItem& root = outline.Root();
  EXPECT_EQ(root.ReadMore(2), 2);
  EXPECT_EQ(outline.ReadCount(), 2);
  EXPECT_TRUE(root.CanReadMore());
  // Whether an entry has children is known without reading them.
  EXPECT_TRUE(root.Child(0).HasChildren());
  EXPECT_EQ(root.Child(0).ChildCount(), 0);
  EXPECT_EQ(outline.ReadCount(), 2);
  EXPECT_EQ(root.ReadMore(), 4);
  EXPECT_FALSE(root.CanReadMore());
  EXPECT_EQ(root.ReadMore(), 0);
  EXPECT_THROW(root.Child(6), EListError);
}

TEST_F(OutlineTest, FlatListOfTwentyThousand) {
  TTempDir dir;
  TPdfDocument& doc = NewDoc();
  doc.LoadFromFile(MakeGeneratedPdf(dir, 100, "--outline 20000"));
  TPdfOutline outline(doc);
  TPdfOutlineItem& root = outline.Root();
  // The first slice comes without the rest being read.
  EXPECT_EQ(root.ReadMore(200), 200);
  EXPECT_EQ(outline.ReadCount(), 200);
  const auto& all = root.Children();
  ASSERT_EQ(all.size(), 20000u);
  EXPECT_EQ(all.back()->Title(), u"Entry 20000");
  EXPECT_EQ(all.back()->Row(), 19999);
  EXPECT_EQ(all.back()->PageIndex(), 99);
  EXPECT_FALSE(all.back()->HasChildren());
}

TEST_F(OutlineTest, DeepNestingStopsAtTheLimit) {
  TTempDir dir;
  TPdfDocument& doc = NewDoc();
  doc.LoadFromFile(MakeGeneratedPdf(dir, 5, "--outline 300 --outline-chain"));
  TPdfOutline outline(doc);
  TPdfOutlineItem* item = &outline.Root();
  while (!item->Children().empty()) item = item->Children().front().get();
  EXPECT_EQ(item->Depth(), TPdfOutline::MaxDepth);
  EXPECT_EQ(item->Title(), u"Entry " + Utf8ToUtf16(std::to_string(TPdfOutline::MaxDepth)));
  EXPECT_FALSE(item->HasChildren());
}

TEST_F(OutlineTest, LoopsOnTheTopLevelEnd) {
  // A's next is B, B's next is A again; B's first child is B itself.
  TPdfBuilder b;
  const int catalog = b.Add("");
  const int pages = b.Add("");
  const int page = b.Add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>");
  const int root = b.Add("");
  const int a = b.Add("");
  const int c = b.Add("");
  auto ref = [](int N) { return std::to_string(N) + " 0 R"; };
  b.Set(catalog, "<< /Type /Catalog /Pages " + ref(pages) + " /Outlines " + ref(root) + " >>");
  b.Set(pages, "<< /Type /Pages /Kids [" + ref(page) + "] /Count 1 >>");
  b.Set(root, "<< /First " + ref(a) + " /Last " + ref(c) + " >>");
  b.Set(a, "<< /Title (A) /Parent " + ref(root) + " /Next " + ref(c) + " /Dest [" + ref(page) +
               " /Fit] >>");
  b.Set(c, "<< /Title (B) /Parent " + ref(root) + " /Next " + ref(a) + " /First " + ref(c) +
               " /Last " + ref(c) + " /Count 1 >>");
  TTempDir dir;
  TPdfDocument& doc = NewDoc();
  doc.LoadFromFile(dir.Write("loop.pdf", b.Build(catalog)));
  TPdfOutline outline(doc);
  std::string tree;
  Dump(outline.Root(), tree);
  EXPECT_EQ(tree, "\"A\" closed goto 1\n\"B\" open none -\n");
}

TEST_F(OutlineTest, DocumentWithoutOutline) {
  TPdfOutline outline(Load("text.pdf"));
  EXPECT_TRUE(outline.IsEmpty());
  EXPECT_FALSE(outline.Root().CanReadMore());
  EXPECT_TRUE(outline.Root().Children().empty());
}

TEST_F(OutlineTest, ClosedDocumentIsRefused) {
  TPdfDocument& doc = NewDoc();
  EXPECT_EQ(MessageOf<EPdfException>([&] { TPdfOutline outline(doc); }),
            "PDF document is not open");
}

}  // namespace
}  // namespace corvane::test
