#include "cli/worker_pool.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <string>
#include <vector>

#include "platform/errors.h"

namespace corvane::cli {

// Lives in memory shared by the parent and its workers; lock-free atomics only.
struct TWorkerShared {
  std::atomic<int> NextPage{0};
  std::atomic<int> LastPage{-1};
  std::atomic<int> Finished{0};
  std::atomic<int> Failed{0};
  char Message[4096] = {};
};
static_assert(std::atomic<int>::is_always_lock_free);

namespace {

// The anonymous shared mapping that holds one TWorkerShared.
class TSharedBlock {
 public:
  TSharedBlock() {
    void* p = ::mmap(nullptr, sizeof(TWorkerShared), PROT_READ | PROT_WRITE,
                     MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) RaiseOSError(errno);
    FShared = new (p) TWorkerShared;
  }
  ~TSharedBlock() {
    FShared->~TWorkerShared();
    ::munmap(FShared, sizeof(TWorkerShared));
  }
  TSharedBlock(const TSharedBlock&) = delete;
  TSharedBlock& operator=(const TSharedBlock&) = delete;
  TWorkerShared& operator*() const { return *FShared; }

 private:
  TWorkerShared* FShared;
};

// Records the first failure; later ones are dropped.
void RecordFailure(TWorkerShared& Shared, const char* Message) {
  if (Shared.Failed.exchange(1) != 0) return;
  std::strncpy(Shared.Message, Message, sizeof Shared.Message - 1);
}

// Body in this process; an exception is recorded, not raised.
void RunBody(TWorkerShared& Shared, const std::function<void(TPageQueue&)>& Body) {
  try {
    TPageQueue queue(Shared);
    Body(queue);
  } catch (const std::exception& e) {
    RecordFailure(Shared, e.what());
  } catch (...) {
    RecordFailure(Shared, "unknown error");
  }
}

std::string DescribeStatus(int Status) {
  if (WIFSIGNALED(Status))
    return Format("a render worker was killed by signal %d (%s)", WTERMSIG(Status),
                  strsignal(WTERMSIG(Status)));
  return Format("a render worker failed with exit status %d", WEXITSTATUS(Status));
}

}  // namespace

int TPageQueue::Next() {
  if (FShared->Failed.load() != 0) return -1;
  const int page = FShared->NextPage.fetch_add(1);
  return page <= FShared->LastPage.load() ? page : -1;
}

void TPageQueue::Done() {
  const int finished = FShared->Finished.fetch_add(1) + 1;
  if (FOnProgress) (*FOnProgress)(finished);
}

void RunPageWorkers(int Jobs, TPageSpan Pages, const std::function<void(TPageQueue&)>& Body,
                    const std::function<void(int)>& OnProgress) {
  TSharedBlock block;
  TWorkerShared& shared = *block;
  shared.NextPage = Pages.First;
  shared.LastPage = Pages.Last;
  Jobs = std::max(1, std::min(Jobs, Pages.Count()));

  if (Jobs == 1) {
    // No fork: the queue reports progress itself, and errors keep their own type.
    TPageQueue queue(shared, OnProgress ? &OnProgress : nullptr);
    Body(queue);
    return;
  }

  std::fflush(stdout);
  std::fflush(stderr);
  std::vector<pid_t> workers;
  std::string forkError;
  for (int i = 0; i < Jobs; ++i) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      RunBody(shared, Body);
      // Leave without the parent's exit handlers and destructors.
      ::_exit(shared.Failed ? 1 : 0);
    }
    if (pid < 0) {
      // Stop the workers already running at their next page.
      forkError = Format("cannot start a render worker: %s", std::strerror(errno));
      RecordFailure(shared, forkError.c_str());
      break;
    }
    workers.push_back(pid);
  }

  // Only our own workers are waited for; with a progress line they are polled.
  int reported = -1;
  while (!workers.empty()) {
    for (auto it = workers.begin(); it != workers.end();) {
      int status = 0;
      const pid_t pid = ::waitpid(*it, &status, OnProgress ? WNOHANG : 0);
      if (pid == 0 || (pid < 0 && errno == EINTR)) {
        ++it;
        continue;
      }
      it = workers.erase(it);
      if (pid < 0) continue;  // not our child any more: nothing to learn
      const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      // A worker that died without recording why (a signal) stops the others too.
      if (!clean && !shared.Failed) RecordFailure(shared, DescribeStatus(status).c_str());
    }
    if (OnProgress && !workers.empty()) {
      const int finished = shared.Finished.load();
      if (finished != reported) OnProgress(reported = finished);
      const timespec pause{0, 50'000'000};
      ::nanosleep(&pause, nullptr);
    }
  }
  if (OnProgress && shared.Finished.load() != reported) OnProgress(shared.Finished.load());
  if (shared.Failed) throw Exception(shared.Message);
}

}  // namespace corvane::cli
