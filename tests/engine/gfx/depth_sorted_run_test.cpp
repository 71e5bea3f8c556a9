// Mesh draws held back by a depth-sorted run against the same draws made at once: colour and
// depth byte for byte, over cut-out sheets that overlap at mixed depths, ties, a pass the run
// cannot take in the middle, quads leaning in depth, and a target without depth.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/gfx/graphics.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/texture.h"
#include "tests/engine/gfx/raster_fixture.h"

namespace engine::testing {
namespace {

constexpr int32_t kW = 64, kH = 48, kTex = 16;

const char* const kCut = "shader \"Test/SortedCut\"\ntexture _MainTex\nalphatest greater 0.5\nztest lequal\nzwrite on";
const char* const kOver = "shader \"Test/SortedOver\"\ntexture _MainTex\nblend srcalpha oneminussrcalpha\nztest lequal\nzwrite on";

// A sheet of one colour with clear texels in a diagonal band, so overlapping quads show through.
rt::Ref<Texture2D> Sheet(float r, float g, float b) {
  auto t = rt::New<Texture2D>(kTex, kTex, TextureFormat::ARGB32, false);
  t->set_filterMode(FilterMode::Point);
  for (int32_t y = 0; y < kTex; ++y)
    for (int32_t x = 0; x < kTex; ++x)
      t->SetPixel(x, y, (x + y) % 5 == 0 ? Color(0, 0, 0, 0) : Color(r, g, b * float(x) / kTex, 1));
  t->Apply();
  return t;
}

struct Q {
  float x, y, w, h, z;
  float lean = 0;  // added to the depth of the far corners: a quad not at one depth
};

struct Draw {
  int sheet;      // 0..2
  bool over;      // the blended pass, which the run cannot take
  std::vector<Q> quads;
};

rt::Ref<Mesh> MeshOf(const std::vector<Q>& quads) {
  const int32_t n = int32_t(quads.size()) * 4;
  auto pos = rt::Array<Vector3>::New(n);
  auto uv = rt::Array<Vector2>::New(n);
  std::vector<int32_t> tris;
  for (int32_t k = 0; k < int32_t(quads.size()); ++k) {
    const Q& q = quads[size_t(k)];
    const int32_t b = 4 * k;
    pos[b] = Vector3(q.x, q.y, q.z);
    pos[b + 1] = Vector3(q.x + q.w, q.y, q.z);
    pos[b + 2] = Vector3(q.x + q.w, q.y + q.h, q.z + q.lean);
    pos[b + 3] = Vector3(q.x, q.y + q.h, q.z + q.lean);
    uv[b] = Vector2(0, 0), uv[b + 1] = Vector2(q.w / kTex, 0);
    uv[b + 2] = Vector2(q.w / kTex, q.h / kTex), uv[b + 3] = Vector2(0, q.h / kTex);
    for (int32_t i : {0, 1, 2, 0, 2, 3}) tris.push_back(b + i);
  }
  auto mesh = rt::New<Mesh>();
  mesh->set_vertices(pos);
  mesh->set_uv(uv);
  mesh->SetTriangles(tris, 0);
  return mesh;
}

class DepthSortedRunTest : public RasterTest {
 protected:
  // The draws into a fresh target, inside a run or not; depth 0 makes a target without depth.
  rt::Ref<RenderTexture> Render(const std::vector<Draw>& draws, bool sorted, int32_t depth = 24) {
    rt::Ref<Material> cut[3], over[3];
    const rt::Ref<Texture2D> sheets[3] = {Sheet(1, 0.2f, 0.2f), Sheet(0.2f, 1, 0.2f), Sheet(0.2f, 0.2f, 1)};
    for (int k = 0; k < 3; ++k) {
      cut[k] = Mat(kCut);
      cut[k]->set_mainTexture(sheets[k]);
      over[k] = Mat(kOver);
      over[k]->set_mainTexture(sheets[k]);
    }
    auto t = Target(kW, kH, depth);
    {
      std::unique_ptr<Graphics::DepthSortedRun> run;
      if (sorted) run = std::make_unique<Graphics::DepthSortedRun>();
      for (const Draw& d : draws) {
        (d.over ? over : cut)[d.sheet]->SetPass(0);
        Graphics::DrawMeshNow(MeshOf(d.quads), Matrix4x4::identity());
      }
    }
    return t;
  }
  void ExpectSame(const char* name, const std::vector<Draw>& draws, int32_t depth = 24) {
    auto a = Render(draws, false, depth), b = Render(draws, true, depth);
    EXPECT_EQ(a->Color().pixels, b->Color().pixels) << name;
    if (depth > 0)
      EXPECT_EQ(0, std::memcmp(a->DepthBuffer(), b->DepthBuffer(), a->Color().pixels.size() * sizeof(float))) << name;
  }
};

TEST_F(DepthSortedRunTest, HeldDrawsEndAsTheDrawsMadeAtOnce) {
  // Sheet by sheet, their quads interleaving in depth, as batches of one order give them.
  const std::vector<Draw> interleaved = {
      {0, false, {{2, 2, 20, 16, 0.9f}, {20, 10, 24, 20, 0.5f}, {40, 20, 20, 20, 0.2f}}},
      {1, false, {{10, 6, 20, 16, 0.7f}, {30, 14, 24, 20, 0.3f}}},
      {2, false, {{6, 12, 30, 30, 0.8f}, {26, 4, 16, 16, 0.1f}, {0, 0, 64, 48, 0.95f}}},
  };
  ExpectSame("interleaved", interleaved);
  // Equal depths: the later draw wins either way.
  ExpectSame("ties", {{0, false, {{4, 4, 30, 30, 0.5f}}},
                      {1, false, {{14, 10, 30, 30, 0.5f}, {2, 2, 16, 16, 0.5f}}},
                      {2, false, {{8, 8, 30, 20, 0.5f}}}});
  // A blended draw in the middle draws what waits first, then itself, then the run goes on.
  std::vector<Draw> mixed = interleaved;
  mixed.insert(mixed.begin() + 1, Draw{1, true, {{8, 8, 40, 30, 0.6f}}});
  ExpectSame("blended between", mixed);
  // A quad whose corners differ in depth is drawn where it stands.
  std::vector<Draw> leaning = interleaved;
  leaning.insert(leaning.begin() + 2, Draw{0, false, {{12, 4, 36, 36, 0.4f, 0.5f}}});
  ExpectSame("leaning quad", leaning);
  // Without depth the order is all there is: nothing is held.
  ExpectSame("no depth", interleaved, 0);
}

TEST_F(DepthSortedRunTest, TheRunHoldsItsDrawsUntilItEnds) {
  auto m = Mat(kCut);
  m->set_mainTexture(Sheet(1, 1, 1));
  auto t = Target(kW, kH);
  const std::vector<uint32_t> before = t->Color().pixels;
  {
    const Graphics::DepthSortedRun outer;
    {
      const Graphics::DepthSortedRun inner;
      m->SetPass(0);
      Graphics::DrawMeshNow(MeshOf({{0, 0, 32, 32, 0.5f}}), Matrix4x4::identity());
    }
    EXPECT_EQ(t->Color().pixels, before) << "drawn before the outer run ended";
  }
  EXPECT_NE(t->Color().pixels, before);
}

}  // namespace
}  // namespace engine::testing
