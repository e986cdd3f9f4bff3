#include "shell/memory/recent_files.h"

#include <QFileInfo>

#include "shell/memory/desktop_recent_list.h"
#include "shell/memory/position_store.h"

namespace {

TRecentFiles* TheRecentFiles = nullptr;

}  // namespace

TRecentFiles::TRecentFiles(TPositionStore* Store, TDesktopRecentList* DesktopList)
    : FStore(Store), FDesktopList(DesktopList) {
  TheRecentFiles = this;
}

TRecentFiles::~TRecentFiles() {
  if (TheRecentFiles == this) TheRecentFiles = nullptr;
}

void TRecentFiles::Opened(const QString& Path) {
  // A failed write of the desktop's list is only recorded: it is a courtesy to other programs
  // and never stands between the reader and the document.
  if (TheRecentFiles != nullptr && TheRecentFiles->FDesktopList != nullptr)
    TheRecentFiles->FDesktopList->Add(TPositionStore::Key(Path));
}

QStringList TRecentFiles::Files() const {
  QStringList files;
  if (FStore == nullptr) return files;
  for (const QString& path : FStore->RecentlyOpened()) {
    if (files.size() == MenuSize) break;
    if (QFileInfo(path).isFile()) files << path;
  }
  return files;
}
