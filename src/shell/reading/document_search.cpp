#include "shell/reading/document_search.h"

#include <algorithm>
#include <climits>
#include <exception>

#include <QMetaMethod>

#include "core/annotation.h"
#include "core/document.h"
#include "core/page.h"

using corvane::TPdfPage;
using std::chrono::steady_clock;

TDocumentSearch::TDocumentSearch(QObject* Parent) : QObject(Parent) {
  FTimer.setInterval(0);
  connect(&FTimer, &QTimer::timeout, this, [this] { Slice(); });
}

void TDocumentSearch::Start(corvane::TPdfDocument& Document, const TSearchQuery& Query,
                            int StartPage) {
  Reset(Query.Text.isEmpty() ? nullptr : &Document, Query);
  const int count = FDocument != nullptr && FDocument->Active() ? FDocument->PageCount() : 0;
  FCounts.assign(static_cast<size_t>(count), -1);
  FScanCursor = count > 0 ? std::clamp(StartPage, 0, count - 1) : 0;
  FFromPage = FScanCursor;
  FFromOrdinal = -1;
  if (count > 0) FTimer.start();
  const unsigned generation = FGeneration;
  emit Restarted();
  if (generation == FGeneration && OnProgress) OnProgress();
}

void TDocumentSearch::Cancel() {
  Reset(nullptr, {});
  const unsigned generation = FGeneration;
  emit Restarted();
  if (generation == FGeneration && OnProgress) OnProgress();
}

void TDocumentSearch::Reset(corvane::TPdfDocument* Document, const TSearchQuery& Query) {
  ++FGeneration;
  FTimer.stop();
  FDocument = Document;
  FQuery = Query;
  FFinder.reset();
  if (Document != nullptr) {
    FFinder.emplace(Query.Text.toStdU16String(),
                    corvane::TFoldOptions{Query.MatchCase, Query.MatchWidth, Query.MatchKana,
                                          Query.MatchWholeWord});
    FTexts.Bind(*Document);
  }
  FCounts.clear();
  FHitsPage = -1;
  FHits.clear();
  FScanned = 0;
  FTotal = 0;
  FPending = mvNone;
  FCurrent = {};
}

void TDocumentSearch::FindNext(int ViewPage) {
  Request(mvNext, ViewPage);
}

void TDocumentSearch::FindPrevious(int ViewPage) {
  Request(mvPrevious, ViewPage);
}

void TDocumentSearch::Request(TMove Move, int ViewPage) {
  if (!Active() || PageCount() == 0) return;
  if (FCurrent.Page >= 0 && FCurrent.Page == ViewPage) {
    FFromPage = FCurrent.Page;
    FFromOrdinal = FCurrent.Ordinal;
  } else {
    FFromPage = std::clamp(ViewPage, 0, PageCount() - 1);
    FFromOrdinal = Move == mvNext ? -1 : INT_MAX;
  }
  FPending = Move;
  const unsigned generation = FGeneration;
  int needed = -1;
  if (Resolve(needed) && generation == FGeneration && OnProgress) OnProgress();
}

bool TDocumentSearch::Resolve(int& NeededPage) {
  const int n = PageCount();
  const int p = FFromPage;
  if (FCounts[p] < 0) {
    NeededPage = p;
    return false;
  }
  if (FPending == mvNext) {
    if (FFromOrdinal + 1 < FCounts[p]) {
      Land(p, FFromOrdinal + 1);
      return true;
    }
    // The last step comes back to the starting page: wrapping onto its first match.
    for (int step = 1; step <= n; ++step) {
      const int q = (p + step) % n;
      if (FCounts[q] < 0) {
        NeededPage = q;
        return false;
      }
      if (FCounts[q] > 0) {
        Land(q, 0);
        return true;
      }
    }
  } else {
    const int from = std::min(FFromOrdinal, FCounts[p]);
    if (from - 1 >= 0) {
      Land(p, from - 1);
      return true;
    }
    for (int step = 1; step <= n; ++step) {
      const int q = ((p - step) % n + n) % n;
      if (FCounts[q] < 0) {
        NeededPage = q;
        return false;
      }
      if (FCounts[q] > 0) {
        Land(q, FCounts[q] - 1);
        return true;
      }
    }
  }
  FPending = mvNone;  // no match anywhere
  return true;
}

