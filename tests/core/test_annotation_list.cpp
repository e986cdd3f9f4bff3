// The annotation list of a page: slots made on demand, ownership of annotation and form-field
// objects, added text annotations.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/annotation.h"
#include "core/link.h"
#include "core/page.h"
#include "core_fixture.h"
#include "pdfium_spy.h"

namespace corvane::test {
namespace {

// Every annotation handle PDFium hands out and every one the model closes.
struct THandleLog {
  std::vector<FPDF_ANNOTATION> Made;
  std::vector<FPDF_ANNOTATION> Closed;
  std::vector<int> Indices;

  TPdfiumSpy<&pdfium::FPDFPage_GetAnnot> GetSpy{[this](FPDF_ANNOTATION h, FPDF_PAGE, int index) {
    Made.push_back(h);
    Indices.push_back(index);
  }};
  TPdfiumSpy<&pdfium::FPDFPage_CloseAnnot> CloseSpy{
      [this](FPDF_ANNOTATION h) { Closed.push_back(h); }};

  // Each handle made was closed exactly once, and nothing else was closed.
  bool EachClosedOnce() const {
    std::vector<FPDF_ANNOTATION> made = Made, closed = Closed;
    std::sort(made.begin(), made.end());
    std::sort(closed.begin(), closed.end());
    return made == closed && std::adjacent_find(closed.begin(), closed.end()) == closed.end();
  }
};

class AnnotationListTest : public CoreTest {
 protected:
  // annots.pdf page 1: 8 annotations, the last a text-field widget "comment".
  TPdfPage& AnnotsPage() { return Load("annots.pdf").GetPage(0); }
};

TEST_F(AnnotationListTest, ItemMakesOnlyItsOwnSlotAndKeepsIt) {
  TPdfPage& page = AnnotsPage();
  TPdfAnnotationList& list = page.Annotations();
  THandleLog log;
  ASSERT_EQ(list.Count(), 8);
  EXPECT_FALSE(list.AnnotationsLoaded());

  TPdfAnnotation& fifth = list.Items(5);
  EXPECT_TRUE(list.AnnotationsLoaded());
  EXPECT_EQ(log.Indices, std::vector<int>{5});

  // Slot 5 is kept: asking again makes nothing new.
  EXPECT_EQ(&list.Items(5), &fifth);
  EXPECT_EQ(&list[5], &fifth);
  EXPECT_EQ(log.Indices, std::vector<int>{5});

  // Slots 0 to 4 are still empty: each is made when asked for.
  for (int i = 0; i < 5; ++i) list.Items(i);
  EXPECT_EQ(log.Indices, (std::vector<int>{5, 0, 1, 2, 3, 4}));
  EXPECT_EQ(&list.Items(5), &fifth);

  // Slots past the highest one made so far grow the list too.
  list.Items(7);
  EXPECT_EQ(log.Indices.back(), 7);
}

TEST_F(AnnotationListTest, IndexOutsideThePageRaisesWithIndexAndValue) {
  TPdfAnnotationList& list = AnnotsPage().Annotations();
  EXPECT_EQ(MessageOf<EPdfArgumentOutOfRange>([&] { list.Items(8); }),
            "Function argument \"Index\" (8) out of range");
  EXPECT_EQ(MessageOf<EPdfArgumentOutOfRange>([&] { list.Items(-1); }),
            "Function argument \"Index\" (-1) out of range");
  EXPECT_FALSE(list.AnnotationsLoaded());
  // A page without annotations has no item 0.
  TPdfAnnotationList& empty = Doc->GetPage(1).Annotations();
  EXPECT_EQ(empty.Count(), 0);
  EXPECT_THROW(empty.Items(0), EPdfArgumentOutOfRange);
}

TEST_F(AnnotationListTest, ClosingThePageDestroysEachObjectOnce) {
  TPdfPage& page = AnnotsPage();
  THandleLog log;
  TPdfAnnotationList& list = page.Annotations();
  list.Items(2);
  list.Items(6);
  // The form-field list refers to the widget's field; it must not free it a second time.
  ASSERT_EQ(page.FormFields().Count(), 1);
  ASSERT_EQ(log.Made.size(), 8u);

  page.Close();
  EXPECT_FALSE(page.IsLoaded());
  EXPECT_FALSE(list.AnnotationsLoaded());
  EXPECT_TRUE(log.EachClosedOnce());

  // Closing again finds nothing left to close.
  page.Close();
  EXPECT_EQ(log.Closed.size(), 8u);

  // The page reopens on demand and makes fresh objects.
  EXPECT_EQ(list.Items(7).FormField().Name(), u"comment");
  EXPECT_TRUE(page.IsLoaded());
}

TEST_F(AnnotationListTest, DocumentCloseAndApplyChangesReleaseEveryObject) {
  TPdfPage& page = AnnotsPage();
  {
    THandleLog log;
    page.FormFields();
    page.ApplyChanges();
    EXPECT_FALSE(page.Annotations().AnnotationsLoaded());
    EXPECT_TRUE(page.IsLoaded());
    EXPECT_TRUE(log.EachClosedOnce());
  }
  THandleLog log;
  page.Annotations().Items(0);
  page.FormFields();
  Doc->Close();
  EXPECT_EQ(log.Made.size(), 8u);
  EXPECT_TRUE(log.EachClosedOnce());
}

TEST_F(AnnotationListTest, FreedAnnotationLeavesASlotThatIsFilledAgain) {
  TPdfPage& page = AnnotsPage();
  TPdfAnnotationList& list = page.Annotations();
  THandleLog log;
  TPdfFormFieldList& fields = page.FormFields();
  ASSERT_EQ(fields.Count(), 1);
  FPDF_ANNOTATION widgetHandle = list.Items(7).Handle();

  list.FreeItem(list.Items(7));
  EXPECT_EQ(log.Closed, std::vector<FPDF_ANNOTATION>{widgetHandle});
  // The field went with its annotation and left the form-field list.
  EXPECT_EQ(fields.Count(), 0);
  EXPECT_TRUE(list.AnnotationsLoaded());

  TPdfAnnotation& again = list.Items(7);
  EXPECT_EQ(log.Indices.back(), 7);
  EXPECT_EQ(again.FormField().Value(), u"widget");

  page.Close();
  EXPECT_TRUE(log.EachClosedOnce());
}

TEST_F(AnnotationListTest, FreeingTheLastObjectKeepsTheListLoaded) {
  // AnnotationsLoaded reports slots, not live objects: the view keeps such a page open.
  TPdfAnnotationList& list = AnnotsPage().Annotations();
  list.FreeItem(list.Items(3));
  EXPECT_TRUE(list.AnnotationsLoaded());
}

TEST_F(AnnotationListTest, FormFieldListHoldsTheWidgetsOnly) {
  TPdfPage& page = Load("forms.pdf").GetPage(0);
  TPdfFormFieldList& fields = page.FormFields();
  ASSERT_EQ(fields.Count(), 11);
  EXPECT_EQ(&page.FormFields(), &fields);
  EXPECT_EQ(fields[0].Name(), u"name");
  EXPECT_EQ(&fields[3].Annotation(), &page.Annotations().Items(3));
  EXPECT_EQ(MessageOf<EListError>([&] { fields.Items(11); }),
            "リストのインデックスが範囲を超えています (11)");

  // annots.pdf: seven markup annotations and one widget.
  TPdfPage& mixed = Load("annots.pdf").GetPage(0);
  TPdfFormFieldList& one = mixed.FormFields();
  ASSERT_EQ(one.Count(), 1);
  EXPECT_EQ(&one[0].Annotation(), &mixed.Annotations().Items(7));
}

TEST_F(AnnotationListTest, AnnotationKindAndRectangle) {
  TPdfAnnotationList& list = AnnotsPage().Annotations();
  TPdfAnnotation& square = list.Items(1);
  EXPECT_FALSE(square.IsLink());
  EXPECT_FALSE(square.IsFormField());
  EXPECT_EQ(square.LinkType(), altUnsupported);
  EXPECT_EQ(square.AnnotationRect(), TPdfRect::New(100, 700, 300, 600));
  EXPECT_EQ(MessageOf<EPdfException>([&] { square.FormField(); }),
            "The annotation is not a form field");

  TPdfAnnotation& widget = list.Items(7);
  EXPECT_TRUE(widget.IsFormField());
  EXPECT_EQ(widget.FormField().Handle(), widget.Handle());
  EXPECT_EQ(&widget.FormField().Annotation(), &widget);
}

TEST_F(AnnotationListTest, NewTextAnnotationOrdersTopAndBottom) {
  TPdfPage& page = Load("annots.pdf").GetPage(1);
  TPdfAnnotationList& list = page.Annotations();
  ASSERT_EQ(list.Count(), 0);
  // Top below bottom: stored with the larger y as top; x is kept as given.
  EXPECT_TRUE(list.NewTextAnnotation(u"Note 日本語", TPdfRect::New(50, 100, 90, 160)));
  EXPECT_EQ(list.Count(), 1);
  EXPECT_FALSE(list.AnnotationsLoaded());

  TPdfAnnotation& note = list.Items(0);
  EXPECT_EQ(note.AnnotationRect(), TPdfRect::New(50, 160, 90, 100));
  EXPECT_FALSE(note.IsLink());
  EXPECT_FALSE(note.IsFormField());

  EXPECT_TRUE(list.NewTextAnnotation(u"", TPdfRect::New(10, 30, 20, 20)));
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(1).AnnotationRect(), TPdfRect::New(10, 30, 20, 20));
}

// Real files' annotation lists hold entries PDFium cannot open. Such an entry costs only
// itself: the link and the field after it on the same page still work, while asking for the
// entry itself still raises.
struct TBadEntry {
  const char* Kind;
  bool PdfiumOpensIt;  // a dictionary without /Subtype is still a dictionary to PDFium
};

class BadAnnotationEntryTest : public AnnotationListTest,
                               public testing::WithParamInterface<TBadEntry> {};

TEST_P(BadAnnotationEntryTest, OnlyTheEntryItselfIsLost) {
  TPdfPage& page = Load(std::string("bad_annots_") + GetParam().Kind + ".pdf").GetPage(0);
  TPdfAnnotationList& list = page.Annotations();
  ASSERT_EQ(list.Count(), 3);
  if (GetParam().PdfiumOpensIt) {
    ASSERT_NE(list.TryItems(0), nullptr);
    EXPECT_FALSE(list.Items(0).IsLink() || list.Items(0).IsFormField());
  } else {
    EXPECT_EQ(list.TryItems(0), nullptr);
    EXPECT_EQ(MessageOf<EPdfArgumentOutOfRange>([&] { list.Items(0); }),
              "Function argument \"Index\" (0) out of range");
  }

  TPdfAnnotation* link = page.GetLinkAtPoint(150, 710);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link, &list.Items(1));
  std::unique_ptr<TPdfLinkGotoDestination> dest;
  ASSERT_TRUE(link->GetLinkGotoDestination(dest, nullptr));
  EXPECT_EQ(dest->PageIndex(), 1);

  TPdfFormFieldList& fields = page.FormFields();
  ASSERT_EQ(fields.Count(), 1);
  EXPECT_EQ(fields[0].Name(), u"after");
  EXPECT_EQ(&fields[0], &list.Items(2).FormField());
}

INSTANTIATE_TEST_SUITE_P(Kinds, BadAnnotationEntryTest,
                         testing::Values(TBadEntry{"null", false}, TBadEntry{"number", false},
                                         TBadEntry{"missing", false}, TBadEntry{"nondict", false},
                                         TBadEntry{"nosubtype", true}),
                         [](const testing::TestParamInfo<TBadEntry>& Info) {
                           return std::string(Info.param.Kind);
                         });

}  // namespace
}  // namespace corvane::test
