// Off-screen layers: drawing through the callback into the render texture, unchanged passes,
// clears, transforms, texture sizing, the render-texture probe and fitting, read-back into an
// image, and disposal.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "engine/core/system_info.h"
#include "engine/core/time.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/gl.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/texture.h"
#include "framework/app/config.h"
#include "framework/draw/balloon_label.h"
#include "framework/draw/blur_effect.h"
#include "framework/draw/offscreen_layer.h"
#include "framework/draw/sprite_batch.h"
#include "framework/media/pixel_image.h"
#include "tests/framework/app/app_core_fixture.h"
#include "tests/framework/draw/draw_fixture.h"

namespace vmf::testing {
namespace {

// The layer registry, the probed texture limit and the size override are static, so they are reset
// on both sides of each test; otherwise one test's probe result would decide another's scale.
class Layers : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    OffscreenLayer::ResetProbeForTests();
    engine::SystemInfo::SetMaxTextureSizeForTests(0);
  }
  void TearDown() override {
    // DestroyAll only schedules the objects' destruction. Running the due destroys with a time far
    // ahead carries it out now, before the base fixture is taken down.
    OffscreenLayer::DestroyAll();
    engine::Object::RunDueDestroys(1e9f);
    OffscreenLayer::ResetProbeForTests();
    engine::SystemInfo::SetMaxTextureSizeForTests(0);
    DrawTest::TearDown();
  }
  // Makes a size callback that answers through its four references: width, height, format and
  // filter. The arguments are captured by copy, so the callback stays valid for the life of the
  // layer.
  static OffscreenLayer::Callback2 Size(int32_t w, int32_t h, int32_t type = -1) {
    return [=](int32_t& ow, int32_t& oh, int32_t& ot, int32_t& of) {
      ow = w;
      oh = h;
      ot = type;
      of = -1;
    };
  }
  // 0xAARRGGBB of a texture pixel, (x, y) from the top left.
  static uint32_t TexturePixel(const rt::Ref<OffscreenLayer>& layer, int32_t x, int32_t y) {
    auto rtex = layer->GetTarget()->GetTexture().As<engine::RenderTexture>();
    auto block = rt::New<engine::Texture2D>(1, 1, engine::TextureFormat::ARGB32, false);
    // ReadPixels takes its pixels from the active render texture, so the layer's texture is made
    // active for the read and cleared again afterwards. Rows count from the bottom: in a texture
    // 32 high, y = 4 from the top is row 27.
    engine::RenderTexture::set_active(rtex);
    block->ReadPixels(engine::Rect(static_cast<float>(x), static_cast<float>(rtex->height() - 1 - y), 1, 1), 0, 0);
    engine::RenderTexture::set_active(nullptr);
    return static_cast<uint32_t>(DrawContext::ColorToArgb(block->GetPixel(0, 0)));
  }
};

TEST_F(Layers, CallbackDrawsIntoTheTextureAndAnUnchangedPassKeepsIt) {
  int32_t calls = 0;
  bool draw = true;
  auto layer = OffscreenLayer::Create(
      [&](const rt::Ref<DrawContext>& g, const rt::Ref<OffscreenLayer>&) {
        ++calls;
        if (!draw) return false;
        g->SetColor(static_cast<int32_t>(0xFFFF0000u));
        g->FillRect(2, 3, 4, 5);
        return true;
      },
      nullptr, Size(40, 30), 0, 1);
  // The requested 40 x 30 is rounded up to powers of two.
  ASSERT_EQ(layer->get_Width(), 64);
  ASSERT_EQ(layer->get_Height(), 32);
  EXPECT_TRUE(layer->get_Dirty());
  layer->RenderCamera();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(layer->get_Dirty());
  // The fill covers x 2 to 5 and y 3 to 7, so (3, 4) lies inside it and (1, 1) shows the
  // transparent background.
  EXPECT_EQ(TexturePixel(layer, 3, 4), 0xFFFF0000u);
  EXPECT_EQ(TexturePixel(layer, 1, 1), 0x00000000u);
  const auto image = layer->GetTarget();
  ASSERT_FALSE(layer->GetContext()->BatchSets[0]->ordered.empty());
  const rt::Ref<MaterialEntry> material = layer->GetContext()->BatchSets[0]->ordered[0].first;
  // Raised as idle cache sweeps would raise it, so that the unchanged pass has something to reset.
  // An entry left to age could be released by MaterialCache::Sweep while the texture still shows
  // what it drew.
  material->idle = 5;
  draw = false;
  layer->RenderCamera();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(material->idle, 0);  // what the texture shows stays alive
  EXPECT_EQ(layer->GetTarget().Get(), image.Get());
  EXPECT_EQ(TexturePixel(layer, 3, 4), 0xFFFF0000u);  // nothing redrawn, nothing lost
}

