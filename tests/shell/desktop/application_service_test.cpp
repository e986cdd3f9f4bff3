// One frame per session: the freedesktop application interface on a private session bus.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariantMap>
#include <memory>

#include "control/pdf_control.h"
#include "shell/desktop/application_service.h"
#include "shell/frame/mdi_child.h"
#include "shell/shell_support.h"

namespace {

// A bus daemon of the test's own, with its socket in the test's folder; each connection to it is
// one program of the session.
class TPrivateBus {
 public:
  TPrivateBus() {
    FDaemon.setProgram(QStringLiteral("dbus-daemon"));
    FDaemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"),
                          QStringLiteral("--address=unix:dir=") + FFolder.path(),
                          QStringLiteral("--print-address=1")});
    FDaemon.start();
    if (FDaemon.waitForStarted(5000) && FDaemon.waitForReadyRead(5000))
      FAddress = QString::fromUtf8(FDaemon.readLine().trimmed());
  }
  ~TPrivateBus() {
    for (const QString& name : FConnections) QDBusConnection::disconnectFromBus(name);
    FDaemon.terminate();
    FDaemon.waitForFinished(5000);
  }

  bool Running() const { return !FAddress.isEmpty(); }

  QDBusConnection Connect() {
    const QString name = QStringLiteral("corvane-test-%1").arg(FConnections.size());
    FConnections << name;
    return QDBusConnection::connectToBus(FAddress, name);
  }

 private:
  QTemporaryDir FFolder;
  QProcess FDaemon;
  QString FAddress;
  QStringList FConnections;
};

// Sets an environment variable (nullptr: removes it) for the scope.
class TScopedVariable {
 public:
  TScopedVariable(const char* Name, const char* Value)
      : FName(Name), FWasSet(qEnvironmentVariableIsSet(Name)), FOld(qgetenv(Name)) {
    if (Value == nullptr)
      qunsetenv(Name);
    else
      qputenv(Name, Value);
  }
  ~TScopedVariable() {
    if (FWasSet)
      qputenv(FName, FOld);
    else
      qunsetenv(FName);
  }

 private:
  const char* FName;
  bool FWasSet;
  QByteArray FOld;
};

class ApplicationServiceTest : public TFrameTest {
 protected:
  void SetUp() override {
    TFrameTest::SetUp();
    bus = std::make_unique<TPrivateBus>();
    ASSERT_TRUE(bus->Running()) << "dbus-daemon did not start";
  }
  void TearDown() override {
    bus.reset();
    TFrameTest::TearDown();
  }

  // The first program of the session, serving the test's frame.
  std::unique_ptr<TApplicationService> Serving() {
    auto service = std::make_unique<TApplicationService>(bus->Connect());
    EXPECT_EQ(service->Start({}, false), TApplicationService::ssServing);
    service->SetFrame(form.get());
    return service;
  }

  // A call of the interface as any program on the bus makes it.
  QDBusMessage Call(QDBusConnection Connection, const char* Method, const QVariantList& Args) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        ApplicationId(), ApplicationObjectPath(), QStringLiteral("org.freedesktop.Application"),
        QString::fromLatin1(Method));
    call.setArguments(Args);
    return Connection.call(call, QDBus::BlockWithGui, 5000);
  }

  bool WaitForWindows(int Count) {
    return WaitUntil([&] { return form->MDIChildCount() == Count; });
  }

  std::unique_ptr<TPrivateBus> bus;
};

