// The map scene's settings group, the outline settings of outlined text, the shared text object
// and two small language-dependent badges.
#include "framework/draw/balloon_label.h"
#include "framework/draw/draw_context.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "runtime/intmath.h"

namespace game {

namespace {

// An id carries its group in the upper 16 bits, so 0x20005 shifted right by 16 gives 2. The lower
// 16 bits are not looked at: ids 0x20000 to 0x2FFFF share the one SettingValue.
constexpr int32_t kSceneGroup = 2;

}  // namespace

int32_t GameMain::GetSetting(int32_t id) {
  if (rt::Shr(id, 16) == kSceneGroup) return SettingValue;
  return GameScreenBase::GetSetting(id);
}

void GameMain::SetSetting(int32_t id, int32_t value) {
  if (rt::Shr(id, 16) == kSceneGroup) {
    SettingValue = value;
    return;
  }
  GameScreenBase::SetSetting(id, value);
}

void GameMain::SetColorAlpha(int32_t rings, float spread) {
  vmf::DrawContext::SetStaticMode(rings);
  vmf::DrawContext::SetGlobalAlpha(spread);
}

rt::Ref<vmf::DrawState> GameMain::GetTextObject() {
  // Made on first use and kept. Later callers get the same object, so a change one of them makes
  // to it is seen by the next.
  if (!TextObject) {
    auto object = vmf::DrawState::Create(rt::String::Empty(), vmf::DrawContext::PackRgb(0, 0, 0));
    object->SetFontSize(10);
    object->SetTag(nullptr);
    TextObject = object;
  }
  return TextObject;
}

void GameMain::DrawBlinkBadge(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y) {
  // Changes every 15 frames: frames 0 to 14 give phase 0, 15 to 29 give phase 1, and frame 30 is
  // back at 0.
  const int32_t phase = (FrameCounter / 15) % 2;
  if (!AppManager::IsWideTextLanguage()) {
    // The two pictures lie side by side in the sheet, each 23 wide, so phase 1 starts at x 23.
    g->DrawRegion(PanelSheet, 23 * phase, 49, 23, 12, static_cast<float>(x), static_cast<float>(y));
    return;
  }
  const int32_t colour = phase == 0 ? vmf::DrawContext::PackRgb(255, 173, 51) : vmf::DrawContext::PackRgb(255, 237, 94);
  // The badge's place, the picture's in the other languages: its text may stand out of a window.
  g->LogBounds("badge", static_cast<float>(x), static_cast<float>(y), 23, 12);
  DrawStyledText(g, Text(texts::BlinkBadgeText), x, y + 5, 22, colour, vmf::DrawContext::PackRgb(125, 60, 15), 11, 34,
                 1, 0.8f);
}

void GameMain::DrawStatusLabel(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t v) {
  // As an unsigned number a negative v becomes very large, so this one comparison turns away both
  // v < 0 and v > 3. The values 0 to 3 draw the same label.
  if (!AppManager::IsWideTextLanguage() || static_cast<uint32_t>(v) > 3u) return;
  DrawStyledText(g, Text(texts::StatusLabelText), x, y + 9, 13, vmf::DrawContext::PackRgb(254, 191, 80),
                 vmf::DrawContext::PackRgb(98, 48, 26), 7, 34, 1, 0.8f);
}

int32_t GameMain::CountRoleFlags() {
  int32_t n = 0;
  for (int32_t r = 0; r < RoleCount; ++r)
    if (RoleTableField06[r] == 1) ++n;
  return n;
}

}  // namespace game
