#pragma once
// TDocumentSearch: finds one text on every page of a document, a few pages at a time on the
// user-interface thread (PDFium is not thread-safe), so that a long document never stops the
// window. It counts the matches of every page, moves to the next or previous match from a
// page across the pages, wrapping at the ends, and is cancelled at once by a new query.
// Matching folds widths, kana and case as the query asks (core/folded_search.h); the text of
// every page read stays in a cache bounded as core/page_text_cache.h states, so that the next
// query on the same document reads no page again.
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/folded_search.h"
#include "core/page_text_cache.h"

namespace corvane {
class TPdfDocument;
}

struct TSearchQuery {
  QString Text;
  bool MatchCase = false;
  bool MatchWholeWord = false;
  // Full-width and half-width forms differ; hiragana and katakana differ.
  bool MatchWidth = false;
  bool MatchKana = false;
};

// One match: its page, its place among that page's matches and its characters.
struct TSearchMatch {
  int Page = -1;
  int Ordinal = -1;
  int CharIndex = 0;
  int Count = 0;
};

class TDocumentSearch : public QObject {
  Q_OBJECT

 public:
  explicit TDocumentSearch(QObject* Parent = nullptr);

  // Forgets the previous search and starts scanning Document for Query from StartPage onwards.
  void Start(corvane::TPdfDocument& Document, const TSearchQuery& Query, int StartPage);
  // Stops at once and forgets the matches; nothing more is reported.
  void Cancel();
  // Asks for the match after / before the current one; when the view shows another page
  // (ViewPage), from the start / end of that page. The answer comes through OnMatch as soon as
  // the pages in between are scanned, or the search ends without one.
  void FindNext(int ViewPage);
  void FindPrevious(int ViewPage);

  bool Active() const { return !FQuery.Text.isEmpty(); }
  // The document searched; nullptr when none.
  const corvane::TPdfDocument* Document() const { return FDocument; }
  bool Running() const { return FTimer.isActive(); }
  int PageCount() const { return static_cast<int>(FCounts.size()); }
  int ScannedPages() const { return FScanned; }
  // Every page counted.
  bool Complete() const { return Active() && FScanned == PageCount(); }
  // Matches on the pages counted so far.
  int Total() const { return FTotal; }
  // Matches of Page; -1 while not counted.
  int PageMatches(int Page) const { return FCounts[Page]; }
  const TSearchMatch& Current() const { return FCurrent; }
  // Every match of Page (its text read and folded now unless kept); none without a query.
  std::vector<corvane::TTextHit> PageHits(int Page);
  const corvane::TPageTextCache& TextCache() const { return FTexts; }
  // 1-based number of the current match among all, 0 when unknown or none.
  int CurrentNumber() const;
  // Makes the match Ordinal of Page, a counted page, the current one and reports it through
  // OnMatch, as a move onto it would; the next moves go on from there.
  void Choose(int Page, int Ordinal);

  // Counts every page that is left without returning to the event loop.
  void RunToEnd();
  // Time one slice may take before the event loop runs again.
  void SetSliceBudget(std::chrono::microseconds Budget) { FBudget = Budget; }

  // After each slice, after Start and Cancel.
  std::function<void()> OnProgress;
  // A requested move has landed on a match.
  std::function<void(const TSearchMatch&)> OnMatch;

 signals:
  // A page counted, with its hits and the text they index; only while someone listens are
  // the hits found rather than counted.
  void PageSearched(int Page, const std::vector<corvane::TTextHit>& Hits,
                    const std::u16string& Text);
  // A new search started, or the search was cancelled: every hit reported before is gone.
  void Restarted();

 private:
  // Ends any search under way and starts over on Document (none: nothing to search).
  void Reset(corvane::TPdfDocument* Document, const TSearchQuery& Query);
  enum TMove { mvNone, mvNext, mvPrevious };
  void Request(TMove Move, int ViewPage);
  // Lands the pending move if the pages it needs are counted; otherwise returns the first
  // page it still needs.
  bool Resolve(int& NeededPage);
  void Slice();
  int NextUnscanned();
  void CountPage(int Page);
  // Page's text from the cache, else read (opening the page for it and closing it again).
  const std::u16string& PageText(int Page);
  TSearchMatch Locate(int Page, int Ordinal);
  void Land(int Page, int Ordinal);

  corvane::TPdfDocument* FDocument = nullptr;
  TSearchQuery FQuery;
  std::optional<corvane::TFoldedSearch> FFinder;
  corvane::TPageTextCache FTexts;
  std::vector<int> FCounts;
  // The last page's hits: a keystroke or F3 marks, counts and lands on the same page.
  int FHitsPage = -1;
  std::vector<corvane::TTextHit> FHits;
  int FScanned = 0;
  int FTotal = 0;
  int FScanCursor = 0;
  // Where the next move starts: a page and a place among its matches (-1 before the first,
  // its count after the last).
  int FFromPage = 0;
  int FFromOrdinal = -1;
  TMove FPending = mvNone;
  TSearchMatch FCurrent;
  QTimer FTimer;
  std::chrono::microseconds FBudget{8000};
  // Changes with every Start and Cancel, so that a slice notices it was cancelled by a
  // callback it ran.
  unsigned FGeneration = 0;
};