TEST_F(Layers, LayerWithoutCallbackRedrawsAndKeepsItsOneByOneTexture) {
  // With no size callback the texture starts at 1 x 1; the minimum of 32 applies only once a size
  // is given.
  auto layer = OffscreenLayer::Create(nullptr, nullptr, nullptr, 0, 1);
  EXPECT_EQ(layer->get_Width(), 1);
  EXPECT_EQ(layer->get_Height(), 1);
  layer->RenderCamera();
  EXPECT_FALSE(layer->get_Dirty());
}

TEST_F(Layers, ClearForcesOpaqueAlphaForFormatsWithoutAlpha) {
  struct Case {
    int32_t type;
    uint32_t expected;
  };
  // Both layers are cleared with four zeros, so the format alone decides the alpha read back: type
  // 7 gives 0xFF, type 5 keeps 0.
  for (const Case& c : {Case{7, 0xFF000000u}, Case{5, 0x00000000u}}) {
    auto layer = OffscreenLayer::Create(nullptr, nullptr, Size(8, 8, c.type), 0, 1);
    layer->Clear(0, 0, 0, 0);
    EXPECT_EQ(TexturePixel(layer, 1, 1), c.expected) << "type " << c.type;
    EXPECT_TRUE(layer->get_Dirty());
  }
}

TEST_F(Layers, CoarseDepthOfALiveLayerIsScaledOnlyWithItsFlag) {
  auto layer = OffscreenLayer::Create(nullptr, nullptr, Size(8, 8), 0, 1);
  ASSERT_TRUE(layer->IsAlive());
  const rt::Ref<SpriteBatchSet> set = layer->GetContext()->BatchSets[0];
  ASSERT_TRUE(set);
  ASSERT_EQ(set->layer.Get(), layer.Get());
  set->coarseDepth = true;
  // The expected depths are 750000 minus the scaled order, truncated toward zero. With the base
  // that is trunc((5 - 1500000) * 0.5) = -749997, hence 1499997 and not 1499998. The doubled base
  // times 0.5 lands where the unscaled base of -750000 does.
  SpriteBatchSet::DepthFactor = 0.5f;
  struct Case {
    bool scaling;
    int32_t base;
    float based, plain;
  } cases[] = {
      {true, -1500000, 1499997, 749998},  // trunc(5 * 0.5) = 2
      {false, -750000, 1499995, 749995},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scaling);
    layer->depthScaling = c.scaling;
    EXPECT_EQ(set->GetBaseOffset(), c.base);
    set->NextDepth(5, true);
    EXPECT_FLOAT_EQ(set->depth, c.based);
    set->NextDepth(5, false);
    EXPECT_FLOAT_EQ(set->depth, c.plain);
  }
  set->coarseDepth = false;  // fine depth is never scaled
  layer->depthScaling = true;
  set->NextDepth(5, false);
  EXPECT_FLOAT_EQ(set->depth, 749995);
  // The factor is static and the fixture does not reset it, so it is put back by hand.
  SpriteBatchSet::DepthFactor = 1.0f;
}

TEST_F(Layers, TransformsFollowTheScale) {
  auto layer = OffscreenLayer::Create(nullptr, nullptr, Size(40, 30), 0, 2);
  // The scale multiplies the request before rounding: 40 x 30 at 2 is 80 x 60, which becomes 128 x
  // 64. The logical size divides by the scale again, giving 64 x 32.
  ASSERT_EQ(layer->GetScale(), 2);
  EXPECT_EQ(layer->get_Width(), 128);
  EXPECT_EQ(layer->GetTarget()->GetLogicalWidth(), 64);
  EXPECT_EQ(layer->GetTarget()->GetLogicalHeight(), 32);
  // The offsets are multiplied by the layer's scale and y is negated: x 10 becomes 20 and y 20
  // becomes -40. The depth is negated but not scaled, and the two scale factors are used as given.
  layer->SetTransform(10, 20, 5, 2, 2);
  const engine::Vector3 o = layer->GetTransform().MultiplyPoint(engine::Vector3(0, 0, 0));
  const engine::Vector3 one = layer->GetTransform().MultiplyPoint(engine::Vector3(1, 1, 1));
  EXPECT_FLOAT_EQ(o.x, 20);
  EXPECT_FLOAT_EQ(o.y, -40);
  EXPECT_FLOAT_EQ(o.z, -5);
  EXPECT_FLOAT_EQ(one.x - o.x, 2);
  EXPECT_FLOAT_EQ(one.y - o.y, 2);
  EXPECT_FLOAT_EQ(one.z - o.z, 1);

  // Kept by value, because the calls below change the layer's own matrices.
  const engine::Matrix4x4 old = layer->GetTargetMatrices()[0];
  const engine::Matrix4x4 m = engine::Matrix4x4::TRS(engine::Vector3(7, 8, 9), engine::Quaternion::identity(),
                                                     engine::Vector3(1, 1, 1));
  layer->SetTransform(1, 1, 1, 1, 1);
  layer->SetTargetMatrix(0, old);
  // Writing past the end grows the list, and the gap at 1 and 2 is filled with the current
  // transform. The three sources are told apart by their x offsets: 20 for the old matrix, 2 for
  // the current one and 7 for m.
  layer->SetTargetMatrix(3, m);
  const auto& ms = layer->GetTargetMatrices();
  ASSERT_EQ(ms.size(), 4u);
  auto at = [](const engine::Matrix4x4& mm) { return mm.MultiplyPoint(engine::Vector3(0, 0, 0)).x; };
  EXPECT_FLOAT_EQ(at(ms[0]), at(old));
  EXPECT_FLOAT_EQ(at(ms[1]), at(layer->GetTransform()));
  EXPECT_FLOAT_EQ(at(ms[2]), at(layer->GetTransform()));
  EXPECT_FLOAT_EQ(at(ms[3]), 7);
  EXPECT_THROW(layer->SetTargetMatrix(-1, m), std::exception);
}

