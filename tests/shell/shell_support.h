#pragma once
// Shared by the shell tests: the application object, waiting on the event loop, answering
// modal boxes, a private folder of test files, and a shown frame.
#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

#include "shell/app/application.h"
#include "shell/frame/about_box.h"
#include "shell/frame/main_form.h"

// The one application object of the test process.
TApplication& App();

// Runs the event loop until Condition holds or the time is up; returns Condition().
bool WaitUntil(const std::function<bool()>& Condition, int TimeoutMs = 5000);
// Runs the event loop for a while.
void Pump(int Ms);

// A modal message box that Action showed, and how it looked.
struct TShownBox {
  QString Text;
  bool CriticalIcon = false;
  bool OkOnly = false;
};
// Runs Action; every message box it shows is recorded and closed with OK.
std::vector<TShownBox> AnswerMessageBoxes(const std::function<void()>& Action);

class QFileDialog;
// Runs Action like AnswerMessageBoxes; the first file dialog it shows is handed to Answer, which
// must accept or reject it. Fails the test when no dialog came.
std::vector<TShownBox> AnswerFileDialog(const std::function<void(QFileDialog*)>& Answer,
                                        const std::function<void()>& Action);

// Runs Action; every modal window it shows (the active modal widget) is handed to Answer, which
// must close it.
void AnswerModals(const std::function<void(QWidget*)>& Answer, const std::function<void()>& Action);
// The same for modal windows of the kind T; any other modal window fails the test and is closed.
template <typename T>
void AnswerModalsOf(const std::function<void(T*)>& Answer, const std::function<void()>& Action) {
  AnswerModals(
      [&Answer](QWidget* Modal) {
        if (auto* typed = dynamic_cast<T*>(Modal)) {
          Answer(typed);
          return;
        }
        ADD_FAILURE() << "an unexpected window: " << Modal->metaObject()->className();
        Modal->close();
      },
      Action);
}

// A question box as the reader saw it: its text, its buttons' captions (sorted: the platform's
// layout decides where each shows) and its default button's caption.
struct TQuestion {
  QString Text;
  QStringList Buttons;
  QString Default;
};
// Runs Action and answers every message box it shows with the button captioned Answer (without
// one, the box is rejected); returns the boxes. Asked, when given, sees each as it comes.
std::vector<TQuestion> AnswerQuestions(const QString& Answer, const std::function<void()>& Action,
                                       std::vector<TQuestion>* Asked = nullptr);

// A folder of its own for each test, removed with everything in it afterwards.
class TTestFolder {
 public:
  TTestFolder();
  QString Root() const { return FDir.path(); }
  QString Path(const QString& Name) const { return QDir(FDir.path()).filePath(Name); }
  // Copies a fixture PDF into the folder under Name; returns the full path.
  QString CopyFixture(const char* Fixture, const QString& Name) const;
  QString Write(const QString& Name, const QByteArray& Bytes) const;

 private:
  QTemporaryDir FDir;
};

// A shown, active frame with its About box and a folder of test files; every watcher has ended
// when the test is over.
class TFrameTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The captions of the document windows, in the order of their making.
  QStringList Captions() const;

  TTestFolder folder;
  std::unique_ptr<TMainForm> form;
  std::unique_ptr<TAboutBox1> about;
};
