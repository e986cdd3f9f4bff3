// Memory over long use of one view: documents opened and closed, a thousand pages turned,
// form fields filled and left; resident memory after each round stays where round 1 ended.
#include <QFile>
#include <fstream>
#include <memory>
#include <vector>

#include "input_events.h"
#include "soak_memory.h"

namespace corvane::test {
namespace {

using soak::ExpectFlat;
using soak::MeasureRounds;

std::vector<uint8_t> ReadFixture(const std::string& Name) {
  std::ifstream in(FixturePath(Name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SoakTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    Show(400, 500);
  }
};

TEST_F(SoakTest, OpeningAndClosingDocumentsReturnsTheirMemory) {
  const char* const names[] = {"text.pdf",        "multipage.pdf", "forms.pdf",   "links.pdf",
                               "annots.pdf",      "image.pdf",     "rotated.pdf", "longtext.pdf",
                               "attachments.pdf", "js_open.pdf"};
  std::vector<std::vector<uint8_t>> files;
  for (const char* name : names) files.push_back(ReadFixture(name));
  constexpr int kRounds = 5;
  constexpr int kPerRound = 40;  // 200 documents in all
  const auto rss = MeasureRounds(kRounds, [&](int) {
    for (int i = 0; i < kPerRound; ++i) {
      TMemoryStream stream(files[static_cast<size_t>(i) % files.size()]);
      Control->LoadFromStream(stream);
      ASSERT_TRUE(Control->Document().Active());
      Grab();
      Control->GotoNextPage(false);
      Grab();
      Control->Close();
    }
  });
  ExpectFlat("open and close 200 documents", rss);
}

TEST_F(SoakTest, TurningAThousandPagesReturnsTheirMemory) {
  TTempDir dir;
  const std::string path = MakeManyPagesPdf(dir, 1000);
  const auto rss = MeasureRounds(3, [&](int) {
    Control->LoadFromFile(QString::fromStdString(path));
    ASSERT_EQ(Control->PageCount(), 1000);
    Grab();
    while (Control->GotoNextPage(false)) Grab();
    EXPECT_EQ(Control->PageIndex(), 999);
    Control->Close();
  });
  ExpectFlat("page through 1000 pages", rss);
}

TEST_F(SoakTest, FillingAndLeavingFormFieldsReturnsTheirMemory) {
  Show(800, 1132);
  Control->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Control.get()));
  Control->setFocus();
  const std::vector<uint8_t> forms = ReadFixture("forms.pdf");
  const auto rss = MeasureRounds(5, [&](int Round) {
    TMemoryStream stream(forms);
    Control->LoadFromStream(stream);
    for (int i = 0; i < 20; ++i) {
      Click(At(300, 752));  // "name"
      Key(Qt::Key_A, Qt::ControlModifier);
      Type(QStringLiteral("name %1 %2").arg(Round).arg(i));
      Key(Qt::Key_Tab);  // "notes"
      Type(QStringLiteral("a longer note, line %1").arg(i));
      Click(At(209, 569));  // "agree"
      Click(At(500, 100));  // outside every field: the focus leaves the form
      Grab();
    }
    EXPECT_TRUE(Control->Document().FormModified());
    Control->Close();
  });
  ExpectFlat("fill and leave form fields", rss);
}

}  // namespace
}  // namespace corvane::test
