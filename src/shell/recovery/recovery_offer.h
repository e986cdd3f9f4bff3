#pragma once
// Coming back to unsaved work: opening a file for which an earlier run left an entry asks once
// whether to bring it back (復元, the default) or drop it (破棄). Work kept for a file that
// has changed on disk since is never mixed with it: the reader is told so and may save the
// work under another name. A question closed without an answer keeps the entry for later.
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "shell/recovery/recovery_entry.h"

class QWidget;
class TRecoveryStore;

struct TRecoveredWork {
  std::shared_ptr<const std::vector<uint8_t>> Document;  // to load instead of the file
  int MarkEdits = 0;
  bool FormInput = false;
  QString EntryPath;  // for the window's journal to take over
};

// What unsaved work is, in the words of the questions: "注釈 3 件、フォームの入力".
QString UnsavedWorkText(int MarkEdits, bool FormInput);

// Asks above Parent about Store's work for the file whose bytes, just read, are Bytes; the
// work to show when the reader wants it back.
std::optional<TRecoveredWork> OfferRecovery(QWidget* Parent, TRecoveryStore& Store,
                                            const QString& File, const uint8_t* Bytes,
                                            int64_t Size);
