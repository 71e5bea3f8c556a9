// Alpha tests the bounds of a draw's fragment alphas decide (passing everywhere, so depth and
// stencil writes of one value become fills, or failing everywhere, so nothing is written) and
// those they leave to the fragments, each scene against the per-fragment path, colour, depth and
// stencil byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/engine/gfx/raster_fixture.h"

namespace engine::testing {
namespace {

constexpr int32_t kW = 61, kH = 45;
// The texture: opaque columns [0, 16), half-transparent [16, 32), transparent [32, 48), and
// above row 32 a band of scattered alphas.
constexpr int32_t kTexW = 48, kTexH = 40;

const char* const kStates[] = {
    // 0: an image pass, each draw at its own depth.
    "texture _MainTex\nblend srcalpha oneminussrcalpha\nalphatest greater 0.01\nztest lequal\nzwrite on",
    // 1: a cut-out writing depth and stencil.
    "texture _MainTex\nalphatest greater 0.5\nztest lequal\nzwrite on\nstencil ref 3 comp always pass replace",
    // 2: the texel's alpha under the property colour, the test an interval's outside, a stencil count.
    "color _Color\ntexture _MainTex alpha\nalphatest notequal 0.5\nblend srcalpha oneminussrcalpha\nztest always\n"
    "zwrite on\nstencil ref 1 comp always pass incrsat",
    // 3: an untextured cut-out at one alpha.
    "alphatest greater 0.5\nblend srcalpha oneminussrcalpha\nztest lequal\nzwrite on\n"
    "stencil ref 7 comp always pass replace",
    // 4: texels as they are, tinted, the alpha test from below.
    "texture _MainTex replace\ntint _Tint 0.5\nalphatest less 0.4\nztest always\nzwrite on",
};

enum class Kind { Clear, Draw, Repaint };

struct Step {
  Kind kind;
  int state;
  float alpha;       // the vertex colour's
  float x, y, w, h;  // pixels
  float tx, ty;      // texel coordinates at the corner (x, y)
  float sx, sy;      // texels per pixel; negative mirrors
  float z;
  FilterMode filter = FilterMode::Point;
};

struct Scene {
  const char* name;
  std::vector<Step> steps;
};

constexpr FilterMode kBi = FilterMode::Bilinear;

const Scene kScenes[] = {
    {"passing_everywhere",
     {{Kind::Clear, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
      {Kind::Draw, 0, 1, 2, 3, 14, 12, 1, 2, 1, 1, 0.9f},
      {Kind::Draw, 0, 1, 10, 8, 15, 20, 17, 4, 1, 1, 0.8f},
      {Kind::Draw, 0, 0.6f, 20, 0, 12, 16, 30, 0, -1, 1, 0.7f},
      {Kind::Draw, 0, 1, 30, 20, 16, 16, 16, 30, 1, -1, 0.6f},
      {Kind::Draw, 0, 1, 5, 25, 9, 9, 20.5f, 10.5f, 1, 1, 0.5f, kBi},
      {Kind::Draw, 0, 1, 40, 5, 20, 20, 3, 3, 0.5f, 0.5f, 0.4f, kBi},
      {Kind::Draw, 1, 1, 33, 22, 14, 16, 0, 16, 1, -1, 0.3f},
      {Kind::Draw, 1, 0.9f, 0, 0, 16, 10, 2, 4, 1, 1, 0.35f},
      {Kind::Draw, 2, 1, 12, 12, 8, 8, 18, 2, 1, 1, 0.5f},
      {Kind::Draw, 3, 0.75f, 6, 30, 30, 9, 0, 0, 1, 1, 0.2f},
      {Kind::Draw, 4, 1, 44, 30, 12, 12, 34, 2, 1, 1, 0.1f},
      {Kind::Draw, 0, 1, 0, 0, kW, kH, 4, 4, 0.1f, 0.1f, 0.05f}}},
    {"failing_everywhere",
     {{Kind::Clear, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
      {Kind::Draw, 1, 1, 0, 0, kW, kH, 0, 0, 0.2f, 0.2f, 0.5f},
      {Kind::Draw, 0, 1, 4, 4, 16, 16, 32, 0, 1, 1, 0.4f},
      {Kind::Draw, 0, 0.004f, 10, 10, 16, 16, 0, 0, 1, 1, 0.3f},
      {Kind::Draw, 1, 0.6f, 20, 5, 16, 16, 16, 16, -1, -1, 0.2f},
      {Kind::Draw, 1, 1, 30, 10, 10, 10, 36.5f, 3.5f, 1, 1, 0.2f, kBi},
      {Kind::Draw, 2, 1, 3, 20, 14, 14, 17, 17, 1, 1, 0.2f},
      {Kind::Draw, 3, 0.4f, 0, 0, kW, kH, 0, 0, 1, 1, 0.1f},
      {Kind::Draw, 4, 1, 5, 5, 14, 14, 1, 1, 1, 1, 0.1f}}},
    {"left_to_the_fragments",
     {{Kind::Clear, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
      {Kind::Draw, 0, 1, 0, 0, 30, 20, 10, 2, 1, 1, 0.8f},
      {Kind::Draw, 1, 1, 10, 10, 30, 20, 8, 8, 1, 1, 0.7f},
      {Kind::Draw, 1, 1, 25, 3, 20, 8, 20, 33, -1, 1, 0.6f},
      {Kind::Draw, 0, 1, 3, 30, 12, 12, 13.5f, 6.5f, 1, 1, 0.5f, kBi},
      {Kind::Draw, 2, 1, 30, 25, 20, 15, 2, 34, 1, 1, 0.4f},
      {Kind::Draw, 4, 1, 40, 0, 20, 12, 30, 0, 1, 1, 0.4f},
      {Kind::Draw, 1, 1, 0, 0, kW, kH, 0, 0, 0.75f, 0.8f, 0.45f}}},
    {"texels_changed_between_draws",
     {{Kind::Clear, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
      {Kind::Draw, 1, 1, 0, 0, 16, 16, 32, 0, 1, 1, 0.5f},
      {Kind::Repaint, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {Kind::Draw, 1, 1, 20, 10, 16, 16, 32, 0, 1, 1, 0.4f},
      {Kind::Draw, 0, 1, 30, 25, 16, 16, 0, 0, 1, 1, 0.3f}}},
};

uint32_t TexelOf(int32_t x, int32_t y, uint32_t& s) {
  s = s * 1103515245u + 12345u;
  uint32_t a = x < 16 ? 255 : (x < 32 ? 128 : 0);
  if (y >= 32) a = (s >> 16) % 3 == 0 ? 0 : (s >> 20) & 255;
  return a << 24 | ((s >> 8) & 0xFFFFFFu);
}

class AlphaDecided : public RasterTest {
 protected:
  rt::Ref<Texture2D> tex;

  void Paint(bool swapped) {
    std::vector<uint32_t> px(size_t(kTexW * kTexH));
    uint32_t s = 31;
    for (int32_t y = 0; y < kTexH; ++y)
      for (int32_t x = 0; x < kTexW; ++x) {
        uint32_t p = TexelOf(x, y, s);
        // Swapped: the transparent and opaque columns change places.
        if (swapped && y < 32 && (x < 16 || x >= 32)) p ^= 0xFF000000u;
        px[size_t(y * kTexW + x)] = p;
      }
    tex->SetPixelData(kTexW, kTexH, px);
    tex->Apply();
  }

  void SetUp() override {
    RasterTest::SetUp();
    tex = rt::New<Texture2D>(kTexW, kTexH, TextureFormat::ARGB32, false);
    Paint(false);
  }

  static void Corner(float x, float y, float depth, float u, float v) {
    GL::TexCoord2(u / kTexW, v / kTexH);
    GL::Vertex3(x, y, 1 - 101 * depth);
  }

  void Run(const Scene& scene) {
    std::vector<rt::Ref<Material>> mats;
    for (const char* state : kStates) {
      auto m = Mat((std::string("shader \"Test/alpha\"\n") + state).c_str());
      m->set_mainTexture(tex);
      m->SetColor("_Color", Color(0.9f, 0.5f, 0.3f, 0.6f));
      m->SetColor("_Tint", Color(0.1f, 0.8f, 0.4f, 1));
      mats.push_back(m);
    }
    for (const Step& s : scene.steps) {
      if (s.kind == Kind::Clear) {
        GL::Clear(true, false, Color(0, 0, 0, 1), s.z);
        continue;
      }
      if (s.kind == Kind::Repaint) {
        Paint(true);
        continue;
      }
      tex->set_filterMode(s.filter);
      mats[size_t(s.state)]->SetPass(0);
      GL::Color(Color(0.8f, 0.7f, 0.9f, s.alpha));
      const float u1 = s.tx + s.w * s.sx, v1 = s.ty + s.h * s.sy;
      GL::Begin(GL::QUADS);
      Corner(s.x, s.y, s.z, s.tx, s.ty);
      Corner(s.x + s.w, s.y, s.z, u1, s.ty);
      Corner(s.x + s.w, s.y + s.h, s.z, u1, v1);
      Corner(s.x, s.y + s.h, s.z, s.tx, v1);
      GL::End();
    }
  }
};

TEST_F(AlphaDecided, ScenesLeaveTheBytesOfThePerFragmentPath) {
  for (const Scene& scene : kScenes)
    ExpectPathsAgree(scene.name, [&](bool) {
      Paint(false);
      auto t = Target(kW, kH);
      Run(scene);
      return t;
    });
}

}  // namespace
}  // namespace engine::testing
