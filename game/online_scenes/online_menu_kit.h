// The online menu's drawing kit: boxes, bands, pillars and gradients in the context's current
// translation, numbers from the digit sets of the menu's sprite pack, the pack itself (loaded
// once, tried again after a failed load) and the badge of a fetched entry. The menu scene derives
// from it, so its painter calls these as its own.
#pragma once

#include <array>
#include <cstdint>

#include "framework/draw/draw_context.h"
#include "framework/media/sprite_pack.h"
#include "runtime/string.h"

namespace game {

// What the badge shows of an entry: its text and its value in minutes.
struct BadgeEntry {
  rt::String Text;
  int32_t Value = 0;
};

class OnlineMenuKit {
 public:
  using G = rt::Ref<vmf::DrawContext>;

  // The pack's file, read with the storage kind of shipped resources.
  static constexpr const char* kSpriteFile = "online_menu.vpk";
  static constexpr int32_t kStorageKind = 3;
  static constexpr const char* kMinusText = "-";
  static constexpr const char* kBadgeTimeSeparator = ":";
  // The minus frame of a digit set that has one.
  static constexpr int32_t kMinusFrame = 45;

  // ---- boxes and lines (colours are ARGB)
  static void DrawBox(const G& g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour);
  static void FillBox(const G& g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour);
  static void DrawFramedBox(const G& g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t frame, int32_t fill);
  static void DrawFramedBox3(const G& g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t outer, int32_t inner,
                             int32_t fill);
  static void DrawFramedBox4(const G& g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t c1, int32_t c2,
                             int32_t c3, int32_t fill);
  static void DrawDoubleOutline(const G& g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t outer, int32_t inner);
  static void DrawTripleOutline(const G& g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t c1, int32_t c2,
                                int32_t c3);
  static void DrawShadowBox(const G& g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t frame, int32_t shadow,
                            int32_t fill);
  static void DrawLine(const G& g, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);
  // Slanted strokes every 3 units from x1 up to x2.
  static void DrawHatch(const G& g, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);
  static void DrawBand(const G& g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t edge, int32_t fill);
  // Two 5-unit end pieces, the lines inside them and the middle; nothing below 6 units.
  static void DrawPillar(const G& g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t edge, int32_t line,
                         int32_t middle);

  // Bands of 4 units from (r0, g0, b0) towards (r1, g1, b1), the first one phase / 4 steps in.
  static void DrawGradient(const G& g, int32_t x, int32_t y, int32_t phase, int32_t width, int32_t height, int32_t r0,
                           int32_t g0, int32_t b0, int32_t r1, int32_t g1, int32_t b1);

  // ---- numbers from a digit set of the pack (frame d the digit d)
  // Anchor bits of the drawing context: 4 right, 2 centre (wins); 0x40 bottom, 0x20 middle (wins).
  static void DrawSpriteNumber(const G& g, int32_t set, int32_t value, int32_t x, int32_t y, int32_t spacing,
                               int32_t anchor);
  static void DrawSpriteNumberAt(const G& g, int32_t set, int32_t value, int32_t x, int32_t y) {
    DrawSpriteNumber(g, set, value, x, y, 0, 1);
  }
  static void DrawSpriteNumberSpaced(const G& g, int32_t set, int32_t value, int32_t x, int32_t y, int32_t spacing) {
    DrawSpriteNumber(g, set, value, x, y, spacing, 1);
  }

  // ---- the pack and the badge
  static void LoadSprites();
  // Centred on x with its top at y; null and nothing drawn without the pack or an entry. Answers
  // the badge's area (x, y, width, height), kept in BadgeRect.
  static const std::array<int32_t, 4>* DrawEntryBadge(const G& g, int32_t x, int32_t y, const BadgeEntry* entry);

  static inline rt::Ref<vmf::SpritePack> Sprites;
  static inline std::array<int32_t, 4> BadgeRect{};
};

}  // namespace game
