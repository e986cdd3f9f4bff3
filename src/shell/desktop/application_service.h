#pragma once
// TApplicationService: one frame per user session. The first corvane of a session owns the
// application's name on the session bus and serves the freedesktop application interface
// (org.freedesktop.Application: Activate, Open) there; a later corvane hands its files to that
// frame and ends. The session bus takes calls from the same user only, so nothing else listens.
#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <optional>

class TMainForm;

// The application's id: the desktop entry's and the icon's name, and the name it owns on the bus.
QString ApplicationId();
// The object path of the interface, made from the id.
QString ApplicationObjectPath();

class TApplicationService : public QObject {
 public:
  enum TStart {
    ssServing,     // this frame owns the name and serves requests
    ssHandedOver,  // the running frame took the files: this program ends
    ssAlone        // no bus, or --new-window with a frame running: a frame of its own
  };

  // Bus: where to serve and hand over; a disconnected connection means no session bus.
  explicit TApplicationService(const QDBusConnection& Bus);
  ~TApplicationService() override;

  // The session bus where the session has one; a disconnected connection otherwise. Never
  // starts a bus of its own (the library would launch one and record it in the home folder).
  static QDBusConnection SessionBus();

  // Whether the session has a bus: an address in the environment, or the runtime folder's.
  static bool SessionBusExists();
  // Before the toolkit starts: where the session has no bus, no part of the program may start
  // one.
  static void PreventBusLaunch();

  // Takes the name when it is free. When another frame owns it, hands Files over (or only
  // raises that frame when there are none), unless NewWindow. InitialPage (0-based) travels
  // in Open's platform data as PageKey, the page number from 1.
  TStart Start(const QStringList& Files, bool NewWindow,
               std::optional<int> InitialPage = std::nullopt);
  static const char* const PageKey;

  // The frame that serves requests; those that came earlier are served now.
  void SetFrame(TMainForm* Frame);

  // Served requests: open these local paths (none: only raise the frame), at InitialPage.
  void Open(const QStringList& Paths, std::optional<int> InitialPage = std::nullopt);

 private:
  struct TRequest {
    QStringList Paths;
    std::optional<int> InitialPage;
  };
  bool HandOver(const QStringList& Files, std::optional<int> InitialPage);
  void Serve(const TRequest& Request);

  QDBusConnection FBus;
  bool FServing = false;
  QPointer<TMainForm> FFrame;
  QList<TRequest> FPending;
};
