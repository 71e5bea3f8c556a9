// The drawing context's state stacks and snapshots, the transform stack's composition and queries,
// buffered sections and the shared text-image cache.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "framework/app/config.h"
#include "framework/media/pixel_image.h"
#include "engine/gfx/text_image_renderer.h"
#include "framework/platform/platform_bridge.h"
#include "runtime/exceptions.h"
#include "tests/framework/draw/draw_fixture.h"

namespace vmf::testing {
namespace {

using State = DrawTest;

void ExpectMatrix(const Matrix3& a, const Matrix3& b) {
  for (size_t i = 0; i < 9; ++i) EXPECT_NEAR(a.values[i], b.values[i], 1e-4) << i;
}

TEST_F(State, BlendFilterAndStencilStacks) {
  auto g = Screen();
  // b is lowered once on set and restored exactly on pop; a second pop changes nothing.
  g->PushBlend(1, 200, 56);
  EXPECT_EQ(g->GetBlendB(), 55);
  g->PushBlend(0, 10, 0);
  g->PopBlend();
  EXPECT_EQ(g->GetBlendMode(), 1);
  EXPECT_EQ(g->GetBlendA(), 200);
  EXPECT_EQ(g->GetBlendB(), 55);
  g->PopBlend();
  g->PopBlend();
  EXPECT_EQ(g->GetBlendMode(), 0);
  EXPECT_EQ(g->GetBlendA(), 255);
  EXPECT_EQ(g->GetBlendB(), 0);
  // Slots are reused.
  for (int i = 0; i < 10; ++i) {
    g->PushBlend(0, i, 0);
    g->PopBlend();
  }
  EXPECT_EQ(g->BlendStack.size(), 2u);

  // Modes outside 0..3, negative ones included, raise and change nothing.
  g->SetColorFilter(2, static_cast<int32_t>(0x80FF0000u));
  for (int32_t bad : {4, -1, INT32_MIN}) EXPECT_THROW(g->SetColorFilter(bad, 0), rt::ArgumentException) << bad;
  EXPECT_EQ(g->GetColorFilterMode(), 2);
  EXPECT_FLOAT_EQ(g->TintRgba[0], 1.0f);
  EXPECT_FLOAT_EQ(g->TintRgba[1], 0.0f);
  EXPECT_FLOAT_EQ(g->TintRgba[3], 128.0f / 255.0f);
  g->SetColorFilter(0, 0);
  g->PushColorFilterRgba(1, 300, -5, 0, 255);
  EXPECT_EQ(g->GetColorFilterColor(), static_cast<int32_t>(0xFFFF0000u));
  g->PopColorFilter();
  EXPECT_EQ(g->GetColorFilterMode(), 0);
  EXPECT_EQ(g->GetColorFilterColor(), 0);

  // A target without stencil refuses on set and on pop; the refused pop still uses up its slot.
  auto image = rt::New<DrawContext>(PixelImage::CreateRenderTarget(8, 8, 0), nullptr);
  image->Reset();
  ASSERT_FALSE(image->CanUseStencil());
  {
    EXPECT_FALSE(image->SetStencilClip(true));
    EXPECT_FALSE(image->IsStencilOn());
    image->StencilOn = true;  // as saved before the target lost its stencil
    image->SaveStencilClip();
    image->StencilOn = false;
    EXPECT_FALSE(image->PopStencilClip());
    EXPECT_EQ(image->StencilDepth, 0);
    EXPECT_FALSE(image->IsStencilOn());
  }
  EXPECT_TRUE(g->PushStencilClip(false));
  EXPECT_FALSE(g->IsStencilOn());
  EXPECT_TRUE(g->PopStencilClip());
  EXPECT_TRUE(g->IsStencilOn());
}

TEST_F(State, CropRegionSeamDepthAndImageFont) {
  auto g = Screen();
  g->PushCropRect(std::nanf(""), 10, std::nanf(""), 20);
  // Stored as given; with x a NaN the crop reads as no horizontal bound.
  EXPECT_TRUE(std::isnan(g->CropRect[0]));
  EXPECT_FLOAT_EQ(g->CropRect[3], 20);
  g->PopCropRect();
  EXPECT_EQ(g->GetCropRect(), nullptr);

  g->PushRegion(1, 2, 3, 4);
  g->PushRegion(5, 6, 7, 8);
  g->PopRegion();
  EXPECT_FALSE(g->GetRegion().IsEmpty);
  EXPECT_FLOAT_EQ(g->GetRegion().X, 1);
  g->PopRegion();
  EXPECT_TRUE(g->GetRegion().IsEmpty);

  // The off-device seam rule applies on set only, to the exact value.
  const bool off = Config::OffDevice;
  Config::OffDevice = true;
  DrawContext::SetSeamOverlap(0.24f);
  EXPECT_FLOAT_EQ(DrawContext::GetSeamOverlap(), 0.2f);
  DrawContext::SetSeamOverlap(0.25f);
  EXPECT_FLOAT_EQ(DrawContext::GetSeamOverlap(), 0.25f);
  g->PushSeamOverlap(0.24f);
  EXPECT_FLOAT_EQ(DrawContext::GetSeamOverlap(), 0.24f);
  g->PopSeamOverlap();
  EXPECT_FLOAT_EQ(DrawContext::GetSeamOverlap(), 0.25f);
  Config::OffDevice = off;

  // Depth orders reach the target; PopDepth defers to the next depth call.
  auto& target = g->GetRenderTarget();
  auto order = [&] { return SpriteBatchSet::kOrderZeroDepth - static_cast<int32_t>(target.depth); };
  g->SetDepthBase(1.5f);
  EXPECT_EQ(order(), 150);
  g->SetDepth(0.25f);
  EXPECT_EQ(order(), 175);
  EXPECT_FLOAT_EQ(g->GetDepth(), 0.25f);
  g->PushDepth(1);
  EXPECT_EQ(order(), 250);
  EXPECT_FLOAT_EQ(g->GetDepth(), 0.25f);
  g->PopDepth();
  EXPECT_EQ(order(), 250);
  EXPECT_FLOAT_EQ(g->GetDepthBase(), 1.5f);
  g->SetDepth(0);
  EXPECT_EQ(order(), 150);

  // The image-font flag has its own stack and survives a style pop.
  auto style = g->get_CurrentStyle();
  g->PushImageFont(true);
  g->PushStyle();
  g->SetFontSize(30);
  g->PopStyle();
  g->PopStyle();
  EXPECT_EQ(g->get_CurrentStyle().Get(), style.Get());
  EXPECT_TRUE(style->ImageFont);
  g->PopImageFont();
  EXPECT_FALSE(style->ImageFont);
}

TEST_F(State, SnapshotsRestoreInOrderAndLeaveTheRest) {
  auto g = Screen();
  g->SaveState();
  g->PushBlend(0, 100, 0);
  g->PushTranslate(true, 5, 6);
  g->PushMatrix(Matrix3::SharedRotation(30, 0, 0));
  g->PushColorFilter(2, -1);
  g->PushCropRect(1, 1, 1, 1);
  g->PushClipRect(0, 0, 10, 10);
  g->PushDepth(2);
  g->PushImageFont(true);
  g->SaveState();
  g->RestoreState();  // nothing pushed since the inner snapshot
  EXPECT_EQ(g->BlendDepth, 1);
  g->RestoreState();
  EXPECT_EQ(g->BlendDepth, 0);
  EXPECT_EQ(g->GetBlendA(), 255);
  EXPECT_EQ(g->TranslateDepth, 0);
  EXPECT_FLOAT_EQ(g->GetTranslateXF(), 0);
  EXPECT_EQ(g->MatrixDepth, -1);
  EXPECT_EQ(g->GetColorFilterMode(), 0);
  EXPECT_EQ(g->GetCropRect(), nullptr);
  EXPECT_EQ(g->ClipDepth, 0);
  EXPECT_EQ(g->GetClip()[2], kW);
  // The depth and image-font stacks are not part of a snapshot.
  EXPECT_EQ(g->DepthCount, 1);
  EXPECT_EQ(g->FlagDepth, 1);
  g->PopImageFont();
  g->RestoreState();  // none left
  EXPECT_EQ(g->DepthCount, 1);
}

TEST_F(State, RichTextModeIsPerThread) {
  auto g = Screen();
  DrawContext::SetDefaultTextMode(1);
  DrawContext::PushTextMode(true);
  bool seen = true, popped = false, fallback = false;
  std::thread worker([&] {
    DrawContext::PushTextMode(false);
    seen = g->GetTextMode();
    popped = DrawContext::PopTextMode();
    fallback = DrawContext::PopTextMode();
  });
  worker.join();
  EXPECT_FALSE(seen);
  EXPECT_FALSE(popped);
  EXPECT_TRUE(fallback);  // the default once the worker's stack is empty
  EXPECT_TRUE(g->GetTextMode());
  g->Reset();  // clears only this thread's count
  EXPECT_TRUE(DrawContext::PopTextMode());
  DrawContext::SetDefaultTextMode(0);
  EXPECT_FALSE(DrawContext::PopTextMode());
}

TEST_F(State, TransformCompositionAndQueries) {
  auto g = Screen();
  // target origin + scale x (point + translate)
  g->TargetRect = {10, 20, kW, kH};
  g->SetScale(200);
  g->Translate(5, 5);
  float x = 1, y = 1;
  g->Transform.MapPoint(x, y);
  EXPECT_FLOAT_EQ(x, 22);
  EXPECT_FLOAT_EQ(y, 32);
  g->SetScale(100);

  g->SetScale(150);
  g->SetViewport(3, 3, 10, 10);
  EXPECT_EQ(g->TargetRect, (std::array<int32_t, 4>{4, 4, 15, 15}));
  g->SetScale(100);
  g->ResetClipToSize();

  // The newest push acts first.
  g->PushMatrix(Matrix3::SharedRotation(90, 0, 0));
  g->PushMatrix(Matrix3::SharedTranslation(10, 0));
  auto p = g->MapPoint(rt::Array<float>(), 1, 0);
  EXPECT_NEAR(p[0], 0, 1e-4);
  EXPECT_NEAR(p[1], 11, 1e-4);
  auto stack = g->GetStackTransform(nullptr);
  float sx = 1, sy = 0;
  stack->MapPoint(sx, sy);
  EXPECT_NEAR(sy, 11, 1e-4);
  g->PopMatrix();

  // An offset layer under the rotation moves the rotated item; PopLayer restores exactly.
  const Matrix3 before = g->Transform;
  g->PushOffsetLayer(100, 50);
  EXPECT_TRUE(g->HasOffsetLayers());
  auto q = g->MapPoint(rt::Array<float>(), 1, 0);
  EXPECT_NEAR(q[0], 100, 1e-4);
  EXPECT_NEAR(q[1], 51, 1e-4);
  g->PopLayer();
  EXPECT_EQ(g->Transform.values, before.values);
  g->PopMatrix();

  // TransformPoint flips onto the set's axis; MapPoint does not.
  auto flipped = g->TransformPoint(rt::Array<float>(), 3, 4);
  auto mapped = g->MapPoint(rt::Array<float>(), 3, 4);
  EXPECT_FLOAT_EQ(mapped[1], 4);
  EXPECT_FLOAT_EQ(flipped[1], static_cast<float>(kH) - 4);

  // Under a half turn a rectangle keeps its corners in place, unordered.
  g->PushMatrix(Matrix3::SharedRotation(180, 0, 0));
  auto src = rt::New<EdgeRectF>();
  src->Set(0, 0, 10, 10);
  auto r = g->TransformRect(src, rt::Ref<EdgeRectF>());
  EXPECT_NEAR(r->right, -10, 1e-4);
  EXPECT_NEAR(r->bottom, -10, 1e-4);
  g->PopMatrix();

  // SetMatrix on an empty stack replaces the base until the next rebuild.
  g->SetMatrix(&Matrix3::SharedScale(3, 3));
  ExpectMatrix(g->Transform, Matrix3::SharedScale(3, 3));
  g->Translate(0, 0);
  ExpectMatrix(g->Transform, Matrix3());

  // The x-only flush folds x into a layer and leaves y.
  g->PushMatrix(nullptr);
  float fx = 7;
  g->FlushOffsetX(fx);
  EXPECT_EQ(fx, 0);
  auto f = g->MapPoint(rt::Array<float>(), 0, 0);
  EXPECT_FLOAT_EQ(f[0], 7);
  g->PopLayer();
  g->PopMatrix();
}

TEST_F(State, CenteredViewportEndsAtTheDefaultBlend) {
  auto g = Screen();
  g->PushBlend(0, 100, 0);
  g->SetCenteredViewport(100, 200);
  EXPECT_EQ(g->GetBlendA(), 255);
  EXPECT_EQ(g->GetBlendMode(), 0);
  EXPECT_EQ(g->Viewport, (std::array<int32_t, 4>{462, 412, 100, 200}));
  EXPECT_EQ(g->GetColor(), static_cast<int32_t>(0xFF000000u));
}

TEST_F(State, BufferedSectionsNestAndOffscreenContextsDoNot) {
  auto g = Screen();
  g->Flush(true);
  EXPECT_TRUE(g->IsBuffered());
  g->Flush(false);
  EXPECT_EQ(g->BatchedFrames, 2);
  EXPECT_EQ(g->StencilDepth, 2);
  EXPECT_FALSE(g->IsStencilOn());
  g->EndFrame(false);
  EXPECT_TRUE(g->IsBuffered());
  EXPECT_TRUE(g->IsStencilOn());
  g->EndFrame(false);
  EXPECT_FALSE(g->IsBuffered());
  EXPECT_EQ(g->StencilDepth, 0);

  auto image = rt::New<DrawContext>(PixelImage::CreateRenderTarget(8, 8), nullptr);
  image->Reset();
  image->Flush(true);
  EXPECT_FALSE(image->IsBuffered());
  EXPECT_EQ(image->StencilDepth, 0);
  EXPECT_THROW(g->GetRenderTargetAt(5), rt::IndexOutOfRangeException);

  // A target group records what the current target draws until it is ended.
  auto& set = g->GetRenderTargetAt(0);
  g->BeginTargetGroup();
  auto open = set.recorder;
  ASSERT_TRUE(open);
  EXPECT_EQ(set.recorders.back().Get(), open.Get());
  auto ended = g->EndTargetGroup();
  EXPECT_EQ(ended.Get(), open.Get());
  EXPECT_FALSE(set.recorder);
  EXPECT_FALSE(g->EndTargetGroup());
}

class TextImages : public DrawTest {
 protected:
  int renders = 0;
  bool answerNull = false;
  void SetUp() override {
    DrawTest::SetUp();
    DrawContext::ClearTextImages();
    PlatformBridge::TextImageHook = [this](const rt::String&, int32_t, int32_t, int32_t) -> rt::Ref<PixelImage> {
      ++renders;
      if (answerNull) return nullptr;
      return PixelImage::CreateEmpty(4, 2, 5, -1);
    };
  }
  void TearDown() override {
    PlatformBridge::TextImageHook = nullptr;
    DrawContext::ClearTextImages();
    DrawTest::TearDown();
  }
};

TEST_F(TextImages, HitsIgnoreAlphaAndNullsAreNotCached) {
  auto g = Screen();
  g->SetColor(static_cast<int32_t>(0xFFFF0000u));
  auto a = g->GetTextImage("A");
  g->SetColor(static_cast<int32_t>(0x40FF0000u));
  auto b = g->GetTextImage("A");
  EXPECT_EQ(a.Get(), b.Get());
  EXPECT_EQ(renders, 1);
  // The outlined kind and another colour are other entries.
  g->GetOutlinedTextImage("A");
  g->SetColor(static_cast<int32_t>(0xFFFE0000u));
  g->GetTextImage("A");
  EXPECT_EQ(renders, 3);
  EXPECT_EQ(DrawContext::TextImages.size(), 3u);
  // A null text looks up the fixed default text.
  g->GetTextImage(rt::String());
  g->GetTextImage(rt::String(DrawContext::kNullText));
  EXPECT_EQ(renders, 4);
  answerNull = true;
  EXPECT_FALSE(g->GetTextImage("B"));
  EXPECT_FALSE(g->GetTextImage("B"));
  EXPECT_EQ(renders, 6);
  EXPECT_EQ(DrawContext::TextImages.size(), 4u);
}

TEST_F(TextImages, EvictionWhenFullAndTheStrictPurge) {
  auto g = Screen();
  // No application core here: the frame is 0, so ages are set by hand.
  for (int i = 0; i <= DrawContext::kTextImageLimit; ++i) g->GetTextImage(rt::String(std::to_string(i).c_str()));
  ASSERT_EQ(DrawContext::TextImages.size(), 101u);
  DrawContext::TextImages.back().lastUse = -5;  // exactly 5 frames old: kept
  g->GetTextImage("new");
  EXPECT_EQ(DrawContext::TextImages.size(), 102u);
  DrawContext::TextImages.back().lastUse = -6;
  auto old = DrawContext::TextImages.back().image;
  g->GetTextImage("newer");
  EXPECT_EQ(DrawContext::TextImages.size(), 102u);
  EXPECT_TRUE(old->IsReleased());

  DrawContext::ClearTextImages();
  g->GetTextImage("a");
  g->GetTextImage("b");
  DrawContext::TextImages[0].lastUse = -40;
  DrawContext::TextImages[1].lastUse = -41;
  DrawContext::PurgeTextImages(nullptr, nullptr);
  ASSERT_EQ(DrawContext::TextImages.size(), 1u);
  EXPECT_EQ(DrawContext::TextImages[0].text.ToUtf8(), "b");
}

// Without a hook the desktop renderer answers, decoded into an image of its pixels.
TEST_F(State, TheDesktopRendererAnswersTextImages) {
  const auto plain = engine::TextImageRenderer::Render("Ab", static_cast<int32_t>(0xFFFF0000u), 16);
  auto image = PlatformBridge::InvokeImageA("Ab", static_cast<int32_t>(0xFFFF0000u), 16);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->GetWidth(), plain.width);
  EXPECT_EQ(image->GetHeight(), plain.height);
  auto pixels = image->GetPixelsArgb(0, 0, plain.width, plain.height, rt::Array<int32_t>(), 0);
  int32_t inked = 0;
  for (int32_t i = 0; i < pixels.Length(); ++i) inked += (static_cast<uint32_t>(pixels[i]) >> 24) > 0;
  EXPECT_GT(inked, 0);
  auto outlined = PlatformBridge::InvokeImageB("Ab", static_cast<int32_t>(0xFF000000u), 16, 2, 0);
  ASSERT_TRUE(outlined);
  EXPECT_EQ(outlined->GetWidth(), plain.width + 4);
  EXPECT_FALSE(PlatformBridge::InvokeImageA(rt::String(), -1, 16));
  EXPECT_FALSE(PlatformBridge::InvokeImageA("x", -1, 0));
}

}  // namespace
}  // namespace vmf::testing
