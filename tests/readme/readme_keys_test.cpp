// The README's table of keys against the program: every shortcut of the frame and its document
// windows, and every key the page view itself takes, must be in the table, so that a new key
// cannot be left out of it.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QKeyEvent>
#include <QKeySequence>
#include <QRegularExpression>
#include <QShortcut>
#include <QTemporaryDir>
#include <vector>

#include "control/pdf_control.h"
#include "shell/frame/mdi_child.h"
#include "shell/frame/recent_files_menu.h"
#include "shell/memory/recent_files.h"
#include "shell/shell_support.h"

namespace {

struct TKeyRow {
  QString Line;
  std::vector<QKeySequence> Keys;
  Qt::KeyboardModifiers LoneModifiers;  // `Shift`, `Ctrl` written alone: "with Shift ..."
};

// The rows of the table under "### Keys and mouse"; keys are written in backticks as Qt writes
// them (`Ctrl+Shift+N`, `PgDown`).
std::vector<TKeyRow> ReadmeKeyRows() {
  QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/README.md"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
  std::vector<TKeyRow> rows;
  bool inSection = false;
  const QRegularExpression code(QStringLiteral("`([^`]+)`"));
  for (const QString& line : lines) {
    if (line.startsWith(QLatin1String("#"))) {
      inSection = line == QLatin1String("### Keys and mouse");
      continue;
    }
    if (!inSection || !line.startsWith(QLatin1Char('|')) || line.startsWith(QLatin1String("|--")))
      continue;
    TKeyRow row{line, {}, {}};
    for (const QRegularExpressionMatch& m : code.globalMatch(line)) {
      const QString text = m.captured(1);
      if (text == QLatin1String("Shift")) {
        row.LoneModifiers |= Qt::ShiftModifier;
      } else if (text == QLatin1String("Ctrl")) {
        row.LoneModifiers |= Qt::ControlModifier;
      } else if (text == QLatin1String("Alt")) {
        row.LoneModifiers |= Qt::AltModifier;
      } else {
        const QKeySequence key = QKeySequence::fromString(text, QKeySequence::PortableText);
        if (key.count() == 1 && key[0].key() != Qt::Key_unknown) row.Keys.push_back(key);
      }
    }
    rows.push_back(row);
  }
  return rows;
}

// Listed as it is, or as the same key with fewer modifiers in a row that names the others alone.
bool Documented(const std::vector<TKeyRow>& Rows, const QKeySequence& Key) {
  QKeyCombination wanted = Key[0];
  // Qt names Shift+Tab Backtab; people write Shift+Tab.
  if (wanted.key() == Qt::Key_Backtab)
    wanted = QKeyCombination(wanted.keyboardModifiers() | Qt::ShiftModifier, Qt::Key_Tab);
  for (const TKeyRow& row : Rows) {
    for (const QKeySequence& listed : row.Keys) {
      if (listed[0] == wanted) return true;
      const QKeyCombination have = listed[0];
      const Qt::KeyboardModifiers extra = wanted.keyboardModifiers() & ~have.keyboardModifiers();
      if (have.key() == wanted.key() &&
          (have.keyboardModifiers() & ~wanted.keyboardModifiers()) == Qt::NoModifier &&
          (extra & ~row.LoneModifiers) == Qt::NoModifier)
        return true;
    }
  }
  return false;
}

QString Text(const QKeySequence& Key) {
  return Key.toString(QKeySequence::PortableText);
}

class ReadmeKeysTest : public TFrameTest {
 protected:
  void SetUp() override {
    // The frame remembers positions and recent files: here, in a folder of the test's own.
    ASSERT_TRUE(state.isValid());
    qputenv("XDG_STATE_HOME", state.filePath(QStringLiteral("state")).toUtf8());
    qputenv("XDG_DATA_HOME", state.filePath(QStringLiteral("data")).toUtf8());
    TFrameTest::SetUp();
    rows = ReadmeKeyRows();
    ASSERT_FALSE(rows.empty()) << "README.md has no table under \"### Keys and mouse\"";
  }
  QTemporaryDir state;
  std::vector<TKeyRow> rows;
};

TEST_F(ReadmeKeysTest, EveryShortcutOfTheFrameAndItsWindowsIsInTheTable) {
  form->resize(900, 700);
  // The recent-files list joins the frame as the program starts it.
  TRecentFiles recent(nullptr, nullptr);
  TRecentFilesMenu recentMenu(*form, recent);
  form->OpenChildWindow(folder.CopyFixture("outline.pdf", QStringLiteral("outline.pdf")));
  ASSERT_NE(form->ActiveMDIChild(), nullptr);
  Pump(20);

  std::vector<QKeySequence> keys;
  for (QAction* action : form->findChildren<QAction*>())
    for (const QKeySequence& key : action->shortcuts()) keys.push_back(key);
  for (QShortcut* shortcut : form->findChildren<QShortcut*>())
    for (const QKeySequence& key : shortcut->keys()) keys.push_back(key);
  // The frame's own actions are there, so the search found what it should.
  ASSERT_GE(keys.size(), 20u);
  for (const QKeySequence& key : keys)
    EXPECT_TRUE(Documented(rows, key)) << Text(key).toStdString() << " is missing from README.md";
}

TEST_F(ReadmeKeysTest, EveryKeyThePageViewTakesIsInTheTable) {
  form->resize(900, 700);
  // Many pages at a zoom that scrolls, so that every scrolling and page key has work to do.
  form->OpenChildWindow(folder.CopyFixture("multipage.pdf", QStringLiteral("multipage.pdf")));
  ASSERT_NE(form->ActiveMDIChild(), nullptr);
  corvane::TPdfControl* view = form->ActiveMDIChild()->Control();
  view->SetScaleMode(corvane::smZoom);
  view->SetZoomPercentage(400);
  Pump(20);

  std::vector<int> candidates;
  for (int key = Qt::Key_Escape; key <= Qt::Key_Direction_R; ++key) {
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
        key == Qt::Key_Meta || key == Qt::Key_AltGr)
      continue;
    candidates.push_back(key);
  }
  for (int key = Qt::Key_Space; key <= Qt::Key_AsciiTilde; ++key) candidates.push_back(key);
  const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
                                             Qt::ControlModifier | Qt::ShiftModifier};
  int taken = 0;
  for (int key : candidates) {
    for (Qt::KeyboardModifiers mods : modifiers) {
      // The keys of the context menu open it and wait in its loop; the table has their row.
      if (key == Qt::Key_Menu || (key == Qt::Key_F10 && mods == Qt::ShiftModifier)) continue;
      // To the view alone: what it does itself, neither what the window's shortcuts take nor
      // what a refused key does in the widgets around it.
      QObject* target = view;
      QKeyEvent press(QEvent::KeyPress, key, mods);
      target->event(&press);
      QKeyEvent release(QEvent::KeyRelease, key, mods);
      target->event(&release);
      if (!press.isAccepted()) continue;
      ++taken;
      const QKeySequence sequence(QKeyCombination(mods, static_cast<Qt::Key>(key)));
      EXPECT_TRUE(Documented(rows, sequence))
          << "the page view takes " << Text(sequence).toStdString()
          << ", which is missing from README.md";
    }
  }
  // Page Down, the arrows, Ctrl+C and the others: the probe reached the view.
  EXPECT_GE(taken, 10);
}

}  // namespace
