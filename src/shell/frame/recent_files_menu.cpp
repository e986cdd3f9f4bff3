#include "shell/frame/recent_files_menu.h"

#include <QFileInfo>
#include <QShortcut>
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
  auto* key = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), &Form);
  key->setObjectName(QStringLiteral("RecentFilesKey"));
  connect(key, &QShortcut::activated, this, [this] { Popup(); });
}

void TRecentFilesMenu::Popup() {
  QWidget* button = FForm.ToolButton1;
  // Full screen hides the tool bar: the list then opens at the window's corner.
  const QPoint at = button->isVisible() ? button->mapToGlobal(QPoint(0, button->height()))
                                        : FForm.mapToGlobal(QPoint(0, 0));
  FMenu->popup(at);
  // Chosen, the first file is what Enter opens and what a screen reader says.
  for (QAction* item : FMenu->actions()) {
    if (!item->isEnabled()) continue;
    FMenu->setActiveAction(item);
    break;
  }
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
