// What the touch button layer draws itself, from the shipped button art, compared with the
// references under golden/ (VMF_UPDATE_GOLDEN=1 writes them): scroll bars, the slider, the three
// highlights, the marker frame, key and sprite buttons, and an image of twice the nominal width.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "engine/core/screen.h"
#include "engine/gfx/gl.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/screen_target.h"
#include "framework/app/scene.h"
#include "framework/app/screen_density.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/material_cache.h"
#include "framework/draw/sprite_batch.h"
#include "framework/media/pixel_image.h"
#include "framework/media/sprite_set.h"
#include "game/app/item_pool.h"
#include "game/app/screen_manager.h"
#include "game/app/touch_button_layer.h"
#include "tests/support/fixed_font.h"
#include "tests/support/golden_png.h"
#include "framework/media/resource_archive.h"
#include "tools/archive_writer/archive_writer.h"
#include "tools/art/art.h"
#include "tools/sprite_set_writer/sprite_set_writer.h"

namespace game {
namespace {

constexpr int32_t kW = 240, kH = 160;
using Layer = TouchButtonLayer;

// The button art as the data build draws it, optionally scaled up by a whole factor, as PNG bytes.
std::vector<uint8_t> SheetPng(const std::string& name, int32_t factor) {
  const std::string data = std::string(VMF_SOURCE_DIR) + "/data";
  const auto palette = vmf_tools::art::Palette::Read(data + "/art/palette.tsv");
  for (const auto& s : vmf_tools::art::ReadLayout(data + "/art/frame/buttons.tsv")) {
    if (s.name != name) continue;
    const engine::RgbaImage one = vmf_tools::art::DrawSheet(s, palette, data + "/art/png");
    engine::RgbaImage big(one.width * factor, one.height * factor);
    for (int y = 0; y < big.height; ++y)
      for (int x = 0; x < big.width; ++x) std::memcpy(big.At(x, y), one.At(x / factor, y / factor), 4);
    return engine::EncodePng(big);
  }
  return {};
}

rt::Ref<vmf::PixelImage> Sheet(const std::string& name, int32_t factor) {
  const auto png = SheetPng(name, factor);
  rt::Array<uint8_t> bytes(static_cast<int32_t>(png.size()));
  std::memcpy(&bytes[0], png.data(), png.size());
  return vmf::PixelImage::Load(bytes, -1, -1);
}

class ValueScene : public vmf::Scene {
 public:
  ValueScene() : Scene(1) {}
  int32_t GetSetting(int32_t id) override { return values[id >> 16]; }
  void SetSetting(int32_t id, int32_t value) override { values[id >> 16] = value; }
  std::map<int32_t, int32_t> values;
};

class ButtonDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::GL::ResetForTests();
    engine::RenderState::ResetForTests();
    engine::RenderTexture::set_active(nullptr);
    engine::Screen::HostSetSize(kW, kH);
    engine::ScreenTarget::Resize(kW, kH);
    vmf::ScreenDensity::set_Width(kW);
    vmf::ScreenDensity::set_Height(kH);
    vmf::MaterialCache::ResetForTests();
    vmf::ShaderRegistry::ResetForTests();
    vmf::testing::UseFixedAdvanceFont();
    ScreenManager::ResetInstance();
    TouchButtonLayer::ResetForTests();
    ItemPool::ResetForTests();
    ScreenManager::Instance()->Push(scene);
    scene->set_State(vmf::Scene::kUpdated);
    layer = TouchButtonLayer::Instance();
    layer->set_Scale(100);
    layer->SetSize(kW, kH);
    LoadArt(1);
  }
  void TearDown() override {
    TouchButtonLayer::Images = nullptr;
    TouchButtonLayer::ResetForTests();
    ItemPool::ResetForTests();
    ScreenManager::ResetInstance();
    engine::RenderTexture::set_active(nullptr);
    engine::GL::ResetForTests();
    engine::ScreenTarget::Resize(engine::ScreenTarget::kDefaultWidth, engine::ScreenTarget::kDefaultHeight);
    engine::Screen::ResetForTests();
  }
  static void LoadArt(int32_t factor) {
    TouchButtonLayer::Images = rt::Array<rt::Ref<vmf::PixelImage>>(2);
    TouchButtonLayer::Images[0] = Sheet("buttons", factor);
    TouchButtonLayer::Images[1] = Sheet("buttons_small", factor);
  }
  rt::Ref<vmf::DrawContext> Screen() {
    auto g = rt::New<vmf::DrawContext>();
    g->Reset();
    engine::RenderTexture::set_active(nullptr);
    engine::GL::Clear(true, true, vmf::DrawContext::ArgbToColor(static_cast<int32_t>(0xFF6E8C5Au)));
    return g;
  }
  // Marks a button as under the finger.
  void Press(int32_t type, int32_t id) {
    layer->OverContacts.push_back(layer->AddContact(vmf::TouchKey::Make(type, id), nullptr, 0, 0));
  }
  static ::testing::AssertionResult Matches(const std::string& name) {
    engine::RgbaImage actual(kW, kH);
    auto bytes = engine::ScreenTarget::ReadTopDown();
    std::memcpy(actual.pixels.data(), bytes.data(), bytes.size());
    return test_support::MatchesGoldenPng(actual, std::string(VMF_SOURCE_DIR) + "/tests/game/app/golden/" + name + ".png",
                                          name);
  }

