#include "shell/memory/recent_files.h"

#include <QFileInfo>
#include <QToolButton>

#include "shell/app/application.h"
#include "shell/memory/desktop_recent_list.h"
#include "shell/frame/main_form.h"
#include "shell/memory/position_store.h"

namespace {

TRecentFiles* TheRecentFiles = nullptr;

}  // namespace

TRecentFiles::TRecentFiles(TMainForm& Form, TPositionStore* Store, TDesktopRecentList* DesktopList)
    : FForm(Form), FStore(Store), FDesktopList(DesktopList) {
  FMenu = new QMenu(&Form);
  FMenu->setObjectName(QStringLiteral("RecentFilesMenu"));
  connect(FMenu, &QMenu::aboutToShow, this, [this] { Fill(); });
  Form.ToolButton1->setMenu(FMenu);
  Form.ToolButton1->setPopupMode(QToolButton::MenuButtonPopup);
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

void TRecentFiles::Fill() {
  FMenu->clear();
  const QStringList files = Files();
  if (files.isEmpty()) {
    FMenu->addAction(QStringLiteral("(最近使ったファイルはありません)"))->setEnabled(false);
    return;
  }
  int number = 0;
  for (const QString& path : files) {
    ++number;
    QString name = QFileInfo(path).fileName();
    name.replace(u'&', QStringLiteral("&&"));
    QAction* item = FMenu->addAction(number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(name)
                                                 : QStringLiteral("1&0 %1").arg(name));
    item->setToolTip(path);
    item->setStatusTip(path);
    connect(item, &QAction::triggered, this, [this, path] {
      RunCommand([&] {
        FForm.OpenChildWindow(path);
        FForm.TileChildren();
      });
    });
  }
}
