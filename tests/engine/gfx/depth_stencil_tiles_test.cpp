// Depth and stencil kept per tile: fills that only change the summary, tests the summary decides,
// writes into stale tiles and access from outside between draws, each scene against the
// per-fragment path drawing on buffers read back exactly before every step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "tests/engine/gfx/raster_fixture.h"

namespace engine::testing {
namespace {

// Tiles of 16 leave a narrow column and row at the right and top edges.
constexpr int32_t kW = 53, kH = 37;
constexpr int32_t kBigW = 48, kBigH = 40;

// Pipeline states the scenes draw with.
const char* const kStates[] = {
    // 0: a depth fill (a flush's depth reset).
    "color _Color\ncolormask 0\nztest always\nzwrite on",
    // 1: a stencil fill of 1 (the clip reset and the clip write).
    "color _Color\ncolormask 0\nztest always\nzwrite off\nstencil ref 1 comp always pass replace",
    // 2: a sprite inside the clip, depth tested and written.
    "texture _MainTex\nblend srcalpha oneminussrcalpha\nztest lequal\nzwrite on\nstencil ref 1 comp equal pass keep",
    // 3: stencil operations through masks, depth tested.
    "color _Color\nblend one oneminussrcalpha\nztest less\nzwrite on\n"
    "stencil ref 6 readmask 3 writemask 6 comp lequal pass incrsat fail invert zfail decrwrap",
    // 4: a cut-out writing stencil and depth (fragments the alpha test drops write nothing).
    "texture _MainTex\nalphatest greater 0.5\nztest gequal\nzwrite on\nstencil ref 5 comp always pass replace",
    // 5: a sprite read one to one, stencil tested without writes and without depth.
    "texture _MainTex\nblend srcalpha oneminussrcalpha\nztest always\nzwrite off\nstencil ref 1 comp notequal "
    "pass keep",
    // 6: depth tested without writes, replacing the stencil where it passes, zeroing where not.
    "color _Color\nztest greater\nzwrite off\nstencil ref 9 comp always pass replace zfail zero",
    // 7: a stencil fill of 0 through a write mask.
    "color _Color\ncolormask 0\nztest always\nzwrite off\nstencil ref 0 writemask 12 comp always pass replace",
    // 8: an opaque sprite, depth tested and written, blend off.
    "texture _MainTex\nztest lequal\nzwrite on",
    // 9: a half-transparent sprite over it, depth tested and written, no alpha test.
    "texture _MainTex\nblend srcalpha oneminussrcalpha\nztest lequal\nzwrite on",
    // 10: a flat colour behind what is there, depth written.
    "color _Color\nblend srcalpha oneminussrcalpha\nztest greater\nzwrite on",
    // 11: a flat copy where the depth differs, depth not written.
    "color _Color\nztest notequal\nzwrite off",
    // 12: a premultiplied sprite, depth tested, not written.
    "texture _MainTex\nblend one oneminussrcalpha\nztest lequal\nzwrite off",
    // 13: the game's cut-out: the alpha test, an over, depth tested and written.
    "texture _MainTex\nalphatest greater 0.5\nblend srcalpha oneminussrcalpha\nztest lequal\nzwrite on",
    // 14: a cut-out outside an interval, premultiplied, behind what is there, depth written.
    "texture _MainTex\nalphatest notequal 0.5\nblend one oneminussrcalpha\nztest greater\nzwrite on",
    // 15: the game's cut-out, depth tested, not written.
    "texture _MainTex\nalphatest greater 0.5\nblend srcalpha oneminussrcalpha\nztest lequal\nzwrite off",
};

enum class Kind { Clear, Rect, Sloped, Triangle, PokeStencil, PokeDepth };

struct Step {
  Kind kind;
  int state;  // index into kStates
  float x, y, w, h;
  float z;  // depth (the clear's, a rectangle's; a sloped quad's right side adds 0.25)
  bool oneToOne = false;  // a rectangle of the large texture's texels one to one, untinted
};

struct Scene {
  const char* name;
  std::vector<Step> steps;
};

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Sprites each at its own depth over one another, more of them per tile than a tile's palette
// holds: the opaque ones first, then the half-transparent ones, as a frame of atlas regions is
// drawn; `clip` first fills the stencil the sprites of state 2 test.
std::vector<Step> SpriteSteps(bool clip) {
  std::vector<Step> steps = {{Kind::Clear, 0, 0, 0, 0, 0, 1}};
  if (clip) steps.push_back({Kind::Rect, 1, 0, 0, kW, kH, 0});
  uint32_t s = 91;
  auto next = [&](uint32_t m) {
    s = s * 1103515245u + 12345u;
    return float((s >> 12) % m);
  };
  for (int32_t k = 0; k < 60; ++k) {
    const int state = k < 36 ? 8 : (clip && k % 3 == 0 ? 2 : (k % 5 == 0 ? 10 + k % 2 : 9));
    const float z = k % 7 == 6 ? kNaN : 0.05f + next(40) / 50;
    steps.push_back({Kind::Rect, state, next(kW - 4), next(kH - 4), 2 + next(20), 2 + next(14), z});
  }
  return steps;
}

// Sprites read one to one in every width around the blocks of eight, opaque, over and
// premultiplied over, partly behind depth fills whose edges cut those blocks.
std::vector<Step> OneToOneSteps() {
  std::vector<Step> steps = {{Kind::Clear, 0, 0, 0, 0, 0, 1}, {Kind::Rect, 0, 5, 3, 19, 13, 0.2f}};
  const int32_t widths[] = {1, 2, 7, 8, 9, 15, 16, 17, 23, 24, 25, 31, 32, 33, 39, 40};
  float z = 0.6f;
  for (int state : {8, 9, 12})
    for (int32_t k = 0; k < 16; ++k) {
      if (state == 9 && k == 0) {
        steps.push_back({Kind::Rect, 0, 30, 20, 11, 9, 0.2f});
        steps.push_back({Kind::Rect, 0, 13, 22, 27, 6, 0.8f});
      }
      const int32_t w = widths[k], x = (k * 5 + state) % (kW - w), y = (k * 7 + state) % (kH - 10);
      steps.push_back({Kind::Rect, state, float(x), float(y), float(w), float(1 + (k + state) % 10), z, true});
      z -= 0.01f;
    }
  return steps;
}

// Cut-outs read one to one, each at its own depth, mostly nearer than the ones before as a frame
// draws them, more of them per tile than a palette holds: every width around a tile's halves,
// placed across tile edges and against the target's narrow last column of tiles, a depth fill
// and pokes that put tiles in memory between them, a NaN depth, and the other cut-out states.
std::vector<Step> CutoutSteps() {
  std::vector<Step> steps = {{Kind::Clear, 0, 0, 0, 0, 0, 1}, {Kind::Rect, 0, 20, 6, 14, 12, 0.3f}};
  uint32_t s = 5;
  auto next = [&](uint32_t m) {
    s = s * 1103515245u + 12345u;
    return int32_t((s >> 12) % m);
  };
  float z = 0.9f;
  for (int32_t k = 0; k < 90; ++k) {
    if (k == 60) steps.push_back({Kind::PokeDepth, 0, 0, 0, 0, 0, 0});
    const int32_t w = 1 + next(kBigW - 1), h = 1 + next(20);
    const int32_t x = k % 9 == 4 ? kW - w : next(kW - std::min(w, kW - 1)), y = next(kH - std::min(h, kH - 1));
    const int state = k % 11 == 5 ? 14 : (k % 13 == 7 ? 15 : 13);
    z += k % 6 == 3 ? 0.05f : -0.008f;
    steps.push_back({Kind::Rect, state, float(x), float(y), float(std::min(w, kW - x)), float(std::min(h, kH - y)),
                     k == 40 ? kNaN : z, true});
  }
  return steps;
}

const Scene kScenes[] = {
    {"cutouts_each_at_its_own_depth", CutoutSteps()},
    {"one_to_one_sprites_behind_fills", OneToOneSteps()},
    {"sprites_each_at_its_own_depth", SpriteSteps(false)},
    {"sprites_each_at_its_own_depth_in_a_clip", SpriteSteps(true)},
    {"batched_frame",
     {{Kind::Clear, 0, 0, 0, 0, 0, 1},
      {Kind::Rect, 1, 0, 0, kW, kH, 0},
      {Kind::Rect, 0, 0, 0, kW, kH, 0.75f},
      {Kind::Rect, 2, 3, 5, 24, 24, 0.5f},
      {Kind::Rect, 2, 20, 10, 24, 24, 0.5f},
      {Kind::Rect, 2, 40, 30, 24, 24, 0.5f},
      {Kind::Rect, 2, 10, 2, 16, 16, 0.6f},
      {Kind::Rect, 2, 0, 0, kW, kH, 0.9f},
      {Kind::Rect, 0, 0, 0, kW, kH, 0.75f},
      {Kind::Rect, 2, 8, 8, 30, 20, 0.75f}}},
    {"clip_over_part_tiles",
     {{Kind::Clear, 0, 0, 0, 0, 0, 1},
      {Kind::Rect, 1, 5, 3, 30, 20, 0},
      {Kind::Rect, 2, 0, 0, 20, 20, 0.5f},
      {Kind::Rect, 2, 30, 18, 20, 15, 0.5f},
      {Kind::Rect, 5, 2, 2, 9, 7, 0},
      {Kind::Rect, 5, 33, 21, 9, 7, 0},
      {Kind::Rect, 1, 16, 16, 16, 16, 0},
      {Kind::Rect, 2, 14, 14, 20, 20, 0.25f}}},
    {"tests_failing_everywhere",
     {{Kind::Clear, 0, 0, 0, 0, 0, 0.2f},
      {Kind::Rect, 2, 4, 4, 40, 30, 0.5f},
      {Kind::Rect, 6, 0, 0, kW, kH, 0.1f},
      {Kind::Rect, 6, 10, 5, 30, 20, 0.5f},
      {Kind::Rect, 3, 2, 2, 45, 30, 0.3f},
      {Kind::Rect, 3, 6, 6, 20, 20, 0.1f},
      {Kind::Rect, 3, 6, 6, 20, 20, 0.1f}}},
    {"outside_access_between_draws",
     {{Kind::Clear, 0, 0, 0, 0, 0, 1},
      {Kind::Rect, 1, 0, 0, kW, kH, 0},
      {Kind::PokeStencil, 0, 0, 0, 0, 0, 0},
      {Kind::Rect, 2, 0, 0, 40, 30, 0.5f},
      {Kind::PokeDepth, 0, 0, 0, 0, 0, 0},
      {Kind::Rect, 2, 10, 6, 40, 30, 0.5f},
      {Kind::Clear, 0, 0, 0, 0, 0, 0.5f},
      {Kind::Rect, 2, 10, 6, 40, 30, 0.5f}}},
    {"stencil_operations_on_one_value",
     {{Kind::Clear, 0, 0, 0, 0, 0, 1},
      {Kind::Rect, 1, 0, 0, kW, kH, 0},
      {Kind::Rect, 3, 0, 0, 32, 32, 0.5f},
      {Kind::Rect, 3, 16, 0, 37, 16, 0.5f},
      {Kind::Rect, 7, 8, 8, 40, 20, 0},
      {Kind::Rect, 3, 0, 0, kW, kH, 0.4f},
      {Kind::Rect, 6, 0, 0, kW, kH, 0.45f},
      {Kind::Rect, 3, 0, 0, kW, kH, 0.4f}}},
    {"cutout_writes",
     {{Kind::Clear, 0, 0, 0, 0, 0, 0},
      {Kind::Rect, 4, 0, 0, 32, 32, 0.5f},
      {Kind::Rect, 4, 5, 5, kW - 5, kH - 5, 0.5f},
      {Kind::Rect, 1, 0, 0, 16, 16, 0},
      {Kind::Rect, 2, 0, 0, kW, kH, 0.5f}}},
    {"planes_and_triangles_over_stale_tiles",
     {{Kind::Clear, 0, 0, 0, 0, 0, 0.6f},
      {Kind::Rect, 1, 0, 0, kW, kH, 0},
      {Kind::Sloped, 2, 3, 3, 40, 25, 0.4f},
      {Kind::Triangle, 3, 1, 2, 45, 33, 0.5f},
      {Kind::Rect, 2, 0, 0, kW, kH, 0.55f},
      {Kind::Triangle, 6, 10, 1, 40, 35, 0.3f}}},
    {"fills_of_the_same_value_and_nan",
     {{Kind::Clear, 0, 0, 0, 0, 0, 1},
      {Kind::Rect, 0, 3, 3, 20, 20, 1},
      {Kind::Rect, 7, 0, 0, kW, kH, 0},
      {Kind::Rect, 0, 16, 0, 16, kH, kNaN},
      {Kind::Rect, 2, 0, 0, kW, kH, 0.5f},
      {Kind::Rect, 3, 10, 10, 30, 20, kNaN},
      {Kind::Rect, 0, 0, 0, kW, kH, 0.25f},
      {Kind::Rect, 2, 5, 5, 40, 20, 0.25f}}},
    {"columns_and_rects_each_at_its_own_depth",
     {{Kind::Clear, 0, 0, 0, 0, 0, 1},
      {Kind::Rect, 1, 0, 0, kW, kH, 0},
      {Kind::Rect, 2, 3, 0, 1, kH, 0.9f},
      {Kind::Rect, 2, 0, 4, 30, 12, 0.8f},
      {Kind::Rect, 2, 17, 2, 1, 30, 0.7f},
      {Kind::Rect, 1, 10, 10, 20, 20, 0},
      {Kind::Rect, 2, 20, 0, 1, kH, 0.85f},
      {Kind::Rect, 3, 18, 1, 1, 25, 0.6f},
      {Kind::Rect, 6, 16, 0, 4, kH, 0.75f},
      {Kind::Rect, 5, 17, 3, 1, 20, 0},
      {Kind::Rect, 2, 2, 2, 40, 30, 0.75f}}},
};

class DepthStencilTiles : public RasterTest {
 protected:
  rt::Ref<Texture2D> tex, big;

