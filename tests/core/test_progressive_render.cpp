// A page drawn in steps: it ends with the same pixels as the one-shot drawing, and whatever
// changes, draws on or closes the page first ends the render, which then touches the page no
// more.
#include <chrono>
#include <functional>
#include <vector>

#include "core/progressive_render.h"
#include "core_fixture.h"
#include "pdfium_spy.h"

namespace corvane::test {
namespace {

using namespace std::chrono_literals;

class ProgressiveRenderTest : public CoreTest {
 protected:
  TPdfPage& HeavyPage() {
    const std::string path = Dir.File("heavy.pdf");
    const std::string cmd =
        "python3 '" + FixturePath("make_heavy_page.py") + "' '" + path + "' --paths 3000 --pages 1";
    if (std::system(cmd.c_str()) != 0) throw std::runtime_error("make_heavy_page.py failed");
    NewDoc().LoadFromFile(path);
    return Doc->GetPage(0);
  }
  TPdfPixelTarget Target() { return {Pixels.data(), 200, 280, 200 * 4}; }

  TTempDir Dir;
  std::vector<uint32_t> Pixels = std::vector<uint32_t>(200 * 280);
};

TEST_F(ProgressiveRenderTest, InSmallStepsItEndsWithTheOneShotPixels) {
  TPdfPage& page = HeavyPage();
  TPdfProgressiveRender render(page, Target(), 0, 0, 200, 280, prNormal, {proAnnotations}, 0xFFFFFF,
                               nullptr);
  int calls = 0;
  while (!render.Continue(0ns)) ++calls;
  EXPECT_GT(calls, 1) << "no step paused";
  EXPECT_TRUE(render.Complete());
  const std::vector<uint32_t> stepped = Pixels;
  page.Draw(Target(), 0, 0, 200, 280, prNormal, {proAnnotations}, 0xFFFFFF);
  EXPECT_EQ(stepped, Pixels);
}

TEST_F(ProgressiveRenderTest, WhatChangesDrawsOnOrClosesThePageEndsTheRenderFirst) {
  struct TCase {
    const char* Name;
    std::function<void(TPdfPage&)> Cut;
  } cases[] = {
      {"close", [](TPdfPage& P) { P.Close(); }},
      {"one-shot drawing",
       [this](TPdfPage& P) { P.Draw(Target(), 0, 0, 20, 28, prNormal, {}, 0xFFFFFF); }},
      {"another render",
       [this](TPdfPage& P) {
         TPdfProgressiveRender other(P, Target(), 0, 0, 20, 28, prNormal, {}, 0xFFFFFF, nullptr);
         other.Continue(TPdfProgressiveRender::TDuration::max());
       }},
      {"apply changes", [](TPdfPage& P) { P.ApplyChanges(); }},
      {"leave the form layer", [](TPdfPage& P) { P.LeaveForm(); }},
      {"flatten", [](TPdfPage& P) { P.Flatten(false); }},
      {"rotation", [](TPdfPage& P) { P.SetRotation(pr90Clockwise); }},
      {"the document closed", [this](TPdfPage&) { Doc->Close(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPdfPage& page = HeavyPage();
    TPdfProgressiveRender render(page, Target(), 0, 0, 200, 280, prNormal, {proAnnotations},
                                 0xFFFFFF, nullptr);
    ASSERT_FALSE(render.Continue(0ns));
    {
      TPdfiumSpy<&pdfium::FPDF_RenderPage_Close> closes;
      c.Cut(page);
      EXPECT_TRUE(render.Abandoned());
      EXPECT_GE(closes.Calls(), 1);
    }
    TPdfiumSpy<&pdfium::FPDF_RenderPage_Continue> continues;
    TPdfiumSpy<&pdfium::FPDF_RenderPage_Close> closesAfter;
    EXPECT_FALSE(render.Continue(1s));
    render.Abandon();
    EXPECT_EQ(continues.Calls(), 0);
    EXPECT_EQ(closesAfter.Calls(), 0);
  }
}

}  // namespace
}  // namespace corvane::test
