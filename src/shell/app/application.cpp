#include "shell/app/application.h"

#include <QAction>
#include <QFont>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QSettings>
#include <QTranslator>
#include <cerrno>
#include <cstring>
#include <new>

#include "platform/errors.h"
#include "platform/startup_profile.h"

namespace {

// The application's title, as the error box shows it.
const char* const ApplicationTitle = "Corvane";

void ShowErrorBox(const QString& Message) {
  QMessageBox box(QMessageBox::Critical, QString::fromUtf8(ApplicationTitle), Message,
                  QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  corvane::TStartupProfile::Mark("qt-platform");
  // The program writes only its own state, but Qt's own file dialog saves its history into the
  // user's QtProject.conf when it goes. A settings folder that cannot exist (below a device
  // file) makes every such write fail quietly.
  for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));

  // The Japanese face first, so that the captions use its glyph forms.
  QFont face = font();
  face.setFamilies({QStringLiteral("Noto Sans CJK JP")});
  setFont(face);

  // The toolkit's own texts (file and print dialogs, system menus, message-box buttons) in
  // Japanese whatever the user's locale, as the program's own are.
  auto* toolkitTexts = new QTranslator(this);
  if (toolkitTexts->load(QStringLiteral("qtbase_ja"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    installTranslator(toolkitTexts);
  corvane::TStartupProfile::Mark("qt-fonts-translations");
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& E) {
    ShowException(E);
  } catch (...) {
    ShowException();
  }
  return false;
}

void TApplication::ShowException(const std::exception& E) {
  // Memory the system refused (a file bigger than the program may take) is an
  // operating-system error, not the library's class name.
  if (dynamic_cast<const std::bad_alloc*>(&E) != nullptr) {
    ShowErrorBox(QString::fromUtf8(corvane::EOSError(ENOMEM, std::strerror(ENOMEM), {}).what()));
    return;
  }
  ShowErrorBox(QString::fromUtf8(E.what()));
}

void TApplication::ShowException() {
  ShowErrorBox(QStringLiteral("Unknown exception"));
}

void SetActionHint(QAction& Action, const QString& Hint) {
  Action.setToolTip(Hint.section(u'|', 0, 0));
  Action.setStatusTip(Hint.contains(u'|') ? Hint.section(u'|', 1) : Hint);
}