TEST_F(Layers, ResizeRoundsToPowersOfTwoOfAtLeast32) {
  auto layer = OffscreenLayer::Create(nullptr, nullptr, nullptr, 0, 1);
  struct Case {
    int32_t w, h, ew, eh;
  };
  // Exact powers such as 64 stay as they are, and a height of 0 still gives 32. The third case
  // ends at the same 32 x 32 as the second yet reports true, because the last argument is true.
  for (const Case& c : {Case{100, 60, 128, 64}, Case{20, 10, 32, 32}, Case{1, 0, 32, 32}, Case{33, 64, 64, 64}}) {
    EXPECT_TRUE(layer->Resize(c.w, c.h, 5, 0, true));
    EXPECT_EQ(layer->get_Width(), c.ew) << c.w;
    EXPECT_EQ(layer->get_Height(), c.eh) << c.h;
    // The camera has to be pointed at each new texture, or it would go on rendering into the old
    // one.
    EXPECT_EQ(layer->GetCamera()->targetTexture.Get(), layer->GetTarget()->GetTexture().Get());
  }
  // Holding the old image lets the test see that it is kept when only the filter changes and
  // released when the format does.
  const auto image = layer->GetTarget();
  EXPECT_FALSE(layer->Resize(40, 50, 5, 1, false));  // same 64 x 64, same format: only the filter
  EXPECT_EQ(layer->GetTarget().Get(), image.Get());
  EXPECT_EQ(image->GetTexture()->filterMode(), engine::FilterMode::Bilinear);
  EXPECT_TRUE(layer->Resize(40, 50, 7, 0, false));  // another format makes a new texture
  EXPECT_NE(layer->GetTarget().Get(), image.Get());
  EXPECT_TRUE(image->IsReleased());
}

TEST_F(Layers, RefreshSizeFollowsTheSizeCallback) {
  int32_t w = 40, h = 30;
  auto layer = OffscreenLayer::Create(nullptr, nullptr,
                                      [&](int32_t& ow, int32_t& oh, int32_t& t, int32_t& f) {
                                        ow = w;
                                        oh = h;
                                        t = f = -1;
                                      },
                                      0, 2);
  EXPECT_EQ(layer->get_Width(), 128);
  // The callback reads w by reference, so RefreshSize sees the new value: 100 * 2 = 200 rounds to
  // 256, and the logical width is 256 / 2 = 128.
  w = 100;
  layer->RefreshSize();
  EXPECT_EQ(layer->get_Width(), 256);
  EXPECT_EQ(layer->get_Height(), 64);
  EXPECT_EQ(layer->GetTarget()->GetLogicalWidth(), 128);
}

TEST_F(Layers, FitScaleProbesOnlyAboveTheThresholdAndOnce) {
  // 500 * 2 = 1000 is too small to need a probe, so the limit stays at -1, meaning not probed yet.
  // The 600 * 2 = 1200 used below is large enough to start one.
  EXPECT_EQ(OffscreenLayer::FitScale(500, 400, 2), 2);
  EXPECT_EQ(OffscreenLayer::GetMaxTextureSize(), -1);
  struct Case {
    int32_t limit, probed;
  };
  // The probe never reports less than 1024, even where the device limit is 512.
  for (const Case& c : {Case{4096, 4096}, Case{2048, 2048}, Case{1024, 1024}, Case{512, 1024}}) {
    OffscreenLayer::ResetProbeForTests();
    engine::SystemInfo::SetMaxTextureSizeForTests(c.limit);
    OffscreenLayer::FitScale(600, 400, 2);
    EXPECT_EQ(OffscreenLayer::GetMaxTextureSize(), c.probed) << c.limit;
    // Lowered after the probe, so that a second probe would give a different number and be
    // noticed.
    engine::SystemInfo::SetMaxTextureSizeForTests(64);
    OffscreenLayer::FitScale(3000, 3000, 1);  // a second call never probes again
    EXPECT_EQ(OffscreenLayer::GetMaxTextureSize(), c.probed) << c.limit;
  }
}

