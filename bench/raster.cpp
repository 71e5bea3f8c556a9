// The rasteriser's drawing paths against the libraries that do the same work: each case is a pair,
// Raster/<case> and Pixman/<case> (or GL/<case> and FreeType/<case> where those are the yardstick),
// run on the same placements in one process with repetitions interleaved at random, and the run
// ends with `ratio <case> = X` lines: the median of ours over the median of theirs, in processor
// time (the machine is shared; time spent waiting for a core is not the code's), and the test
// card's frame time.
//
// Sprites are 32 x 32 at 2,000 pseudo-random places on a 720 x 840 target. The screen_copy cases
// are the map screen's copy of its world picture onto the screen at each zoom (ScreenCopy), beside
// pixman's nearest copy of the same texels over the same pixels.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include <pixman.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/gfx/gl.h"
#include "engine/gfx/gui.h"
#include "engine/gfx/gui_canvas.h"
#include "engine/gfx/material.h"
#include "engine/gfx/screen_target.h"
#include "engine/gfx/text_layout.h"
#include "framework/app/config.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/offscreen_layer.h"
#include "framework/media/pixel_image.h"

namespace {

using namespace engine;

// Placements takes its remainders by kWidth - size - 1, and the stencil fill steps in words of
// kWidth / 4, so the width has to stay a multiple of 4 and well above the sprite size.
constexpr int32_t kWidth = 720, kHeight = 840, kQuads = 2000, kSprite = 32;
// Three fifths of the target each way (720 * 0.6 = 432, 840 * 0.6 = 504), so the full-frame case
// magnifies by 5/3, which is not a whole number of pixels per texel.
constexpr int32_t kFullW = 432, kFullH = 504;

struct Placement {
  int32_t x, y;  // bottom-left corner, y up
};

// The same seed and size give the same list, which lets both halves of a pair draw identical
// places. For size 32 the remainders are by 687 and 807, so x ends at 686 and y at 806: the sprite
// stays inside the target even when moved by half a pixel.
std::vector<Placement> Placements(uint32_t seed, int32_t size) {
  std::vector<Placement> out;
  uint32_t s = seed;
  for (int i = 0; i < kQuads; ++i) {
    // A linear congruential step, wrapping modulo 2^32 as unsigned arithmetic does. The low bits
    // of such a sequence repeat quickly, so the low eight are shifted out before the remainder is
    // taken.
    s = s * 1103515245u + 12345u;
    const int32_t x = int32_t((s >> 8) % uint32_t(kWidth - size - 1));
    s = s * 1103515245u + 12345u;
    const int32_t y = int32_t((s >> 8) % uint32_t(kHeight - size - 1));
    out.push_back({x, y});
  }
  return out;
}

// A round sprite with soft edges, straight alpha, rows bottom first.
std::vector<uint32_t> SpritePixels() {
  std::vector<uint32_t> px(kSprite * kSprite);
  for (int y = 0; y < kSprite; ++y)
    for (int x = 0; x < kSprite; ++x) {
      // Doubled coordinates put the centre between pixels 15 and 16 without fractions: dx runs
      // over the odd numbers from -31 to 31.
      const int dx = 2 * x - kSprite + 1, dy = 2 * y - kSprite + 1;
      const int d = dx * dx + dy * dy;
      // Opaque to a radius of about 13 pixels, then falling to clear at about 16. At x = 30, y =
      // 17, dx is 29 and dy is 3, so d = 850 and the alpha is 150 * 255 / 300 = 127.
      const int a = d < 700 ? 255 : (d < 1000 ? (1000 - d) * 255 / 300 : 0);
      px[size_t(y * kSprite + x)] = Color32(uint8_t(x * 8), uint8_t(y * 8), 200, uint8_t(a)).Packed();
    }
  return px;
}

// Scales the three colours by the alpha, rounding to nearest: 200 at alpha 127 gives (25400 + 127)
// / 255 = 100. Alpha 0 gives colour 0 and alpha 255 leaves the colour as it was. Applying it twice
// would darken soft edges.
uint32_t Premultiplied(uint32_t p) {
  const Color32 c = Color32::FromPacked(p);
  auto pm = [&](uint8_t v) { return uint8_t((v * c.a + 127) / 255); };
  return Color32(pm(c.r), pm(c.g), pm(c.b), c.a).Packed();
}

// Engine pixels (RGBA bytes, bottom row first) as pixman's a8r8g8b8 rows, top first.
std::vector<uint32_t> ToPixman(const std::vector<uint32_t>& px, int32_t w, int32_t h, bool premultiply) {
  // The result has the size of px, so px must hold exactly w * h pixels.
  std::vector<uint32_t> out(px.size());
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // The row is flipped here: output row 0 reads input row h - 1.
      uint32_t p = px[size_t((h - 1 - y) * w + x)];
      if (premultiply) p = Premultiplied(p);
      const Color32 c = Color32::FromPacked(p);
      out[size_t(y * w + x)] = uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
    }
  return out;
}

// Takes the pixels by value, so a caller that still needs them passes a copy. Clamp keeps samples
// at the edge from reaching round to the opposite side; a caller that wants tiling changes the
// wrap mode afterwards, as the test card does.
rt::Ref<Texture2D> MakeTexture(int32_t w, int32_t h, std::vector<uint32_t> px, FilterMode filter) {
  auto t = rt::New<Texture2D>(w, h, TextureFormat::ARGB32, false);
  t->SetPixelData(w, h, std::move(px));
  t->Apply();
  t->set_filterMode(filter);
  t->set_wrapMode(TextureWrapMode::Clamp);
  return t;
}

// Puts the lines common to the cases in front of the given state: the depth test always passes and
// depth is not written, so overlapping sprites are settled by drawing order, as they are in
// pixman. With a null tex no main texture is set; the fills need none and the GUI pair sets its
// own later.
rt::Ref<Material> MakeMaterial(const std::string& state, const rt::Ref<Texture2D>& tex) {
  auto m = rt::New<Material>(rt::String(("shader \"Bench/Case\"\nztest always; zwrite off\n" + state).c_str()));
  if (tex) m->set_mainTexture(tex);
  return m;
}

// Emits four corners counter-clockwise from the bottom left, each texture coordinate ahead of the
// vertex it belongs to. Must be called between GL::Begin(GL::QUADS) and GL::End; the colour is the
// caller's. Passing u0 = 1 and u1 = 0 mirrors the picture.
void TexturedQuad(float x, float y, float w, float h, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
  GL::TexCoord2(u0, v0);
  GL::Vertex3(x, y, 0);
  GL::TexCoord2(u1, v0);
  GL::Vertex3(x + w, y, 0);
  GL::TexCoord2(u1, v1);
  GL::Vertex3(x + w, y + h, 0);
  GL::TexCoord2(u0, v1);
  GL::Vertex3(x, y + h, 0);
}

