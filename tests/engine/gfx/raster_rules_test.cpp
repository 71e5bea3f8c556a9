// Coverage and per-fragment rules of the rasteriser.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/gfx/graphics.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/screen_target.h"
#include "tests/engine/gfx/raster_fixture.h"

namespace engine::testing {
namespace {

using Rules = RasterTest;

const char* kAdd = "shader \"Test/Add\"\nblend one one\nztest always; zwrite off";

// Triangles sharing edges (a fan with odd angles) must draw every covered pixel exactly once.
TEST_F(Rules, SharedEdgesAreDrawnOnce) {
  auto target = Target(40, 40, 0);
  GL::Clear(false, true, Color(0, 0, 0, 1));
  Mat(kAdd)->SetPass(0);
  const float cx = 19.3f, cy = 20.7f;
  const float pts[][2] = {{1.2f, 1.7f}, {38.1f, 3.3f}, {37.5f, 36.9f}, {2.6f, 38.2f}, {0.5f, 17.25f}};
  GL::Begin(GL::TRIANGLES);
  GL::Color(Color(0, 0, 64 / 255.0f, 1));
  for (int i = 0; i < 5; ++i) {
    const auto& a = pts[i];
    const auto& b = pts[(i + 1) % 5];
    GL::Vertex3(cx, cy, 0);
    GL::Vertex3(a[0], a[1], 0);
    GL::Vertex3(b[0], b[1], 0);
  }
  GL::End();
  int drawn = 0;
  for (uint32_t p : target->Color().pixels) {
    const uint32_t blue = (p >> 16) & 255;
    EXPECT_TRUE(blue == 0 || blue == 64) << blue;
    drawn += blue == 64;
  }
  EXPECT_GT(drawn, 1000);
}

// Whether the triangle's edge functions hold at the centre of pixel (i, j), in 1/256 pixel with
// the owned edges inclusive.
bool Covers(const std::array<float, 6>& t, int32_t i, int32_t j) {
  auto round = [](double v) { return v >= 0 ? int64_t(v + 0.5) : int64_t(v - 0.5); };
  int64_t X[3], Y[3];
  for (int k = 0; k < 3; ++k) X[k] = round(t[2 * k] * 256.0), Y[k] = round(t[2 * k + 1] * 256.0);
  const int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
  if (area == 0) return false;
  if (area < 0) std::swap(X[1], X[2]), std::swap(Y[1], Y[2]);
  bool in = true;
  for (int k = 0; k < 3 && in; ++k) {
    const int k1 = (k + 1) % 3;
    const int64_t A = Y[k] - Y[k1], B = X[k1] - X[k];
    const int64_t e = A * (int64_t(i) * 256 + 128 - X[k]) + B * (int64_t(j) * 256 + 128 - Y[k]);
    in = A > 0 || (A == 0 && B > 0) ? e >= 0 : e > 0;
  }
  return in;
}

// An arc's fan (8 degrees a slice, centred at (cx, cy)) and random triangles, some of them slivers
// and off the edges, with corners in [-6, 54) pixels times `spread`.
std::vector<std::array<float, 6>> FanAndSlivers(float cx, float cy, float r, float spread, uint32_t seed) {
  std::vector<std::array<float, 6>> tris;
  for (float a = 10; a < 350; a += 8) {
    const float b = std::min(a + 8, 350.0f), d = 3.14159265f / 180;
    tris.push_back({cx, cy, cx + r * std::cos(a * d), cy - r * std::sin(a * d), cx + r * std::cos(b * d),
                    cy - r * std::sin(b * d)});
  }
  auto next = [&seed, spread] {
    seed = seed * 1103515245u + 12345u;
    return float((seed >> 8) % 6000) / 100.0f * spread - 6;
  };
  for (int i = 0; i < 40; ++i) {
    std::array<float, 6> t;
    for (float& v : t) v = next();
    if (i % 2) t[4] = t[0] + (t[2] - t[0]) * 0.37f + 0.01f * next(), t[5] = t[1] + (t[3] - t[1]) * 0.37f;  // a sliver
    tris.push_back(t);
  }
  return tris;
}

// Quads given as their triangles (a, b, c), (a, c, d), one after the other, so that they pair up:
// corners on pixel centres, level edges on and between pixel centres, a pair whose triangles
// overlap, one with a triangle of no area, a tall one, and pairs cut by the target's edges or
// wholly beside it.
std::vector<std::array<float, 6>> QuadPairs() {
  const float quads[][8] = {
      {10.5f, 5.5f, 20.5f, 8.5f, 18.5f, 20.5f, 6.5f, 15.5f},     // corners on pixel centres
      {2, 30.5f, 14, 30.5f, 14, 40.5f, 2, 40},                   // a level edge on centres
      {30, 2, 44, 2, 40, 12.5f, 33, 12.5f},                      // level edges on and between
      {30, 20, 45, 22, 38, 30, 42, 23},                          // the second inside the first
      {50, 5, 55, 5, 60, 5, 55, 15},                             // the first of no area
      {50.5f, 30.5f, 60.5f, 40.5f, 50.5f, 50.5f, 40.5f, 40.5f},  // a turned square on centres
      {-5, 50, 12, 45, 15, 70, -3, 66},                          // cut by two edges
      {60, 50, 80, 52, 78, 70, 58, 68},                          // cut by the others
      {64, -4, 70, -2, 69, 135, 63, 133},                        // taller than a walk's rows
  };
  std::vector<std::array<float, 6>> tris;
  for (const auto& q : quads) {
    tris.push_back({q[0], q[1], q[2], q[3], q[4], q[5]});
    tris.push_back({q[0], q[1], q[4], q[5], q[6], q[7]});
  }
  return tris;
}

// Each pixel is drawn by the triangles whose edge functions hold at its centre (in 1/256 pixel,
// the owned edges inclusive): thin fan slices, slivers and large triangles, and quads' pairs,
// counted one by one.
TEST_F(Rules, TrianglesCoverThePixelsTheirEdgesHold) {
  constexpr int32_t kW = 48, kH = 44;
  for (const std::vector<std::array<float, 6>>& tris : {FanAndSlivers(23.3f, 21.8f, 19.6f, 1, 7), QuadPairs()}) {
    auto target = Target(kW, kH, 0);
    GL::Clear(false, true, Color(0, 0, 0, 1));
    Mat(kAdd)->SetPass(0);
    GL::Begin(GL::TRIANGLES);
    GL::Color(Color(0, 0, 1 / 255.0f, 1));
    for (const auto& t : tris)
      for (int k = 0; k < 3; ++k) GL::Vertex3(t[2 * k], t[2 * k + 1], 0);
    GL::End();
    for (int32_t j = 0; j < kH; ++j)
      for (int32_t i = 0; i < kW; ++i) {
        int expected = 0;
        for (const auto& t : tris) expected += Covers(t, i, j);
        ASSERT_EQ(int((Pixel(*target, i, j) >> 16) & 255), expected) << "pixel " << i << ", " << j;
      }
  }
}

// A filled shape's colour over a target of varied pixels: each pixel takes the over blend (each
// channel c a + d (255 - a), rounded as a division by 255) once for every triangle that covers it,
// on rows short and long, for colours half, barely and wholly opaque; copied (blend off), it takes
// the colour where a triangle covers it.
TEST_F(Rules, FilledTrianglesBlendOverOncePerCover) {
  constexpr int32_t kW = 72, kH = 140;
  auto over = Mat("shader \"Test/FillOver\"\nblend srcalpha oneminussrcalpha\nztest always; zwrite off");
  auto copy = Mat("shader \"Test/FillCopy\"\nztest always; zwrite off");
  // Small and large: rows of one to a few pixels and rows with blocks of eight and a tail.
  const std::vector<std::array<float, 6>> shapes[] = {FanAndSlivers(23.3f, 21.8f, 19.6f, 1, 7),
                                                      FanAndSlivers(35.6f, 31.2f, 30.1f, 1.3f, 11),
                                                      FanAndSlivers(9.4f, 50.5f, 5.3f, 0.4f, 3), QuadPairs()};
  for (const auto& mat : {over, copy})
    for (const Color& colour :
         {Color(0.9f, 0.5f, 0.2f, 0.75f), Color(0.1f, 0.7f, 1, 2 / 255.0f), Color(0.3f, 0.6f, 0.9f, 1)})
      for (const auto& tris : shapes) {
        auto target = Target(kW, kH, 0);
        uint32_t seed = 5;
        for (uint32_t& p : target->Color().pixels) {
          seed = seed * 1103515245u + 12345u;
          p = seed ^ (seed >> 13);
        }
        const std::vector<uint32_t> before = target->Color().pixels;
        mat->SetPass(0);
        GL::Begin(GL::TRIANGLES);
        GL::Color(colour);
        for (const auto& t : tris)
          for (int k = 0; k < 3; ++k) GL::Vertex3(t[2 * k], t[2 * k + 1], 0);
        GL::End();
        const uint32_t c = colour.ToColor32().Packed(), a = c >> 24;
        for (int32_t j = 0; j < kH; ++j)
          for (int32_t i = 0; i < kW; ++i) {
            uint32_t expected = before[size_t(j * kW + i)];
            for (const auto& t : tris) {
              if (!Covers(t, i, j)) continue;
              if (mat == copy) {
                expected = c;
                continue;
              }
              uint32_t out = 0;
              for (int ch = 0; ch < 4; ++ch) {
                uint32_t x = ((c >> (8 * ch)) & 255) * a + ((expected >> (8 * ch)) & 255) * (255 - a) + 128;
                out |= ((x + (x >> 8)) >> 8) << (8 * ch);
              }
              expected = out;
            }
            ASSERT_EQ(Pixel(*target, i, j), expected) << "pixel " << i << ", " << j << " alpha " << a;
          }
      }
}

TEST_F(Rules, DepthTestKeepsTheNearerFragment) {
  auto target = Target(8, 8);
  Mat("shader \"Test/Depth\"\nztest lequal; zwrite on")->SetPass(0);
  Quad(0, 0, 8, 8, Color(1, 0, 0, 1), -50);  // farther
  Quad(2, 2, 4, 4, Color(0, 1, 0, 1), 0);    // nearer: drawn
  Quad(0, 0, 8, 8, Color(0, 0, 1, 1), -60);  // farthest: hidden everywhere
  EXPECT_EQ(Pixel(*target, 0, 0), Color32(255, 0, 0, 255).Packed());
  EXPECT_EQ(Pixel(*target, 3, 3), Color32(0, 255, 0, 255).Packed());
}

TEST_F(Rules, TargetFormatRoundsWrites) {
  auto t = rt::New<RenderTexture>(2, 2, 0, RenderTextureFormat::RGB565);
  RenderTexture::set_active(t);
  GL::LoadPixelMatrix();
  Mat("shader \"Test/Plain\"\nztest always; zwrite off")->SetPass(0);
  Quad(0, 0, 2, 2, Color(0.5f, 0.5f, 0.5f, 0.25f));
  EXPECT_EQ(Color32::FromPacked(Pixel(*t, 0, 0)), Color32(132, 130, 132, 255));
}

TEST_F(Rules, ImmediateModeRejectsOtherModesAndUnmatchedPops) {
  EXPECT_THROW(GL::Begin(5), rt::ArgumentOutOfRangeException);
  GL::PopMatrix();  // nothing saved: no effect
  GL::PushMatrix();
  GL::LoadPixelMatrix(0, 10, 0, 10);
  GL::PopMatrix();
  EXPECT_TRUE(GL::projection().isIdentity());
}

TEST_F(Rules, MeshesRejectInconsistentData) {
  auto mesh = rt::New<Mesh>();
  mesh->set_vertices(rt::Array<Vector3>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  EXPECT_THROW(mesh->SetTriangles({0, 1, 3}, 0), rt::ArgumentException);
  EXPECT_THROW(mesh->SetTriangles({0, 1}, 0), rt::ArgumentException);
  EXPECT_THROW(mesh->set_uv(rt::Array<Vector2>(2)), rt::ArgumentException);
  mesh->SetTriangles({0, 1, 2}, 0);
  EXPECT_THROW(mesh->set_vertices(rt::Array<Vector3>(2)), rt::ArgumentException);
  EXPECT_EQ(mesh->vertexCount(), 3);
  Object::DestroyImmediate(mesh);
  EXPECT_THROW(Graphics::DrawMeshNow(mesh, Matrix4x4::identity()), rt::NullReferenceException);
}

TEST_F(Rules, MatrixHelpers) {
  Matrix4x4 m = Matrix4x4::TRS(Vector3{10, 20, 0}, Quaternion::AngleAxis(90, Vector3{0, 0, 1}), Vector3{2, 2, 1});
  Vector3 p = m.MultiplyPoint(Vector3{1, 0, 0});
  EXPECT_NEAR(p.x, 10, 1e-5);
  EXPECT_NEAR(p.y, 22, 1e-5);
  Vector3 back = m.inverse().MultiplyPoint3x4(p);
  EXPECT_NEAR(back.x, 1, 1e-5);
  EXPECT_NEAR(back.y, 0, 1e-5);
  EXPECT_TRUE((Matrix4x4::identity() * m) == m);
}

TEST_F(Rules, ScreenFrameReadsTopRowFirst) {
  ScreenTarget::Resize(4, 2);
  RenderTexture::set_active(nullptr);
  GL::LoadPixelMatrix();
  GL::Clear(true, true, Color(0, 0, 0, 1));
  Mat("shader \"Test/Plain\"\nztest always; zwrite off")->SetPass(0);
  Quad(0, 1, 4, 1, Color(1, 0, 0, 1));  // the top row
  std::vector<uint8_t> frame = ScreenTarget::ReadTopDown();
  ASSERT_EQ(frame.size(), 32u);
  EXPECT_EQ(frame[0], 255);
  EXPECT_EQ(frame[16], 0);
  ScreenTarget::Resize(ScreenTarget::kDefaultWidth, ScreenTarget::kDefaultHeight);
}

}  // namespace
}  // namespace engine::testing

#include "engine/gfx/screen_presenter.h"

namespace engine::testing {
namespace {

TEST_F(Rules, PresenterHandsOverTheScreenTopRowFirst) {
  ScreenTarget::Resize(3, 2);
  RenderTexture::set_active(nullptr);
  GL::LoadPixelMatrix();
  GL::Clear(true, true, Color(0, 0, 1, 1));
  Mat("shader \"Test/Plain\"\nztest always; zwrite off")->SetPass(0);
  Quad(0, 1, 3, 1, Color(0, 1, 0, 1));
  ScreenPresenter::Install();
  FrameImage f;
  ASSERT_TRUE(FrameOutput::Presenter()->CurrentFrame(f));
  EXPECT_EQ(f.width, 3);
  EXPECT_EQ(f.stride, -12);              // the target's rows, read upward
  EXPECT_EQ(f.rgba[1], 255);             // top row green
  EXPECT_EQ(f.rgba[f.stride + 2], 255);  // bottom row blue
  FrameOutput::SetPresenter(nullptr);
  ScreenTarget::Resize(ScreenTarget::kDefaultWidth, ScreenTarget::kDefaultHeight);
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

// The row-copy paths for rectangles and one-to-one texels must give the pixels of the general
// per-fragment path.
TEST_F(Rules, FastPathsMatchTheGeneralPath) {
  // Rows of clear and of opaque texels (whole blocks of four skip the blend), then a ramp.
  auto tex = rt::New<Texture2D>(8, 8, TextureFormat::ARGB32, false);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x)
      tex->SetPixel(x, y, Color(x / 7.0f, y / 7.0f, 0.5f, y < 2 ? 0.0f : (y < 4 ? 1.0f : (x + y) / 14.0f)));
  tex->Apply();
  struct Case {
    const char* mode;
    FilterMode filter;
    float x, y, size;
    Color color;
  } cases[] = {
      {"modulate", FilterMode::Point, 3, 5, 8, Color::White()},
      {"modulate", FilterMode::Bilinear, 3, 5, 8, Color::White()},
      {"modulate", FilterMode::Bilinear, 2, 1, 20, Color::White()},
      {"modulate", FilterMode::Point, 1, 2, 13, Color(1, 0.5f, 0.25f, 0.75f)},
      {"modulate", FilterMode::Bilinear, 4, 4, 8, Color(0.2f, 1, 1, 0.5f)},
      {"modulate", FilterMode::Point, 0, 0, 8, Color(0.5f, 0.5f, 1, 1)},
      {"alpha", FilterMode::Point, 3, 5, 8, Color(1, 1, 0.6f, 1)},
      {"alpha", FilterMode::Point, 9, 2, 8, Color(0.3f, 0.9f, 0.1f, 0.6f)},
      {"replace", FilterMode::Point, 5, 3, 8, Color(0.3f, 0.9f, 0.1f, 0.6f)},
      // Cut by the target's left edge: rows shorter than a block.
      {"modulate", FilterMode::Point, -1, 4, 8, Color(1, 0.5f, 0.25f, 0.75f)},
      {"modulate", FilterMode::Point, -3, 5, 8, Color::White()},
      {"alpha", FilterMode::Point, -5, 2, 8, Color(0.3f, 0.9f, 0.1f, 0.6f)},
  };
  for (bool wide : {true, false})
    for (const Case& c : cases) {
      Rasterizer::UseWideBlendsForTests(wide);
      const std::string head =
          std::string("shader \"Test/Over\"\ntexture _MainTex ") + c.mode + "\nblend srcalpha oneminussrcalpha\n";
      auto fast = Mat((head + "ztest always; zwrite off").c_str());
      // An always-passing stencil test leaves the output alone but takes the per-fragment path.
      auto slow = Mat((head + "ztest always; zwrite off\nstencil ref 0 comp always pass keep").c_str());
      tex->set_filterMode(c.filter);
      rt::Ref<RenderTexture> out[2];
      for (int k = 0; k < 2; ++k) {
        out[k] = Target(24, 24);
        auto m = k == 0 ? fast : slow;
        m->set_mainTexture(tex);
        m->SetPass(0);
        if (k == 0) {
          Quad(c.x, c.y, c.size, c.size, c.color);
          continue;
        }
        const float xs[4] = {c.x, c.x + c.size, c.x + c.size, c.x}, ys[4] = {c.y, c.y, c.y + c.size, c.y + c.size};
        const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
        // Each triangle on its own, so the two are not taken as one quad.
        for (int t = 0; t < 2; ++t) {
          GL::Begin(GL::TRIANGLES);
          GL::Color(c.color);
          for (int i : {0, t + 1, t + 2}) {
            GL::TexCoord2(us[i], vs[i]);
            GL::Vertex3(xs[i], ys[i], 0);
          }
          GL::End();
        }
      }
      EXPECT_EQ(out[0]->Color().pixels, out[1]->Color().pixels)
          << c.mode << " filter " << int(c.filter) << " at " << c.x << "," << c.y << " size " << c.size
          << (wide ? "" : " four at a time");
    }
  Rasterizer::UseWideBlendsForTests(true);
}

// Triangles given in one primitive (or one mesh) draw as each given on its own, whichever of
// them pair up as quads: rectangles (at one depth, tested and written), turned quads, pairs
// broken by a third triangle, and a lone last one.
TEST_F(Rules, TrianglePairsDrawAsTheirTriangles) {
  auto tex = rt::New<Texture2D>(4, 4, TextureFormat::ARGB32, false);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) tex->SetPixel(x, y, Color(x / 3.0f, y / 3.0f, 0.5f, (x + y) / 6.0f));
  tex->Apply();
  auto mat =
      Mat("shader \"Test/Pairs\"\ntexture _MainTex\nblend srcalpha oneminussrcalpha\nztest lequal\nzwrite on\n"
          "stencil ref 1 comp equal pass incrsat fail replace");
  mat->set_mainTexture(tex);
  struct V {
    float x, y, u, v;
  };
  const std::vector<V> rect = {{2, 3, 0, 0}, {14, 3, 1, 0},  {14, 11, 1, 1},
                               {2, 3, 0, 0}, {14, 11, 1, 1}, {2, 11, 0, 1}};
  const std::vector<V> turned = {{10, 1, 0, 0}, {20, 6, 1, 0},  {15, 16, 1, 1},
                                 {10, 1, 0, 0}, {15, 16, 1, 1}, {5, 11, 0, 1}};
  const std::vector<V> broken = {{1, 1, 0, 0},  {9, 1, 1, 0}, {9, 9, 1, 1},  {1, 1, 0, 0},
                                 {9, 1, 1, 0},  {1, 9, 0, 1}, {1, 1, 0, 0},  {1, 9, 0, 1},
                                 {0, 12, 1, 1}, {4, 4, 0, 0}, {18, 4, 1, 0}, {18, 18, 1, 1}};
  const std::vector<V> both = [&] {
    std::vector<V> b = rect;
    b.insert(b.end(), turned.begin(), turned.end());
    return b;
  }();
  for (const auto* list : {&rect, &turned, &broken, &both})
    for (bool asMesh : {false, true}) {
      rt::Ref<RenderTexture> out[2];
      for (int k = 0; k < 2; ++k) {
        out[k] = Target(24, 24);
        std::memset(out[k]->StencilBuffer(), 1, 24 * 12);  // the lower half passes
        mat->SetPass(0);
        const size_t n = list->size();
        if (k == 1 || !asMesh) {
          if (k == 0) GL::Begin(GL::TRIANGLES);
          for (size_t i = 0; i < n; ++i) {
            if (k == 1 && i % 3 == 0) GL::Begin(GL::TRIANGLES);
            GL::Color(Color(1, 0.8f, 0.6f, 0.9f));
            GL::TexCoord2((*list)[i].u, (*list)[i].v);
            GL::Vertex3((*list)[i].x, (*list)[i].y, 0.25f);
            if (k == 1 && i % 3 == 2) GL::End();
          }
          if (k == 0) GL::End();
          continue;
        }
        auto mesh = rt::New<Mesh>();
        auto pos = rt::Array<Vector3>::New(int32_t(n));
        auto uv = rt::Array<Vector2>::New(int32_t(n));
        std::vector<int32_t> tris;
        for (size_t i = 0; i < n; ++i) {
          pos[int32_t(i)] = Vector3((*list)[i].x, (*list)[i].y, 0.25f);
          uv[int32_t(i)] = Vector2((*list)[i].u, (*list)[i].v);
          tris.push_back(int32_t(i));
        }
        // Shared corners by index, as a batch gives them.
        for (size_t i = 0; i + 5 < n; i += 6)
          if (std::memcmp(&(*list)[i], &(*list)[i + 3], sizeof(V)) == 0 &&
              std::memcmp(&(*list)[i + 2], &(*list)[i + 4], sizeof(V)) == 0) {
            tris[i + 3] = int32_t(i);
            tris[i + 4] = int32_t(i + 2);
          }
        mesh->set_vertices(pos);
        mesh->set_uv(uv);
        auto cols = rt::Array<Color>::New(int32_t(n));
        for (int32_t i = 0; i < int32_t(n); ++i) cols[i] = Color(1, 0.8f, 0.6f, 0.9f);
        mesh->set_colors(cols);
        mesh->SetTriangles(tris, 0);
        GL::LoadPixelMatrix();
        Graphics::DrawMeshNow(mesh, Matrix4x4::identity());
      }
      const std::string where = std::to_string(list->size()) + " vertices" + (asMesh ? " as a mesh" : "");
      EXPECT_EQ(out[0]->Color().pixels, out[1]->Color().pixels) << where;
      EXPECT_EQ(0, std::memcmp(out[0]->StencilBuffer(), out[1]->StencilBuffer(), 24 * 24)) << where;
      EXPECT_EQ(0, std::memcmp(out[0]->DepthBuffer(), out[1]->DepthBuffer(), 24 * 24 * sizeof(float))) << where;
    }
}

// Clears reach every pixel, depth value and stencil byte, whatever the count's parity.
TEST_F(Rules, ClearsFillEveryPixelOfOddTargets) {
  for (int32_t w : {1, 2, 3, 7})
    for (int32_t h : {1, 3}) {
      auto t = Target(w, h);
      std::memset(t->StencilBuffer(), 9, size_t(w * h));
      t->Clear(true, true, Color(0.2f, 0.4f, 0.6f, 0.8f), 0.375f, true);
      const uint32_t c = Color(0.2f, 0.4f, 0.6f, 0.8f).ToColor32().Packed();
      for (int32_t k = 0; k < w * h; ++k) {
        EXPECT_EQ(c, t->Color().pixels[size_t(k)]) << w << " x " << h << " at " << k;
        EXPECT_EQ(0.375f, t->DepthBuffer()[k]) << w << " x " << h << " at " << k;
        EXPECT_EQ(0, t->StencilBuffer()[k]) << w << " x " << h << " at " << k;
      }
    }
}

// Points mapped four at a time land where each one mapped alone does, to the bit, whatever the
// count: an affine matrix, a projective one (w other than one) and one with points behind the
// eye; what the mapping leaves alone keeps its value.
TEST_F(Rules, PointsMappedTogetherLandWhereEachAloneDoes) {
  Matrix4x4 projective = Matrix4x4::Ortho(0, 64, 0, 48, -1, 100);
  projective.m30 = 0.013f;
  Matrix4x4 behind = projective;
  behind.m30 = -0.04f;
  const Matrix4x4 matrices[] = {Matrix4x4::Ortho(0, 64, 0, 48, -1, 100), projective, behind};
  const PixelRect vp{3, 5, 64, 48};
  std::vector<Vector3> points;
  for (int32_t k = 0; k < 11; ++k) points.push_back(Vector3{7.3f * float(k) - 9, 41.7f - 3.1f * float(k), 0.37f * float(k)});
  for (const Matrix4x4& m : matrices)
    for (size_t count = 0; count <= points.size(); ++count) {
      SCOPED_TRACE(count);
      RasterVertex kept;
      kept.u = 0.25f;
      kept.v = 0.5f;
      kept.color = Color(0.1f, 0.2f, 0.3f, 0.4f);
      std::vector<RasterVertex> out(points.size(), kept);
      GL::ToViewport(m, vp, points.data(), count, out.data());
      for (size_t k = 0; k < points.size(); ++k) {
        const RasterVertex one = k < count ? GL::ToViewport(m, vp, points[k]) : kept;
        EXPECT_EQ(0, std::memcmp(&out[k].x, &one.x, 3 * sizeof(float))) << k;
        EXPECT_EQ(0, std::memcmp(&out[k].u, &kept.u, sizeof(RasterVertex) - offsetof(RasterVertex, u))) << k;
      }
    }
}

}  // namespace
}  // namespace engine::testing
