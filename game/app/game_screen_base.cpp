/*
 * Gives scenes their shared behaviour: cached singletons, tick counters, settings reached by id,
 * popups, language tests and the geometry of a framed window. Start has to run before code that
 * uses the cached members, because they are filled there. Settings travel through a matching pair
 * of switches, GetSetting and SetSetting, which pick the group from the upper 16 bits of the id.
 * The draw counter advanced by DrawTick also times the moving page arrows in LayoutPagedWindow. A
 * choice popup stays reachable through ChildWindow after it starts, and a closing scene leaves its
 * answer in Result.
 */
#include "game/app/game_screen_base.h"

#include <string>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/media/sprite_set.h"
#include "framework/platform/sound_manager.h"
#include "framework/text/language.h"
#include "game/app/item_pool.h"
#include "game/app/screen_layout.h"
#include "game/app/screen_manager.h"
#include "game/app/settings_slots.h"
#include "game/state/game_main.h"
#include "game/windows/popup_window.h"
#include "runtime/exceptions.h"

namespace game {

namespace {

// (n + 1) mod 0x7FFFFFFF: 0x7FFFFFFE is followed by 0.
int32_t Advance(int32_t n) { return n >= 0x7FFFFFFE ? 0 : n + 1; }

// Levels run in steps of 51, so 2 becomes volume 102 and 5 becomes 255. Level 0 also mutes the
// channel. Volume and mute are both set before ApplySettings, so they take effect together.
void SetChannelLevel(int32_t channel, int32_t level) {
  const rt::Ref<vmf::SoundManager> sound = vmf::SoundManager::Instance();
  sound->SetVolume(channel, level * 51);
  sound->SetMute(channel, level == 0);
  sound->ApplySettings();
}

}  // namespace

bool GameScreenBase::Start() {
  Core = vmf::AppCore::get_Instance();
  App = AppManager::Instance();
  Screen = vmf::DeviceScreen::get_Instance();
  Stack = ScreenManager::Instance();
  ButtonLayer = ScreenLayout::ButtonLayer();
  FramePanel = ScreenLayout::FramePanel();
  Result = -1;
  Screen->PostFrameSync();
  // Matches items by owner pointer, so it has to come after ButtonLayer is assigned above.
  ItemPool::RemoveOwner(ButtonLayer);
  return false;
}

bool GameScreenBase::UpdateTick() {
  UpdateCount = Advance(UpdateCount);
  return false;
}

// The counter stays within 0 to 0x7FFFFFFE, so the remainder LayoutPagedWindow takes from it is
// never negative.
void GameScreenBase::DrawTick(const rt::Ref<vmf::DrawContext>& /*g*/) { DrawCount = Advance(DrawCount); }

void GameScreenBase::InvalidGroup(const char* head, int32_t id) {
  // The group is printed unshifted: id 0x00050003 appears as 327680, not 5. An id with its top bit
  // set prints as a negative number.
  throw rt::ArgumentException(rt::String(head) +
                              rt::String(std::to_string(static_cast<int32_t>(static_cast<uint32_t>(id) & 0xFFFF0000u)).c_str()) +
                              rt::String(kInvalidTail));
}

int32_t GameScreenBase::GetSetting(int32_t id, int32_t /*extra*/) {
  const rt::Ref<vmf::RecordTable> settings = AppManager::Instance()->Settings;
  // Only the upper half selects the value: 0x00080002 gives group 8, and the low half is ignored.
  switch (id >> 16) {
    case 1:
    case 16:
      return 0;
    case 6:
      return AppManager::Instance()->Game->Ints[3];
    case 7:
      return AppManager::Instance()->Game->Ints[1];
    // Groups 8 to 11 read their slots by number, while SetSetting writes them through
    // settings_slot names. Moving a slot means changing both places. Note that groups 10 and 11
    // read slots 13 and 12, in that order.
    case 8:
      return settings->Ints[2];
    case 9:
      return settings->Ints[3];
    case 10:
      return settings->Ints[13];
    case 11:
      return settings->Ints[12];
    default:
      // An unknown group throws only while logging is enabled; otherwise it reads as 0.
      if (vmf::Config::LogEnabled) InvalidGroup(kGetInvalidHead, id);
      return 0;
  }
}

void GameScreenBase::SetSetting(int32_t id, int32_t value) {
  vmf::SoundManager::Instance();
  const rt::Ref<AppManager> app = AppManager::Instance();
  switch (id >> 16) {
    case 1:
      // The value is a bit number, not a mask: 21 taps 1 << 21, the mask FramePanel uses for the
      // left soft key. The & 31 keeps the shift in range, so 33 acts as 1.
      vmf::DeviceScreen::get_Instance()->TapKey(1 << (value & 31));
      return;
    case 6:
      app->Game->Ints[3] = value;
      GameMain::ClearPreviousMenuState();
      ScreenManager::Instance()->RequestRedraw();
      return;
    case 7:
      app->Game->Ints[1] = value;
      return;
    case 8:
      // An unchanged level leaves before the sound manager is touched.
      if (value == app->Settings->Ints[settings_slot::kMusicLevel]) return;
      app->Settings->Ints[settings_slot::kMusicLevel] = value;
      SetChannelLevel(0, value);
      return;
    case 9:
      // This early return also keeps the sample sound below from playing when the level has not
      // changed.
      if (value == app->Settings->Ints[settings_slot::kEffectLevel]) return;
      app->Settings->Ints[settings_slot::kEffectLevel] = value;
      SetChannelLevel(1, value);
      // Played after SetChannelLevel, so the new level is already applied when the sample starts.
      vmf::SoundManager::Instance()->Play(app->SoundPack->GetResources()[6]);
      return;
    case 10:
      app->Settings->Ints[settings_slot::kMoneyMode] = value;
      ScreenManager::Instance()->RequestRedraw();
      return;
    case 11:
      app->Settings->Ints[settings_slot::kOrientation] = value;
      // -1 is passed on as it is. For other values the orientation in force now is passed, not the
      // value, which is only stored.
      vmf::AppCore::SetOrientation(value == -1 ? -1 : vmf::AppCore::GetOrientation());
      GameMain::ClearPreviousMenuState();
      ScreenManager::Instance()->RequestRedraw();
      return;
    default:
      if (vmf::Config::LogEnabled) InvalidGroup(kSetInvalidHead, id);
      return;
  }
}

// The popup is not kept in ChildWindow, so a window stored there by an earlier ShowChoice stays in
// place.
void GameScreenBase::ShowMessage(const rt::String& text) { StartScene(PopupWindow::Show(text)); }

void GameScreenBase::ShowChoice(const rt::String& text, const rt::Array<rt::String>& options) {
  ChildWindow = PopupWindow::Create(text, options);
  StartScene(ChildWindow);
}

void GameScreenBase::ShowChoiceWithSelection(const rt::String& text, const rt::Array<rt::String>& options,
                                             int32_t selection) {
  ChildWindow = PopupWindow::CreateWithSelection(text, options, selection);
  StartScene(ChildWindow);
}

void GameScreenBase::CloseWithResult(int32_t value) {
  // Stored before Finish, so code that runs during the finish already sees the answer.
  Result = value;
  Finish();
}

bool GameScreenBase::IsCurrent() { return AppManager::IsTopScene(Self().As<vmf::Scene>()); }

void GameScreenBase::SetSoftKeyLabels(int32_t left, int32_t right) {
  SetSoftKeys(AppManager::Texts[left], AppManager::Texts[right], nullptr, nullptr);
}

bool GameScreenBase::IsBaseLanguage() { return vmf::Language::IsPrimary(); }
bool GameScreenBase::IsSecondLanguage() { return vmf::Language::IsSecondary(); }

namespace {
bool CodeIs(const char* code) {
  const rt::String current = vmf::Language::GetCode();
  // A null language code matches none of the codes; it is tested first so that the comparison
  // never sees it.
  return !current.IsNull() && current == rt::String(code);
}
}  // namespace

bool GameScreenBase::IsLanguageCodeA() { return CodeIs(kLanguageCodes[0]); }
bool GameScreenBase::IsLanguageCodeB() { return CodeIs(kLanguageCodes[1]); }
bool GameScreenBase::IsLanguageCodeC() { return CodeIs(kLanguageCodes[2]); }
bool GameScreenBase::IsLanguageCodeD() { return CodeIs(kLanguageCodes[3]); }

rt::Array<int32_t> GameScreenBase::LayoutPagedWindow(const rt::Ref<vmf::DrawContext>& g, int32_t w, int32_t h,
                                                     const rt::String& /*title*/, int32_t side, int32_t top,
                                                     int32_t bottom, int32_t flags, int32_t /*page*/,
                                                     int32_t pageCount) {
  if (WindowLayout.IsNull()) WindowLayout = rt::Array<int32_t>(LayoutCount);
  // LayoutWindow passes -1 as the page count, so it shows arrows only when its caller sets the
  // flags.
  if (pageCount > 1) flags |= ArrowLeft | ArrowRight;
  // A scene covered by another draws no arrows, but its layout is still computed below.
  if (AppManager::IsTopScene(Self().As<vmf::Scene>())) {
    const rt::Ref<AppManager> app = AppManager::Instance();
    // Gives 0, 1, 2, 3, each for five draws, then starts again at 0. The left arrow subtracts it
    // and the right one adds it, so both move outwards.
    const int32_t bob = (DrawCount % 20) / 5;
    const int32_t y = (240 - h) / 2 + 8;
    if (flags & (ArrowLeft | ArrowRight)) {
      const rt::Ref<vmf::SpriteSet> arrows = app->GlyphPack->GetSet(0);
      const auto images = app->GlyphPack->get_Images();
      if (flags & ArrowLeft)
        arrows->Draw(g, images, 3, -1, static_cast<float>(135 - w / 2 - bob), static_cast<float>(y));
      if (flags & ArrowRight)
        arrows->Draw(g, images, 1, -1, static_cast<float>(100 + w / 2 + bob), static_cast<float>(y));
    }
  }
  rt::Array<int32_t>& l = WindowLayout;
  // The rows build on each other, so their order matters. With w 200 and h 180, top is 16 - 90 +
  // 120 = 46, left 20, right 220 and bottom 46 + 180 - 16 = 210.
  l[LayoutTop] = WindowTopOffset - h / 2 + 120;
  l[LayoutLeft] = 120 - w / 2;
  l[LayoutRight] = l[LayoutLeft] + w;
  l[LayoutBottom] = l[LayoutTop] + h - 16;
  // Both edges are counted, so the sizes are one more than the difference: left 20 and right 220
  // give 201. A side margin of 10 then gives inner edges 30 and 210 and an inner width of 181.
  l[LayoutWidth] = l[LayoutRight] - l[LayoutLeft] + 1;
  l[LayoutHeight] = l[LayoutBottom] - l[LayoutTop] + 1;
  l[LayoutInnerLeft] = l[LayoutLeft] + side;
  l[LayoutInnerRight] = l[LayoutRight] - side;
  l[LayoutInnerTop] = l[LayoutTop] + top;
  l[LayoutInnerBottom] = l[LayoutBottom] - bottom;
  l[LayoutInnerWidth] = l[LayoutInnerRight] - l[LayoutInnerLeft] + 1;
  l[LayoutInnerHeight] = l[LayoutInnerBottom] - l[LayoutInnerTop] + 1;
  if (flags & InnerHook) AppManager::HookA(g);
  return l;
}

}  // namespace game
