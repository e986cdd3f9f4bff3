#pragma once
// TPositionStore: where the reader left each file (page, zoom, rotation, scroll position, night
// reading, side pane), keyed by the file's full path and kept in one small file under the
// state folder, $XDG_STATE_HOME/corvane/positions.json. The 1,000 most recently used files are
// kept. A change is written within a second by a timer and on a background thread, never on the
// way of the key press that made it; the file is replaced whole, so a kill or a full disk
// leaves the previous one. A damaged or unreadable file is renamed aside and the store starts
// empty, without a message. Nothing about how a document was loaded (its password) is kept.
// When another program (a second frame) replaced the file since this store last read or wrote
// it, its newer records are taken in before the next write, so that neither loses the other's.
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <optional>

#include "control/pdf_control.h"
#include "shell/memory/state_writer.h"

// The side pane of a document window: shown or not, its tab, its width in pixels.
struct TRememberedSidePane {
  bool Open = false;
  QString Tab;
  int Width = 0;
  bool operator==(const TRememberedSidePane&) const = default;
};

struct TViewPosition {
  int Page = 0;  // 0-based
  corvane::TPdfControlScaleMode ScaleMode = corvane::smFitAuto;
  int Zoom = 100;
  corvane::TPdfPageRotation Rotation = corvane::prNormal;
  // The page point at the view's top-left corner, as a fraction of the page picture's width
  // and height; 0 when the view does not scroll.
  double ScrollX = 0;
  double ScrollY = 0;
  bool Night = false;
  // None until a side pane has been remembered for the file.
  std::optional<TRememberedSidePane> SidePane;
  // When the file was last opened and last changed, in ms since the epoch.
  qint64 Opened = 0;
  qint64 Used = 0;
  bool operator==(const TViewPosition&) const = default;
};

class TPositionStore : public QObject {
 public:
  static constexpr int MaxFiles = 1000;
  // The delay from a change to its write.
  static constexpr int SaveDelayMs = 500;

  // Reads FileName; a missing file gives an empty store.
  explicit TPositionStore(const QString& FileName);
  // Writes what changed since the last write and waits for it.
  ~TPositionStore() override;

  // $XDG_STATE_HOME/corvane/positions.json.
  static QString DefaultFileName();
  // The program's store, made by main; nullptr in a program without one (tests).
  static TPositionStore* Instance();
  static void SetInstance(TPositionStore* Store);

  // The file's full path as the key: absolute and cleaned, links not followed.
  static QString Key(const QString& Path);

  std::optional<TViewPosition> Find(const QString& Path) const;
  // Stores Position for Path and starts the write timer if it is not running.
  void Remember(const QString& Path, const TViewPosition& Position);
  // The paths by the time they were last opened, most recent first.
  QStringList RecentlyOpened() const;
  int Count() const { return static_cast<int>(FRecords.size()); }

  // Writes now, on the background thread; Wait for it to end.
  void Save();
  // Save, when anything changed since the last write.
  void SaveIfChanged() {
    if (FDirty) Save();
  }
  void Wait();
  QString FileName() const { return FFileName; }
  // Where a damaged file was put aside at start (empty when nothing was).
  QString SetAside() const { return FSetAside; }
  std::string LastWriteError() const { return FWriter.LastError(); }

  // The file's content for these records (the most recent MaxFiles), and back; Parse gives
  // nullopt for anything that is not such a content.
  static QByteArray Serialize(const QHash<QString, TViewPosition>& Records);
  static std::optional<QHash<QString, TViewPosition>> Parse(const QByteArray& Content);

 private:
  void Load();
  // Takes in the newer records of a file another program wrote since we last saw it.
  void MergeForeignChanges();

  QString FFileName;
  QString FSetAside;
  QHash<QString, TViewPosition> FRecords;
  bool FDirty = false;
  // The version of the file read at start; later, the one this store wrote last.
  TStateWriter::TStamp FSeen;
  QTimer FTimer;
  TStateWriter FWriter;
};