TEST_F(Layers, FitScaleLowersTheScaleToTheLimit) {
  engine::SystemInfo::SetMaxTextureSizeForTests(2048);
  // This call is here to run the probe, so that the cases below work against a known limit of
  // 2048.
  OffscreenLayer::FitScale(2000, 10, 1);
  ASSERT_EQ(OffscreenLayer::GetMaxTextureSize(), 2048);
  struct Case {
    int32_t w, h, scale, expected;
  };
  // The scale drops until the larger side fits: 1200 * 3 and 1200 * 2 both exceed 2048, so 1 is
  // left, while 1000 * 2 = 2000 fits. It never goes below 1, even for 5000, which does not fit at
  // all.
  for (const Case& c : {Case{1200, 600, 3, 1}, Case{1000, 600, 3, 2}, Case{600, 600, 3, 3}, Case{5000, 10, 4, 1},
                        Case{10, 10, 1, 1}}) {
    EXPECT_EQ(OffscreenLayer::FitScale(c.w, c.h, c.scale), c.expected) << c.w << " x " << c.h << " at " << c.scale;
  }
}

TEST_F(Layers, RenderIntoImageReadsTheBlockAtTheTopOfTheTexture) {
  // The platform code is global; both values must give the same picture, and the saved one is put
  // back at the end.
  const int32_t saved = Config::PlatformCode;
  for (int32_t code : {3, 0}) {
    Config::PlatformCode = code;
    auto image = PixelImage::CreateEmpty(100, 50, 5, 0);
    OffscreenLayer::RenderIntoImage(image, [](const rt::Ref<DrawContext>& g, const rt::Ref<OffscreenLayer>& l) {
      // The layer is 64 high for an image of 50, so reading from the wrong end of the texture
      // would miss the fill.
      EXPECT_EQ(l->get_Height(), 64);
      g->SetColor(static_cast<int32_t>(0xFF00FF00u));
      g->FillRect(0, 0, 10, 2);
      return true;
    });
    auto t = image->GetTexture2D();
    ASSERT_TRUE(t);
    // The image's top rows (engine rows count from the bottom) hold the fill.
    EXPECT_EQ(static_cast<uint32_t>(DrawContext::ColorToArgb(t->GetPixel(5, 49))), 0xFF00FF00u) << code;
    // Row 40 from the bottom is nine rows below the image's top row, past the two filled rows, so
    // it must still be transparent.
    EXPECT_EQ(static_cast<uint32_t>(DrawContext::ColorToArgb(t->GetPixel(5, 40))) >> 24, 0u) << code;
  }
  Config::PlatformCode = saved;
}

TEST_F(Layers, DestroyAllDisposesEveryLayerLastFirst) {
  auto a = OffscreenLayer::Create(nullptr, nullptr, Size(8, 8), 0, 1);
  auto b = OffscreenLayer::Create(nullptr, nullptr, Size(8, 8), 1, 1);
  const auto image = a->GetTarget();
  EXPECT_EQ(OffscreenLayer::Registry().size(), 2u);
  b->Dispose();
  EXPECT_EQ(OffscreenLayer::Registry().size(), 2u);  // the registry keeps disposed layers
  OffscreenLayer::DestroyAll();
  EXPECT_TRUE(OffscreenLayer::Registry().empty());
  EXPECT_FALSE(image->IsReleased());  // the object goes at the frame's end
  engine::Object::RunDueDestroys(1e9f);
  EXPECT_FALSE(a->IsAlive());
  EXPECT_TRUE(image->IsReleased());
  // Calls on a disposed layer must do nothing and not fail. Resize reports false here, although a
  // last argument of true made it report true on live layers.
  a->RenderCamera();  // a disposed layer draws nothing
  a->Clear(1, 2, 3, 4);
  EXPECT_FALSE(a->Resize(64, 64, 5, 0, true));
}


TEST_F(Layers, DisposalWaitsOnTheSlowDeviceModelWithTheCameraStopped) {
  const rt::String savedModel = engine::Application::Facts().deviceModel;
  struct Case {
    const char* model;
    bool aliveAfterFourSeconds;
  };
  // The two checks bracket the delay: on the listed model the object is still there after 4
  // seconds and gone after 6, while on any other model, such as this one, it is gone by the first
  // check.
  for (const Case& c : {Case{OffscreenLayer::kDelayedDisposalModel, true}, Case{"Desktop", false}}) {
    SCOPED_TRACE(c.model);
    engine::Application::Facts().deviceModel = c.model;
    auto layer = OffscreenLayer::Create(nullptr, nullptr, Size(8, 8), 0, 1);
    auto go = layer->gameObject();
    const auto camera = layer->GetCamera();
    layer->Dispose();
    // Even while the object lingers, its camera stops at once and lets go of the texture, so
    // nothing more is rendered.
    EXPECT_FALSE(camera->isActiveAndEnabled());
    EXPECT_EQ(camera->targetTexture, nullptr);
    // RunDueDestroys takes a time on the engine's clock, so the 4 and 6 seconds are added to the
    // present time.
    const float now = engine::Time::TimeSinceStart();
    engine::Object::RunDueDestroys(now + 4.0f);
    EXPECT_EQ(engine::Object::Alive(go), c.aliveAfterFourSeconds);
    engine::Object::RunDueDestroys(now + 6.0f);
    EXPECT_FALSE(engine::Object::Alive(go));
    EXPECT_FALSE(layer->GetTarget());
  }
  engine::Application::Facts().deviceModel = savedModel;
}

