#include "shell/reading/search_marks.h"

#include "control/pdf_control.h"
#include "shell/reading/document_search.h"

using corvane::TPdfControl;

TSearchMarks::TSearchMarks(TPdfControl& Control, TDocumentSearch& Search, QObject* Parent)
    : QObject(Parent), FControl(Control), FSearch(Search) {
  // A page change takes the view's marks away; those of the new page follow.
  connect(&Control, &TPdfControl::PageReplaced, this, [this] {
    if (FSearch.Active()) Update();
  });
}

void TSearchMarks::Update() {
  if (FSearch.Active() && FSearch.Document() == &FControl.Document() &&
      FControl.CurrentPage() != nullptr)
    FControl.HighlightTextHits(FSearch.PageHits(FControl.PageIndex()));
  else
    Clear();
}

void TSearchMarks::Clear() {
  FControl.ClearHighlightText();
}
