#pragma once
// TPageRenderSlices: the page view's picture drawn in slices that the event loop runs, one
// after another, each continuing PDFium's render for a small budget and returning, so that
// input, other windows and assistive technologies are served while a heavy page draws. All of
// it stays on the user-interface thread (PDFium is not thread-safe). The first slice runs at
// once, in the paint that asks for the picture, so a fast page is complete in that paint.
#include <QImage>
#include <QObject>
#include <QSize>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

#include "core/page.h"
#include "core/progressive_render.h"

namespace corvane {

// What a picture is drawn for; a render for another key is abandoned, not finished.
struct TPageRenderKey {
  int PageIndex = -1;
  QSize Size;
  TPdfPageRotation Rotation = prNormal;
  TPdfPageRenderOptions Options;
  uint32_t Background = 0;
  bool Night = false;
  bool operator==(const TPageRenderKey&) const = default;
};

class TPageRenderSlices : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds SliceBudget{10};
  // A render still going after this is said to be slow (the shell tells the user).
  static constexpr std::chrono::milliseconds SlowAfter{300};

  explicit TPageRenderSlices(QObject* Parent = nullptr);
  ~TPageRenderSlices() override;

  // Starts drawing Page into Picture (a new picture of Key.Size) for Key, abandoning the render
  // in progress, and runs the first slice now. True when the picture is complete already.
  bool Start(TPdfPage& Page, QImage Picture, const TPageRenderKey& Key, int X, int Y,
             uint32_t PageBackground);
  // Ends the render in progress, if any; its picture is dropped.
  void Abandon();
  // A render is under way (not abandoned under the view by its page).
  bool Pending() const { return FRender && !FRender->Abandoned(); }
  // SlowChanged(true) was the last said.
  bool Slow() const { return FSlowShown; }
  const TPageRenderKey& Key() const { return FKey; }
  // Tests and benchmarks: the budget of the slices that follow.
  void SetSliceBudget(std::chrono::microseconds Budget) { FBudget = Budget; }

  // The longest PDFium step of the latest render (benchmarks).
  std::chrono::steady_clock::duration LongestStep() const { return FLongestStep; }

  // A complete picture, handed over when the last slice ends outside Start.
  std::function<void(QImage Picture, const TPageRenderKey& Key)> OnComplete;
  // A render ended without its picture (the page changed or closed under it); the view
  // paints again to start anew if it still needs the picture.
  std::function<void()> OnAbandoned;

 signals:
  // True once a render has gone on for SlowAfter, false when it ends.
  void SlowChanged(bool Slow);

 private:
  // One slice; true when the picture is complete (then handed over through Finish).
  bool RunSlice();
  void Finish(bool Notify);
  void Stop();

  std::unique_ptr<TPdfProgressiveRender> FRender;
  QImage FPicture;
  TPageRenderKey FKey;
  std::chrono::microseconds FBudget = SliceBudget;
  QTimer FNext;
  QTimer FSlow;
  bool FSlowShown = false;
  std::chrono::steady_clock::duration FLongestStep{};
};

}  // namespace corvane
