#pragma once
// Spreads the pages of a range over worker processes. PDFium is not thread-safe, so the
// parallel form forks: every worker loads the document itself and takes the next page
// from a counter shared by all until none is left.
#include <atomic>
#include <functional>

#include "cli/args.h"

namespace corvane::cli {

struct TWorkerShared;

class TPageQueue {
 public:
  // OnProgress, when given, hears of every finished page (in-process use only).
  explicit TPageQueue(TWorkerShared& Shared, const std::function<void(int)>* OnProgress = nullptr)
      : FShared(&Shared), FOnProgress(OnProgress) {}
  // The next 0-based page to do, or -1 when every page is taken or a worker failed.
  int Next();
  // The page taken last is finished.
  void Done();

 private:
  TWorkerShared* FShared;
  const std::function<void(int)>* FOnProgress;
};

// Runs Body in Jobs processes (Jobs 1: in this process) until the queue over Pages is
// empty; OnProgress(finished pages) is called in this process as pages finish. The first
// failure of any worker is raised here after every worker has ended.
void RunPageWorkers(int Jobs, TPageSpan Pages, const std::function<void(TPageQueue&)>& Body,
                    const std::function<void(int)>& OnProgress);

}  // namespace corvane::cli
