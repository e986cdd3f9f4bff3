#include "control/page_render_slices.h"

#include <utility>

#include "core/night_rendering.h"

namespace corvane {

TPageRenderSlices::TPageRenderSlices(QObject* Parent) : QObject(Parent) {
  // A zero timer: the next slice waits for whatever input and paints are pending.
  FNext.setSingleShot(true);
  FNext.setInterval(0);
  connect(&FNext, &QTimer::timeout, this, [this] {
    if (!FRender) return;
    if (FRender->Abandoned()) {
      // Its page ended it (closed, changed or drawn in one go elsewhere).
      Stop();
      if (OnAbandoned) OnAbandoned();
      return;
    }
    if (!RunSlice()) FNext.start();
  });
  FSlow.setSingleShot(true);
  FSlow.setInterval(SlowAfter);
  connect(&FSlow, &QTimer::timeout, this, [this] {
    if (!FRender || FSlowShown) return;
    FSlowShown = true;
    emit SlowChanged(true);
  });
}

TPageRenderSlices::~TPageRenderSlices() {
  // The render goes before the picture it draws into.
  FRender.reset();
}

bool TPageRenderSlices::Start(TPdfPage& Page, QImage Picture, const TPageRenderKey& Key, int X,
                              int Y, uint32_t PageBackground) {
  Abandon();
  FPicture = std::move(Picture);
  FKey = Key;
  const TPdfPixelTarget target{FPicture.bits(), FPicture.width(), FPicture.height(),
                               static_cast<int>(FPicture.bytesPerLine())};
  FRender = std::make_unique<TPdfProgressiveRender>(
      Page, target, X, Y, Key.Size.width(), Key.Size.height(), Key.Rotation, Key.Options,
      PageBackground, Key.Night ? &NightColors : nullptr);
  if (RunSlice()) return true;
  FNext.start();
  FSlow.start();
  return false;
}

bool TPageRenderSlices::RunSlice() {
  bool complete = false;
  try {
    complete = FRender->Continue(FBudget);
  } catch (...) {
    // A form handler's error: the picture is complete all the same.
    if (FRender->Complete()) Finish(true);
    throw;
  }
  if (complete) Finish(true);
  return complete;
}

void TPageRenderSlices::Finish(bool Notify) {
  FLongestStep = FRender->LongestStep();
  QImage picture = std::move(FPicture);
  const TPageRenderKey key = FKey;
  Stop();
  if (Notify && OnComplete) OnComplete(std::move(picture), key);
}

void TPageRenderSlices::Abandon() {
  if (FRender) Stop();
}

void TPageRenderSlices::Stop() {
  FNext.stop();
  FSlow.stop();
  FRender.reset();
  FPicture = QImage();
  if (FSlowShown) {
    FSlowShown = false;
    emit SlowChanged(false);
  }
}

}  // namespace corvane