  rt::Ref<ValueScene> scene = rt::New<ValueScene>();
  rt::Ref<TouchButtonLayer> layer;
};

TEST_F(ButtonDrawing, ScrollBars) {
  auto g = Screen();
  // Dark and light: a thumb in the middle, past the end (clipped at the bottom), an empty list
  // (a full-height thumb) and a dragged one; a one-row bar of 200 entries draws no thumb.
  struct Bar {
    int32_t value, max, visible;
    bool dragged;
  };
  const Bar bars[] = {{3, 9, 4, false}, {8, 9, 4, false}, {0, -1, 5, false}, {3, 9, 4, true}, {5, 199, 0, false}};
  for (int32_t light = 0; light < 2; ++light)
    for (int32_t i = 0; i < 5; ++i) {
      const Bar& b = bars[i];
      const int32_t* thumb =
          Layer::DrawScrollBar(layer, g, 12 + 24 * i + 120 * light, 10, 5, 140, b.value, b.max, b.visible, b.dragged,
                               light == 1);
      if (i == 1) EXPECT_EQ(150, thumb[0] + thumb[1]);
      if (i == 2) EXPECT_EQ(140, thumb[1]);
      if (i == 4) EXPECT_EQ(nullptr, thumb);
    }
  EXPECT_TRUE(Matches("scroll_bars"));
}

TEST_F(ButtonDrawing, SliderKeysAndEnds) {
  auto g = Screen();
  // Sliders of five steps at 0, 2 and 4; the knob's hit area follows it.
  for (int32_t v = 0; v < 3; ++v) {
    scene->values[5 + v] = 2 * v;
    auto desc = vmf::TouchRegionSpec::CreateGrid(0, 0, 100, 20, 5, 1, 0);
    Layer::AddLabeled(g, 19, 10, 10 + 24 * v, 100, 20, (5 + v) << 16, desc);
  }
  // Key plates and end pieces, normal on the left, pressed on the right.
  for (int32_t pressed = 0; pressed < 2; ++pressed) {
    const int32_t x = 130 + 55 * pressed;
    if (pressed) {
      Press(24, 1);
      Press(23, 2);
      Press(20, 3);
      Press(21, 4);
    }
    Layer::Add(g, 24, x, 8, 40, 36, 1);
    Layer::Add(g, 23, x, 48, 40, 30, 2);
    Layer::Add(g, 20, x - 5, 84, 50, 36, 3);
    Layer::Add(g, 21, x - 5, 122, 50, 36, 4);
  }
  EXPECT_TRUE(Matches("slider_keys"));
}

