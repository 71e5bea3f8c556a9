// Window frames, panels, tabs, badges, the ring icon, marks, the scroll bar and the pulsing bar.
#include <limits>

#include "framework/draw/balloon_label.h"
#include "framework/draw/draw_context.h"
#include "game/render/draw_cell.h"
#include "framework/text/text_box.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "runtime/intmath.h"

namespace game {

namespace {

using G = GameMain;


// Builds window parts from plain fills and cells cut from picture sheets, each at a position given
// by the caller. Frames and panels stack ever smaller fills so that thin edges of the earlier
// colours stay visible, then lay sheet cells on top. Tabs and some type badges have two forms:
// real text when IsWideTextLanguage holds, through SmallText, OutlinedItem or TextBox, and a
// ready-made picture otherwise. Colours set here are not put back, and DrawBar fills with whatever
// colour its caller has set.
void Fill(vmf::DrawContext& g, int32_t x, int32_t y, int32_t w, int32_t h) {
  g.FillRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
}

// The literal is larger than int32_t can hold, so it is written unsigned and cast; the top byte is
// full alpha.
constexpr int32_t kCaptionBlue = static_cast<int32_t>(0xFF0C45FBu);  // (12, 69, 251)

// Uses the same box size, colour and anchor as the text form of DrawTab.
void SmallText(const rt::Ref<vmf::DrawContext>& g, const rt::String& text, int32_t x, int32_t y) {
  vmf::TextBox::DrawText(g, text, kCaptionBlue, 9, 0x22, static_cast<float>(x - 4), static_cast<float>(y), 28, 9);
}

// The -1 and the NaN tell DrawStyledText to keep the ring count and spread that are current when
// the callback runs.
void OutlinedItem(const rt::Ref<vmf::DrawContext>& g, const rt::String& text, int32_t x, int32_t y) {
  G::DrawStyledTextItem(g, text, x + 3, y + 7, 48, vmf::DrawContext::PackRgb(245, 255, 144),
                        vmf::DrawContext::PackRgb(139, 75, 18), 12, 0x22, -1,
                        std::numeric_limits<float>::quiet_NaN());
}

}  // namespace

void GameMain::DrawWindowFrame(const rt::Ref<vmf::DrawContext>& gRef, int32_t width, int32_t height, int32_t dy,
                               const rt::String& title, int32_t titleRoom) {
  vmf::DrawContext& g = *gRef;
  // The window is centred on (120, 120 + dy). A width of 220 gives a = 110, so the inside starts
  // at x = 10 and the outer edge at x = 8.
  const int32_t a = width / 2, b = dy - height / 2;
  g.LogBounds("window", static_cast<float>(118 - a), static_cast<float>(b + 118), static_cast<float>(width + 4),
              static_cast<float>(height + 3));
  // Four fills, each covering most of the one before. The second colour stays visible as a line at
  // the left and top, the third as a line at the right and bottom, which gives a raised look.
  g.SetColorRgb(103, 85, 69);
  Fill(g, 118 - a, b + 118, width + 4, height + 3);
  g.SetColorRgb(245, 242, 240);
  Fill(g, 119 - a, b + 119, width + 2, height + 1);
  g.SetColorRgb(168, 148, 140);
  Fill(g, 120 - a, b + 120, width + 1, height);
  g.SetColorRgb(246, 246, 246);
  Fill(g, 120 - a, b + 120, width, height - 1);
  g.IntersectClip(false, static_cast<float>(120 - a), static_cast<float>(b + 120), static_cast<float>(width),
                  static_cast<float>(height - 1));
  // The pattern is laid from the screen's left edge whatever the window's width; the clip cuts it.
  for (int32_t tx = 0; tx < 238; tx += 34) DrawSheetCell(g, FrameImages[3], 0, 0, 34, 113, tx, b + 138);
  // The clip served the pattern alone and has to go before the title strip and text are drawn.
  g.ResetClip();
  // The strip is one pixel short of the width; the two single columns after it redraw the left end
  // and fill the last pixel. For width 220 the strip covers 10 to 228 and the right column lands
  // on 229.
  DrawSheetCell(g, FrameImages[0], 120 - a, 47, width - 1, 18, 120 - a, b + 120);
  DrawSheetCell(g, FrameImages[0], 0, 47, 1, 18, 120 - a, b + 120);
  DrawSheetCell(g, FrameImages[0], 0, 47, 1, 18, 119 - a + width, b + 120);
  g.SetColorRgb(254, 253, 248);
  // A positive titleRoom replaces the default of 4 pixels free on either side, so a width of 220
  // leaves 212 for the title.
  const int32_t room = titleRoom > 0 ? titleRoom : width - 8;
  if (g.StringWidthAdjusted(nullptr, title) <= room)
    g.DrawStringAnchored(title, 2, 120, static_cast<float>(b + 122));
  else
    DrawTextWithin(gRef, nullptr, title, 2, 120, b + 122, room);
  // Leaves black as the current colour for whatever is drawn next.
  g.SetColorRgb(0, 0, 0);
}

void GameMain::DrawPanel(const rt::Ref<vmf::DrawContext>& gRef, int32_t l, int32_t t, int32_t r, int32_t b) {
  vmf::DrawContext& g = *gRef;
  g.SetColorRgb(169, 175, 177);
  // Each shade is a pair of overlapping fills, one wide and one tall, which together leave the
  // corners open. Later pairs are smaller, so the earlier shades remain as edge lines.
  Fill(g, l, t + 7, r - l, b - t - 11);
  Fill(g, l + 4, t + 1, r - l - 9, b - t - 1);
  g.SetColorRgb(197, 208, 211);
  Fill(g, l + 4, t + 1, r - l - 9, b - t - 2);
  Fill(g, l, t + 7, r - l - 1, b - t - 11);
  g.SetColorRgb(227, 242, 244);
  Fill(g, l + 4, t + 2, r - l - 8, b - t - 4);
  Fill(g, l + 1, t + 7, r - l - 3, b - t - 9);
  g.SetColorRgb(251, 254, 255);
  Fill(g, l + 2, t + 3, r - l - 5, b - t - 6);
  const rt::Ref<vmf::PixelImage>& sheet = FrameImages[3];
  // The rounded corners come last, over the stepped ends of the fills.
  DrawSheetCell(g, sheet, 0, 113, 6, 7, l, t + 1);
  DrawSheetCell(g, sheet, 7, 113, 6, 7, r - 6, t + 1);
  DrawSheetCell(g, sheet, 7, 121, 6, 7, r - 6, b - 7);
  DrawSheetCell(g, sheet, 0, 121, 6, 7, l, b - 7);
}

void GameMain::DrawTab(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t index, int32_t withPlate,
                       int32_t wide) {
  if (withPlate != 0) {
    // Two overlapping pieces from one picture make the plate. Both sources end at column 81, so
    // the right end looks the same at either width: 80 pixels when wide, 72 otherwise.
    DrawSheetCell(*g, TabSheet, 28, 124, 53, 17, x, y);
    DrawSheetCell(*g, TabSheet, 31, 124, 50, 17, wide != 0 ? x + 30 : x + 22, y);
  } else {
    // Without a plate the caption moves up and to the left, so the picture form lands at x - 2, y
    // - 1 of the caller's position.
    x -= 8;
    y -= 4;
  }
  if (AppManager::IsWideTextLanguage())
    vmf::TextBox::DrawText(g, GetTabCaption(index), kCaptionBlue, 9, 0x22, static_cast<float>(x + 3),
                           static_cast<float>(y + 4), 28, 9);
  else
    DrawSheetCell(*g, BadgeSheet, 24 * index, 0, 24, 12, x + 6, y + 3);
}

void GameMain::DrawBadge(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t shifted) {
  // Any nonzero value moves the badge 8 pixels left.
  const int32_t d = shifted != 0 ? 8 : 0;
  if (AppManager::IsLanguageCodeE())
    DrawSheetCell(*g, TabSheet, 126, 20, 29, 13, x - d - 3, y - 2);
  else
    DrawSheetCell(*g, TabSheet, 0, 42, 23, 9, x - d, y);
}

void GameMain::DrawTypeBadge(const rt::Ref<vmf::DrawContext>& g, int32_t type, int32_t x, int32_t y) {
  const bool wide = AppManager::IsWideTextLanguage();
  switch (type) {
    case 0:
    case 1:
    case 2: {
      // These types index the texts directly and also pick the 14-high sheet row: type 2 reads
      // from y = 52.
      static constexpr texts::Key kTexts[3] = {texts::TypeBadgeText0, texts::TypeBadgeText1, texts::TypeBadgeText2};
      if (wide)
        OutlinedItem(g, Text(kTexts[type]), x, y);
      else
        DrawSheetCell(*g, BadgeSheet, 0, 24 + 14 * type, 54, 14, x, y);
      return;
    }
    case 6:
    case 8:
    case 9: {
      // Closes the gap at 7, which has its own case: 6, 8 and 9 become 0, 1 and 2, so type 9 reads
      // the sheet at y = 72.
      const int32_t i = type == 6 ? 0 : type == 8 ? 1 : 2;
      static constexpr texts::Key kTexts[3] = {texts::TypeBadgeText6, texts::TypeBadgeText8, texts::TypeBadgeText9};
      if (wide)
        SmallText(g, Text(kTexts[i]), x, y);
      else
        DrawSheetCell(*g, BadgeSheet, 58, 48 + 12 * i, 20, 12, x, y - 1);
      return;
    }
    case 7: {
      // The label's key is its base-language text, as the translation tables key their rows.
      const rt::String text = GetText(rt::String(texts::Lookup(texts::TypeBadgeLabel7, 0))).Trim();
      // This type has no picture form; it is real text in every language.
      const rt::Ref<vmf::DrawState> label = vmf::DrawState::Create(text, kCaptionBlue);
      label->SetTag(nullptr);
      label->Apply(g, static_cast<float>(x + 16), static_cast<float>(y - 1));
      return;
    }
    // Other types, such as 3 to 5, show no badge.
    default:
      return;
  }
}

void GameMain::DrawPhaseIcon(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t counter,
                             int32_t period) {
  // The phase moves on once per period and starts again after seven: counter 25 with period 5
  // gives phase 5. A negative result draws nothing.
  const int32_t phase = rt::Div(counter, period) % 7;
  if (phase < 0) return;
  const rt::Ref<vmf::PixelImage>& sheet = PhaseIconSheet[0];
  switch (phase) {
    case 0:
      // Each cell is offset by half its size, 1, 5, 9 or 19, so the icon grows around (x, y).
      return DrawSheetCell(*g, sheet, 0, 0, 3, 3, x - 1, y - 1);
    case 1:
      return DrawSheetCell(*g, sheet, 0, 3, 11, 11, x - 5, y - 5);
    case 2:
      return DrawSheetCell(*g, sheet, 0, 14, 19, 19, x - 9, y - 9);
    case 3:
      return DrawSheetCell(*g, sheet, 19, 0, 38, 38, x - 19, y - 19);
    case 4:
      return DrawSheetCell(*g, sheet, 57, 0, 38, 38, x - 19, y - 19);
    case 5:
      // Phase 5 lays the picture of phase 6 over that of phase 4 to join the two.
      DrawSheetCell(*g, sheet, 57, 0, 38, 38, x - 19, y - 19);
      return DrawSheetCell(*g, sheet, 95, 0, 38, 38, x - 19, y - 19);
    default:
      return DrawSheetCell(*g, sheet, 95, 0, 38, 38, x - 19, y - 19);
  }
}

void GameMain::DrawMark(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t level) {
  if (level == 0 || level > 10) return;
  // Negative levels use the sheet row at y = 40, cut to length by the width table: -3 takes
  // MarkWidths[2].
  if (level < 0) return DrawSheetCell(*g, DigitSheet, 115, 40, MarkWidths[-level - 1], 9, x, y);
  if (level <= 5) return DrawSheetCell(*g, DigitSheet, 115, 49, MarkWidths[level - 1], 9, x, y);
  // Levels 6 to 10 draw a full first row and lay a second one over it, so level 8 covers it by
  // MarkWidths[2].
  DrawSheetCell(*g, DigitSheet, 115, 49, 26, 9, x, y);
  DrawSheetCell(*g, DigitSheet, 115, 58, MarkWidths[level - 6], 9, x, y);
}

void GameMain::DrawScrollBar(const rt::Ref<vmf::DrawContext>& gRef, int32_t x, int32_t y, int32_t height,
                             int32_t visible, int32_t top, int32_t total) {
  vmf::DrawContext& g = *gRef;
  // The track is at least 1 high and the range at least 0, so the divisor range + 1 below is never
  // zero even when everything fits.
  int32_t h = height - 1;
  if (h < 1) h = 1;
  int32_t range = total - visible;
  if (range < 0) range = 0;
  g.SetColorRgb(83, 69, 26);
  Fill(g, x, y, 3, h);
  // With height 101, 5 visible of 9 and top 2, h is 100 and range 4, so the thumb starts 40 down
  // and th is 20.
  const int32_t ty = y + rt::MulWrap(h, top) / (range + 1);
  const int32_t th = h / (range + 1);
  g.SetColorRgb(255, 100, 36);
  Fill(g, x, ty, 3, th + 1);
  g.SetColorRgb(255, 155, 111);
  // The light stripe is inset by one pixel on all sides of the thumb.
  Fill(g, x + 1, ty + 1, 1, th - 1);
}

void GameMain::DrawBar(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t width, int32_t height,
                       int32_t t) {
  // A cycle of 60 steps: rise to 128 over 20, hold for 10, fall over 20, then 10 at zero. Step 10
  // gives 64, step 40 gives 64 again and step 49 gives 6. t should not be negative, since % keeps
  // the sign.
  const int32_t p = t % 60;
  int32_t w = 0;
  if (p <= 19)
    w = 128 * p / 20;
  else if (p <= 29)
    w = 128;
  else if (p <= 49)
    w = (6400 - 128 * p) / 20;
  g->SetBlendAlpha(1, w);
  Fill(*g, x, y, width, height);
  // These are the values RenderWorld sets for its ordinary sprites, so later drawing is not faded
  // by the pulse.
  g->SetBlend(0, 255, 0);
}

}  // namespace game