TEST_F(Layers, SetsAreMergedByKeyAcrossTargets) {
  // Whole-texture fills at set orders: the last one drawn shows.
  struct Fill {
    int32_t order;
    uint32_t argb;
  };
  struct Case {
    std::vector<Fill> attached, secondary;
    uint32_t shown;
  };
  const uint32_t red = 0xFFFF0000u, green = 0xFF00FF00u, blue = 0xFF0000FFu;
  // Drawing one set after the other would leave green in the first case, since the secondary set
  // would come last. Merging by order draws 1, 3, 5 and leaves blue.
  const Case cases[] = {
      {{{1, red}, {5, blue}}, {{3, green}}, blue},   // 1, 3, 5: not set by set
      {{{1, red}, {3, blue}}, {{5, green}}, green},  // the secondary set's later key last
      {{{3, red}}, {{3, green}}, green},             // equal keys: the attached set first
  };
  for (const Case& c : cases) {
    auto fills = [](const std::vector<Fill>& list) {
      return [list](const rt::Ref<DrawContext>& g, const rt::Ref<OffscreenLayer>&) {
        for (const Fill& f : list) {
          // The order picks the set that the following fill goes into, so it must be set before
          // each fill.
          g->GetRenderTarget().SetOrder(f.order);
          g->FillRect(0, 0, 32, 32, static_cast<int32_t>(f.argb));
        }
        return true;
      };
    };
    auto layer = OffscreenLayer::Create(fills(c.attached), fills(c.secondary), Size(32, 32), 0, 1);
    layer->RenderCamera();
    EXPECT_EQ(TexturePixel(layer, 16, 16), c.shown) << std::hex << c.shown;
  }
}

TEST_F(Layers, BlurGoesOffAfterThreeUnchangedPassesAndOnWithTheNextChange) {
  bool draw = true;
  auto layer = OffscreenLayer::Create(
      [&](const rt::Ref<DrawContext>& g, const rt::Ref<OffscreenLayer>&) {
        if (draw) g->FillRect(0, 0, 8, 8, static_cast<int32_t>(0xFFFFFFFFu));
        return draw;
      },
      nullptr, Size(32, 32), 0, 1);
  layer->SetBlur(true);
  ASSERT_TRUE(layer->GetBlur());
  const auto blur = layer->GetBlurEffect();
  ASSERT_TRUE(blur);
  EXPECT_EQ(blur->iterations, 1);
  EXPECT_FLOAT_EQ(blur->blurSpread, 1.0f);
  layer->RenderCamera();
  EXPECT_TRUE(blur->Enabled());
  // The white square's edge is softened by the blur.
  const uint32_t edge = TexturePixel(layer, 7, 3);
  // Column 7 is the last white one of the 8 x 8 square. A value strictly between 0 and 255 shows
  // that light was spread across the edge, not that the square was lost.
  EXPECT_LT(edge & 0xFFu, 0xFFu);
  EXPECT_GT(edge & 0xFFu, 0u);
  draw = false;
  // The effect stays on for the first two unchanged passes and goes off in the third; a single
  // changed pass turns it on again.
  for (int pass = 1; pass <= 3; ++pass) {
    layer->RenderCamera();
    EXPECT_EQ(blur->Enabled(), pass < 3) << pass;
  }
  // Read only after the blur went off, so the comparison covers passes that must leave the pixels
  // alone.
  const uint32_t kept = TexturePixel(layer, 7, 3);
  layer->RenderCamera();  // with the blur off an unchanged pass keeps the picture
  EXPECT_EQ(TexturePixel(layer, 7, 3), kept);
  draw = true;
  layer->RenderCamera();
  EXPECT_TRUE(blur->Enabled());
  layer->SetBlur(false);
  EXPECT_FALSE(blur->Enabled());
  layer->RenderCamera();
  EXPECT_EQ(TexturePixel(layer, 7, 3), 0xFFFFFFFFu);  // sharp again
}

TEST_F(Layers, MissingBlurShaderThrowsAndChangesNothing) {
  auto layer = OffscreenLayer::Create(nullptr, nullptr, Size(32, 32), 0, 1);
  const char* saved = OffscreenLayer::BlurShaderName;
  OffscreenLayer::BlurShaderName = "no such shader";
  // The failure must leave both the flag and the effect unset. A flag already set would make the
  // layer look blurred with no effect behind it; here the later call with the right name can start
  // afresh.
  EXPECT_THROW(layer->SetBlur(true), std::exception);
  OffscreenLayer::BlurShaderName = saved;
  EXPECT_FALSE(layer->GetBlur());
  EXPECT_FALSE(layer->GetBlurEffect());
  layer->SetBlur(true);
  EXPECT_TRUE(layer->GetBlur());
}