TEST_F(ButtonDrawing, Highlights) {
  auto g = Screen();
  g->SetColorRgb(40, 40, 90);
  for (int32_t i = 0; i < 4; ++i) {
    g->FillRect(10, 10 + 36 * static_cast<float>(i), 100, 28);
    g->FillRect(130, 10 + 36 * static_cast<float>(i), 100, 28);
  }
  // A pulsing fill at the top of its swing; the same button as its group's current choice.
  layer->FrameCounter = 22;
  scene->values[2] = 1;
  Layer::AddLabeled(g, 3, 10, 10, 100, 28, 0x20002, vmf::TouchRegionSpec::Create(Layer::kFlagPulse));
  Layer::AddLabeled(g, 3, 130, 10, 100, 28, 0x20001, vmf::TouchRegionSpec::Create(Layer::kFlagPulse));
  // The blinking outline in both phases.
  layer->FrameCounter = 0;
  Layer::AddLabeled(g, 3, 10, 46, 100, 28, 0x20003, vmf::TouchRegionSpec::Create(Layer::kFlagBlink));
  layer->FrameCounter = 12;
  Layer::AddLabeled(g, 3, 130, 46, 100, 28, 0x20003, vmf::TouchRegionSpec::Create(Layer::kFlagBlink));
  // The pressed overlay, over the button and over a given highlight rectangle.
  Press(3, 0x20004);
  Layer::AddLabeled(g, 3, 10, 82, 100, 28, 0x20004, vmf::TouchRegionSpec::Create(Layer::kFlagPressOverlay));
  Layer::Add(g, 3, 130, 82, 100, 28, 0x20005);  // not pressed: nothing
  g->Translate(0, 118);
  Layer::AddLabeled(g, 3, 10, 0, 100, 28, 0x20004,
                    vmf::TouchRegionSpec::CreateForFlags(rt::Array<int32_t>{20, 4, 60, 20}, Layer::kFlagPressOverlay));
  EXPECT_EQ(118, g->GetTranslateY());  // the origin is back
  EXPECT_TRUE(Matches("highlights"));
}

TEST_F(ButtonDrawing, Markers) {
  auto g = Screen();
  g->SetColorRgb(40, 40, 90);
  // Small markers (30 x 20) at phases 0, 1 and 3 of counter 0, 2 and 6; large ones (40 x 40,
  // inset) at phases 0, 1 and 2 of counter 0, 3 and 6.
  const int32_t counters[] = {0, 2, 6};
  const int32_t large[] = {0, 3, 6};
  for (int32_t i = 0; i < 3; ++i) {
    g->FillRect(20 + 70 * static_cast<float>(i), 20, 30, 20);
    g->FillRect(20 + 70 * static_cast<float>(i), 80, 40, 40);
    layer->PulseCounter = counters[i];
    Layer::AddMarker(g, rt::Array<int32_t>{0, 20 + 70 * i, 20, 30, 20});
    layer->PostPaint(g);
    layer->PulseCounter = large[i];
    Layer::AddMarker(g, rt::Array<int32_t>{0, 20 + 70 * i, 80, 40, 40});
    layer->PostPaint(g);
    EXPECT_TRUE(layer->Markers.empty());
  }
  EXPECT_TRUE(Matches("markers"));
}

rt::Ref<vmf::SpriteSet> Frames() {
  vmf_tools::SpriteSetWriter w;
  w.frameCount = 4;
  // Frames 0 and 3 are 24 x 24, frames 1 and 2 are 36 x 20, each one key.
  auto& keys = w.AddLayer().keys;
  for (int32_t f = 0; f < 4; ++f) {
    vmf_tools::SpriteKey k;
    k.frame = f;
    k.w = f == 0 || f == 3 ? 24 : 36;
    k.h = f == 0 || f == 3 ? 24 : 20;
    keys.push_back(k);
  }
  return rt::New<vmf::SpriteSet>(rt::ByteArray::FromVector(w.Build()));
}

