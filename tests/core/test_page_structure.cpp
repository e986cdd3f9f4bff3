// The structure tree of a tagged page: element types, alternative and actual texts, the
// characters each element holds, and the reading order they give, against tagged.pdf, whose
// content is drawn in another order than it is tagged; untagged pages have no elements.
#include <gtest/gtest.h>

#include <string>

#include "core/page.h"
#include "core/page_structure.h"
#include "core/wide_string.h"
#include "core_fixture.h"

namespace corvane::test {
namespace {

class PageStructureTest : public CoreTest {};

// "Type[alt|actual]: text" per element, indented by depth.
void Dump(TPdfPage& Page, const std::vector<TPdfStructElement>& Elements, int Depth,
          std::string& Out) {
  for (const TPdfStructElement& e : Elements) {
    std::u16string text;
    for (int c : e.Chars) text += Page.ReadChar(c);
    Out += std::string(2 * Depth, ' ') + Utf16ToUtf8(e.Type);
    if (!e.AltText.empty()) Out += "[alt " + Utf16ToUtf8(e.AltText) + "]";
    if (!e.ActualText.empty()) Out += "[actual " + Utf16ToUtf8(e.ActualText) + "]";
    Out += ": " + Utf16ToUtf8(text) + "\n";
    Dump(Page, e.Children, Depth + 1, Out);
  }
}

TEST_F(PageStructureTest, TheTreeOfATaggedPage) {
  TPdfPage& page = Load("tagged.pdf").Pages(0);
  const TPdfPageStructure structure(page);
  ASSERT_TRUE(structure.Tagged());
  std::string tree;
  Dump(page, structure.Elements(), 0, tree);
  EXPECT_EQ(tree,
            "Document: \n"
            "  H1: Tagged Fixture Title\n"
            "  P: First paragraph of the body.\n"
            "  Figure[alt A red square]: \n"
            "  P[actual Corvane]: C o r v a n e\n"
            "  L: \n"
            "    LI: \n"
            "      LBody: List item one\n"
            "  Table: \n"
            "    TR: \n"
            "      TD: Cell A1\n"
            "  H2: Second heading\n");
  EXPECT_EQ(structure.Elements()[0].Children[0].HeadingLevel(), 1);
  EXPECT_EQ(structure.Elements()[0].Children.back().HeadingLevel(), 2);
  EXPECT_EQ(structure.Elements()[0].Children[1].HeadingLevel(), 0);
}

TEST_F(PageStructureTest, ReadingOrderFollowsTheTagsAndKeepsEveryCharacterOnce) {
  TPdfPage& page = Load("tagged.pdf").Pages(0);
  // Drawn first, the paragraph starts the page's own text.
  ASSERT_EQ(Utf16ToUtf8(page.ReadText(0, 5)), "First");
  const std::vector<int> order = TPdfPageStructure(page).ReadingOrder();
  ASSERT_EQ(static_cast<int>(order.size()), page.GetCharCount());
  std::vector<bool> seen(order.size());
  std::u16string text;
  for (int c : order) {
    ASSERT_FALSE(seen[c]) << c;
    seen[c] = true;
    text += page.ReadChar(c);
  }
  EXPECT_EQ(Utf16ToUtf8(text).rfind("Tagged Fixture TitleFirst paragraph", 0), 0u)
      << Utf16ToUtf8(text);
}

// The page's text read at once gives each character as reading it alone does.
TEST_F(PageStructureTest, EachCharactersTextIsTheOneReadAlone) {
  TPdfPage& page = Load("tagged.pdf").Pages(0);
  const TPdfPageStructure structure(page);
  ASSERT_GT(page.GetCharCount(), 0);
  for (int c = -1; c <= page.GetCharCount(); ++c)
    EXPECT_EQ(Utf16ToUtf8(structure.CharText(page, c)), Utf16ToUtf8(page.ReadText(c, 1))) << c;
}

TEST_F(PageStructureTest, AnUntaggedPageHasNoElements) {
  TPdfPage& page = Load("text.pdf").Pages(0);
  const TPdfPageStructure structure(page);
  EXPECT_FALSE(structure.Tagged());
  const std::vector<int> order = structure.ReadingOrder();
  ASSERT_EQ(static_cast<int>(order.size()), page.GetCharCount());
  for (int i = 0; i < static_cast<int>(order.size()); ++i) EXPECT_EQ(order[i], i);
}

}  // namespace
}  // namespace corvane::test
