// The title's painter: the landscape, the logo and the flash in title-area coordinates (a 240 x
// 240 area centred across the layer at its bottom), then the title menu or the save-position
// window with their buttons, the language-pack indicator and the debug line.
#include <algorithm>
#include <string>

#include "framework/app/config.h"
#include "framework/base/string_util.h"
#include "framework/base/boxed_int.h"
#include "framework/draw/draw_context.h"
#include "framework/input/touch_region.h"
#include "framework/media/pixel_image.h"
#include "framework/text/language.h"
#include "game/app/language_pack_scene.h"
#include "game/app/main_scene.h"
#include "game/app/screen_manager.h"
#include "game/app/settings_slots.h"
#include "game/app/touch_button_layer.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"

namespace game {

namespace {

using G = GameMain;

// Subtitle: not shown for the base language's code nor for codes of the second fixed family.
constexpr const char* kNoSubtitleCode = "ja";
// Matched as a prefix, so longer codes that begin with it are covered as well, while the code
// above must match exactly.
constexpr const char* kNoSubtitlePrefix = "zh";
constexpr const char* kNameAdjust = "";
constexpr const char* kDateAdjust = "";

rt::String Number(int64_t v) { return rt::String::FromUtf8(std::to_string(v)); }

}  // namespace

// Fills the whole layer, then moves the origin to the 240 x 240 title area. A 320 x 300 layer puts
// it at (40, 60). The fill has to come first, since it is given in layer coordinates; without a
// button layer the size is 240 x 240 and the origin stays at 0.
void MainScene::PaintBackdrop(const rt::Ref<vmf::DrawContext>& g) {
  const int32_t w = ButtonLayer ? ButtonLayer->GetLayoutWidth() : 240;
  const int32_t h = ButtonLayer ? ButtonLayer->GetLayoutHeight() : 240;
  g->SetColorRgb(22, 165, 252);
  g->FillRect(0, 0, static_cast<float>(w + 1), static_cast<float>(h));
  g->Translate(static_cast<float>((w - 240) / 2), static_cast<float>(h - 240));
}

// Paints back to front, so the order of the calls decides what covers what: far panorama, clouds,
// drifting objects, parade rows with ground strips between them, the front pieces, the logo and
// last the flash. MenuField09 shifts the whole picture down during the intro, and MenuField28 adds
// to that for the front pieces.
void MainScene::DrawLandscape(const rt::Ref<vmf::DrawContext>& g, int32_t w, int32_t h) {
  const auto& sheet = G::SeasonalImages[0];
  const auto& panorama = G::SeasonalImages[1];
  const auto& logo = G::SeasonalImages[2];
  const int32_t t = G::MenuField02, s = G::MenuField09, b = G::MenuField28;  // MenuField28: bottom slide
  const float fs = static_cast<float>(s);
  if (panorama) g->DrawRegion(panorama, 0, 0, 600, 140, -180, fs + 100);
  if (sheet) g->DrawRegionScaled(sheet, 200, 0, 40, 100, -180, fs, 600, 100);
  for (const auto& e : CloudTable) {
    // A cloud moves one pixel left every 5 ticks and repeats after 280. Phase 90 at tick 50 gives
    // p = 100 and x = 140.
    const int32_t p = (e[0] + t / 5) % 280;
    bool blend = false;
    // Fades the cloud out over its last four steps (192, 128, 64, 0) and in over its first four
    // (0, 64, 128, 192), so the jump from the left edge back to the right happens at alpha 0.
    if (p >= 276) {
      g->SetBlendAlpha(1, (279 - p) * 64);
      blend = true;
    } else if (p < 4) {
      g->SetBlendAlpha(1, p * 64);
      blend = true;
    }
    if (sheet) g->DrawRegion(sheet, e[2], e[3], e[4], e[5], static_cast<float>(240 - p), static_cast<float>(e[1] + s));
    // The blend would otherwise carry over to the next cloud and the sprites after it.
    if (blend) g->ResetBlend();
  }
  if (sheet) {
    g->DrawRegion(sheet, 158, 50, 19, 14, static_cast<float>(G::TitleDriftA / 100), fs + 129);
    g->DrawRegion(sheet, 161, 74, 31, 15, static_cast<float>(G::TitleDriftB / 100), fs + 130);
  }
  for (int32_t r = 0; r < 6; ++r) {
    for (int32_t j = 0; j < 8; ++j) {
      const int32_t x = G::MenuField08[r][j], k = G::MenuField07[r][j];
      // Positions run from high to low, so figures walk left; row 4 is mirrored and walks right.
      // There 2400 gives 216 - 240 = -24 and 0 gives 216.
      const int32_t sx = r == 4 ? 216 - x / 10 : x / 10;
      // The widest figure is 28 pixels, so anything left of -30 is fully outside.
      if (sx < -30 || sx > 243) continue;
      const int32_t y = s + ParadeY[static_cast<size_t>(r)];
      // Kind 3 must leave the loop before the table lookup, which has only kinds 0 to 2.
      if (k == 3) {
        if (r == 5) G::DrawMapObjectDefault(g, sx, y - 9, 63, 45, G::ConstTablesField01[(t / 6) % 4] + 6);
        continue;
      }
      if (k < 0 || k > 2 || !sheet) continue;
      const auto& src = ParadeSprites[static_cast<size_t>(r)][static_cast<size_t>(k)];
      g->DrawRegion(sheet, src[0], src[1], src[2], src[3], static_cast<float>(sx), static_cast<float>(y));
    }
    if (!panorama) continue;
    // The strips are painted between the rows so that each covers the figures already drawn and
    // lies under those of the later rows. Moving them out of the loop would lose that depth.
    if (r == 0) g->DrawRegion(panorama, 0, 140, 600, 25, -180, fs + 159);
    if (r == 2) g->DrawRegion(panorama, 0, 167, 600, 39, -180, fs + 179);
    if (r == 3) g->DrawRegion(panorama, 181, 206, 239, 16, 1, fs + 202);
  }
  const float fb = static_cast<float>(s + b);
  if (panorama) g->DrawRegion(panorama, 180, 223, 240, 10, 0, fs + 230);
  G::DrawMapObjectDefault(g, 208, s + b + 180, 55, 13, 6);
  G::DrawMapObjectDefault(g, 221, s + b + 180, 0, 0, 6);
  if (panorama) {
    g->DrawRegion(panorama, 0, 205, 180, 73, -180, fb + 167);
    g->DrawRegion(panorama, 180, 233, 33, 45, 0, fb + 195);
    g->DrawRegion(panorama, 371, 233, 49, 45, 191, fb + 195);
    g->DrawRegion(panorama, 420, 205, 180, 73, 240, fb + 167);
  }
  // The table 0, 1, 0, -1 makes a gentle bob of one pixel either way, with a full cycle of 36
  // ticks.
  const int32_t bob = BobTable[static_cast<size_t>((t / 9) % 4)];
  if (sheet) g->DrawRegion(sheet, 157, 0, 29, 49, 30, static_cast<float>(bob + s + 96));
  G::DrawMapObjectDefault(g, 39, bob + s + 125, 66, 0, 21);
  // The logo disappears once the title has been idle for 260 updates, leaving the landscape alone
  // as the attract display.
  if (G::TitleIdleFrames < AttractFrames) {
    const bool base = IsBaseLanguage();
    // The area sits at the bottom of the layer, so half of the extra height is taken off to centre
    // the logo. With h = 280 it moves up 20 pixels. MenuField27 adds the drop of the intro, and
    // the taller logo of other languages starts 8 pixels higher.
    const int32_t y0 = (base ? 0 : -8) - (h - 240) / 2 + BobTable[static_cast<size_t>((t / 50) % 4)] + s + G::MenuField27;
    if (logo) g->DrawRegion(logo, 0, 0, 256, base ? 113 : 136, -8, static_cast<float>(y0 + 10));
    const rt::String code = vmf::Language::GetCode();
    // The subtitle waits for the logo to land and is left out when no language code is set.
    if (G::MenuField10 == 1 && !base && !code.IsNull() && code != rt::String(kNoSubtitleCode) &&
        !code.StartsWith(rt::String(kNoSubtitlePrefix))) {
      const rt::String text = Text(texts::TitleSubtitle);
      g->PushStyle();
      g->SetFontSize(9);
      // The box is at least 82 wide and leaves one pixel on each side of the text: a width of 100
      // gives a box from 69 to 171 around the centre at 120.
      const int32_t tw = std::max(80, static_cast<int32_t>(g->StringWidth(text)));
      g->SetColorArgb(0, 0, 0, 128);
      g->FillRect(static_cast<float>(119 - tw / 2), static_cast<float>(y0) + 145.5f, static_cast<float>(tw + 2), 12);
      g->SetColorRgb(255, 255, 255);
      g->DrawStringAnchored(text, 2, 120, static_cast<float>(y0 + 147));
      g->PopStyle();
    }
  }
  // The flash is drawn from the layer's corner, not the title area's, so that it covers the full
  // width and height.
  g->PushTranslate(false, 0, 0);
  // White fades out over the first ten ticks: alpha 255 at tick 0, 127 at tick 5, 0 from tick 10
  // on.
  g->SetColorArgb(255, 255, 255, std::max(0, 10 - t) * 255 / 10);
  g->FillRect(0, 0, static_cast<float>(w + 1), static_cast<float>(h));
  g->PopTranslate();
}

void MainScene::DrawPositionWindow(const rt::Ref<vmf::DrawContext>& g, int32_t w, int32_t h) {
  // Centres the window in the layer, unlike the landscape, which sits at the bottom. The last line
  // of the method returns to the landscape's origin.
  g->Translate(static_cast<float>((w - 240) / 2), static_cast<float>((h - 240) / 2));
  const rt::String title = Text(texts::TitleWindowTitle) + (IsBaseLanguage() ? rt::String::Empty() : Text(texts::SeparatorText)) +
                           Number(SelectedSlot + 1) + Text(texts::TitleWindowClose);
  G::DrawWindowFrame(g, 198, 146, 0, title);
  const auto glyphs = App->GlyphPack;
  const bool current = IsCurrent();
  if (current && glyphs) {
    // The two arrows move outwards and back in step, one pixel every 5 frames: the left one from
    // 34 to 31, the right one from 203 to 206.
    TouchButtonLayer::AddSprite(g, 1, 34 - (FrameCount % 20) / 5, 54, glyphs->GetSet(0), 3, 16);
    TouchButtonLayer::AddSprite(g, 1, 203 + (FrameCount % 20) / 5, 54, glyphs->GetSet(0), 1, 18);
  }
  g->SetColorRgb(60, 100, 200);
  g->DrawStringAnchored(Text(RowSelection == 0 ? texts::TitleCaptionAuto : texts::TitleCaptionManual), 2, 120, 69);
  const bool top = AppManager::IsTopScene(Self().As<vmf::Scene>());
  auto cursor = [&](int32_t x, int32_t y) {
    // The cursor is drawn only while no other scene is on top; PositionInput advances its
    // animation.
    if (top && glyphs) glyphs->GetSet(1)->DrawCurrent(g, glyphs->get_Images(), -1, static_cast<float>(x), static_cast<float>(y));
  };
  for (int32_t r = 0; r < 2; ++r) {
    // Row 0 starts at y = 79 and row 1 at 126; the fixed coordinates in the empty-row branches
    // below are these values with their offsets already added.
    const int32_t y = 79 + 47 * r;
    const int32_t v = DateCode(SelectedSlot, r);
    G::DrawPanel(g, 29, y + 5, 210, y + 46);
    // An empty autosave gets no touch button, in line with PositionInput, which refuses to select
    // it.
    if (r == 0 && v == -1) {
      if (glyphs) glyphs->DrawSpriteFrame(g, 4, 1, 39, 99);
      g->SetColorRgb(30, 30, 30);
      g->DrawStringAnchored(Text(texts::TitleNoAutosave), 2, 126, 99);
      // Drawn after the icon and the text so that the half-transparent black dims them too.
      g->SetBlendAlpha(1, 128);
      g->SetColorRgb(0, 0, 0);
      g->FillRect(29, 84, 181, 41);
      g->ResetBlend();
      if (RowSelection == 0) cursor(177, y + 26);
      continue;
    }
    if (r == 1 && v == -1) {
      // The highlight and the cursor make room for a label longer than the English one.
      const rt::String label = Text(texts::TitleNoSave);
      const int32_t tw = static_cast<int32_t>(g->StringWidth(label));
      // A label 60 wide keeps the bar at 82; one of 100 gives a bar of 108 from x = 72, and the
      // cursor moves from 177 to 188.
      const int32_t bar = std::max(82, tw + 8);
      if (RowSelection == 1) {
        g->SetColorRgb(200, 200, 255);
        g->FillRect(static_cast<float>(126 - bar / 2), 145, static_cast<float>(bar), 14);
      }
      // The lower half of the id is the row, and the upper half is the group under which
      // GetSetting and SetSetting handle the selected row.
      TouchButtonLayer::Add(g, 3, 0, 126, 240, 51, 0x20001);
      if (glyphs) glyphs->DrawSpriteFrame(g, 4, 0, 39, 146);
      g->SetColorRgb(30, 30, 30);
      g->DrawStringAnchored(label, 2, 126, 146);
      if (RowSelection == 1) cursor(std::max(177, 126 + tw / 2 + 12), y + 26);
      continue;
    }
    const bool base = IsBaseLanguage();
    if (RowSelection == r) {
      g->SetColorRgb(200, 200, 255);
      if (base) g->FillRect(73, static_cast<float>(y + 11), 106, 14);
      else g->FillRect(67, static_cast<float>(y + 11), 124, 14);
    }
    TouchButtonLayer::Add(g, 3, 0, y, 240, 51, 0x20000 + r);
    if (glyphs) glyphs->DrawSpriteFrame(g, 4, r == 0 ? 1 : 0, 39, static_cast<float>(y + 11));
    const rt::String name = App->Settings->Strings[(r == 0 ? settings_slot::kAutoName : settings_slot::kManualName) + SelectedSlot];
    const rt::String money = App->Settings->Strings[(r == 0 ? settings_slot::kAutoMoney : settings_slot::kManualMoney) + SelectedSlot];
    g->SetColorRgb(30, 30, 30);
    g->DrawStringCore(ParseDrawAdjust(rt::String(kNameAdjust)), name.IsNull() ? rt::String::Empty() : name, 2, 126,
                      static_cast<float>(y + 12));
    const rt::String sep(vmf::StringUtil::kArgumentSeparator);
    // The date code packs three numbers as two-digit groups: 31204 splits into 3, 12 and 4. The
    // first two are padded to two places with spaces, and the joined text fills the date pattern.
    const rt::String date = GetTextWith(Text(texts::TitleDate), vmf::StringUtil::Pad(Number(v / 10000), 2, u' ', false) + sep +
                                                                     vmf::StringUtil::Pad(Number((v % 10000) / 100), 2, u' ', false) +
                                                                     sep + Number(v % 100));
    g->SetColorRgb(30, 30, 30);
    g->DrawStringStyled(ParseDrawAdjust(rt::String(kDateAdjust)), date, 34, static_cast<float>(y + 29));
    int64_t amount = 0;
    try {
      amount = money.IsNull() ? 0 : vmf::BoxedLong::Parse(money);
    } catch (const std::exception&) {
      amount = 0;  // a damaged summary shows 0 rather than stopping the title
    }
    g->DrawStringAnchored(FormatMoney(Text(texts::TitleMoneyUnit), amount), 4, 201, static_cast<float>(y + 29));
    // The cursor stands 8 pixels past the end of the highlight, which ends at 179 for the base
    // language and at 191 for the others.
    if (RowSelection == r) cursor(base ? 187 : 199, y + 17);
  }
  g->SetColorRgb(125, 158, 116);
  g->DrawStringAnchored(Text(texts::TitleFooter), 2, 120, 176);
  // The same origin as PaintBackdrop sets.
  g->Translate(static_cast<float>((w - 240) / 2), static_cast<float>(h - 240));
}

void MainScene::DrawTitleMenu(const rt::Ref<vmf::DrawContext>& g) {
  const auto& sheet = G::SeasonalImages[0];
  // The landed test matches the one in TitleMenuInput, so the menu appears when its keys begin to
  // work.
  const bool shown = G::TitleIdleFrames < AttractFrames && G::Menu() == MenuWindow::kNone && G::MenuField10 == 1 &&
                     G::MenuField27 == 0;
  if (!shown) {
    // With the menu hidden and no other menu open, a single oversized button takes touches
    // anywhere on the screen.
    if (G::Menu() == MenuWindow::kNone) TouchButtonLayer::Add(g, 4, -1000, -1000, 2000, 2000, 0);
    return;
  }
  if (sheet) {
    g->DrawRegion(sheet, 0, 0, 96, 46, 72, 169);
    g->DrawRegion(sheet, 0, 64, 96, 7, 72, 215);
  }
  g->SetColorRgb(91, 232, 255);
  g->FillRect(81, static_cast<float>(178 + 18 * G::ListCursor), 78, 16);
  for (int32_t i = 0; i < 2; ++i) {
    const int32_t dy = 19 * i;
    const rt::String text = Text(i == 0 ? texts::TitleMenuEntry0 : texts::TitleMenuEntry1);
    const float fy = static_cast<float>(dy);
    if (G::ListCursor == i) {
      g->SetColorRgb(207, 240, 253);
      static constexpr int32_t kOutline[8][2] = {{120, 179}, {121, 179}, {121, 180}, {121, 181},
                                                 {120, 181}, {119, 181}, {119, 180}, {119, 179}};
      // Eight copies around (120, 180), each one pixel off, form a light outline; the dark text
      // then goes on top in the middle.
      for (const auto& o : kOutline) g->DrawStringAnchored(text, 2, static_cast<float>(o[0]), o[1] + fy);
      g->SetColorRgb(3, 66, 165);
      g->DrawStringAnchored(text, 2, 120, 180 + fy);
      if (sheet) g->DrawRegion(sheet, 96, i == 0 ? 16 : 32, 20, 16, 62, 178 + fy);
    } else {
      g->SetColorRgb(6, 70, 23);
      g->DrawStringAnchored(text, 2, 120, 180 + fy);
      g->SetColorRgb(244, 244, 244);
      g->DrawStringAnchored(text, 2, 120, 180 + fy);
    }
  }
  // The buttons meet at y = 196 (178 + 18), and their ids 0 and 1 are the cursor values of the two
  // entries.
  TouchButtonLayer::AddLabeled(g, 0, 81, 178, 78, 18, 0, vmf::TouchRegionSpec::Acquire()->SetRect(20, 20, 20, 0));
  TouchButtonLayer::AddLabeled(g, 0, 81, 196, 78, 18, 1, vmf::TouchRegionSpec::Acquire()->SetRect(20, 20, 0, 20));
}

// Draws the scene, then the window or menu that belongs to the mode; mode 1 has neither.
void MainScene::Draw(const rt::Ref<vmf::DrawContext>& g) {
  DrawTick(g);
  const int32_t w = ButtonLayer ? ButtonLayer->GetLayoutWidth() : 240;
  const int32_t h = ButtonLayer ? ButtonLayer->GetLayoutHeight() : 240;
  PaintBackdrop(g);
  DrawLandscape(g, w, h);
  if (SoftKeyMode == 2) DrawPositionWindow(g, w, h);
  else if (SoftKeyMode == 0) DrawTitleMenu(g);
  // The indicator and the debug line are placed in layer coordinates, so the clip and the origin
  // left by the painters above are reset first.
  g->ResetClip();
  g->Translate(0, 0);
  const bool top = AppManager::IsTopScene(Self().As<vmf::Scene>());
  if (top && SoftKeyMode == 0) {
    // The callback leads to the quit question after a language change. It holds a plain pointer to
    // this scene, so it must not be run once the scene is gone.
    LanguagePackScene::DrawIndicator(g, [this] { OnLanguageChanged(); }, 20);
    if (vmf::Config::DebugMode && Stack && !Stack->get_IsBusy()) {
      const rt::String code = vmf::Language::GetCode();
      g->SetColorRgb(255, 0, 0);
      g->DrawString(rt::String("lang ") + (code.IsNull() ? rt::String("none") : code) + rt::String(" debug"), 2, 2);
      g->SetColorRgb(255, 255, 255);
      g->DrawStringAnchored(rt::String("title"), 1, 2, 19);
    }
  }
}

}  // namespace game