TEST_F(ApplicationServiceTest, ASecondStartHandsItsFilesToTheRunningFrame) {
  const auto serving = Serving();
  const QString a = folder.CopyFixture("multipage.pdf", QStringLiteral("a.pdf"));
  const QString b = folder.CopyFixture("text.pdf", QStringLiteral("b b.pdf"));
  TApplicationService second(bus->Connect());
  EXPECT_EQ(second.Start({a, b}, false), TApplicationService::ssHandedOver);
  ASSERT_TRUE(WaitForWindows(2));
  EXPECT_EQ(Captions(), (QStringList{a, b}));
  for (TMDIChild* child : form->MDIChildren()) EXPECT_FALSE(child->isMaximized()) << "not tiled";

  // Without files it only raises the frame.
  TApplicationService third(bus->Connect());
  EXPECT_EQ(third.Start({}, false), TApplicationService::ssHandedOver);
  Pump(50);
  EXPECT_EQ(form->MDIChildCount(), 2);
}

TEST_F(ApplicationServiceTest, ThePageTravelsWithTheFiles) {
  const auto serving = Serving();
  const QString a = folder.CopyFixture("multipage.pdf", QStringLiteral("a.pdf"));
  TApplicationService second(bus->Connect());
  EXPECT_EQ(second.Start({a}, false, 2), TApplicationService::ssHandedOver);
  ASSERT_TRUE(WaitForWindows(1));
  EXPECT_EQ(form->MDIChildren()[0]->Control()->PageIndex(), 2);

  // Another program's call: a number past the end opens the last page; a page that is no
  // number is not used.
  const QString uri = QUrl::fromLocalFile(a).toString(QUrl::FullyEncoded);
  for (const auto& [page, expected] : {std::pair<QVariant, int>{99, 3}, {QStringLiteral("x"), 0}}) {
    const int before = form->MDIChildCount();
    const QVariantMap data{{QString::fromLatin1(TApplicationService::PageKey), page}};
    EXPECT_EQ(Call(bus->Connect(), "Open", {QStringList{uri}, data}).type(),
              QDBusMessage::ReplyMessage);
    ASSERT_TRUE(WaitForWindows(before + 1));
    EXPECT_EQ(form->MDIChildren().back()->Control()->PageIndex(), expected)
        << page.toString().toStdString();
  }
}

TEST_F(ApplicationServiceTest, ANewWindowStartsAloneAndTheRunningFrameKeepsTheName) {
  const auto serving = Serving();
  const QString a = folder.CopyFixture("multipage.pdf", QStringLiteral("a.pdf"));
  TApplicationService alone(bus->Connect());
  EXPECT_EQ(alone.Start({a}, true), TApplicationService::ssAlone);
  Pump(50);
  EXPECT_EQ(form->MDIChildCount(), 0);
  TApplicationService later(bus->Connect());
  EXPECT_EQ(later.Start({a}, false), TApplicationService::ssHandedOver);
  EXPECT_TRUE(WaitForWindows(1));
}

TEST_F(ApplicationServiceTest, OpenTakesFileUrisOnly) {
  const auto serving = Serving();
  const QString spaced = folder.CopyFixture("multipage.pdf", QStringLiteral("日本 語.pdf"));
  const QString uri = QUrl::fromLocalFile(spaced).toString(QUrl::FullyEncoded);
  ASSERT_TRUE(uri.contains(QStringLiteral("%20")));
  const QDBusMessage reply =
      Call(bus->Connect(), "Open",
           {QStringList{QStringLiteral("https://example.com/remote.pdf"), uri}, QVariantMap()});
  EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  ASSERT_TRUE(WaitForWindows(1));
  EXPECT_EQ(Captions(), QStringList{spaced});
}

TEST_F(ApplicationServiceTest, AMissingFileShowsTheFileOpenErrorBox) {
  const auto serving = Serving();
  const QString missing = folder.Path(QStringLiteral("missing.pdf"));
  QDBusMessage reply;
  const auto boxes = AnswerMessageBoxes([&] {
    reply = Call(bus->Connect(), "Open",
                 {QStringList{QUrl::fromLocalFile(missing).toString()}, QVariantMap()});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage);
    WaitForWindows(1);
    Pump(50);
  });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Text,
            QStringLiteral("ファイル %1 は開けません。 No such file or directory ").arg(missing));
  EXPECT_EQ(Captions(), QStringList{missing});
}