// pixman keeps the pointer and does not copy the pixels, so px has to outlive the image and must
// not reallocate while it is in use. The stride is in bytes.
pixman_image_t* PixmanImage(std::vector<uint32_t>& px, int32_t w, int32_t h) {
  return pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, px.data(), w * 4);
}

// Turns an alpha from 0 to 1 into a 16-bit solid, rounded: 0.6 gives 39321 and 0.4 gives 26214,
// which together make exactly 65535. The caller releases the image with pixman_image_unref.
pixman_image_t* SolidMask(double alpha) {
  const uint16_t a = uint16_t(alpha * 65535.0 + 0.5);
  const pixman_color_t c = {a, a, a, a};
  return pixman_image_create_solid_fill(&c);
}

// Everything the cases share, made once.
struct Bench {
  std::vector<Placement> places = Placements(12345, kSprite);
  std::vector<Placement> others = Placements(777, kSprite);
  // Drawn up for 48-pixel squares, so that the enlarged sprites stay inside the target too.
  std::vector<Placement> places48 = Placements(4242, 48);
  std::vector<uint32_t> spritePx = SpritePixels();
  rt::Ref<Texture2D> sprite, spriteBilinear, spritePremultiplied, full;
  rt::Ref<RenderTexture> target = rt::New<RenderTexture>(kWidth, kHeight, 24);
  // pixman's side: the sprite premultiplied, an opaque copy for the cut-out, the full picture.
  std::vector<uint32_t> pmSprite, pmStraight, pmOpaque, pmCut, pmFull, pmStencil, pmDst;
  std::vector<uint32_t> pmDepth;
  std::vector<uint8_t> pmStencilBytes;
  // These wrap the storage of the vectors above, so after the constructor those vectors may change
  // their contents but not their size.
  pixman_image_t *siSprite, *siStraight, *siOpaque, *siCut, *siFull, *siStencil, *siDst;

  Bench() {
    // The screen gets the target's size, so full-frame cases cover the same number of pixels on
    // either.
    ScreenTarget::Resize(kWidth, kHeight);
    sprite = MakeTexture(kSprite, kSprite, spritePx, FilterMode::Point);
    spriteBilinear = MakeTexture(kSprite, kSprite, spritePx, FilterMode::Bilinear);
    // For the blend that takes the source colour as it is (one, oneminussrcalpha); the straight
    // sprite there would add too much colour at its soft edges.
    std::vector<uint32_t> pre(spritePx);
    for (uint32_t& p : pre) p = Premultiplied(p);
    spritePremultiplied = MakeTexture(kSprite, kSprite, pre, FilterMode::Point);
    std::vector<uint32_t> fullPx(size_t(kFullW) * kFullH);
    // The channels wrap at 256 (x = 300 gives red 44). Alpha is 255 throughout, so copying without
    // a blend and pixman's SRC mean the same thing.
    for (int32_t y = 0; y < kFullH; ++y)
      for (int32_t x = 0; x < kFullW; ++x)
        fullPx[size_t(y * kFullW + x)] = Color32(uint8_t(x), uint8_t(y), uint8_t(x ^ y), 255).Packed();
    full = MakeTexture(kFullW, kFullH, fullPx, FilterMode::Point);

    // Premultiplied because pixman's operators, OVER among them, expect the source colour to be
    // weighted by its alpha already.
    pmSprite = ToPixman(spritePx, kSprite, kSprite, true);
    // The sprite as it is, for a blend that weights it by its own alpha (pixman's mask).
    pmStraight = ToPixman(spritePx, kSprite, kSprite, false);
    std::vector<uint32_t> opaque(spritePx);
    // Colour stays straight and alpha becomes full, so OVER through the cut-out mask either
    // replaces a pixel or leaves it alone.
    for (uint32_t& p : opaque) p |= 0xFF000000u;
    pmOpaque = ToPixman(opaque, kSprite, kSprite, false);
    // The cut-out as an a8r8g8b8 mask (only its alpha is read).
    std::vector<uint32_t> cut(spritePx);
    // Matches the material's test for alpha above 0.5. The value 128 itself lies just above one
    // half but does not occur in the sprite: it would need d = 849, and d, a sum of two odd
    // squares, is even. A new sprite shape would have to be checked for it.
    for (uint32_t& p : cut) p = (p >> 24) > 128 ? 0xFF000000u : 0;
    pmCut = ToPixman(cut, kSprite, kSprite, false);
    pmFull = ToPixman(fullPx, kFullW, kFullH, false);
    // The same colour as Run's clear of the target: 0.1 * 255 rounds to 0x1A and 0.15 * 255 to
    // 0x26.
    pmDst.assign(size_t(kWidth) * kHeight, 0xFF1A1A26u);
    pmDepth.assign(size_t(kWidth) * kHeight, 0);
    pmStencilBytes.assign(size_t(kWidth) * kHeight, 0);
    // The stencil: bands of 16 rows, every other one open; the same bands as a mask for pixman.
    pmStencil.assign(size_t(kWidth) * kHeight, 0);
    // y counts from the bottom as in the engine's stencil, and the index flips it for pixman: rows
    // 0 to 15 are closed, and row 16, the first open one, lands on pixman row 823. The band
    // expression must agree with FillStencil, or the two sides would test different pixels.
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x)
        pmStencil[size_t((kHeight - 1 - y) * kWidth + x)] = ((y / 16) & 1) ? 0xFF000000u : 0;
    // The images are made last, once the vectors have their final size, because each takes the
    // address of its pixels.
    siSprite = PixmanImage(pmSprite, kSprite, kSprite);
    siStraight = PixmanImage(pmStraight, kSprite, kSprite);
    siOpaque = PixmanImage(pmOpaque, kSprite, kSprite);
    siCut = PixmanImage(pmCut, kSprite, kSprite);
    siFull = PixmanImage(pmFull, kFullW, kFullH);
    siStencil = PixmanImage(pmStencil, kWidth, kHeight);
    siDst = PixmanImage(pmDst, kWidth, kHeight);
  }

  // Makes the off-screen target current and sets up pixel coordinates for it. Run calls this once
  // ahead of the timed loop, and the sprite, fill and arc bodies count on it without setting
  // either themselves.
  void UseTarget() {
    RenderTexture::set_active(target);
    GL::LoadPixelMatrix();
  }

  // Writes one byte per pixel straight into the target's stencil, 1 in open bands and 0 in closed
  // ones. Run calls it after its clear. The stencil material keeps the value when a pixel passes,
  // so the bands last through all iterations.
  void FillStencil() {
    uint8_t* st = target->StencilBuffer();
    for (int32_t y = 0; y < kHeight; ++y) std::memset(st + size_t(y) * kWidth, ((y / 16) & 1) ? 1 : 0, kWidth);
  }

  // Turns the bottom edge of a box, y up, into its top row, y down: with size 32, y = 0 becomes
  // 808 and y = 806 becomes 2.
  int32_t PixmanY(int32_t y, int32_t size) const { return kHeight - size - y; }

  // Draws the whole list as one batch: one SetPass, one Begin and End, and one colour that tints
  // each quad. The offset shifts both axes. The material's blend decides what overlapping sprites
  // do to each other, so the order of the list matters.
  void Sprites(const rt::Ref<Material>& m, const std::vector<Placement>& at, float size, const Color& c,
               float offset = 0, bool mirrored = false) {
    m->SetPass(0);
    GL::Begin(GL::QUADS);
    GL::Color(c);
    for (const Placement& p : at) {
      if (mirrored)
        TexturedQuad(float(p.x) + offset, float(p.y) + offset, size, size, 1, 0, 0, 1);
      else
        TexturedQuad(float(p.x) + offset, float(p.y) + offset, size, size);
    }
    GL::End();
  }

  // The counterpart of Sprites: one pixman call for each place, in the same order. The mask
  // normally starts at its own corner and so travels with the sprite. With maskAtDest it is read
  // at the destination's coordinates and lies still over the target, which is how a stencil
  // behaves.
  void Composite(pixman_op_t op, pixman_image_t* src, pixman_image_t* mask, const std::vector<Placement>& at,
                 int32_t size, bool maskAtDest = false) {
    for (const Placement& p : at) {
      const int32_t y = PixmanY(p.y, size);
      pixman_image_composite32(op, src, mask, siDst, 0, 0, maskAtDest ? p.x : 0, maskAtDest ? y : 0, p.x, y, size,
                               size);
    }
  }
};

