#pragma once
// TRecoveryStore: the folder of recovery entries, $XDG_STATE_HOME/corvane/recovery, private to
// the user, and the writer that fills it away from the user-interface thread. Each document
// window with unsaved work has one entry there, named after the store that wrote it; entries of
// an earlier run are found again by the path of their file. An entry of a program still
// running is never offered.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "shell/memory/state_writer.h"
#include "shell/recovery/recovery_entry.h"

class TRecoveryStore {
 public:
  // The largest document an entry holds by default.
  static constexpr int64_t DefaultLimit = int64_t{256} << 20;

  explicit TRecoveryStore(const QString& Folder, int64_t Limit = DefaultLimit);
  TRecoveryStore(const TRecoveryStore&) = delete;
  TRecoveryStore& operator=(const TRecoveryStore&) = delete;

  static QString DefaultFolder();
  // The program's store, or nullptr when it keeps none.
  static TRecoveryStore* Instance();
  static void SetInstance(TRecoveryStore* Store);

  const QString& Folder() const { return FFolder; }
  int64_t Limit() const { return FLimit; }
  void SetLimit(int64_t Limit) { FLimit = Limit; }
  TStateWriter& Writer() { return FWriter; }
  // A path for a new entry of this store.
  QString NewEntryPath();

  struct TFound {
    QString Path;
    TRecoveryEntry Entry;  // without its document
  };
  // The entries earlier runs left for File, the newest first. Unreadable ones are passed over.
  std::vector<TFound> Find(const QString& File) const;
  // Moves every damaged entry of an earlier run into the folder "damaged" beside them; one
  // message for each.
  QStringList SetAsideDamaged();

  // Tells the reader something once, without waiting for an answer; a box by default.
  std::function<void(const QString& Message)> OnNotice;

 private:
  // Whether the entry file Name belongs to this store or a program still running.
  bool Live(const QString& Name) const;

  const QString FFolder;
  int64_t FLimit;
  const QString FOwner;
  int FSerial = 0;
  TStateWriter FWriter;
};
