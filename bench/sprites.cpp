// A frame of 2,000 animated sprites (two image pieces each, every third one mirrored) at the
// desktop device size (720 x 840), drawn by the screen's drawing context batched, beside pixman
// compositing the same image regions at the same places (OVER) in the same run; the closing line
// gives the ratio.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "engine/core/screen.h"
#include "engine/gfx/gl.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/screen_target.h"
#include "framework/app/config.h"
#include "framework/app/screen_density.h"
#include "framework/draw/draw_context.h"
#include "framework/media/sprite_pack.h"
#include "framework/media/sprite_set.h"
#include "tools/sprite_set_writer/sprite_set_writer.h"

namespace {

// Draws one scene in two ways: BM_SpritesBatched sends each place through SpriteSet::DrawFrame,
// while BM_Pixman asks the same set for its frame parts and composites them itself. Both take the
// places, the sheet and the set from the single Scene that TheScene builds on first use. Scene::Id
// turns a place and the shared tick into a frame id, and each loop raises the tick after a frame,
// so the animation goes on from wherever the previous loop left it.
constexpr int32_t kWidth = 720, kHeight = 840, kSprites = 2000, kFrames = 8, kSheet = 64;

// The coordinates hold whole numbers, so BM_Pixman's int casts lose nothing; phase shifts a
// sprite's start within the loop of kFrames.
struct Place {
  float x, y;
  int32_t phase;
  bool mirrored;
};

// Blocks of 8 x 8 pixels get alpha 0x80 where the block column plus row divides by 3, else full
// alpha. Pixel (8, 16) lies in block (1, 2), so it is 0x80204040. The largest colour value is 63 *
// 4 = 252, so no channel spills into the next.
std::vector<uint32_t> SheetPixels() {
  std::vector<uint32_t> p(kSheet * kSheet);
  for (int y = 0; y < kSheet; ++y)
    for (int x = 0; x < kSheet; ++x)
      p[static_cast<size_t>(y * kSheet + x)] =
          ((x / 8 + y / 8) % 3 == 0 ? 0x80000000u : 0xFF000000u) | uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | 0x40u;
  return p;
}

// Layer 0: a 24 x 24 body moving right over the loop; layer 1: a 16 x 16 badge moving down.
std::vector<uint8_t> SetBytes() {
  vmf_tools::SpriteSetWriter w;
  w.frameCount = kFrames;
  vmf_tools::SpriteKey body, badge;
  body.kind = 0, body.w = body.h = 24, body.x = -12, body.y = -24;
  badge.kind = 0, badge.sx = 32, badge.sy = 32, badge.w = badge.h = 16, badge.x = -4, badge.y = -30;
  auto& a = w.AddLayer();
  a.keys = {body, body};
  a.keys[1].frame = kFrames - 1, a.keys[1].x = -5;
  // Layer a is complete before the second AddLayer, so its reference is not used after the
  // writer's layers may have moved.
  auto& b = w.AddLayer();
  b.keys = {badge, badge};
  b.keys[1].frame = kFrames - 1, b.keys[1].y = -22;
  return w.Build();
}

struct Scene {
  std::vector<Place> places;
  rt::Ref<vmf::DrawContext> g;
  rt::Ref<vmf::SpritePack> pack = rt::New<vmf::SpritePack>();
  rt::Ref<vmf::SpriteSet> set;
  // Filled by its initializer before the constructor body runs, which copies it into the pack;
  // BM_Pixman reads this same vector.
  std::vector<uint32_t> sheet = SheetPixels();
  int32_t tick = 0;
  Scene() {
    vmf::Config::LogEnabled = false;
    engine::Screen::HostSetSize(kWidth, kHeight);
    engine::ScreenTarget::Resize(kWidth, kHeight);
    vmf::ScreenDensity::set_Width(kWidth);
    vmf::ScreenDensity::set_Height(kHeight);
    g = rt::New<vmf::DrawContext>();
    rt::Array<int32_t> argb(kSheet * kSheet);
    for (int i = 0; i < argb.Length(); ++i) argb[i] = static_cast<int32_t>(sheet[static_cast<size_t>(i)]);
    pack->set_Images(rt::Array<rt::Ref<vmf::PixelImage>>({rt::New<vmf::PixelImage>(argb, kSheet, kSheet, 5, 0)}));
    const std::vector<uint8_t> bytes = SetBytes();
    set = rt::New<vmf::SpriteSet>(rt::ByteArray::FromVector(bytes));
    set->set_ImageSet(pack);
    set->CreateCache(4);
    // A fixed seed gives the same places in each run. The shift by 8 drops the generator's low
    // bits, which repeat after short periods.
    uint32_t s = 4242u;
    for (int i = 0; i < kSprites; ++i) {
      s = s * 1103515245u + 12345u;
      // x falls in 16..703 and, below, y in 32..831.
      const float x = float(16 + (s >> 8) % uint32_t(kWidth - 32));
      s = s * 1103515245u + 12345u;
      const float y = float(32 + (s >> 8) % uint32_t(kHeight - 40));
      places.push_back({x, y, int32_t(s % kFrames), i % 3 == 0});
    }
  }
  // With phase 6 and tick 5 the frame is 11 % 8 = 3, and a mirrored place asks for 10003.
  int32_t Id(const Place& p) const { return (p.phase + tick) % kFrames + (p.mirrored ? 10000 : 0); }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_SpritesBatched(benchmark::State& state) {
  Scene& s = TheScene();
  engine::RenderTexture::set_active(nullptr);
  for (auto _ : state) {
    engine::GL::Clear(true, true, engine::Color(0.1f, 0.1f, 0.15f, 1));
    s.g->Reset();
    s.g->Flush(true);
    for (const Place& p : s.places) s.set->DrawFrame(s.g, s.Id(p), -1, p.x, p.y);
    s.g->EndFrame(false);
    ++s.tick;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SpritesBatched)->Unit(benchmark::kMillisecond);

void BM_Pixman(benchmark::State& state) {
  Scene& s = TheScene();
  // The fill matches the other benchmark's clear colour (0.1 * 255 is about 0x1A, 0.15 * 255 about
  // 0x26). It happens once, outside the timed loop.
  std::vector<uint32_t> dst(size_t(kWidth) * kHeight, 0xFF1A1A26u);
  // Pixman draws straight into the vector's memory and does not own it, so dst must outlive the
  // image; the stride is in bytes.
  pixman_image_t* di = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, dst.data(), kWidth * 4);
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSheet, kSheet, s.sheet.data(), kSheet * 4);
  for (auto _ : state) {
    for (const Place& p : s.places) {
      for (int32_t layer = 0; layer < 2; ++layer) {
        const vmf::SpriteKeyRecord* r = s.set->GetFrameParts(s.Id(p), layer);
        // Record entries 2 and 3 are the source corner, 4 and 5 the size, 6 and 7 the offset from
        // the sprite's place.
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, di, (*r)[2], (*r)[3], 0, 0, int(p.x) + (*r)[6],
                                 int(p.y) + (*r)[7], (*r)[4], (*r)[5]);
      }
    }
    ++s.tick;
    benchmark::ClobberMemory();
  }
  pixman_image_unref(src);
  pixman_image_unref(di);
}
BENCHMARK(BM_Pixman)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The names must equal the registered functions' names, the measured one before its baseline.
  return bench::RunWithRatios(argc, argv,
                               {{"SpritesBatched / pixman", "BM_SpritesBatched", "BM_Pixman"}});
}