// Built on the first call, which RegisterCases makes before anything is timed. The cases keep a
// reference to it, and a function-local static stays at one address for the whole run.
Bench& B() {
  static Bench b;
  return b;
}

// pixman maps destination pixels back to the source: source = scale * destination + translation.
// The scale is therefore source size over drawn size, and a value below 1 magnifies. PAD repeats
// the edge texels outside the picture, like the engine's Clamp. The settings stay on the image
// after the call.
void SetTransform(pixman_image_t* img, double sx, double sy, double tx, double ty, pixman_filter_t filter) {
  pixman_transform_t t;
  pixman_transform_init_identity(&t);
  pixman_transform_scale(&t, nullptr, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy));
  pixman_transform_translate(&t, nullptr, pixman_double_to_fixed(tx), pixman_double_to_fixed(ty));
  pixman_image_set_transform(img, &t);
  pixman_image_set_filter(img, filter, nullptr, 0);
  pixman_image_set_repeat(img, PIXMAN_REPEAT_PAD);
}

// Puts back pixman's defaults. siSprite is shared by many cases whose repetitions run in random
// order, so a transform left on it would change what another case measures.
void ResetTransform(pixman_image_t* img) {
  pixman_image_set_transform(img, nullptr);
  pixman_image_set_filter(img, PIXMAN_FILTER_NEAREST, nullptr, 0);
  pixman_image_set_repeat(img, PIXMAN_REPEAT_NONE);
}

using Body = std::function<void()>;

// The names tie three places together: main registers ours/name and theirs/name, and RatioReporter
// looks up the medians under those same strings.
struct CasePair {
  std::string name, ours, theirs;
  Body raster, reference;
};

// RegisterCases fills the list once. main then hands out references to its elements, so nothing
// may be added after that.
std::vector<CasePair>& Cases() {
  static std::vector<CasePair> cases;
  return cases;
}

// The bodies hold one iteration's work each and run inside the timed loop. The last two arguments
// are the prefixes shown in the table, changed where the yardstick is not pixman.
void Add(const std::string& name, Body raster, Body reference, const std::string& ours = "Raster",
         const std::string& theirs = "Pixman") {
  Cases().push_back({name, ours, theirs, std::move(raster), std::move(reference)});
}

// Filled arcs as the drawing context makes them: fans from the centre with a rim point every 8
// degrees, 500 of them with diameters of 12 to 60 pixels and sweeps of 45 to 360 degrees.
struct ArcTriangle {
  // Triangles of one arc are stored next to each other with the same number; the drawing loop ends
  // a batch where the number changes.
  int arc;
  float x[3], y[3];
};

std::vector<ArcTriangle> ArcFans() {
  std::vector<ArcTriangle> out;
  uint32_t s = 2024;
  auto next = [&s](uint32_t range) {
    s = s * 1103515245u + 12345u;
    return (s >> 8) % range;
  };
  for (int i = 0; i < 500; ++i) {
    // The centre keeps at least 32 pixels from each edge and the radius is at most 30, so the arcs
    // are not clipped.
    const float d = float(12 + next(49)), cx = float(next(uint32_t(kWidth - 64))) + 32,
                cy = float(next(uint32_t(kHeight - 64))) + 32;
    const float start = float(next(360)), end = start + float(45 + next(316)), r = d * 0.5f;
    // Subtracting the sine in y-up coordinates makes growing angles run clockwise: 90 degrees is
    // the lowest point of the circle.
    auto rim = [&](float a, float& px, float& py) {
      const double rad = double(a) * 3.14159265358979323846 / 180.0;
      px = cx + r * float(std::cos(rad));
      py = cy - r * float(std::sin(rad));
    };
    float px, py, a = start;
    rim(a, px, py);
    bool first = true;
    while (a < end) {
      // The first step goes one multiple of 8 further than the next, so it spans 9 to 16 degrees.
      // A start at 45 gives trunc(53 / 8) * 8 + 8 = 56, after which the rim points are 64, 72 and
      // so on.
      float n = first ? std::trunc((a + 8) * 0.125f) * 8 + 8 : a + 8;
      if (first && n < a) n += 8;
      first = false;
      // The last step is cut at the end angle, which makes the final wedge narrower and also ends
      // the loop.
      a = n > end ? end : n;
      float nx, ny;
      rim(a, nx, ny);
      out.push_back({i, {cx, px, nx}, {cy, py, ny}});
      // The next triangle begins at exactly this rim point, so neighbours share an edge with no
      // gap or overlap.
      px = nx;
      py = ny;
    }
  }
  return out;
}

// The screen's copy of the map's world picture as the game makes it on a 720 x 840 screen: the
// game area is 240 x 240 layout pixels shown three times over, the world layer's picture is drawn
// at layout size (401 x 401, the view at 60 % zoom) and the view's part of it, 240 * 100 / zoom
// layout pixels a side, is stretched over the area by the screen's drawing context: point samples
// 2.25 to 6 times magnified. The picture is opaque, as the world's is (sky and ground under
// everything): ground tiles, and cut-out sprites over them.
constexpr int32_t kArea = 240, kAreaScale = 3, kWorld = kArea * 100 / 60 + 1;
// The views are 320, 240, 160 and 120 layout pixels a side. Zooms below 60 would ask for more than
// the 401 pixels the layer holds.
const int32_t kScreenZooms[] = {75, 100, 150, 200};