  void SetUp() override {
    RasterTest::SetUp();
    // Texels opaque, clear, half and random alpha in blocks of eight columns and four rows.
    big = rt::New<Texture2D>(kBigW, kBigH, TextureFormat::ARGB32, false);
    std::vector<uint32_t> texels(size_t(kBigW * kBigH));
    uint32_t r = 13;
    for (int32_t k = 0; k < kBigW * kBigH; ++k) {
      r = r * 1103515245u + 12345u;
      const int32_t kind = (k % kBigW / 8 + k / kBigW / 4) % 4;
      const uint32_t a = kind == 0 ? 255 : (kind == 1 ? 0 : (kind == 2 ? 128 : (r >> 12) & 255));
      texels[size_t(k)] = ((r >> 8) & 0xFFFFFFu) | a << 24;
    }
    big->SetPixelData(kBigW, kBigH, texels);
    big->Apply();
    big->set_filterMode(FilterMode::Point);
    tex = rt::New<Texture2D>(9, 7, TextureFormat::ARGB32, false);
    std::vector<uint32_t> px(9 * 7);
    uint32_t s = 77;
    for (uint32_t& p : px) {
      s = s * 1103515245u + 12345u;
      const uint32_t a = (s >> 20) % 3 == 0 ? 0 : ((s >> 20) % 3 == 1 ? 255 : (s >> 12) & 255);
      p = ((s >> 8) & 0xFFFFFFu) | a << 24;
    }
    tex->SetPixelData(9, 7, px);
    tex->Apply();
    tex->set_filterMode(FilterMode::Point);
  }

