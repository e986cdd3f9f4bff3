#include "shell/desktop/application_service.h"

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <utility>

#include "shell/desktop/command_line.h"
#include "shell/frame/main_form.h"

QString ApplicationId() {
  return QStringLiteral(CORVANE_APP_ID);
}

QString ApplicationObjectPath() {
  return u'/' + ApplicationId().replace(u'.', u'/');
}

namespace {

const char* const ApplicationInterface = "org.freedesktop.Application";

// A running frame answers at once (it opens the files after replying); this bounds a frame
// that hangs, after which this program starts a frame of its own.
constexpr int HandOverTimeoutMs = 10000;

// No transport has this name: libdbus refuses it without trying anything.
const char* const NoBusAddress = "corvane-none:";

// Only the files of the desktop's launch: other URIs the frame has no road for.
bool IsFileUri(const QString& Uri) {
  return Uri.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive);
}

void Raise(TMainForm& Frame) {
  Frame.setWindowState(Frame.windowState() & ~Qt::WindowMinimized);
  Frame.show();
  Frame.raise();
  Frame.activateWindow();
}

}  // namespace

// The interface on the bus. Its names and signatures are the freedesktop ones; of the platform
// data only the page to open at is used (start-up notification ids are not). There are no actions
// to activate, so ActivateAction is left out and a call of it gets the bus's unknown-method error.
class TApplicationAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

 public:
  explicit TApplicationAdaptor(TApplicationService* Service)
      : QDBusAbstractAdaptor(Service), FService(Service) {}

 public Q_SLOTS:
  void Activate(const QVariantMap& /*platform_data*/) { FService->Open({}); }

  void Open(const QStringList& uris, const QVariantMap& platform_data) {
    QStringList paths;
    for (const QString& uri : uris)
      if (IsFileUri(uri)) paths << CommandLinePath(uri, QDir::rootPath());
    std::optional<int> page;
    bool ok = false;
    const int number =
        platform_data.value(QString::fromLatin1(TApplicationService::PageKey)).toInt(&ok);
    if (ok && number >= 1) page = number - 1;
    FService->Open(paths, page);
  }

 private:
  TApplicationService* FService;
};

const char* const TApplicationService::PageKey = "corvane-page";

TApplicationService::TApplicationService(const QDBusConnection& Bus) : FBus(Bus) {
  // Qt's adaptors belong to the object they serve, which deletes them.
  new TApplicationAdaptor(this);
}

TApplicationService::~TApplicationService() {
  if (!FServing) return;
  FBus.unregisterService(ApplicationId());
  FBus.unregisterObject(ApplicationObjectPath());
}

bool TApplicationService::SessionBusExists() {
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

void TApplicationService::PreventBusLaunch() {
  // Without a bus, libdbus would start one (dbus-launch --autolaunch, which writes ~/.dbus)
  // for the first part of the toolkit that asks: the accessibility bridge. An address of an
  // unknown kind makes it fail at once instead. An address set on purpose, even
  // "autolaunch:", is left alone.
  if (!SessionBusExists()) qputenv("DBUS_SESSION_BUS_ADDRESS", NoBusAddress);
}

QDBusConnection TApplicationService::SessionBus() {
  if (!SessionBusExists() || qgetenv("DBUS_SESSION_BUS_ADDRESS") == NoBusAddress)
    return QDBusConnection(QStringLiteral("corvane-no-session-bus"));
  return QDBusConnection::sessionBus();
}

TApplicationService::TStart TApplicationService::Start(const QStringList& Files, bool NewWindow,
                                                       std::optional<int> InitialPage) {
  if (!FBus.isConnected()) return ssAlone;
  // The object first: a request may come as soon as the name is ours.
  const QString path = ApplicationObjectPath();
  if (!FBus.registerObject(path, this, QDBusConnection::ExportAdaptors)) return ssAlone;
  if (FBus.registerService(ApplicationId())) {
    FServing = true;
    return ssServing;
  }
  FBus.unregisterObject(path);
  if (!NewWindow && HandOver(Files, InitialPage)) return ssHandedOver;
  return ssAlone;
}

bool TApplicationService::HandOver(const QStringList& Files, std::optional<int> InitialPage) {
  const QString name = ApplicationId();
  const QString path = ApplicationObjectPath();
  const QString interface = QString::fromLatin1(ApplicationInterface);
  QDBusMessage call;
  if (Files.isEmpty()) {
    call = QDBusMessage::createMethodCall(name, path, interface, QStringLiteral("Activate"));
    call << QVariantMap();
  } else {
    QStringList uris;
    for (const QString& file : Files)
      uris << QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    call = QDBusMessage::createMethodCall(name, path, interface, QStringLiteral("Open"));
    QVariantMap platformData;
    if (InitialPage) platformData.insert(QString::fromLatin1(PageKey), *InitialPage + 1);
    call << uris << platformData;
  }
  // Events keep running meanwhile, so that a frame served from this very thread (the tests)
  // can answer.
  const QDBusMessage reply = FBus.call(call, QDBus::BlockWithGui, HandOverTimeoutMs);
  return reply.type() == QDBusMessage::ReplyMessage;
}

void TApplicationService::SetFrame(TMainForm* Frame) {
  FFrame = Frame;
  const QList<TRequest> pending = std::exchange(FPending, {});
  for (const TRequest& request : pending) Open(request.Paths, request.InitialPage);
}

void TApplicationService::Open(const QStringList& Paths, std::optional<int> InitialPage) {
  if (FFrame.isNull()) {
    FPending << TRequest{Paths, InitialPage};
    return;
  }
  Serve(TRequest{Paths, InitialPage});
}

// After the reply has gone: the caller ends at once, and an error box waits for the user here.
void TApplicationService::Serve(const TRequest& Request) {
  QTimer::singleShot(0, FFrame.data(), [Frame = FFrame, Request] {
    if (Frame.isNull()) return;
    Raise(*Frame);
    OpenFromCommandLine(*Frame, Request.Paths, Request.InitialPage);
  });
}

#include "application_service.moc"