// Draws the world picture once, in the constructor, and keeps it both as the layer's texture and
// as a pixman image. Raster and Pixman then measure just the stretch onto their screens.
struct ScreenCopy {
  rt::Ref<vmf::DrawContext> screen;
  rt::Ref<vmf::PixelImage> sheet;
  rt::Ref<vmf::OffscreenLayer> layer;
  // pixman's side: the layer's pixels premultiplied, top row first, and the screen.
  std::vector<uint32_t> pmWorld, pmScreen;
  // They point into the two vectors above, which must keep their storage.
  pixman_image_t *siWorld = nullptr, *siScreen = nullptr;

  ScreenCopy() {
    vmf::Config::LogEnabled = false;
    screen = rt::New<vmf::DrawContext>();
    constexpr int32_t kSheet = 64;
    rt::Array<int32_t> argb(kSheet * kSheet);
    for (int32_t y = 0; y < kSheet; ++y)
      for (int32_t x = 0; x < kSheet; ++x) {
        // Left half: a ground tile; right half: a sprite with clear corners.
        const bool clear = x >= 32 && (std::abs(x - 48) + std::abs(y % 32 - 16)) > 15;
        // The clear test cuts a diamond, and y % 32 repeats it down the right half. At x = 40, y =
        // 16 the distance is 8 and the pixel is opaque; at x = 36, y = 4 it is 24 and the pixel is
        // clear.
        argb[y * kSheet + x] = static_cast<int32_t>((clear ? 0u : 0xFF000000u) | uint32_t(x * 4) << 16 |
                                                    uint32_t(y * 4) << 8 | uint32_t(x < 32 ? 0x30 : 0xC0));
      }
    sheet = rt::New<vmf::PixelImage>(argb, kSheet, kSheet, 5, 0);
    // The draw callback holds this, so the object must not move once the layer exists; SC() keeps
    // it in a static.
    layer = vmf::OffscreenLayer::Create(
        [this](const rt::Ref<vmf::DrawContext>& g, const rt::Ref<vmf::OffscreenLayer>&) {
          // The opaque fill goes down first and covers the whole layer. Pixman() relies on that
          // when it copies instead of blending.
          g->SetColor(static_cast<int32_t>(0xFF6ADDF6u));
          g->FillRect(0, 0, kWorld, kWorld);
          // Rows alternate between the top and bottom 16 rows of the tile. The last column starts
          // at 384 and the last row at 400, so the tiles run past the 401-pixel edge and leave no
          // strip uncovered.
          for (int32_t y = 0; y < kWorld; y += 16)
            for (int32_t x = 0; x < kWorld; x += 32)
              g->DrawRegion(sheet, 0, (y / 16 % 2) * 16, 32, 16, float(x), float(y));
          // The seed is set inside the callback, so another pass would draw the same picture.
          uint32_t s = 99;
          for (int i = 0; i < 300; ++i) {
            s = s * 1103515245u + 12345u;
            // Both coordinates come from one step of the sequence, through different shifts. They
            // range over 0 to 368, which keeps a 32-pixel sprite inside the layer.
            const float x = float((s >> 8) % uint32_t(kWorld - 32)), y = float((s >> 4) % uint32_t(kWorld - 32));
            g->DrawRegion(sheet, 32, 0, 32, 32, x, y);
          }
          return true;
        },
        nullptr, [](int32_t& w, int32_t& h, int32_t& type, int32_t& filter) { w = h = kWorld, type = -1, filter = 0; },
        0, 1);
    // Runs the callback and fills the texture, so it has to come before the pixels are read below.
    layer->RenderCamera();
    auto texture = layer->GetTarget()->GetTexture().As<RenderTexture>();
    // The copy takes its size from the texture itself and does not assume kWorld.
    const int32_t tw = texture->width(), th = texture->height();
    const std::vector<uint32_t>& px = texture->Color().pixels;
    pmWorld.resize(size_t(tw) * size_t(th));
    for (int32_t y = 0; y < th; ++y)
      for (int32_t x = 0; x < tw; ++x) {
        const Color32 c = Color32::FromPacked(Premultiplied(px[size_t(th - 1 - y) * size_t(tw) + size_t(x)]));
        pmWorld[size_t(y) * size_t(tw) + size_t(x)] =
            uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
      }
    pmScreen.assign(size_t(kWidth) * kHeight, 0xFF1A1A26u);
    siWorld = pixman_image_create_bits(PIXMAN_a8r8g8b8, tw, th, pmWorld.data(), tw * 4);
    siScreen = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, pmScreen.data(), kWidth * 4);
  }

  // The view's side in layout pixels at a zoom.
  static int32_t View(int32_t zoom) { return kArea * 100 / zoom; }

  // The null target selects the screen. The scale of 300 lets 240 layout units cover 720 pixels.
  // At zoom 150 the 160 x 160 corner of the layer is stretched over them, 4.5 times.
  void Raster(int32_t zoom) {
    RenderTexture::set_active(nullptr);
    screen->Reset();
    screen->SetScale(float(kAreaScale * 100));
    const int32_t v = View(zoom);
    screen->DrawRegionScaled(layer->GetTarget(), 0, 0, v, v, 0, 0, float(kArea), float(kArea));
  }

  // The same texels stretched over the same pixels (the area at the top of the screen), nearest,
  // copied: the picture is opaque, so the over is a copy.
  void Pixman(int32_t zoom) {
    // Layer texels per screen pixel: 160 / 720 = 0.222 at zoom 150. The transform is set on each
    // call because the zoom cases share siWorld, so it needs no reset afterwards.
    const double k = double(View(zoom)) / double(kArea * kAreaScale);
    SetTransform(siWorld, k, k, 0, 0, PIXMAN_FILTER_NEAREST);
    pixman_image_composite32(PIXMAN_OP_SRC, siWorld, nullptr, siScreen, 0, 0, 0, 0, 0, 0, kArea * kAreaScale,
                             kArea * kAreaScale);
  }
};

ScreenCopy& SC() {
  static ScreenCopy c;
  return c;
}

// The text case's lines: Latin and kanji, about 45 glyphs each.
std::vector<std::u16string> TextLines() {
  std::vector<std::u16string> out;
  for (int line = 0; line < 30; ++line) {
    std::u16string s = u"Line ";
    s += char16_t(u'0' + line % 10);
    s += line % 2 ? u": 港町の日曜日、市場は朝から賑わう the harbour fox"
                  : u": the quick brown fox jumps 東京都港区 the lazy dog";
    out.push_back(s);
  }
  return out;
}