TEST_F(Layers, QueuedBalloonsFollowTheDrawTransformUnlessTheBlurIsOn) {
  auto balloon = DrawState::Create("A", static_cast<int32_t>(0xFF000000u));
  auto layer = OffscreenLayer::Create(
      [&](const rt::Ref<DrawContext>& g, const rt::Ref<OffscreenLayer>&) {
        balloon->Apply(g, 10, 20);
        return true;
      },
      nullptr, Size(32, 32), 0, 1);
  layer->SetDrawTransform(5, 3, 0, 1, 1);
  layer->RenderCamera();
  auto image = layer->GetTarget();
  ASSERT_EQ(image->GetBalloonTaskCount(), 1);
  // The draw transform is added to the queued position: 10 + 5 = 15 and 20 + 3 = 23.
  EXPECT_FLOAT_EQ(image->GetBalloonTasks()[0].X, 15);
  EXPECT_FLOAT_EQ(image->GetBalloonTasks()[0].Y, 23);
  EXPECT_EQ(image->GetBalloonTasks()[0].Layer.Get(), layer.Get());
  layer->SetBlur(true);
  // Switching the blur on empties the queue at once, as its positions were made with the
  // transform. The next pass queues the balloon again at its plain 10.
  EXPECT_EQ(image->GetBalloonTaskCount(), 0);
  layer->RenderCamera();
  ASSERT_EQ(image->GetBalloonTaskCount(), 1);
  EXPECT_FLOAT_EQ(image->GetBalloonTasks()[0].X, 10);
}

TEST_F(Layers, EachLayerIsAnActiveCopyOfTheCameraTemplate) {
  auto a = OffscreenLayer::Create(nullptr, nullptr, Size(8, 8), 3, 1);
  auto b = OffscreenLayer::Create(nullptr, nullptr, Size(8, 8), 0, 1);
  auto tpl = engine::Resources::LoadObject(OffscreenLayer::kTemplateName).As<engine::GameObject>();
  ASSERT_TRUE(tpl);
  EXPECT_TRUE(tpl->IsTemplate());
  for (const auto& layer : {a, b}) {
    auto go = layer->gameObject();
    ASSERT_TRUE(go);
    EXPECT_TRUE(go->activeInHierarchy());
    EXPECT_NE(go.Get(), tpl.Get());
    EXPECT_EQ(go->Name(), rt::String(OffscreenLayer::kObjectName));
    EXPECT_EQ(go->GetComponent<engine::Camera>(), layer->GetCamera());
    // The template's settings, the layer's own depth, fitted to the texture.
    EXPECT_EQ(layer->GetCamera()->clearFlags, engine::CameraClearFlags::Nothing);
    EXPECT_EQ(layer->GetCamera()->farClipPlane, OffscreenLayer::kFarPlane);
    // The 8 x 8 request became a texture 32 wide, and the camera sits at its middle, 16.
    EXPECT_EQ(layer->GetCamera()->position().x, 16.0f);
  }
  // The layer's order, 3, is added to -100. The template's own depth stays 0, so setting up a copy
  // must not write back to the template.
  EXPECT_EQ(a->GetCamera()->depth, -97.0f);
  EXPECT_NE(a->GetCamera(), b->GetCamera());
  EXPECT_EQ(tpl->GetComponent<engine::Camera>()->depth, 0.0f);
  EXPECT_EQ(engine::GameObject::FindObjectsOfType<OffscreenLayer>().size(), 2u);
  // Probe and read-back layers stay inactive: not listed, not rendered with the cameras.
  auto image = PixelImage::CreateEmpty(8, 8, 5, 0);
  // Starts at -1 so that a callback that never ran cannot pass for a count.
  int32_t listed = -1;
  OffscreenLayer::RenderIntoImage(image, [&](const rt::Ref<DrawContext>&, const rt::Ref<OffscreenLayer>& l) {
    listed = static_cast<int32_t>(engine::GameObject::FindObjectsOfType<OffscreenLayer>().size());
    EXPECT_FALSE(l->gameObject()->activeInHierarchy());
    return true;
  });
  // Still the two layers from above: the one running the callback is inactive and so is not found.
  EXPECT_EQ(listed, 2);
  // A layer's camera goes with its object.
  a->Dispose();
  engine::Object::RunDueDestroys(1e9f);
  EXPECT_FALSE(engine::Object::Alive(a->GetCamera()));
  EXPECT_FALSE(engine::Object::Alive(a->gameObject()));
}