TEST_F(ApplicationServiceTest, TheInterfaceHasTheFreedesktopSignatures) {
  // The object path is the id's, as the interface asks.
  EXPECT_EQ(ApplicationObjectPath(), QStringLiteral("/io/github/corvane/Corvane"));
  const auto serving = Serving();
  QDBusMessage introspect = QDBusMessage::createMethodCall(
      ApplicationId(), ApplicationObjectPath(),
      QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
  const QDBusMessage reply = bus->Connect().call(introspect, QDBus::BlockWithGui, 5000);
  ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage);
  const QString xml = reply.arguments().value(0).toString();
  EXPECT_TRUE(xml.contains(QStringLiteral("<interface name=\"org.freedesktop.Application\">")))
      << xml.toStdString();
  const QString activate = xml.section(QStringLiteral("<method name=\"Activate\">"), 1, 1)
                               .section(QStringLiteral("</method>"), 0, 0);
  EXPECT_TRUE(activate.contains(QStringLiteral("type=\"a{sv}\""))) << xml.toStdString();
  const QString open = xml.section(QStringLiteral("<method name=\"Open\">"), 1, 1)
                           .section(QStringLiteral("</method>"), 0, 0);
  EXPECT_LT(open.indexOf(QStringLiteral("type=\"as\"")), open.indexOf(QStringLiteral("a{sv}")))
      << xml.toStdString();
  EXPECT_GE(open.indexOf(QStringLiteral("type=\"as\"")), 0) << xml.toStdString();

  // Activate answers; a method the interface lacks gets the bus's error.
  EXPECT_EQ(Call(bus->Connect(), "Activate", {QVariantMap()}).type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(
      Call(bus->Connect(), "ActivateAction", {QString(), QVariantList(), QVariantMap()}).type(),
      QDBusMessage::ErrorMessage);
}

TEST_F(ApplicationServiceTest, RequestsBeforeTheFrameExistsWaitForIt) {
  const QString a = folder.CopyFixture("multipage.pdf", QStringLiteral("a.pdf"));
  TApplicationService serving(bus->Connect());
  ASSERT_EQ(serving.Start({}, false), TApplicationService::ssServing);
  TApplicationService second(bus->Connect());
  EXPECT_EQ(second.Start({a}, false), TApplicationService::ssHandedOver);
  Pump(50);
  EXPECT_EQ(form->MDIChildCount(), 0);
  serving.SetFrame(form.get());
  EXPECT_TRUE(WaitForWindows(1));
}

TEST_F(ApplicationServiceTest, TheNameIsFreeAgainWhenTheFrameEnds) {
  auto serving = Serving();
  QDBusConnection watcher = bus->Connect();
  const QString name = ApplicationId();
  EXPECT_TRUE(watcher.interface()->isServiceRegistered(name).value());
  serving.reset();
  EXPECT_TRUE(WaitUntil([&] { return !watcher.interface()->isServiceRegistered(name).value(); }));
  TApplicationService next(bus->Connect());
  EXPECT_EQ(next.Start({}, false), TApplicationService::ssServing);
}

TEST(ApplicationService, WithoutASessionBusEveryStartIsAlone) {
  App();
  TApplicationService service{QDBusConnection(QStringLiteral("no-such-connection"))};
  EXPECT_EQ(service.Start({QStringLiteral("/tmp/a.pdf")}, false), TApplicationService::ssAlone);

  // No address and no bus in the runtime folder: no connection is tried (the library would
  // launch a bus of its own).
  TTestFolder runtime;
  TScopedVariable address("DBUS_SESSION_BUS_ADDRESS", nullptr);
  TScopedVariable folder("XDG_RUNTIME_DIR", runtime.Root().toUtf8().constData());
  EXPECT_FALSE(TApplicationService::SessionBus().isConnected());
}

}  // namespace
