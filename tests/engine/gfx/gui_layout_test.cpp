#include "engine/gfx/gui_layout.h"

#include <gtest/gtest.h>

#include "engine/core/key_code.h"
#include "engine/gfx/gui.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/screenshot.h"
#include "runtime/exceptions.h"
#include "tests/engine/gfx/gui_test_events.h"
#include "tests/engine/gfx/text_golden.h"

namespace engine {
namespace {

constexpr int32_t kDown = 0, kUp = 1, kDrag = 3, kWheel = 6, kRepaint = 7;

rt::Ref<Texture2D> Flat(const Color& c) {
  auto t = rt::New<Texture2D>(1, 1, TextureFormat::RGBA32, false);
  t->SetPixel(0, 0, c);
  t->Apply();
  return t;
}

class GuiLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Gui::ResetForTests();
    target_ = rt::New<RenderTexture>(100, 60, 0);
    RenderTexture::set_active(target_);
    white_.normal.background = Flat(Color::White());
    grey_.normal.background = Flat(Color(0.5f, 0.5f, 0.5f, 1));
  }
  void TearDown() override {
    RenderTexture::set_active(nullptr);
    testing::EndEvent();
    Gui::ResetForTests();
  }
  bool Lit(int32_t x, int32_t y) const {
    const Surface& s = target_->Color();
    return Color32::FromPacked(s.At(x, s.height - 1 - y)).r > 0;
  }
  // The first run of an area places its entries one after another; the picture is taken from the
  // run after it.
  template <class F>
  void Paint(F&& ui) {
    for (int i = 0; i < 2; ++i) {
      target_->Clear(false, true, Color::Black());
      Pass(kRepaint, 0, 0, ui);
    }
  }
  template <class F>
  void Pass(int32_t type, float x, float y, F&& ui, float wheel = 0) {
    testing::BeginEvent(type, x, y, 0, 0, wheel);
    Gui::BeginPass();
    ui();
    Gui::EndPass();
    testing::EndEvent();
  }
  // Left and right edge (exclusive) of the lit run crossing row y, from column x.
  std::pair<int32_t, int32_t> RunAt(int32_t x, int32_t y) const {
    int32_t l = x, r = x;
    while (l > 0 && Lit(l - 1, y)) --l;
    while (r < target_->width() && Lit(r, y)) ++r;
    return {l, r};
  }
  rt::Ref<RenderTexture> target_;
  GuiStyle white_, grey_;
};

TEST_F(GuiLayoutTest, VerticalStackHonoursSpacesFixedSizesAndStretch) {
  white_.stretchWidth = true;
  white_.margin = {2, 2, 1, 1};
  Paint([&] {
    GuiLayout::BeginArea(Rect(10, 5, 80, 50));
    GuiLayout::Box("", white_, {GuiLayout::Height(10)});
    GuiLayout::Space(5);
    GuiLayout::Box("", white_, {GuiLayout::Width(30), GuiLayout::Height(8)});
    GuiLayout::EndArea();
  });
  EXPECT_EQ(RunAt(50, 8), std::make_pair(12, 88));  // full width less the margins
  EXPECT_FALSE(Lit(50, 5));                         // the top margin
  EXPECT_TRUE(Lit(50, 6));
  EXPECT_FALSE(Lit(50, 16));
  // 1 + 10 + 1 (margins), then the space, then the top margin.
  EXPECT_FALSE(Lit(13, 22));
  EXPECT_TRUE(Lit(13, 23));
  EXPECT_EQ(RunAt(13, 25), std::make_pair(12, 42));
}

}  // namespace
}  // namespace engine
