#include "shell_support.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <memory>

#include "shell/documents/file_watcher.h"
#include "shell/frame/mdi_child.h"

namespace {

int argc = 1;
char name[] = "shell_tests";
char* argv[] = {name, nullptr};
std::unique_ptr<TApplication> application;

// Qt's own globals end before a static application object would: it goes when the tests end.
class TApplicationEnvironment : public testing::Environment {
 public:
  void TearDown() override { application.reset(); }
};

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new TApplicationEnvironment);

}  // namespace

TApplication& App() {
  if (!application) application = std::make_unique<TApplication>(argc, argv);
  return *application;
}

bool WaitUntil(const std::function<bool()>& Condition, int TimeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!Condition()) {
    if (clock.elapsed() > TimeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(2);
  }
  return true;
}

void Pump(int Ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < Ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(2);
  }
}

std::vector<TShownBox> AnswerMessageBoxes(const std::function<void()>& Action) {
  std::vector<TShownBox> shown;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&shown] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    shown.push_back({box->text(), box->icon() == QMessageBox::Critical,
                     box->standardButtons() == QMessageBox::Ok});
    box->button(QMessageBox::Ok) != nullptr ? box->button(QMessageBox::Ok)->click() : box->reject();
  });
  watch.start();
  Action();
  return shown;
}

std::vector<TShownBox> AnswerFileDialog(const std::function<void(QFileDialog*)>& Answer,
                                        const std::function<void()>& Action) {
  bool answered = false;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || answered) return;
    answered = true;
    Answer(dialog);
  });
  watch.start();
  auto boxes = AnswerMessageBoxes(Action);
  EXPECT_TRUE(answered) << "the Open dialog was not shown";
  return boxes;
}

void AnswerModals(const std::function<void(QWidget*)>& Answer,
                  const std::function<void()>& Action) {
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&Answer] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal->isVisible()) Answer(modal);
  });
  watch.start();
  Action();
}

std::vector<TQuestion> AnswerQuestions(const QString& Answer, const std::function<void()>& Action,
                                       std::vector<TQuestion>* Asked) {
  std::vector<TQuestion> own;
  std::vector<TQuestion>& asked = Asked ? *Asked : own;
  AnswerModalsOf<QMessageBox>(
      [&](QMessageBox* box) {
        TQuestion question{
            box->text(), {}, box->defaultButton() ? box->defaultButton()->text() : QString()};
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* button : box->buttons()) {
          question.Buttons << button->text();
          if (button->text() == Answer) chosen = button;
        }
        question.Buttons.sort();
        asked.push_back(question);
        if (chosen != nullptr)
          chosen->click();
        else
          box->reject();
      },
      Action);
  return asked;
}

TTestFolder::TTestFolder() {
  EXPECT_TRUE(FDir.isValid());
}

QString TTestFolder::CopyFixture(const char* Fixture, const QString& Name) const {
  const QString target = Path(Name);
  EXPECT_TRUE(QFile::copy(
      QDir(QStringLiteral(CORVANE_FIXTURES)).filePath(QString::fromUtf8(Fixture)), target))
      << Fixture;
  QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
  return target;
}

QString TTestFolder::Write(const QString& Name, const QByteArray& Bytes) const {
  const QString target = Path(Name);
  QFile file(target);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(Bytes);
  return target;
}

void TFrameTest::SetUp() {
  App();
  form = std::make_unique<TMainForm>();
  about = std::make_unique<TAboutBox1>(form.get());
  form->SetAboutBox(about.get());
  form->show();
  QApplication::setActiveWindow(form.get());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
}

void TFrameTest::TearDown() {
  about.reset();
  form.reset();
  EXPECT_TRUE(TMyThread::WaitForAll(5000)) << "a watcher did not end";
  Pump(10);
}

QStringList TFrameTest::Captions() const {
  QStringList captions;
  for (TMDIChild* child : form->MDIChildren()) captions << child->windowTitle();
  return captions;
}