  // At depth `depth`: the pixel matrix's projection takes z to (1 - z) / 101.
  static void Corner(float x, float y, float depth, float u, float v) {
    GL::TexCoord2(u, v);
    GL::Vertex3(x, y, 1 - 101 * depth);
  }

  // Pokes change a scattering of pixels through the exact buffers.
  static void Poke(RenderTexture& t, Kind kind) {
    for (int32_t k = 0; k < kW * kH; k += 7) {
      if (kind == Kind::PokeStencil)
        t.StencilBuffer()[k] = uint8_t(k % 3);
      else
        t.DepthBuffer()[k] = k % 2 ? 0.25f : 0.75f;
    }
  }

  void Run(const Scene& scene, RenderTexture& t, bool exactEachStep) {
    std::vector<rt::Ref<Material>> mats, bigMats;
    for (const char* state : kStates)
      for (auto* list : {&mats, &bigMats}) {
        auto m = Mat((std::string("shader \"Test/tiles\"\n") + state).c_str());
        m->set_mainTexture(list == &mats ? tex : big);
        m->SetColor("_Color", Color(0.9f, 0.5f, 0.3f, 0.6f));
        list->push_back(m);
      }
    for (const Step& s : scene.steps) {
      if (exactEachStep) {
        t.DepthBuffer();
        t.StencilBuffer();
      }
      switch (s.kind) {
        case Kind::Clear:
          GL::Clear(true, false, Color(0, 0, 0, 1), s.z);
          continue;
        case Kind::PokeStencil:
        case Kind::PokeDepth:
          Poke(t, s.kind);
          continue;
        default:
          break;
      }
      (s.oneToOne ? bigMats : mats)[size_t(s.state)]->SetPass(0);
      GL::Color(s.oneToOne ? Color(1, 1, 1, 1) : Color(0.2f, 0.7f, 0.9f, 0.8f));
      if (s.kind == Kind::Triangle) {
        GL::Begin(GL::TRIANGLES);
        Corner(s.x, s.y, s.z, 0, 0);
        Corner(s.x + s.w, s.y + s.h * 0.3f, s.z + 0.2f, 1, 0);
        Corner(s.x + s.w * 0.4f, s.y + s.h, s.z - 0.1f, 0, 1);
        GL::End();
        continue;
      }
      const float z1 = s.kind == Kind::Sloped ? s.z + 0.25f : s.z;
      const float u = s.oneToOne ? s.w / kBigW : 1, v = s.oneToOne ? s.h / kBigH : 1;
      GL::Begin(GL::QUADS);
      Corner(s.x, s.y, s.z, 0, 0);
      Corner(s.x + s.w, s.y, z1, u, 0);
      Corner(s.x + s.w, s.y + s.h, z1, u, v);
      Corner(s.x, s.y + s.h, s.z, 0, v);
      GL::End();
    }
  }
};

TEST_F(DepthStencilTiles, ScenesLeaveTheBytesOfThePerFragmentPathOnExactBuffers) {
  for (const Scene& scene : kScenes)
    ExpectPathsAgree(scene.name, [&](bool spans) {
      auto t = Target(kW, kH);
      Run(scene, *t, !spans);
      return t;
    });
}

// The summary alone: fills over whole and partial tiles, tiles of two values, bounds, and the
// exact buffer.
TEST(TiledPlane, FillsKeepTheirValuesAndBounds) {
  TiledPlane<float> p;
  p.Reset(kW, kH, 1.0f);
  float lo = 0, hi = 0;
  ASSERT_TRUE(p.Bounds(0, 0, kW, kH, lo, hi));
  EXPECT_EQ(1.0f, lo);
  EXPECT_EQ(1.0f, hi);
  struct Fill {
    int32_t x, y, w, h;
    float v;
  };
  const Fill fills[] = {
      {0, 0, 32, 16, 0.5f},   // two whole tiles
      {40, 20, 5, 5, 0.25f},  // part of a tile: two values in it
      {42, 22, 5, 5, 0.25f},  // the same value again
      {41, 21, 2, 2, 1.0f},   // the first value back
      {2, 20, 6, 6, 0.75f},   // more values ...
      {4, 18, 6, 6, 0.125f},
      {6, 17, 3, 9, 0.375f},
      {1, 25, 9, 2, 0.625f},  // ... a fifth: that tile takes them in memory
      {0, 18, 3, 3, 1.0f},
      {16, 16, 16, 16, kNaN},  // a NaN bounds nothing
      {50, 33, 3, 4, 0.5f},    // the corner tile, 5 x 5
  };
  std::vector<float> want(size_t(kW * kH), 1.0f);
  for (const Fill& f : fills) {
    p.Fill(f.x, f.y, f.w, f.h, f.v);
    for (int32_t y = f.y; y < f.y + f.h; ++y)
      for (int32_t x = f.x; x < f.x + f.w; ++x) want[size_t(y * kW + x)] = f.v;
  }
  EXPECT_TRUE(p.AnyStale());
  // While the fills wait, the bounds are the tiles' widened by the fills that meet them; once
  // the tiles take the fills, the values the pixels end at.
  ASSERT_TRUE(p.Bounds(0, 0, 32, 16, lo, hi));
  EXPECT_EQ(0.5f, lo);
  EXPECT_EQ(1.0f, hi);
  EXPECT_FALSE(p.Bounds(16, 16, 1, 1, lo, hi));
  EXPECT_TRUE(p.StaleIn(0, 0, 1, 1));
  ASSERT_TRUE(p.Bounds(0, 0, 32, 16, lo, hi));
  EXPECT_EQ(0.5f, lo);
  EXPECT_EQ(0.5f, hi);
  ASSERT_TRUE(p.Bounds(32, 16, 16, 16, lo, hi));
  EXPECT_EQ(0.25f, lo);
  EXPECT_EQ(1.0f, hi);
  ASSERT_TRUE(p.Bounds(0, 16, 16, 16, lo, hi));
  EXPECT_EQ(0.125f, lo);
  EXPECT_EQ(1.0f, hi);
  EXPECT_FALSE(p.Bounds(16, 16, 1, 1, lo, hi));
  const float* e = p.Exact();
  for (int32_t k = 0; k < kW * kH; ++k) {
    if (std::isnan(want[size_t(k)]))
      EXPECT_TRUE(std::isnan(e[k])) << k % kW << ", " << k / kW;
    else
      EXPECT_EQ(want[size_t(k)], e[k]) << k % kW << ", " << k / kW;
  }
  EXPECT_FALSE(p.AnyStale());
  EXPECT_FALSE(p.Bounds(0, 0, 1, 1, lo, hi));  // written from outside: unknown
}

// Fills over part of the plane wait, in order, until the tiles are needed; the plane's bounds as a
// whole cover them all the while, and a fill of the whole plane drops them.
TEST(TiledPlane, WaitingFillsKeepTheirOrderAndTheWholeBounds) {
  TiledPlane<uint8_t> p;
  p.Reset(kW, kH, 0);
  uint8_t lo = 9, hi = 9;
  std::vector<uint8_t> want(size_t(kW * kH), 0);
  // More than wait at once, overlapping, so their order shows.
  uint32_t s = 5;
  for (int32_t k = 0; k < 20000; ++k) {
    s = s * 1103515245u + 12345u;
    const int32_t x = int32_t((s >> 8) % uint32_t(kW - 4)), y = int32_t((s >> 16) % uint32_t(kH - 4));
    const uint8_t v = uint8_t(1 + k % 200);
    p.Fill(x, y, 4, 3, v);
    for (int32_t j = y; j < y + 3; ++j)
      for (int32_t i = x; i < x + 4; ++i) want[size_t(j * kW + i)] = v;
  }
  ASSERT_TRUE(p.WholeBounds(lo, hi));
  EXPECT_EQ(0, lo);
  EXPECT_EQ(200, hi);
  EXPECT_TRUE(p.AnyStale());
  EXPECT_EQ(0, std::memcmp(want.data(), p.Exact(), want.size()));
  EXPECT_FALSE(p.WholeBounds(lo, hi));  // written from outside: unknown

  p.FillAll(3);
  p.Fill(0, 0, 5, 5, 7);
  ASSERT_TRUE(p.Bounds(0, 0, 16, 16, lo, hi));
  EXPECT_EQ(3, lo);
  EXPECT_EQ(7, hi);
  p.Fill(0, 0, kW, kH, 4);  // the whole plane
  EXPECT_TRUE(p.WholeBounds(lo, hi));
  EXPECT_EQ(4, lo);
  EXPECT_EQ(4, hi);
  const uint8_t* e = p.Exact();
  for (int32_t k = 0; k < kW * kH; ++k) ASSERT_EQ(4, e[k]) << k;
}

// Runs of waiting fills, each run settled at once by a look at the tiles, against a plain array
// filled in order: the exact buffer and the bounds must agree whatever the tiles were before
// (stale with one or many values, or in memory) and however many values a tile ends with.
// The plane's bounds over the rectangle, where it knows them, hold every value of the model.
template <class T>
void ExpectBoundsHold(TiledPlane<T>& p, const std::vector<T>& want, int32_t x, int32_t y, int32_t w, int32_t h,
                      const char* what, int32_t step) {
  T lo{}, hi{};
  if (!p.Bounds(x, y, w, h, lo, hi)) return;
  for (int32_t j = y; j < y + h; ++j)
    for (int32_t i = x; i < x + w; ++i) {
      const T z = want[size_t(j * kW + i)];
      ASSERT_TRUE(lo <= z && z <= hi) << what << " " << step << " at " << i << ", " << j;
    }
}

// The plane's exact buffer is the model's, bit for bit.
template <class T>
void ExpectExact(TiledPlane<T>& p, const std::vector<T>& want) {
  const T* e = p.Exact();
  for (int32_t k = 0; k < kW * kH; ++k)
    ASSERT_EQ(0, std::memcmp(&want[size_t(k)], &e[k], sizeof(T))) << k % kW << ", " << k / kW;
}

template <class T>
void ExpectWaitingFillsAgreeWithAnArray(int32_t values, int32_t runs, int32_t size, int32_t start, const char* name) {
  SCOPED_TRACE(name);
  TiledPlane<T> p;
  p.Reset(kW, kH, T(1));
  std::vector<T> want(size_t(kW * kH), T(1));
  if (start == 1) {
    // Every tile in memory, its bounds forgotten.
    T* e = p.Exact();
    for (int32_t k = 0; k < kW * kH; ++k) want[size_t(k)] = e[k] = T(2 + k % 5);
  }
  uint32_t s = 11;
  auto next = [&](uint32_t m) {
    s = s * 1103515245u + 12345u;
    return (s >> 8) % m;
  };
  auto value = [&] {
    if constexpr (std::is_floating_point_v<T>) {
      const uint32_t r = next(12);
      if (values > 16 && r == 0) return T(kNaN);
      if (r == 1) return T(-0.0f);
      if (r == 2) return T(0.0f);
    }
    return T(next(uint32_t(values)) + 1);
  };
  for (int32_t run = 0; run < runs; ++run) {
    const int32_t fills = 1 + int32_t(next(60));
    for (int32_t f = 0; f < fills; ++f) {
      int32_t w = 1 + int32_t(next(uint32_t(size))), h = 1 + int32_t(next(uint32_t(size)));
      int32_t x = int32_t(next(uint32_t(kW))), y = int32_t(next(uint32_t(kH)));
      if (next(4) == 0) {
        // Whole tiles, or up to the buffer's edges.
        x &= ~15;
        y &= ~15;
        w = (w + 15) & ~15;
        h = (h + 15) & ~15;
      }
      w = std::min(w, kW - x);
      h = std::min(h, kH - y);
      if (w == kW && h == kH) --w;  // the whole plane drops the waiting fills: not a run's
      const T v = value();
      p.Fill(x, y, w, h, v);
      for (int32_t j = y; j < y + h; ++j)
        for (int32_t i = x; i < x + w; ++i) want[size_t(j * kW + i)] = v;
    }
    const int32_t x = int32_t(next(uint32_t(kW))), y = int32_t(next(uint32_t(kH)));
    const int32_t w = 1 + int32_t(next(uint32_t(kW - x))), h = 1 + int32_t(next(uint32_t(kH - y)));
    if (start == 2 && run % 3 == 0) {
      p.Materialise(x, y, w, h);
      continue;
    }
    ASSERT_NO_FATAL_FAILURE(ExpectBoundsHold(p, want, x, y, w, h, "run", run));
  }
  ExpectExact(p, want);
}

TEST(TiledPlane, WaitingFillsAgreeWithAPlainArray) {
  struct Case {
    const char* name;
    int32_t values;  // distinct values drawn from: beyond sixteen a tile may end in memory
    int32_t runs, size;
    int32_t start;  // 0: one value; 1: every tile in memory; 2: tiles materialised between runs
  };
  const Case cases[] = {
      {"few values, signed zeros", 3, 60, 24, 0},
      {"many small fills", 300, 60, 6, 0},
      {"over tiles in memory", 40, 40, 20, 1},
      {"tiles materialised between runs", 25, 90, 12, 2},
      {"large fills over whole tiles", 30, 60, 60, 0},
  };
  // Settling with and without AVX2.
  for (const bool wide : {true, false}) {
    SCOPED_TRACE(wide ? "wide" : "plain");
    TiledPlane<float>::UseWideForTests(wide);
    for (const Case& c : cases) ExpectWaitingFillsAgreeWithAnArray<float>(c.values, c.runs, c.size, c.start, c.name);
    ExpectWaitingFillsAgreeWithAnArray<uint8_t>(40, 60, 10, 2, "bytes");
  }
  TiledPlane<float>::UseWideForTests(true);
}

// Tests of one value against the plane, with and without its write, against a plain array: the
// mask of every comparison (NaNs among values and stored ones), palettes running out and dropping
// unused values, tiles materialised in between, and the bounds and values left behind.
template <class T>
void ExpectTestsAgreeWithAnArray(int32_t values, bool nan, bool shuffle, int32_t size, const char* name) {
  SCOPED_TRACE(name);
  TiledPlane<T> p;
  p.Reset(kW, kH, T(1));
  std::vector<T> want(size_t(kW * kH), T(1));
  uint32_t s = 7;
  auto next = [&](uint32_t m) {
    s = s * 1103515245u + 12345u;
    return (s >> 8) % m;
  };
  auto value = [&] {
    if constexpr (std::is_floating_point_v<T>)
      if (nan && next(9) == 0) return T(kNaN);
    return T(next(uint32_t(values)) + 1);
  };
  for (int32_t step = 0; step < 3000; ++step) {
    const int32_t w = 1 + int32_t(next(uint32_t(size))), h = 1 + int32_t(next(uint32_t(size)));
    const int32_t x = int32_t(next(uint32_t(kW - std::min(w, kW) + 1))), y = int32_t(next(uint32_t(kH - std::min(h, kH) + 1)));
    const int32_t cw = std::min(w, kW - x), ch = std::min(h, kH - y);
    const T v = value();
    const uint32_t op = next(10);
    if (op < 4) {
      p.Fill(x, y, cw, ch, v);
      for (int32_t j = y; j < y + ch; ++j)
        for (int32_t i = x; i < x + cw; ++i) want[size_t(j * kW + i)] = v;
      continue;
    }
    if (op == 4) {
      p.Materialise(x, y, cw, ch);
      continue;
    }
    const uint32_t bits = next(16);
    const typename TiledPlane<T>::Passes passes{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
    const bool write = op < 8;
    bool any = false;
    ptrdiff_t stride = 0;
    const uint8_t* m = p.Test(x, y, cw, ch, passes, v, write, shuffle, stride, any);
    bool wantAny = false;
    for (int32_t j = y; j < y + ch; ++j)
      for (int32_t i = x; i < x + cw; ++i) {
        T& z = want[size_t(j * kW + i)];
        const bool unordered = !(v == v) || !(z == z);
        const bool pass = unordered ? passes.unordered : (v < z ? passes.less : (v > z ? passes.greater : passes.equal));
        ASSERT_EQ(pass ? 0xFF : 0, m[(j - y) * stride + (i - x)]) << "step " << step << " at " << i << ", " << j;
        wantAny = wantAny || pass;
        if (pass && write) z = v;
      }
    ASSERT_EQ(wantAny, any) << "step " << step;
    ASSERT_NO_FATAL_FAILURE(ExpectBoundsHold(p, want, x, y, cw, ch, "step", step));
  }
  ExpectExact(p, want);
}

TEST(TiledPlane, TestsOfOneValueAgreeWithAPlainArray) {
  struct Case {
    const char* name;
    int32_t values;  // distinct values drawn from: beyond sixteen the palettes run out
    bool nan, shuffle;
    int32_t size;  // rectangles up to this wide and high
  };
  const Case cases[] = {
      {"few values", 3, false, true, 24},
      {"palettes dropping unused values", 20, false, true, 10},
      {"palettes running out", 300, true, true, 12},
      {"nan depths, a pixel at a time", 24, true, false, 20},
      {"whole plane and beyond", 30, true, true, 70},
  };
  for (const bool wide : {true, false}) {
    SCOPED_TRACE(wide ? "wide" : "plain");
    TiledPlane<float>::UseWideForTests(wide);
    for (const Case& c : cases) ExpectTestsAgreeWithAnArray<float>(c.values, c.nan, c.shuffle, c.size, c.name);
    ExpectTestsAgreeWithAnArray<uint8_t>(40, false, true, 16, "bytes");
  }
  TiledPlane<float>::UseWideForTests(true);
}

// Clears of the whole plane after fills, tests with writes and materialised tiles in one part of
// it: a clear to the value of the last one sets only the tiles changed since, which must be every
// tile any of those reached; a clear to another value (a zero of the other sign too), and one after
// the buffer was handed out, set all of them.
TEST(TiledPlane, ClearsSetEveryTileChangedSinceTheLastClear) {
  struct Step {
    const char* name;
    int32_t x, y, w, h;  // where the changes lie
    float clear;          // the value of the clear that follows them
    bool exact;           // the exact buffer handed out before the clear
    uint32_t ops;         // what changes them: 3 fills, materialising and tests; 1 tests alone; 0 fills alone
  };
  const Step steps[] = {
      {"a corner, same value", 0, 0, 20, 18, 1.0f, false, 3},
      {"another corner by tests alone", 33, 0, kW - 33, 15, 1.0f, false, 1},
      {"the far edges, same value", 30, 20, kW - 30, kH - 20, 1.0f, false, 3},
      {"fills still waiting at the clear, same value", 8, 4, kW - 8, kH - 4, 1.0f, false, 0},
      {"a corner after them, same value", 0, 0, 24, 20, 1.0f, false, 3},
      {"the middle, another value", 10, 8, 25, 20, 0.5f, false, 3},
      {"a narrow column, the other zero", 40, 0, 3, kH, -0.0f, false, 3},
      {"one tile, the other zero again", 17, 17, 5, 5, 0.0f, false, 3},
      {"handed out, same value", 5, 30, 12, 7, 0.0f, true, 3},
      {"after it, same value", 0, 0, kW, kH, 0.0f, false, 3},
  };
  TiledPlane<float> p;
  p.Reset(kW, kH, 1.0f);
  std::vector<float> want(size_t(kW * kH), 1.0f);
  uint32_t s = 3;
  auto next = [&](uint32_t m) {
    s = s * 1103515245u + 12345u;
    return (s >> 8) % m;
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.name);
    for (int32_t k = 0; k < 200; ++k) {
      const int32_t w = 1 + int32_t(next(uint32_t(std::min(st.w, 9)))), h = 1 + int32_t(next(uint32_t(std::min(st.h, 9))));
      const int32_t x = st.x + int32_t(next(uint32_t(st.w - w + 1))), y = st.y + int32_t(next(uint32_t(st.h - h + 1)));
      const float v = float(next(40)) / 8.0f - 1.0f;
      const uint32_t op = st.ops == 1 ? 2 : (st.ops == 0 ? 0 : next(3));
      if (op == 0) {
        p.Fill(x, y, w, h, v);
        for (int32_t j = y; j < y + h; ++j)
          for (int32_t i = x; i < x + w; ++i) want[size_t(j * kW + i)] = v;
      } else if (op == 1) {
        p.Materialise(x, y, w, h);
      } else {
        bool any = false;
        ptrdiff_t stride = 0;
        p.Test(x, y, w, h, {true, true, false, false}, v, true, true, stride, any);
        for (int32_t j = y; j < y + h; ++j)
          for (int32_t i = x; i < x + w; ++i) {
            float& z = want[size_t(j * kW + i)];
            if (v <= z) z = v;
          }
      }
    }
    if (st.exact) ASSERT_NO_FATAL_FAILURE(ExpectExact(p, want));
    p.FillAll(st.clear);
    std::fill(want.begin(), want.end(), st.clear);
    // The tiles' bounds (a look that changes nothing): one left out keeps values of before.
    float lo = 9, hi = 9;
    ASSERT_TRUE(p.Bounds(0, 0, kW, kH, lo, hi));
    EXPECT_EQ(0, std::memcmp(&lo, &st.clear, 4));
    EXPECT_EQ(0, std::memcmp(&hi, &st.clear, 4));
  }
  ExpectExact(p, want);
}

}  // namespace
}  // namespace engine::testing