// Holds one font file opened twice, by the engine and by FreeType, and the lines both sides draw
// at 16 pixels.
struct TextBench {
  rt::Ref<Font> font;
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  std::vector<std::u16string> lines = TextLines();
  // One byte of coverage per pixel, with rows of kWidth bytes.
  std::vector<uint8_t> bitmap = std::vector<uint8_t>(size_t(kWidth) * kHeight);
  // Stays false if the font can't be found or FreeType can't open it; main then leaves the text
  // pair out.
  bool ok = false;

  TextBench() {
    // An exception from the font lookup is reported and swallowed here, so the other cases still
    // run on a machine without the font.
    try {
      font = Font::Japanese();
      if (FT_Init_FreeType(&lib) == 0 && FT_New_Face(lib, font->Path().c_str(), 0, &face) == 0) {
        // Has to agree with the size 16 given to LayoutText, or the two sides would render glyphs
        // of different sizes.
        FT_Set_Pixel_Sizes(face, 0, 16);
        ok = true;
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "text left out: %s\n", e.what());
    }
  }

  // Layout is part of the timed work, as loading and rendering are on FreeType's side. Lines are
  // 24 pixels apart from 8, so the last starts at 8 + 29 * 24 = 704 and fits the screen.
  void Raster() {
    GuiCanvas canvas = GuiCanvas::Current();
    const PixelBox clip{0, 0, kWidth, kHeight};
    const Color colour(1, 1, 0.6f, 1);
    for (size_t l = 0; l < lines.size(); ++l) {
      TextLayout layout = LayoutText(*font, 16, FontStyle::kNormal, lines[l]);
      for (const PlacedGlyph& g : layout.glyphs)
        canvas.DrawGlyph(clip, *g.glyph, 8 + g.x, 8 + int32_t(l) * 24 + g.y, colour);
    }
  }

  // Each glyph loaded, rendered and copied into an 8-bit picture.
  void FreeType() {
    for (size_t l = 0; l < lines.size(); ++l) {
      int32_t pen = 8;
      // The baseline lies 14 pixels below the top of the line; glyph rows are placed upwards from
      // it by bitmap_top.
      const int32_t base = 8 + int32_t(l) * 24 + 14;
      const std::u16string& s = lines[l];
      // Each UTF-16 unit is passed as a whole character. That holds for these lines, which contain
      // no surrogate pairs; text outside the basic plane would need decoding first.
      for (char16_t c : s) {
        // A character that fails to load or render is skipped without moving the pen.
        if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) != 0) continue;
        if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
        const FT_Bitmap& bm = face->glyph->bitmap;
        const int32_t x0 = pen + face->glyph->bitmap_left, y0 = base - face->glyph->bitmap_top;
        for (uint32_t r = 0; r < bm.rows; ++r) {
          const int32_t y = y0 + int32_t(r);
          // A row that does not fit the picture's width or height is dropped whole, not trimmed,
          // which keeps the copy inside the buffer.
          if (y < 0 || y >= kHeight || x0 < 0 || x0 + int32_t(bm.width) > kWidth) continue;
          // The pitch is signed in FreeType and may be negative, hence the signed offset.
          std::memcpy(bitmap.data() + size_t(y) * kWidth + size_t(x0), bm.buffer + ptrdiff_t(r) * bm.pitch, bm.width);
        }
        // Advances are in 64ths of a pixel: 576 moves the pen by 9.
        pen += int32_t(face->glyph->advance.x >> 6);
      }
    }
  }
};

// main reads ok through this while registering, so the font is opened before any timing starts.
TextBench& T() {
  static TextBench t;
  return t;
}

