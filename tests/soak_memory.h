#pragma once
// Resident memory over rounds of the same work, for the soak tests of the view and the frame.
// The first round brings caches and the heap to their working size; every later round must
// end where the first one did. Rounds are compared with each other, not with a fixed number.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QPixmapCache>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace soak {

#if defined(CORVANE_SANITIZE) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers hold freed memory in quarantine and report leaks themselves.
inline constexpr bool kMeasure = false;
#else
inline constexpr bool kMeasure = true;
#endif

// Resident bytes from /proc/self/statm, once the heap has handed back what it can.
inline long ResidentBytes() {
  malloc_trim(0);
  std::ifstream statm("/proc/self/statm");
  long size = 0;
  long resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

// Runs Round Rounds times (once under a sanitizer, where memory is not compared); the
// resident memory after each.
inline std::vector<long> MeasureRounds(int Rounds, const std::function<void(int Round)>& Round) {
  std::vector<long> rss;
  for (int r = 0; r < (kMeasure ? Rounds : 1); ++r) {
    Round(r);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // Qt's pixmap cache is bounded (10 MB) but fills with the icons of every new window until
    // then; emptied, it shows what stays behind.
    QPixmapCache::clear();
    rss.push_back(ResidentBytes());
  }
  return rss;
}

// Prints the rounds and expects every round after the first within a small margin of it.
inline void ExpectFlat(const char* What, const std::vector<long>& Rss) {
  std::string line = std::string("soak ") + What + " (KiB resident after each round):";
  for (long r : Rss) line += " " + std::to_string(r / 1024);
  std::printf("%s\n", line.c_str());
  if (!kMeasure || Rss.empty()) return;
  const long margin = 2 * 1024 * 1024 + Rss.front() / 100;
  for (size_t i = 1; i < Rss.size(); ++i)
    EXPECT_LE(Rss[i], Rss.front() + margin)
        << What << ": round " << i + 1 << " holds " << (Rss[i] - Rss.front()) / 1024
        << " KiB more than round 1";
}

}  // namespace soak
