#include "control_fixture.h"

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
  std::string pdf = "%PDF-1.7\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < Objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + Objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(Objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t off : offsets) {
    char line[24];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(Objects.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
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
  return Control->grab().toImage().convertToFormat(QImage::Format_RGB32);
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
