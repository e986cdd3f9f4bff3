#pragma once
// TRecoveryEntry: one document window's unsaved work as kept on disk. The file is a line naming
// the format and its version, a line of JSON (the original file's identity, what is unsaved,
// the document's length and hash) and the document itself: the original bytes followed by an
// incremental update of what changed. A document that was protected stays encrypted in it with
// the file's own key; a password is never part of an entry.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

// Which version of which file a document was read from.
struct TFileIdentity {
  QString Path;  // absolute
  int64_t Size = -1;
  int64_t ModifiedNs = 0;
  QByteArray Sha256;  // of the bytes, raw; empty: not hashed yet

  // Path's identity, given the bytes just read from it; Hash false leaves the hash for later.
  static TFileIdentity Of(const QString& Path, const uint8_t* Bytes, int64_t Size,
                          bool Hash = true);
  // Path's identity now, reading it; Size -1 when it cannot be read.
  static TFileIdentity Read(const QString& Path);
  // The same bytes; the time only tells what was seen when it differs.
  bool SameContent(const TFileIdentity& Other) const {
    return Size == Other.Size && Sha256 == Other.Sha256 && Size >= 0;
  }
};

struct TRecoveryEntry {
  static constexpr int Version = 1;

  TFileIdentity Original;
  int MarkEdits = 0;
  bool FormInput = false;
  int64_t WrittenMs = 0;  // when the work was taken, ms since the epoch
  std::shared_ptr<const std::vector<uint8_t>> Document;

  // The file's bytes. Hashes the document, and takes the original's hash from its start when
  // not known (an incremental update leaves the original bytes as they were): called on the
  // writer's thread.
  std::string Encode() const;
  // The entry in Bytes; raises std::runtime_error with a message that says what is wrong
  // (another format, an unknown version, cut short, damaged), in the program's language.
  // WithDocument false reads only the two lines at the top.
  static TRecoveryEntry Decode(const QByteArray& Bytes, bool WithDocument = true);
};