TEST_F(Layers, ATemplateOfTheWrongKindFailsCreationAndLeavesNothing) {
  static const unsigned char text[] = "not a camera";
  // The table holds plain pointers and its registration is not undone here, so both arrays are
  // static to outlive the test. The size leaves out the closing zero byte.
  static const engine::EmbeddedResource table[] = {{"tests/layers/text.txt", text, sizeof text - 1}};
  engine::Resources::AddEmbedded(table, 1);
  engine::Resources::AddTemplate("tests/layers/bare", [] { return engine::GameObject::CreateTemplate("bare"); });
  struct Case {
    const char* name;
    const char* failure;
  };
  const char* saved = OffscreenLayer::TemplateName;
  // Three ways to fail: a resource that is not a game object, a template without a camera, and a
  // name that finds nothing. The first fails in the cast, the other two as invalid operations.
  for (const Case& c : {Case{"tests/layers/text", "System.InvalidCastException"},
                        Case{"tests/layers/bare", "System.InvalidOperationException"},
                        Case{"tests/layers/none", "System.InvalidOperationException"}}) {
    SCOPED_TRACE(c.name);
    OffscreenLayer::TemplateName = c.name;
    // Counted before the attempt, so a half-made object left behind by the failure is noticed.
    const size_t objects = engine::GameObject::All().size();
    try {
      OffscreenLayer::Create(nullptr, nullptr, Size(8, 8), 0, 1);
      ADD_FAILURE() << "no failure";
    } catch (const rt::Exception& e) {
      EXPECT_EQ(e.ClassName(), rt::String(c.failure)) << e.what();
    }
    EXPECT_TRUE(OffscreenLayer::Registry().empty());
    EXPECT_EQ(engine::GameObject::All().size(), objects);
  }
  OffscreenLayer::TemplateName = saved;
  EXPECT_TRUE(OffscreenLayer::Create(nullptr, nullptr, Size(8, 8), 0, 1));
}

TEST_F(Layers, TheThirdTaskListIsHeldByUnchangedPassesAndGivenBackByChangedOnes) {
  auto a = rt::New<TaskObject>(), b = rt::New<TaskObject>(), stray = rt::New<TaskObject>();
  rt::Ref<TaskObject> next = a;
  bool draw = true, fail = false;
  auto layer = OffscreenLayer::Create(
      [&](const rt::Ref<DrawContext>&, const rt::Ref<OffscreenLayer>& l) {
        // Even a pass that reports no change, or fails, may queue something; the content it keeps
        // wins.
        l->GetTarget()->AddObjectTask(draw ? next : stray);
        if (fail) throw rt::InvalidOperationException("drawing failed");
        return draw;
      },
      nullptr, Size(32, 32), 0, 1);
  auto image = layer->GetTarget();
  struct Step {
    bool draw, fail;
    rt::Ref<TaskObject> queued;
    int32_t a, b;  // use counts after the pass
    rt::Ref<TaskObject> listed;
  };
  // A changed pass takes a use of the new task and gives back the old one, so queueing b twice
  // still leaves its count at 1. The failing third step keeps a with its use and drops b, just as
  // the unchanged second step drops the stray task.
  for (const Step& s : {Step{true, false, a, 1, 0, a}, Step{false, false, a, 1, 0, a}, Step{true, true, b, 1, 0, a},
                        Step{true, false, b, 0, 1, b}, Step{true, false, b, 0, 1, b}}) {
    draw = s.draw;
    fail = s.fail;
    next = s.queued;
    // The callback's exception must not leave this call; a drawing failure ends the pass and keeps
    // the previous content.
    layer->RenderCamera();
    EXPECT_EQ(a->UseCount, s.a);
    EXPECT_EQ(b->UseCount, s.b);
    EXPECT_EQ(stray->UseCount, 0);
    ASSERT_EQ(image->GetObjectTaskCount(), 1);
    EXPECT_EQ(image->GetObjectTasks()[0], s.listed);
  }
  // Switching the blur on empties the lists and gives the uses back.
  layer->SetBlur(true);
  EXPECT_EQ(image->GetObjectTaskCount(), 0);
  EXPECT_EQ(b->UseCount, 0);
  EXPECT_THROW(image->AddObjectTask(nullptr), rt::ArgumentNullException);
}

TEST_F(Layers, TheSharedBlurMaterialIsNotSavedWithTheScene) {
  auto layer = OffscreenLayer::Create(nullptr, nullptr, Size(32, 32), 0, 1);
  layer->SetBlur(true);
  EXPECT_EQ(layer->GetBlurEffect()->GetMaterial()->hideFlags, engine::HideFlags::DontSave);
}

// Uses the application core's fixture in place of Layers, because creation from another thread
// goes through the core's task queue. The layer clean-up therefore has to be done in the test
// itself.
class LayersWithCore : public AppCoreTest {};