// Called once from main. The bodies capture the Bench by reference and their materials by value,
// which keeps the materials alive as long as the case list.
void RegisterCases() {
  Bench& b = B();
  auto over = MakeMaterial("texture _MainTex\nblend srcalpha oneminussrcalpha", b.sprite);
  auto overBilinear = MakeMaterial("texture _MainTex\nblend srcalpha oneminussrcalpha", b.spriteBilinear);
  auto premultiplied = MakeMaterial("texture _MainTex\nblend one oneminussrcalpha", b.spritePremultiplied);
  auto stencil =
      MakeMaterial("texture _MainTex\nblend srcalpha oneminussrcalpha\nstencil ref 1 comp equal pass keep", b.sprite);
  auto cutout = MakeMaterial("texture _MainTex\nalphatest greater 0.5", b.sprite);
  auto weighted = MakeMaterial("texture _MainTex\nblend srcalpha zero", b.sprite);
  auto added = MakeMaterial("texture _MainTex\nblend srcalpha one", b.sprite);
  auto erase = MakeMaterial("texture _MainTex\nblend zero oneminussrcalpha", b.sprite);
  auto multiplyOver = MakeMaterial("texture _MainTex\nblend dstcolor oneminussrcalpha", b.sprite);
  auto multiplyAdd = MakeMaterial("texture _MainTex\nblend dstcolor one", b.sprite);
  auto copy = MakeMaterial("texture _MainTex", b.full);
  auto fill = MakeMaterial("blend srcalpha oneminussrcalpha", nullptr);
  // Static, so the drawing lambdas can read it without capturing a copy.
  static const std::vector<ArcTriangle> arcs = ArcFans();

  Add(
      "over_straight", [&b, over] { b.Sprites(over, b.places, kSprite, Color::White()); },
      [&b] { b.Composite(PIXMAN_OP_OVER, b.siSprite, nullptr, b.places, kSprite); });
  Add(
      "over_premultiplied", [&b, premultiplied] { b.Sprites(premultiplied, b.places, kSprite, Color::White()); },
      [&b] { b.Composite(PIXMAN_OP_OVER, b.siSprite, nullptr, b.places, kSprite); });
  Add(
      "tinted", [&b, over] { b.Sprites(over, b.places, kSprite, Color(1, 0.8f, 0.6f, 0.75f)); },
      [&b] {
        const pixman_color_t c = {uint16_t(0.75 * 65535), uint16_t(0.6 * 0.75 * 65535), uint16_t(0.45 * 65535),
                                  uint16_t(0.75 * 65535)};
        pixman_image_t* m = pixman_image_create_solid_fill(&c);
        // With component alpha each mask channel scales the matching source channel, which is what
        // tints the sprite. Without it just the mask's alpha would count.
        pixman_image_set_component_alpha(m, 1);
        b.Composite(PIXMAN_OP_OVER, b.siSprite, m, b.places, kSprite);
        pixman_image_unref(m);
      });
  Add(
      "bilinear_half_pixel", [&b, overBilinear] { b.Sprites(overBilinear, b.places, kSprite, Color::White(), 0.5f); },
      [&b] {
        // Half a pixel off the grid, each sample falls midway between texels, so the filter really
        // has to weigh four of them. On the grid it could return single texels.
        SetTransform(b.siSprite, 1, 1, -0.5, -0.5, PIXMAN_FILTER_BILINEAR);
        b.Composite(PIXMAN_OP_OVER, b.siSprite, nullptr, b.places, kSprite);
        ResetTransform(b.siSprite);
      });
  Add(
      "scaled_point_1_5", [&b, over] { b.Sprites(over, b.places48, 48, Color::White()); },
      [&b] {
        // Each destination pixel steps 32 / 48, two thirds of a texel, so every second texel is
        // drawn twice.
        SetTransform(b.siSprite, 32.0 / 48.0, 32.0 / 48.0, 0, 0, PIXMAN_FILTER_NEAREST);
        b.Composite(PIXMAN_OP_OVER, b.siSprite, nullptr, b.places48, 48);
        ResetTransform(b.siSprite);
      });
  Add(
      "mirrored_point", [&b, over] { b.Sprites(over, b.places, kSprite, Color::White(), 0, true); },
      [&b] {
        SetTransform(b.siSprite, -1, 1, -kSprite, 0, PIXMAN_FILTER_NEAREST);
        b.Composite(PIXMAN_OP_OVER, b.siSprite, nullptr, b.places, kSprite);
        ResetTransform(b.siSprite);
      });
  // The mask is the size of the whole destination, hence the final true in the pixman body.
  Add(
      "stencil_tested", [&b, stencil] { b.Sprites(stencil, b.places, kSprite, Color::White()); },
      [&b] { b.Composite(PIXMAN_OP_OVER, b.siSprite, b.siStencil, b.places, kSprite, true); });
  Add(
      "alpha_cutout", [&b, cutout] { b.Sprites(cutout, b.places, kSprite, Color::White()); },
      [&b] { b.Composite(PIXMAN_OP_OVER, b.siOpaque, b.siCut, b.places, kSprite); });
  Add(
      "weighted_two_pass",
      [&b, weighted, added] {
        // The first pass overwrites with 0.6 of the weighted sprite and the second adds 0.4, so a
        // sprite standing alone ends at its full weight. The first pass covers all places before
        // the second begins, and the pixman body keeps that order, so overlaps are treated alike.
        b.Sprites(weighted, b.places, kSprite, Color(1, 1, 1, 0.6f));
        b.Sprites(added, b.places, kSprite, Color(1, 1, 1, 0.4f));
      },
      [&b] {
        pixman_image_t* m1 = SolidMask(0.6);
        pixman_image_t* m2 = SolidMask(0.4);
        b.Composite(PIXMAN_OP_SRC, b.siSprite, m1, b.places, kSprite);
        b.Composite(PIXMAN_OP_ADD, b.siSprite, m2, b.places, kSprite);
        pixman_image_unref(m1);
        pixman_image_unref(m2);
      });
  // The framework's other blends, against pixman's nearest operators: an over in two passes
  // (erase by the alpha, then add the colour weighted by it: pixman's add through the sprite's
  // alpha as the mask, the same arithmetic), and the multiplied overs.
  Add(
      "erase", [&b, erase] { b.Sprites(erase, b.places, kSprite, Color::White()); },
      [&b] { b.Composite(PIXMAN_OP_OUT_REVERSE, b.siSprite, nullptr, b.places, kSprite); });
  Add(
      "added_srcalpha", [&b, added] { b.Sprites(added, b.places, kSprite, Color::White()); },
      [&b] { b.Composite(PIXMAN_OP_ADD, b.siStraight, b.siStraight, b.places, kSprite); });
  Add(
      "weighted_erase_add",
      [&b, erase, added] {
        // Erasing has to come first: it leaves d * (1 - a), to which s * a is added. The other way
        // round it would wipe out part of the colour just added.
        b.Sprites(erase, b.places, kSprite, Color::White());
        b.Sprites(added, b.places, kSprite, Color::White());
      },
      [&b] {
        b.Composite(PIXMAN_OP_OUT_REVERSE, b.siSprite, nullptr, b.places, kSprite);
        b.Composite(PIXMAN_OP_ADD, b.siStraight, b.siStraight, b.places, kSprite);
      });
  // Over an opaque destination MULTIPLY gives s * d + d * (1 - a), with s premultiplied. The add
  // case below uses the same operator as its nearest match.
  Add(
      "multiply_over", [&b, multiplyOver] { b.Sprites(multiplyOver, b.places, kSprite, Color::White()); },
      [&b] { b.Composite(PIXMAN_OP_MULTIPLY, b.siSprite, nullptr, b.places, kSprite); });
  Add(
      "multiply_add", [&b, multiplyAdd] { b.Sprites(multiplyAdd, b.places, kSprite, Color::White()); },
      [&b] { b.Composite(PIXMAN_OP_MULTIPLY, b.siSprite, nullptr, b.places, kSprite); });
  Add(
      "fullframe_scaled_point",
      [copy] {
        copy->SetPass(0);
        GL::Begin(GL::QUADS);
        GL::Color(Color::White());
        TexturedQuad(0, 0, kWidth, kHeight);
        GL::End();
      },
      [&b] {
        // The scale is 0.6 each way, source over destination. siFull gets its defaults back once
        // the copy is done.
        SetTransform(b.siFull, double(kFullW) / kWidth, double(kFullH) / kHeight, 0, 0, PIXMAN_FILTER_NEAREST);
        pixman_image_composite32(PIXMAN_OP_SRC, b.siFull, nullptr, b.siDst, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        ResetTransform(b.siFull);
      });
  Add(
      "fill_over_50",
      [&b, fill] {
        fill->SetPass(0);
        GL::Begin(GL::QUADS);
        GL::Color(Color(0.2f, 0.6f, 0.9f, 0.5f));
        for (const Placement& p : b.places) TexturedQuad(float(p.x), float(p.y), kSprite, kSprite);
        GL::End();
      },
      [&b] {
        // The fill colour times its alpha of 0.5: 0.2, 0.6 and 0.9 become 0.1, 0.3 and 0.45.
        const pixman_color_t c = {uint16_t(0.1 * 65535), uint16_t(0.3 * 65535), uint16_t(0.45 * 65535),
                                  uint16_t(0.5 * 65535)};
        pixman_image_t* s = pixman_image_create_solid_fill(&c);
        b.Composite(PIXMAN_OP_OVER, s, nullptr, b.places, kSprite);
        pixman_image_unref(s);
      });
  // The arcs' triangles against pixman's rasterising of the same triangles, an arc at a time (aliased,
  // as ours).
  Add(
      "filled_arcs",
      [fill] {
        // One draw an arc, as the drawing context's immediate mode makes them.
        fill->SetPass(0);
        // No increment here: the inner loop moves i to the first triangle of the next arc, so each
        // pass through the outer loop draws one whole fan.
        for (size_t i = 0; i < arcs.size();) {
          GL::Begin(GL::TRIANGLES);
          GL::Color(Color(0.9f, 0.5f, 0.2f, 0.75f));
          const int arc = arcs[i].arc;
          for (; i < arcs.size() && arcs[i].arc == arc; ++i)
            for (int k = 0; k < 3; ++k) GL::Vertex3(arcs[i].x[k], arcs[i].y[k], 0);
          GL::End();
        }
      },
      [&b] {
        // The conversion to fixed point runs on the first call and is kept, so later iterations
        // time just the drawing.
        static std::vector<std::vector<pixman_triangle_t>> fans = [] {
          std::vector<std::vector<pixman_triangle_t>> out;
          for (const ArcTriangle& t : arcs) {
            if (t.arc >= int(out.size())) out.resize(size_t(t.arc) + 1);
            pixman_triangle_t p;
            pixman_point_fixed_t* pts[3] = {&p.p1, &p.p2, &p.p3};
            for (int k = 0; k < 3; ++k) {
              pts[k]->x = pixman_double_to_fixed(t.x[k]);
              // Points are flipped as kHeight - y; unlike the boxes of PixmanY they have no height
              // to subtract.
              pts[k]->y = pixman_double_to_fixed(double(kHeight) - t.y[k]);
            }
            out[size_t(t.arc)].push_back(p);
          }
          return out;
        }();
        // Premultiplied by the alpha of 0.75, like the other solid sources.
        const pixman_color_t c = {uint16_t(0.9 * 0.75 * 65535), uint16_t(0.5 * 0.75 * 65535),
                                  uint16_t(0.2 * 0.75 * 65535), uint16_t(0.75 * 65535)};
        pixman_image_t* src = pixman_image_create_solid_fill(&c);
        for (const auto& fan : fans)
          pixman_composite_triangles(PIXMAN_OP_OVER, src, b.siDst, PIXMAN_a1, 0, 0, 0, 0, int(fan.size()), fan.data());
        pixman_image_unref(src);
      });
  Add(
      "clear_colour_depth_stencil", [] { GL::Clear(true, true, Color(0.1f, 0.1f, 0.15f, 1)); },
      [&b] {
        pixman_fill(b.pmDst.data(), kWidth, 32, 0, 0, kWidth, kHeight, 0xFF1A1A26u);
        uint32_t one;
        const float f = 1.0f;
        // Copies the bits of 1.0f into a word, so the 32-bit fill can write it as a depth value.
        std::memcpy(&one, &f, 4);
        pixman_fill(b.pmDepth.data(), kWidth, 32, 0, 0, kWidth, kHeight, one);
        // pixman_fill counts its stride in 32-bit words even at 8 bits per pixel: 720 bytes are
        // 180 words.
        pixman_fill(reinterpret_cast<uint32_t*>(b.pmStencilBytes.data()), kWidth / 4, 8, 0, 0, kWidth, kHeight, 0);
      });
  // The GUI's box against the same quad through immediate mode, both on the screen.
  auto boxQuad = MakeMaterial("texture _MainTex\nblend srcalpha oneminussrcalpha", nullptr);
  Add(
      "gui_box_fullscreen",
      [] {
        RenderTexture::set_active(nullptr);
        // The event lives on the stack, so it is made current before BeginPass and taken away
        // again after EndPass, before it goes out of scope.
        Event e;
        e.type = EventType::Repaint;
        Event::SetCurrent(&e);
        Gui::BeginPass();
        Gui::Box(Rect(0, 0, kWidth, kHeight), "");
        Gui::EndPass();
        Event::SetCurrent(nullptr);
      },
      [boxQuad] {
        RenderTexture::set_active(nullptr);
        GL::LoadPixelMatrix();
        // The material is made without a texture; the box's own background is put in here, so both
        // sides draw the same picture.
        boxQuad->set_mainTexture(Gui::skin()->box->normal.background);
        boxQuad->SetPass(0);
        GL::Begin(GL::QUADS);
        GL::Color(Color::White());
        TexturedQuad(0, 0, kWidth, kHeight);
        GL::End();
      },
      "Raster", "GL");
  Add(
      "text_30_lines", [] { T().Raster(); }, [] { T().FreeType(); }, "Raster", "FreeType");
  // The "screen_copy" prefix matters: main recognises by it the cases that draw on the screen and
  // not on the off-screen target.
  for (int32_t zoom : kScreenZooms)
    Add(
        "screen_copy_zoom_" + std::to_string(zoom), [zoom] { SC().Raster(zoom); }, [zoom] { SC().Pixman(zoom); });
}

// The test card's picture at twice its size, on the screen: colour bars, a vertex-coloured
// triangle, a grid of lines, a repeated checker, soft discs blended over it, and a GUI box with
// three labels, Latin and kanji.
struct TestCardFrame {
  // Without texture or blend, so vertex colours are written as they are; used for the bars, the
  // triangle and the grid.
  rt::Ref<Material> flat = MakeMaterial("", nullptr), checker, disc;
  TestCardFrame() {
    std::vector<uint32_t> board(64), discPx(32 * 32);
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 8; ++x)
        board[size_t(y * 8 + x)] = ((x + y) & 1) ? 0xFFFFFFFFu : Color32(26, 26, 26, 255).Packed();
    for (int32_t y = 0; y < 32; ++y)
      for (int32_t x = 0; x < 32; ++x) {
        const int32_t dx = 2 * x - 31, dy = 2 * y - 31, d = dx * dx + dy * dy;
        // The slope meets 255 at d = 600 and reaches 0 at 1000. At x = 26, y = 25, d = 21 * 21 +
        // 19 * 19 = 802 and the alpha is 126.
        const int32_t a = d < 600 ? 255 : (d < 1000 ? (1000 - d) * 255 / 400 : 0);
        discPx[size_t(y * 32 + x)] = Color32(uint8_t(x * 8), 128, uint8_t(255 - y * 8), uint8_t(a)).Packed();
      }
    auto board8 = MakeTexture(8, 8, board, FilterMode::Point);
    // Draw gives this texture coordinates up to 3, which tile it three times each way;
    // MakeTexture's Clamp would smear the edge texels instead.
    board8->set_wrapMode(TextureWrapMode::Repeat);
    checker = MakeMaterial("texture _MainTex\nblend srcalpha oneminussrcalpha", board8);
    disc = MakeMaterial("texture _MainTex\nblend srcalpha oneminussrcalpha",
                        MakeTexture(32, 32, discPx, FilterMode::Bilinear));
  }

  // Sets up the screen, matrix and clear itself, since Run does so just for cases on the
  // off-screen target. The GUI comes last so that it lies over the rest.
  void Draw() {
    RenderTexture::set_active(nullptr);
    GL::LoadPixelMatrix();
    GL::Clear(true, true, Color(0.08f, 0.09f, 0.12f, 1));
    const float k = 2;  // the card is laid out for 360 x 420
    // Stays in force for the next three batches, until the checker's SetPass.
    flat->SetPass(0);
    GL::Begin(GL::QUADS);
    const Color bars[] = {Color(1, 1, 1, 1), Color(1, 1, 0, 1), Color(0, 1, 1, 1), Color(0, 1, 0, 1),
                          Color(1, 0, 1, 1), Color(1, 0, 0, 1), Color(0, 0, 1, 1), Color(0, 0, 0, 1)};
    for (int i = 0; i < 8; ++i) {
      GL::Color(bars[i]);
      TexturedQuad(k * float(20 + i * 40), k * 340, k * 40, k * 60);
    }
    GL::End();
    // A new colour ahead of each corner makes the rasteriser interpolate across the triangle.
    GL::Begin(GL::TRIANGLES);
    GL::Color(Color(1, 0, 0, 1));
    GL::Vertex3(k * 30, k * 200, 0);
    GL::Color(Color(0, 1, 0, 1));
    GL::Vertex3(k * 170, k * 200, 0);
    GL::Color(Color(0, 0, 1, 1));
    GL::Vertex3(k * 100, k * 320, 0);
    GL::End();
    GL::Begin(GL::LINES);
    GL::Color(Color(0.9f, 0.9f, 0.9f, 1));
    // Each round adds one horizontal and one vertical line, seven of each: 20 units apart in
    // height over 120, and 25 apart across 150.
    for (int i = 0; i <= 6; ++i) {
      GL::Vertex3(k * 190, k * float(200 + i * 20), 0);
      GL::Vertex3(k * 340, k * float(200 + i * 20), 0);
      GL::Vertex3(k * float(190 + i * 25), k * 200, 0);
      GL::Vertex3(k * float(190 + i * 25), k * 320, 0);
    }
    GL::End();
    checker->SetPass(0);
    GL::Begin(GL::QUADS);
    GL::Color(Color::White());
    TexturedQuad(k * 20, k * 20, k * 150, k * 150, 0, 0, 3, 3);
    GL::End();
    disc->SetPass(0);
    GL::Begin(GL::QUADS);
    for (int i = 0; i < 5; ++i) {
      // The discs overlap, as they are 64 wide and 24 apart, and fade from alpha 1 to 0.4, so the
      // later ones are blended over the earlier.
      GL::Color(Color(1, 1, 1, 1 - 0.15f * float(i)));
      TexturedQuad(k * float(190 + i * 24), k * float(30 + i * 20), k * 64, k * 64);
    }
    GL::End();
    Event e;
    e.type = EventType::Repaint;
    Event::SetCurrent(&e);
    Gui::BeginPass();
    Gui::Box(Rect(k * 16, k * 230, k * 328, k * 120), "Test card");
    Gui::Label(Rect(k * 28, k * 262, k * 300, k * 24), "Sphinx of black quartz, judge my vow.");
    Gui::Label(Rect(k * 28, k * 290, k * 300, k * 24), "0123456789 +-*/ ()[]");
    Gui::Label(Rect(k * 28, k * 318, k * 300, k * 24), "日本語のテキスト、カナとかな");
    Gui::EndPass();
    Event::SetCurrent(nullptr);
  }
};

