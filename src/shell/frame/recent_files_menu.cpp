#include "shell/frame/recent_files_menu.h"

#include <QFileInfo>
#include <QToolButton>

#include "shell/app/application.h"
#include "shell/frame/main_form.h"
#include "shell/memory/recent_files.h"

TRecentFilesMenu::TRecentFilesMenu(TMainForm& Form, const TRecentFiles& Files)
    : FForm(Form), FFiles(Files) {
  FMenu = new QMenu(&Form);
  FMenu->setObjectName(QStringLiteral("RecentFilesMenu"));
  connect(FMenu, &QMenu::aboutToShow, this, [this] { Fill(); });
  Form.ToolButton1->setMenu(FMenu);
  Form.ToolButton1->setPopupMode(QToolButton::MenuButtonPopup);
}

void TRecentFilesMenu::Fill() {
  FMenu->clear();
  const QStringList files = FFiles.Files();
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
