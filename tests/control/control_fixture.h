#pragma once
// Shared set-up of the view tests: one QApplication on the offscreen platform for the whole
// binary, a control that loads fixture PDFs, and small helpers for pixels and events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QWheelEvent>
#include <memory>
#include <string>
#include <vector>

#include "control/pdf_control.h"
#include "core/stream.h"

namespace corvane::test {

inline std::string FixturePath(const std::string& Name) {
  return std::string(CORVANE_FIXTURES) + "/" + Name;
}

// A PDF of the given objects, numbered from 1; object 1 is the catalog.
std::string MakePdf(const std::vector<std::string>& Objects);
// A one-page PDF of the given size in points with nothing on it.
std::string MakeBlankPdf(double Width, double Height);

// A fresh folder for files a test makes; removed with the object.
class TTempDir {
 public:
  TTempDir();
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;
  std::string Path(const std::string& Name) const { return FPath + "/" + Name; }

 private:
  std::string FPath;
};

// Writes an N-page document with the fixture generator; page i reads "Page i of N".
std::string MakeManyPagesPdf(const TTempDir& Dir, int Pages);

// A document whose first page holds Paths small circles (slow to draw), then Pages - 1 pages
// of one line of text ("Page i of N").
std::string MakeHeavyPagePdf(const TTempDir& Dir, int Paths, int Pages);

// The colour of a grabbed pixel as 0x00RRGGBB.
inline uint32_t Rgb(const QImage& Image, int X, int Y) {
  return Image.pixel(X, Y) & 0xFFFFFFu;
}

class ControlTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Sizes and shows the control, and lets Qt deliver what showing it posts.
  void Show(int Width, int Height);
  void Load(const std::string& FixtureName);
  void LoadBytes(const std::string& Bytes);
  // The view once its page picture is complete.
  QImage Grab();
  // The viewport alone, as it is painted (its own format).
  QImage GrabViewport();
  // Runs the event loop until the page picture being drawn in slices is complete.
  void WaitForPicture();
  // No render pending and the kept picture, if any, is of the page shown.
  bool PictureComplete();
  QImage GrabFinished(QWidget& Widget);
  // Sends a wheel event at the client point (X, Y); returns whether the control accepted it.
  bool Wheel(int Delta, Qt::KeyboardModifiers Modifiers = Qt::NoModifier, int X = 10, int Y = 10);
  QScrollBar& VBar() { return *Control->verticalScrollBar(); }
  QScrollBar& HBar() { return *Control->horizontalScrollBar(); }
  bool VBarShown() { return Control->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn; }
  bool HBarShown() { return Control->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn; }
  // What QAbstractScrollArea reserves for a bar in this style.
  int BarExtent() { return Control->verticalScrollBar()->sizeHint().width(); }
  TRect PageRect() { return Control->GetPageRect(); }

  std::unique_ptr<TPdfControl> Control;
  int PageChanges = 0;
};

}  // namespace corvane::test