void SpriteButtons(const rt::Ref<vmf::DrawContext>& g, TouchButtonLayer& layer) {
  auto set = Frames();
  // Frames 0 and 3 take the round plate, others the wide one; pressed ones the darker plates.
  for (int32_t pressed = 0; pressed < 2; ++pressed) {
    const int32_t y = 16 + 70 * pressed;
    if (pressed)
      for (int32_t f = 0; f < 4; ++f)
        layer.OverContacts.push_back(layer.AddContact(vmf::TouchKey::Make(f % 2 ? 18 : 1, 10 + f), nullptr, 0, 0));
    for (int32_t f = 0; f < 4; ++f) {
      const int32_t x = 20 + 55 * f;
      Layer::AddSprite(g, f % 2 ? 18 : 1, x, y, set, f, 10 + f);
      // The painter draws the frame itself over its plate.
      const auto& r = set->GetFrameRect(f);
      g->SetColorRgb(150, 60, 40);
      g->FillRect(static_cast<float>(x + r[0] + 4), static_cast<float>(y + r[1] + 4), static_cast<float>(r[2] - 8),
                  static_cast<float>(r[3] - 8));
    }
  }
}

TEST_F(ButtonDrawing, SpriteButtonsPressedAndNot) {
  auto g = Screen();
  SpriteButtons(g, *layer);
  EXPECT_TRUE(Matches("sprite_buttons"));
}

TEST_F(ButtonDrawing, AnImageTwiceItsNominalWidthDrawsAtTheSameSize) {
  LoadArt(2);
  auto g = Screen();
  SpriteButtons(g, *layer);
  EXPECT_TRUE(Matches("sprite_buttons_double"));
  EXPECT_TRUE(Matches("sprite_buttons"));  // the same picture as at the nominal width
  // The pool's press effect takes doubled source rectangles too.
  auto item = Layer::SpawnEffect(layer, 0, 50, 50, 2, nullptr);
  auto data = item->Data.As<PieceData>();
  ASSERT_TRUE(data);
  EXPECT_EQ(30.0f, data->Rect[0]);
  EXPECT_EQ(160.0f, data->Rect[2]);
  EXPECT_EQ(80.0f, data->Rect[4]);
  EXPECT_EQ(35.0f, item->X);
}

TEST_F(ButtonDrawing, ImagesComeFromTheArchiveAndAMissingOneOnlySkipsItsPieces) {
  const auto png = SheetPng("buttons", 1);
  vmf_tools::ArchiveWriter w;
  w.Add(TouchButtonLayer::ImageNames[0], std::string(png.begin(), png.end()));
  TouchButtonLayer::LoadImages(rt::New<vmf::ResourceArchive>(rt::ByteArray::FromVector(w.Build())));
  ASSERT_EQ(2, TouchButtonLayer::Images.Length());
  ASSERT_TRUE(TouchButtonLayer::Images[0]);
  EXPECT_EQ(128, TouchButtonLayer::Images[0]->GetWidth());
  EXPECT_FALSE(TouchButtonLayer::Images[1]);
  // The knob is in the missing image: it is skipped; pieces of the loaded image still draw.
  auto g = Screen();
  g->Recording = true;
  Layer::DrawButtonImage(g, 11, 20, 20);
  EXPECT_TRUE(g->Calls.empty());
  Layer::DrawButtonImage(g, 0, 20, 20);
  EXPECT_EQ(1u, g->Calls.size());
  // A damaged entry loads nothing and ends the loading quietly.
  vmf_tools::ArchiveWriter bad;
  bad.Add(TouchButtonLayer::ImageNames[0], "not a picture");
  bad.Add(TouchButtonLayer::ImageNames[1], std::string(png.begin(), png.end()));
  EXPECT_NO_THROW(TouchButtonLayer::LoadImages(rt::New<vmf::ResourceArchive>(rt::ByteArray::FromVector(bad.Build()))));
  EXPECT_FALSE(TouchButtonLayer::Images[0]);
  EXPECT_FALSE(TouchButtonLayer::Images[1]);
}

}  // namespace
}  // namespace game