// Preparation stays outside the timed loop. The target is cleared once per call and not per
// iteration, so drawing piles up on earlier results. The null target at the end gives the next
// benchmark a known start, whichever case the random order picks.
void Run(benchmark::State& state, const Body& body, bool usesTarget) {
  if (usesTarget) {
    B().UseTarget();
    GL::Clear(true, true, Color(0.1f, 0.1f, 0.15f, 1));
    B().FillStencil();
  }
  for (auto _ : state) {
    body();
    benchmark::ClobberMemory();
  }
  RenderTexture::set_active(nullptr);
}

// Prints the ratio of medians per case after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // Keeps the medians under the full registered name, such as Raster/erase. A median exists only
    // when a benchmark is repeated, so with a single repetition no ratios are printed.
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        medians_[r.run_name.function_name] = r.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    // The time is in the benchmark's own unit, which is milliseconds because main registers it so.
    // In the ratios below the unit cancels out.
    auto frame = medians_.find("Raster/test_card_frame");
    if (frame != medians_.end()) std::printf("frame test_card_frame = %.2f ms\n", frame->second);
    for (const CasePair& c : Cases()) {
      // A pair lacking either median, because it was filtered out or the font is missing, prints
      // no line; the test for a positive divisor avoids dividing by zero.
      auto ours = medians_.find(c.ours + "/" + c.name), theirs = medians_.find(c.theirs + "/" + c.name);
      if (ours != medians_.end() && theirs != medians_.end() && theirs->second > 0)
        std::printf("ratio %s = %.2f\n", c.name.c_str(), ours->second / theirs->second);
    }
  }

 private:
  std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  // Repetitions interleaved at random unless the command line says otherwise.
  std::vector<char*> args(argv, argv + argc);
  // Kept in named strings because args holds plain pointers to their characters.
  std::string reps = "--benchmark_repetitions=9", interleave = "--benchmark_enable_random_interleaving=true";
  std::string aggregates = "--benchmark_report_aggregates_only=true";
  // Inserted right after the program name and ahead of the user's arguments, so a flag given on
  // the command line is parsed later and wins.
  args.insert(args.begin() + 1, {reps.data(), interleave.data(), aggregates.data()});
  int n = int(args.size());
  benchmark::Initialize(&n, args.data());
  RegisterCases();
  // The lambdas below hold c by reference, so it must refer to the list's element and not to a
  // copy. The flag is captured by value, as it ends with each round.
  for (const CasePair& c : Cases()) {
    const bool target =
        c.name != "gui_box_fullscreen" && c.name != "text_30_lines" && c.name.rfind("screen_copy", 0) != 0;
    // The pair stays in Cases() but is not registered, so the reporter finds no medians for it.
    if ((c.name == "text_30_lines") && !T().ok) continue;
    benchmark::RegisterBenchmark((c.ours + "/" + c.name).c_str(), [&c, target](benchmark::State& s) {
      Run(s, c.raster, target);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((c.theirs + "/" + c.name).c_str(), [&c, target](benchmark::State& s) {
      Run(s, c.reference, target);
    })->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("Raster/test_card_frame", [](benchmark::State& s) {
    // Built on the first call, before Run starts timing, and kept for the later repetitions; being
    // static, it can be used by the lambda without a capture.
    static TestCardFrame card;
    Run(
        s, [] { card.Draw(); }, false);
  })->Unit(benchmark::kMillisecond);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