void TDocumentSearch::Land(int Page, int Ordinal) {
  FPending = mvNone;
  FFromPage = Page;
  FFromOrdinal = Ordinal;
  FCurrent = Locate(Page, Ordinal);
  if (OnMatch) OnMatch(FCurrent);
}

TSearchMatch TDocumentSearch::Locate(int Page, int Ordinal) {
  TSearchMatch match{Page, Ordinal, 0, 0};
  const std::vector<corvane::TTextHit> hits = PageHits(Page);
  if (Ordinal >= 0 && Ordinal < static_cast<int>(hits.size())) {
    match.CharIndex = hits[static_cast<size_t>(Ordinal)].CharIndex;
    match.Count = hits[static_cast<size_t>(Ordinal)].Count;
  }
  return match;
}

std::vector<corvane::TTextHit> TDocumentSearch::PageHits(int Page) {
  if (Page == FHitsPage) return FHits;
  FHitsPage = -1;
  FHits.clear();
  if (!FFinder || FDocument == nullptr || Page < 0 || Page >= PageCount()) return {};
  try {
    FHits = FFinder->Find(PageText(Page));
    FHitsPage = Page;
  } catch (const std::exception&) {
    // A page that cannot be opened has no hits; it is tried again next time.
  }
  return FHits;
}

const std::u16string& TDocumentSearch::PageText(int Page) {
  if (const std::u16string* kept = FTexts.Find(Page)) return *kept;
  const bool wasOpen = FDocument->IsPageLoaded(Page);
  TPdfPage& page = FDocument->GetPage(Page);
  const std::u16string& text = FTexts.Store(Page, page.ReadAllText());
  // Pages opened only to be searched are released again, or a long document would end
  // up wholly in memory; a page someone else opened stays as it was.
  if (!wasOpen && !page.Annotations().AnnotationsLoaded()) page.Close();
  return text;
}

int TDocumentSearch::NextUnscanned() {
  const int n = PageCount();
  for (int step = 0; step < n; ++step) {
    const int page = (FScanCursor + step) % n;
    if (FCounts[page] < 0) {
      FScanCursor = page;
      return page;
    }
  }
  return -1;
}

void TDocumentSearch::CountPage(int Page) {
  static const std::u16string NoText;
  const bool listened = isSignalConnected(QMetaMethod::fromSignal(&TDocumentSearch::PageSearched));
  std::vector<corvane::TTextHit> hits;
  const std::u16string* text = &NoText;
  int count = 0;
  try {
    if (listened) {
      text = &PageText(Page);
      hits = Page == FHitsPage ? FHits : FFinder->Find(*text);
      count = static_cast<int>(hits.size());
    } else {
      count = Page == FHitsPage ? static_cast<int>(FHits.size()) : FFinder->Count(PageText(Page));
    }
  } catch (const std::exception&) {
    // A page that cannot be opened has nothing to find; the search goes on.
    count = 0;
    hits.clear();
    text = &NoText;
  }
  FCounts[static_cast<size_t>(Page)] = count;
  ++FScanned;
  FTotal += count;
  if (listened) emit PageSearched(Page, hits, *text);
}

void TDocumentSearch::Choose(int Page, int Ordinal) {
  if (!Active() || Page < 0 || Page >= PageCount() ||
      FCounts[static_cast<size_t>(Page)] <= Ordinal || Ordinal < 0)
    return;
  Land(Page, Ordinal);
  if (OnProgress) OnProgress();
}

void TDocumentSearch::Slice() {
  const unsigned generation = FGeneration;
  const auto deadline = steady_clock::now() + FBudget;
  do {
    int page = -1;
    if (FPending != mvNone) {
      if (Resolve(page)) {
        if (generation != FGeneration) return;
        continue;
      }
    } else {
      page = NextUnscanned();
    }
    if (page < 0) break;
    CountPage(page);
  } while (steady_clock::now() < deadline);
  if (FScanned == PageCount() && FPending == mvNone) FTimer.stop();
  if (OnProgress) OnProgress();
}

void TDocumentSearch::RunToEnd() {
  const auto budget = FBudget;
  FBudget = std::chrono::hours(1);
  Slice();
  FBudget = budget;
}

int TDocumentSearch::CurrentNumber() const {
  if (FCurrent.Page < 0) return 0;
  int before = 0;
  for (int page = 0; page < FCurrent.Page; ++page) {
    if (FCounts[static_cast<size_t>(page)] < 0) return 0;
    before += FCounts[static_cast<size_t>(page)];
  }
  return before + FCurrent.Ordinal + 1;
}
