#include "control_fixture.h"

#include "control/page_render_slices.h"
#include "pdf_builder.h"

#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace corvane::test {

namespace {

// The QApplication lives from before the first test to after the last.
class TQtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    FApp = std::make_unique<QApplication>(FArgc, FArgv);
  }
  void TearDown() override { FApp.reset(); }

 private:
  int FArgc = 1;
  char FArg0[14] = "control_tests";
  char* FArgv[2] = {FArg0, nullptr};
  std::unique_ptr<QApplication> FApp;
};

[[maybe_unused]] ::testing::Environment* const QtEnvironment =
    ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

}  // namespace

std::string MakePdf(const std::vector<std::string>& Objects) {
  TPdfBuilder builder;
  for (const std::string& object : Objects) builder.Add(object);
  return builder.Build(1);
}

std::string MakeBlankPdf(double Width, double Height) {
  std::ostringstream box;
  box << "[0 0 " << Width << " " << Height << "]";
  return MakePdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox " + box.str() + " >>",
  });
}

TTempDir::TTempDir() {
  std::string templ = (std::filesystem::temp_directory_path() / "corvane-control-XXXXXX").string();
  if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  FPath = templ;
}

TTempDir::~TTempDir() {
  std::error_code ec;
  std::filesystem::remove_all(FPath, ec);
}

std::string MakeManyPagesPdf(const TTempDir& Dir, int Pages) {
  const std::string out = Dir.Path("many.pdf");
  const std::string cmd = "python3 '" + FixturePath("make_fixtures.py") + "' --many-pages " +
                          std::to_string(Pages) + " '" + out + "' > /dev/null";
  if (std::system(cmd.c_str()) != 0) throw std::runtime_error("make_fixtures.py failed");
  return out;
}

void ControlTest::SetUp() {
  Control = std::make_unique<TPdfControl>();
  Control->OnPageChange = [this](TPdfControl&) { ++PageChanges; };
}

void ControlTest::TearDown() {
  Control.reset();
}

void ControlTest::Show(int Width, int Height) {
  Control->resize(Width, Height);
  Control->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Control.get()));
  QApplication::processEvents();
}

void ControlTest::Load(const std::string& FixtureName) {
  TMemoryStream stream;
  stream.LoadFromFile(FixturePath(FixtureName));
  Control->LoadFromStream(stream);
}

void ControlTest::LoadBytes(const std::string& Bytes) {
  Control->LoadFromBytes(std::make_shared<const std::vector<uint8_t>>(Bytes.begin(), Bytes.end()));
}

QImage ControlTest::Grab() {
  return GrabFinished(*Control).convertToFormat(QImage::Format_RGB32);
}

QImage ControlTest::GrabViewport() {
  return GrabFinished(*Control->viewport());
}

QImage ControlTest::GrabFinished(QWidget& Widget) {
  QImage image = Widget.grab().toImage();
  if (!PictureComplete()) {
    // A page slower than one slice (a busy machine, a sanitizer build): the finished view.
    WaitForPicture();
    image = Widget.grab().toImage();
  }
  return image;
}

bool ControlTest::PictureComplete() {
  // A picture drawn directly at each paint is never kept.
  return !Control->RenderSlices().Pending() &&
         (Control->PageBitmap().isNull() || Control->RenderedPageIndex() == Control->PageIndex());
}

void ControlTest::WaitForPicture() {
  // A render its page ended is started again by the paint that follows.
  QTRY_VERIFY_WITH_TIMEOUT(PictureComplete(), 60000);
  EXPECT_TRUE(PictureComplete()) << "the page picture was not complete within 60 s";
}

std::string MakeHeavyPagePdf(const TTempDir& Dir, int Paths, int Pages) {
  const std::string out = Dir.Path("heavy.pdf");
  const std::string cmd = "python3 '" + FixturePath("make_heavy_page.py") + "' '" + out +
                          "' --paths " + std::to_string(Paths) + " --pages " +
                          std::to_string(Pages);
  if (std::system(cmd.c_str()) != 0) throw std::runtime_error("make_heavy_page.py failed");
  return out;
}

bool ControlTest::Wheel(int Delta, Qt::KeyboardModifiers Modifiers, int X, int Y) {
  QWidget* vp = Control->viewport();
  const QPointF pos(X, Y);
  QWheelEvent event(pos, vp->mapToGlobal(pos), QPoint(), QPoint(0, Delta), Qt::NoButton, Modifiers,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(vp, &event);
  return event.isAccepted();
}

}  // namespace corvane::test
