// Memory over long use of the frame: 200 document windows opened and closed, each with its
// document and its watcher thread; resident memory after each round stays where round 1 ended.
#include <gtest/gtest.h>

#include <QPointer>
#include <memory>

#include "core/document.h"
#include "shell/documents/file_watcher.h"
#include "shell/frame/main_form.h"
#include "shell/frame/mdi_child.h"
#include "shell_support.h"
#include "soak_memory.h"

namespace {

TEST(FrameSoakTest, OpeningAndClosingWindowsReturnsTheirMemory) {
  App();
  TTestFolder folder;
  const char* const fixtures[] = {"text.pdf", "multipage.pdf", "forms.pdf", "links.pdf",
                                  "image.pdf"};
  QStringList paths;
  for (const char* name : fixtures) paths << folder.CopyFixture(name, QString::fromUtf8(name));
  auto form = std::make_unique<TMainForm>();
  form->show();

  constexpr int kRounds = 5;
  constexpr int kPerRound = 40;  // 200 windows in all
  const auto rss = soak::MeasureRounds(kRounds, [&](int) {
    for (int i = 0; i < kPerRound; ++i) {
      form->OpenChildWindow(paths[i % paths.size()]);
      QPointer<TMDIChild> child = form->MDIChildren().back();
      ASSERT_TRUE(child->Document()->Active());
      Pump(1);
      child->close();
      ASSERT_TRUE(WaitUntil([&] { return child.isNull(); }));
    }
    ASSERT_TRUE(TMyThread::WaitForAll(5000)) << "a watcher did not end";
  });
  soak::ExpectFlat("open and close 200 document windows", rss);
  form.reset();
  EXPECT_TRUE(TMyThread::WaitForAll(5000));
}

}  // namespace