TEST_F(LayersWithCore, CreationFromAWorkerWaitsForTheMainThread) {
  auto core = MakeCore();
  std::atomic<bool> done{false};
  // Neither this reference nor the flag below is atomic; they are read only after the join, which
  // makes the other thread's writes visible.
  rt::Ref<OffscreenLayer> made;
  bool madeOnMain = false;
  std::thread worker([&] {
    // Create blocks the worker until the main thread has run the creation, so the size callback
    // runs there too, and the worker gets a finished layer back.
    made = OffscreenLayer::Create(
        nullptr, nullptr,
        [&](int32_t& w, int32_t& h, int32_t& t, int32_t& f) {
          madeOnMain = core->IsMainThread();
          w = 40, h = 30, t = f = -1;
        },
        0, 1);
    done = true;
  });
  // The main thread serves the queue until the worker has its layer: a drain that stopped early
  // would leave the worker waiting on it and the join below for ever.
  while (!done) {
    core->DrainTasks();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  worker.join();
  ASSERT_TRUE(done);
  ASSERT_TRUE(made);
  EXPECT_TRUE(madeOnMain);
  EXPECT_EQ(made->get_Width(), 64);
  OffscreenLayer::DestroyAll();
  engine::Object::RunDueDestroys(1e9f);
}

class Blur : public DrawTest {};

// A 16 x 16 texture: black with a white 4 x 4 block at the top left.
rt::Ref<engine::RenderTexture> BlockTexture() {
  auto t = rt::New<engine::RenderTexture>(16, 16, 0, engine::RenderTextureFormat::ARGB32);
  engine::RenderTexture::set_active(t);
  engine::GL::Clear(false, true, engine::Color(0, 0, 0, 1));
  engine::RenderTexture::set_active(nullptr);
  auto& px = t->Color().pixels;
  // Pixel rows are stored from the bottom up, so rows 12 to 15 are the top four.
  for (int y = 12; y < 16; ++y)
    for (int x = 0; x < 4; ++x) px[static_cast<size_t>(y * 16 + x)] = 0xFFFFFFFFu;
  return t;
}

uint32_t Red(const rt::Ref<engine::RenderTexture>& t, int x, int yFromTop) {
  // Turns a row counted from the top into a stored one: row 0 starts at index 15 * 16 = 240. The
  // size is fixed at 16, so only textures of that size may be passed.
  const uint32_t p = t->Color().pixels[static_cast<size_t>((15 - yFromTop) * 16 + x)];
  return p & 0xFFu;  // Color32: red in the low byte
}

TEST_F(Blur, MorePassesSpreadTheLightFurther) {
  auto go = engine::GameObject::Create("blur");
  auto blur = go->AddComponent<BlurEffect>();
  blur->blurShader = engine::Shader::Find(engine::kBlurShader);
  ASSERT_TRUE(blur->blurShader);
  struct Case {
    int32_t iterations;
    uint32_t near, mid, far;  // red at (6, 6) and (10, 10) from the top left; near: at (2, 0)
  };
  // The near pixel lies inside the white block and loses light as passes are added (223, 203, 48),
  // while the two outside gain it: mid goes 0, 1, 25 and far 0, 0, 10.
  for (const Case& c : {Case{0, 223, 0, 0}, Case{1, 203, 1, 0}, Case{3, 48, 25, 10}}) {
    blur->iterations = c.iterations;
    auto dest = rt::New<engine::RenderTexture>(16, 16, 0, engine::RenderTextureFormat::ARGB32);
    blur->OnRenderImage(BlockTexture(), dest);
    // Even without passes the block is seen through its quarter-size copy: its edge is soft.
    EXPECT_EQ(Red(dest, 2, 0), c.near) << c.iterations;
    EXPECT_EQ(Red(dest, 6, 6), c.mid) << c.iterations;
    EXPECT_EQ(Red(dest, 10, 10), c.far) << c.iterations;
  }
  engine::Object::DestroyImmediate(go);
}

TEST_F(Blur, SmallPicturesPassUnchangedAndTheMaterialIsRemadeAfterADisable) {
  auto go = engine::GameObject::Create("blur");
  auto blur = go->AddComponent<BlurEffect>();
  blur->blurShader = engine::Shader::Find(engine::kBlurShader);
  // A quarter of 3 is 0 in whole pixels, so there is no reduced copy to blur and the picture must
  // come through as it is.
  auto small = rt::New<engine::RenderTexture>(3, 3, 0, engine::RenderTextureFormat::ARGB32);
  small->Color().pixels.assign(9, 0xFF336699u);
  auto dest = rt::New<engine::RenderTexture>(3, 3, 0, engine::RenderTextureFormat::ARGB32);
  blur->OnRenderImage(small, dest);
  EXPECT_EQ(dest->Color().pixels[4], 0xFF336699u);

  // Holding the reference lets the test ask the old material about its destruction after the
  // effect has dropped it.
  const auto first = blur->GetMaterial();
  blur->SetEnabled(false);
  EXPECT_TRUE(first->IsDestroyed());
  // Disabling must also clear the shared slot, or the next GetMaterial would hand out a destroyed
  // material.
  EXPECT_FALSE(BlurEffect::PeekSharedMaterial());
  blur->SetEnabled(true);
  const auto second = blur->GetMaterial();
  EXPECT_NE(first.Get(), second.Get());
  EXPECT_FALSE(second->IsDestroyed());

  blur->blurShader = nullptr;
  blur->Start();
  EXPECT_FALSE(blur->Enabled());  // no shader: the effect switches itself off
  engine::Object::DestroyImmediate(go);
}

}  // namespace
}  // namespace vmf::testing
