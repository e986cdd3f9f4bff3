#pragma once
// TApplication: the application object. An exception that reaches the message loop ends in the
// standard error box, as the toolkit of the original shows it.
#include <QApplication>
#include <exception>
#include <utility>

class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  // The standard error box: stop icon, the error's message, OK.
  static void ShowException(const std::exception& E);
  static void ShowException();
};

class QAction;

// An action's hint, "short|long": the short part is its tool tip, the long part (the whole hint
// when it has no '|') its status-bar text.
void SetActionHint(QAction& Action, const QString& Hint);

// Runs a command as the message loop would: an exception out of it is shown in the error box.
// Qt's own frames are not exception-safe, so commands never let one pass through them.
template <typename TCommand>
void RunCommand(TCommand&& Command) {
  try {
    std::forward<TCommand>(Command)();
  } catch (const std::exception& E) {
    TApplication::ShowException(E);
  } catch (...) {
    TApplication::ShowException();
  }
}
