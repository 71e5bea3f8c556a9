/*
 * Composes the menu's shapes, gradients and sprite numbers from the drawing context's few
 * primitives. The box family rests on two local helpers, one stroking and one filling, which set
 * the colour first and leave it current, so a caller cannot count on its earlier colour
 * afterwards. Sprite numbers and the badge read the shared sprite pack: the badge loads it on
 * demand, while the number painter needs a load that has already succeeded. The badge also leaves
 * its area in a static that the next badge overwrites.
 */
#include "game/online_scenes/online_menu_kit.h"

#include <algorithm>
#include <string>

#include "framework/base/string_factory.h"
#include "framework/storage/file_storage.h"
#include "game/online/online_text.h"
#include "runtime/throw.h"

namespace game {

namespace {

using G = OnlineMenuKit::G;

float F(int32_t v) { return static_cast<float>(v); }

void Outline(const G& g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour) {
  g->SetColor(colour);
  g->DrawRect(F(x), F(y), F(w), F(h));
}

void Fill(const G& g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour) {
  g->SetColor(colour);
  g->FillRect(F(x), F(y), F(w), F(h));
}

// The clamp comes before the cast because a gradient whose phase starts it many steps in can run
// past its end colour and out of the 0 to 255 range.
int32_t Channel(float v) { return static_cast<int32_t>(std::clamp(v, 0.0f, 255.0f)); }

}  // namespace

void OnlineMenuKit::DrawBox(const G& g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour) {
  Outline(g, x, y, w, h, colour);
}

void OnlineMenuKit::FillBox(const G& g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour) {
  Fill(g, x, y, w, h, colour);
}

// The outline gets w - 1 and h - 1 so that its far edge falls on the last unit of the box. With w
// = 10 the frame stands at x and x + 9, and the fill covers the 8 units from x + 1.
void OnlineMenuKit::DrawFramedBox(const G& g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t frame,
                                  int32_t fill) {
  Outline(g, x, y, w - 1, h - 1, frame);
  Fill(g, x + 1, y + 1, w - 2, h - 2, fill);
}

void OnlineMenuKit::DrawFramedBox3(const G& g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t outer,
                                   int32_t inner, int32_t fill) {
  Outline(g, x, y, w - 1, h - 1, outer);
  Outline(g, x + 1, y + 1, w - 3, h - 3, inner);
  Fill(g, x + 2, y + 2, w - 4, h - 4, fill);
}

// Each ring starts one unit further in and is two units smaller than the one around it. With w =
// 10 the rings span 0 to 9, 1 to 8 and 2 to 7, which leaves 4 units for the fill.
void OnlineMenuKit::DrawFramedBox4(const G& g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t c1, int32_t c2,
                                   int32_t c3, int32_t fill) {
  Outline(g, x, y, w - 1, h - 1, c1);
  Outline(g, x + 1, y + 1, w - 3, h - 3, c2);
  Outline(g, x + 2, y + 2, w - 5, h - 5, c3);
  Fill(g, x + 3, y + 3, w - 6, h - 6, fill);
}

void OnlineMenuKit::DrawDoubleOutline(const G& g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t outer,
                                      int32_t inner) {
  Outline(g, x, y, w, h, outer);
  Outline(g, x + 1, y + 1, w - 2, h - 2, inner);
}

void OnlineMenuKit::DrawTripleOutline(const G& g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t c1, int32_t c2,
                                      int32_t c3) {
  Outline(g, x, y, w, h, c1);
  Outline(g, x + 1, y + 1, w - 2, h - 2, c2);
  Outline(g, x + 2, y + 2, w - 4, h - 4, c3);
}

void OnlineMenuKit::DrawShadowBox(const G& g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t frame,
                                  int32_t shadow, int32_t fill) {
  Outline(g, x, y, w - 1, h - 1, frame);
  // The shadow runs just inside the right and bottom frame edges, so the fill is one unit narrower
  // and lower than in DrawFramedBox. With w = 10 the frame ends at x + 9, the shadow is at x + 8
  // and the fill stops at x + 7.
  const int32_t b = y + h - 2, r = x + w - 2;
  g->SetColor(shadow);
  g->DrawLine(F(x + 1), F(b), F(r), F(b), 1.0f);
  g->DrawLine(F(r), F(y + 1), F(r), F(b), 1.0f);
  Fill(g, x + 1, y + 1, w - 3, h - 3, fill);
}

void OnlineMenuKit::DrawLine(const G& g, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
  g->SetColor(colour);
  g->DrawLine(F(x1), F(y1), F(x2), F(y2), 1.0f);
}

void OnlineMenuKit::DrawHatch(const G& g, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
  g->SetColor(colour);
  for (int32_t x = x1; x < x2; x += 3) g->DrawLine(F(x), F(y1), F(x + 1), F(y2), 1.0f);
}

void OnlineMenuKit::DrawBand(const G& g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t edge, int32_t fill) {
  Fill(g, x, y, w, 1, edge);
  Fill(g, x, y + 1, w, h - 2, fill);
  Fill(g, x, y + h - 1, w, 1, edge);
}

// With h = 20 the rows are 5 of edge, 1 of line, 8 of middle, 1 of line and 5 of edge. The middle
// needs h above 12, since ends and lines take 12 rows together.
void OnlineMenuKit::DrawPillar(const G& g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t edge, int32_t line,
                               int32_t middle) {
  if (h < 6) return;
  Fill(g, x, y, w, 5, edge);
  if (h > 6) {
    Fill(g, x, y + 5, w, 1, line);
    if (h > 12) Fill(g, x, y + 6, w, h - 12, middle);
    Fill(g, x, y + h - 6, w, 1, line);
  }
  Fill(g, x, y + h - 5, w, 5, edge);
}

void OnlineMenuKit::DrawGradient(const G& g, int32_t x, int32_t y, int32_t phase, int32_t width, int32_t height,
                                 int32_t r0, int32_t g0, int32_t b0, int32_t r1, int32_t g1, int32_t b1) {
  if (width <= 0 || height <= 0) return;
  // A height of 51 gives 51 / 4 + 1 = 13 steps. The added 1 also keeps the divisor above zero for
  // heights under 4.
  const float steps = static_cast<float>(height / 4 + 1);
  const float dr = static_cast<float>(r1 - r0) / steps, dg = static_cast<float>(g1 - g0) / steps,
              db = static_cast<float>(b1 - b0) / steps;
  int32_t step = phase / 4;
  const int32_t end = y + height;
  int32_t top = y;
  // A phase off a multiple of 4 shortens the first band: phase 6 starts at colour step 1 with a
  // band of 2 units, and full bands follow.
  int32_t band = phase % 4 != 0 ? phase % 4 : 4;
  while (top < end) {
    // The last band is cut at the bottom edge: a height of 51 from phase 0 gives twelve bands of 4
    // and one of 3.
    const int32_t h = std::min(band, end - top);
    const float s = static_cast<float>(step);
    g->SetColor(vmf::DrawContext::PackRgb(Channel(static_cast<float>(r0) + dr * s), Channel(static_cast<float>(g0) + dg * s),
                                          Channel(static_cast<float>(b0) + db * s)));
    g->FillRect(F(x), F(top), F(width), F(h));
    top += h;
    band = 4;
    ++step;
  }
}

void OnlineMenuKit::DrawSpriteNumber(const G& g, int32_t set, int32_t value, int32_t x, int32_t y, int32_t spacing,
                                     int32_t anchor) {
  const rt::Ref<vmf::SpriteSet> digits = Sprites->GetSet(set);
  const auto images = Sprites->get_Images();
  // The first part of frame 0 sets the cell size for the whole number, so digits advance by one
  // fixed step whatever their own widths.
  const vmf::SpriteKeyRecord* part = digits->GetFrameParts(0);
  if (!part) rt::ThrowIndexOutOfRange();
  const int32_t w = (*part)[vmf::key_field::kW], h = (*part)[vmf::key_field::kH];
  // Negating as unsigned keeps the lowest int32 value from overflowing; it becomes 2147483648.
  const uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  const std::string text = std::to_string(magnitude);
  const int32_t step = w + spacing;
  const int32_t count = static_cast<int32_t>(text.size()) + (value < 0 ? 1 : 0);
  // The gap after the last digit is not counted. For -42 with w = 8 and spacing 1 the step is 9,
  // the count 3 and the total 26, so centring moves the start 13 to the left.
  const int32_t total = count * step - spacing;
  int32_t x0 = x, y0 = y;
  if (anchor & 2)
    x0 = x - total / 2;
  else if (anchor & 4)
    x0 = x - total;
  if (anchor & 0x20)
    y0 = y - h / 2;
  else if (anchor & 0x40)
    y0 = y - h;
  if (value < 0) {
    // A set too short to hold the minus frame gets a text minus instead, black over a white copy
    // one unit down and right. Either way the sign takes one digit step.
    if (digits->GetLoopLength() < kMinusFrame + 1) {
      g->SetColor(vmf::DrawContext::PackRgb(255, 255, 255));
      g->DrawString(kMinusText, F(x0 + 1), F(y0 + 1));
      g->SetColor(vmf::DrawContext::PackRgb(0, 0, 0));
      g->DrawString(kMinusText, F(x0), F(y0));
    } else {
      digits->Draw(g, images, kMinusFrame, -1, F(x0), F(y0));
    }
    x0 += step;
  }
  for (char d : text) {
    digits->Draw(g, images, d - '0', -1, F(x0), F(y0));
    x0 += step;
  }
}

void OnlineMenuKit::LoadSprites() {
  if (Sprites) return;
  try {
    // Sprites is assigned before the read, so the catch has to clear it: otherwise the early
    // return above would keep an unloaded pack.
    Sprites = rt::New<vmf::SpritePack>();
    Sprites->Load(vmf::FileStorage::ReadFile(kStorageKind, false, kSpriteFile));
  } catch (const std::exception&) {
    // A pack that failed to load is dropped, so the next call reads it again.
    Sprites = nullptr;
  }
}

const std::array<int32_t, 4>* OnlineMenuKit::DrawEntryBadge(const G& g, int32_t x, int32_t y,
                                                            const BadgeEntry* entry) {
  LoadSprites();
  if (!Sprites || !entry) return nullptr;
  g->SetBlend(1, 200, 55);
  DrawGradient(g, x - 74, y + 1, 0, 148, 51, 99, 84, 149, 159, 128, 186);
  // The blend is set back before the outline and the texts, so that only the gradient is drawn
  // with the other setting.
  g->SetBlend(0, 255, 0);
  DrawBox(g, x - 75, y, 148, 51, vmf::DrawContext::PackRgb(92, 50, 104));
  g->SetColor(vmf::DrawContext::PackRgb(255, 255, 255));
  g->DrawStringAnchored(OnlineText::Format(online_texts::OnlineBadgeName, entry->Text), 2, F(x), F(y + 4));
  const rt::String time = vmf::StringFactory::FromInt(entry->Value / 60) + kBadgeTimeSeparator +
                          vmf::StringFactory::FromInt(entry->Value % 60);
  g->DrawStringAnchored(OnlineText::Format(online_texts::OnlineBadgeTime, time), 2, F(x), F(y + 20));
  g->SetColor(vmf::DrawContext::PackRgb(85, 50, 16));
  // Drawn in its own colour; the current one comes back after it.
  g->DrawText(nullptr, OnlineText::Get(online_texts::OnlineBadgeCaption), vmf::DrawContext::PackRgb(255, 246, 222), 2,
              F(x), F(y + 37));
  const auto images = Sprites->get_Images();
  Sprites->GetSet(1)->Draw(g, images, 2, -1, F(x - 71), F(y + 50));
  Sprites->GetSet(1)->Draw(g, images, 1, -1, F(x + 54), F(y + 50));
  Sprites->GetSet(0)->Draw(g, images, 0, -1, F(x - 33), F(y - 11));
  BadgeRect = {x - 75, y, 150, 53};
  return &BadgeRect;
}

}  // namespace game
