// Pictures drawn through the real path, compared with the references under golden/ (written
// with VMF_UPDATE_GOLDEN=1). Each scene is drawn by the screen context in immediate mode, by the
// screen context in batched mode and, where it uses no stencil, by an image context; all three
// must give the reference's pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "engine/gfx/camera.h"
#include "framework/media/pixel_image.h"
#include "tests/framework/draw/draw_fixture.h"
#include "tests/support/golden_png.h"

namespace vmf::testing {
namespace {

using Scene = std::function<void(DrawContext&)>;

struct GoldenCase {
  const char* name;
  bool usesStencil;  // image contexts have no stencil
  Scene draw;
  bool immediateOnly = false;  // lines exist only in immediate mode
};

std::string GoldenFile(const std::string& name) {
  return std::string(VMF_SOURCE_DIR) + "/tests/framework/draw/golden/" + name + ".png";
}

::testing::AssertionResult Matches(const engine::RgbaImage& actual, const std::string& name, const char* mode,
                                   bool mayWrite) {
  return test_support::MatchesGoldenPng(actual, GoldenFile(name), name + "-" + mode, mayWrite);
}

rt::Ref<PixelImage> Checker() {
  auto img = rt::New<PixelImage>(4, 4);
  rt::Array<int32_t> px(16);
  for (int32_t i = 0; i < 16; ++i)
    px[i] = ((i / 4 + i % 4) % 2) ? static_cast<int32_t>(0xFFFFFF00u) : static_cast<int32_t>(0xFF0000FFu);
  img->SetPixels(0, 0, 4, 4, px);
  return img;
}

void Mesh(DrawContext& g, const rt::Ref<PixelImage>& image, bool colours) {
  rt::Array<float> pos(12);
  const float p[12] = {4, 4, 0, 28, 4, 0, 28, 28, 0, 4, 28, 0};
  for (int i = 0; i < 12; ++i) pos[i] = p[i] + (image && i % 3 != 2 ? 30.0f : 0.0f);
  rt::Array<float> uvs(8);
  const float u[8] = {0, 0, 4, 0, 4, 4, 0, 4};
  for (int i = 0; i < 8; ++i) uvs[i] = u[i];
  rt::Array<int32_t> idx(6);
  const int32_t k[6] = {0, 1, 2, 0, 2, 3};
  for (int i = 0; i < 6; ++i) idx[i] = k[i];
  rt::Array<int32_t> cols;
  if (colours) {
    cols = rt::Array<int32_t>(4);
    cols[0] = static_cast<int32_t>(0xFFFF0000u), cols[1] = static_cast<int32_t>(0xFF00FF00u);
    cols[2] = static_cast<int32_t>(0xFF0000FFu), cols[3] = static_cast<int32_t>(0xFFFFFFFFu);
  }
  g.DrawMesh(image, pos, image ? uvs : rt::Array<float>(), cols, idx, rt::Array<float>());
}

const GoldenCase kCases[] = {
    {"blend_modes", false,
     [](DrawContext& g) {
       g.SetColor(static_cast<int32_t>(0xFFFFFFFFu));
       g.FillRect(0, 0, 64, 12);
       g.SetColor(static_cast<int32_t>(0xFFFF0000u));
       g.SetBlend(0, 128, 0);  // mode 0 with alpha: one pass
       g.FillRect(2, 2, 12, 30);
       g.SetBlend(1, 100, 100);  // two passes: destination kept at 100/255, source added at 100/255
       g.FillRect(16, 2, 12, 30);
       g.SetBlend(1, 100, 155);  // weights adding to 255: one pass
       g.FillRect(30, 2, 12, 30);
       g.SetBlend(1, 0, 255);  // the empty row: nothing drawn
       g.FillRect(44, 2, 8, 30);
       g.SetBlend(2, 200, 55);  // the second weighted mode
       g.FillRect(54, 2, 8, 30);
       g.ResetBlend();
       g.SetColor(static_cast<int32_t>(0xFF00FF00u));
       g.FillRect(2, 36, 20, 8);
       g.ClearRect(8, 38, 6, 4);
     }},
    {"arcs", false,
     [](DrawContext& g) {
       g.SetColor(static_cast<int32_t>(0xFFFFFF00u));
       g.DrawArc(2, 2, 28, 28, 0, 270, 3);
       g.SetColor(static_cast<int32_t>(0xFF00FFFFu));
       g.DrawArc(34, 2, 28, 28, 0, -90, 4);  // a negative sweep draws from 270 to 360
       g.SetColor(static_cast<int32_t>(0xFFFF00FFu));
       g.DrawArc(2, 30, 16, 16, -30, 120, 2);  // -30 is taken as 330
     }},
    {"arc_lines", false,
     [](DrawContext& g) {
       g.SetColor(static_cast<int32_t>(0xFFFFFFFFu));
       g.DrawArc(4, 4, 40, 40, 45, 360, 0);  // line width 0: each step drawn as lines
     },
     true},
    {"meshes", false,
     [](DrawContext& g) {
       g.SetColor(static_cast<int32_t>(0xFF808080u));
       Mesh(g, nullptr, false);
       Mesh(g, Checker(), false);
       g.PushTranslate(0, 16);
       Mesh(g, nullptr, true);
       g.PopTranslate();
     }},
    {"filters", false,
     [](DrawContext& g) {
       g.SetColor(static_cast<int32_t>(0xFF0000FFu));
       g.PushColorFilter(1, static_cast<int32_t>(0x80FF0000u));  // overlay red at half strength
       g.FillRect(2, 2, 20, 20);
       g.PopColorFilter();
       g.SetColor(static_cast<int32_t>(0xFFFFFFFFu));
       g.PushColorFilter(2, static_cast<int32_t>(0xFF00FF00u));  // multiply by green
       g.FillRect(24, 2, 20, 20);
       g.PopColorFilter();
       g.FillRect(46, 2, 16, 20);
     }},
    {"matrices", false,
     [](DrawContext& g) {
       g.SetColor(static_cast<int32_t>(0xFFFF8000u));
       g.PushMatrix(Matrix3::SharedTranslation(32, 24));
       g.PushMatrix(Matrix3::SharedRotation(30));
       g.FillRect(-8, -4, 16, 8);
       g.PushMatrix(Matrix3::SharedScale(0.5f, 0.5f));
       g.SetColor(static_cast<int32_t>(0xFF00C0FFu));
       g.FillRect(20, 0, 16, 16);  // folded offset: (20, 0) goes into the base, then is drawn at 0
       g.PopMatrix();
       g.PopMatrix();
       g.PopMatrix();
       g.SetColor(static_cast<int32_t>(0xFFFFFFFFu));
       g.PushMatrix(Matrix3::SharedRotation(45));
       float x = 8, y = 36;
       g.FlushOffset(x, y);  // an offset layer: the rotation turns the square about its own origin
       g.FillRect(x, y, 6, 6);
       g.FillRect(x + 10, y, 6, 6);  // folded into a second layer above the first
       g.PopLayer();
       g.PopMatrix();
     }},
    {"clips", true,
     [](DrawContext& g) {
       g.SetColor(static_cast<int32_t>(0xFFFFFFFFu));
       g.SetClip(8, 8, 20, 20);
       g.FillRect(0, 0, 64, 48);
       g.SetColor(static_cast<int32_t>(0xFFFF0000u));
       g.PushClip();
       g.IntersectClip(false, 20, 20, 30, 20);
       g.FillRect(0, 0, 64, 48);
       g.PopClip();
       g.ResetClip();
       g.SetColor(static_cast<int32_t>(0xFF0000FFu));
       g.FillRect(40, 2, 20, 4);
     }},
    {"mask", true,
     [](DrawContext& g) {
       g.BeginMask(true);
       g.DrawArc(8, 4, 40, 40, 0, 360, 20);  // a disc written into the mask
       g.EndMask();
       g.SetColor(static_cast<int32_t>(0xFF00FF00u));
       g.FillRect(0, 0, 64, 48);
       g.ClearMask();
       g.SetColor(static_cast<int32_t>(0xFFFF0000u));
       g.FillRect(56, 40, 8, 8);
     }},
};

class Golden : public DrawTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(Golden, ImmediateBatchedAndImageAgree) {
  const GoldenCase& c = GetParam();
  {
    auto g = Screen();
    c.draw(*g);
    ASSERT_TRUE(Matches(Frame(), c.name, "immediate", true));
  }
  if (c.immediateOnly) return;
  {
    auto g = Screen();
    g->Flush(true);
    ASSERT_TRUE(g->Batched);
    c.draw(*g);
    g->EndFrame(false);
    EXPECT_FALSE(g->Batched);
    EXPECT_TRUE(Matches(Frame(), c.name, "batched", false));
  }
  if (!c.usesStencil) {
    auto image = PixelImage::CreateRenderTarget(kW, kH);
    auto g = rt::New<DrawContext>(image, nullptr);
    g->Reset();
    auto target = image->GetTexture().As<engine::RenderTexture>();
    engine::RenderTexture::set_active(target);
    engine::GL::Clear(true, true, DrawContext::ArgbToColor(static_cast<int32_t>(0xFF202020u)));
    g->GetRenderTarget().FlushAll();
    c.draw(*g);
    engine::RenderTexture::set_active(target);
    g->GetRenderTarget().Build();
    g->GetRenderTarget().DrawWithMatrix(engine::Matrix4x4::identity());
    g->GetRenderTarget().FlushAll();
    engine::RenderTexture::set_active(nullptr);
    image->ReadBack();
    EXPECT_TRUE(Matches(image->Pixels(), c.name, "image", false));
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, Golden, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vmf::testing
