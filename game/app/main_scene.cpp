/*
 * Sets up the title screen, moves its animation on and passes each update to the input handler of
 * the current mode. Start loads the title pack and applies the stored sound levels, OnFinish gives
 * the pack back, and Update advances the animation before it looks at input. SoftKeyMode is the
 * shared switch: 0 means the title menu and 2 the save-position window, for input and painting
 * alike. The animation counters are statics of GameMain that the painter reads, so both sides must
 * agree on units: parade positions are tenths of a pixel, drift positions hundredths.
 */
#include "game/app/main_scene.h"

#include <string>

#include "framework/app/log.h"
#include "framework/draw/draw_context.h"
#include "framework/input/device_screen.h"
#include "framework/platform/sound_manager.h"
#include "game/app/boot_scene.h"
#include "game/app/frame_panel.h"
#include "game/app/language_pack_scene.h"
#include "game/app/open_on_start.h"
#include "game/app/screen_manager.h"
#include "game/app/settings_slots.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "game/windows/popup_window.h"
#include "runtime/exceptions.h"

namespace game {

namespace {
using G = GameMain;
}  // namespace

MainScene::MainScene() : GameScreenBase(1) { MusicNumber = 4; }

bool MainScene::Start() {
  GameScreenBase::Start();
  App = AppManager::Instance();
  Device = vmf::DeviceScreen::get_Instance();
  Stack = ScreenManager::Instance();
  if (Device) {
    Device->SetBackgroundColour(vmf::DrawContext::PackRgb(255, 255, 255));
    Device->PostFrameSync();
  }
  TitlePack = rt::New<vmf::SpritePack>();
  TitlePack->Load(BootScene::ShippedBytes(kTitlePackFile));
  DefaultName = Text(texts::TitleDefaultName);
  SetSoftKeyMode(0);
  SelectedSlot = 0;
  SelectedSlot = App->Settings->Ints[settings_slot::kLastSlot];
  RowSelection = 1;
  const rt::Ref<vmf::SoundManager> sound = vmf::SoundManager::Instance();
  // A stored level is worth 51 volume units per step, so level 2 gives 102 and level 5 gives 255.
  // Level 0 also mutes the channel.
  sound->SetVolume(0, App->Settings->Ints[settings_slot::kMusicLevel] * 51);
  sound->SetMute(0, App->Settings->Ints[settings_slot::kMusicLevel] == 0);
  sound->SetVolume(1, App->Settings->Ints[settings_slot::kEffectLevel] * 51);
  sound->SetMute(1, App->Settings->Ints[settings_slot::kEffectLevel] == 0);
  App->PlayMusic(MusicNumber);
  const rt::String suffix = Text(texts::TitleNameSuffix);
  G::ProgressField30 = GetText(G::ProgressField30) + suffix;
  G::CharacterTextKey[0] = GetText(G::CharacterTextKey[0]) + suffix;
  return true;
}

bool MainScene::OnFinish() {
  GameScreenBase::OnFinish();
  // Clearing the reference after the unload means a second finish finds null and does not unload
  // again.
  if (TitlePack) TitlePack->Unload();
  TitlePack = nullptr;
  FramePanel::ShowVersion = false;
  return true;
}

// The labels of each soft-key mode; a mode outside it raises the runtime's index failure.
const rt::Array<rt::Array<int32_t>> MainScene::SoftKeyTable = {{11, 2}, {0, 3}, {0, 3}};

void MainScene::SetSoftKeyMode(int32_t mode) {
  // The row is looked up before anything changes, so a bad mode fails here with the old labels and
  // the old SoftKeyMode intact.
  const rt::Array<int32_t>& row = SoftKeyTable[mode];
  SetSoftKeys(AppManager::Texts[row[0]], AppManager::Texts[row[1]], nullptr, nullptr);
  SoftKeyMode = mode;
}

rt::String MainScene::Describe() const {
  return rt::String(kDescribeHead) + rt::String::FromUtf8(std::to_string(SoftKeyMode));
}

int32_t MainScene::GetSetting(int32_t id, int32_t extra) {
  vmf::Log::Print(rt::String::FromUtf8("title setting " + std::to_string(id) + " " + std::to_string(extra)));
  // Only the upper 16 bits choose the setting: 0x20001 and 0x20000 both become 0x20000. The base
  // class also receives the id with its lower half cleared.
  const int32_t group = static_cast<int32_t>(static_cast<uint32_t>(id) & 0xFFFF0000u);
  if (group == 0x20000 && SoftKeyMode == 2) return RowSelection;
  if (group == 0x30000) return G::ListCursor;
  return GameScreenBase::GetSetting(group, extra);
}

void MainScene::SetSetting(int32_t id, int32_t value) {
  const int32_t group = static_cast<int32_t>(static_cast<uint32_t>(id) & 0xFFFF0000u);
  // The row can be set only while the position window is up; in the other modes the same id falls
  // through to the base class.
  if (group == 0x20000 && SoftKeyMode == 2) {
    RowSelection = value;
    return;
  }
  if (group == 0x30000) {
    G::ListCursor = value;
    return;
  }
  GameScreenBase::SetSetting(group, value);
}

bool MainScene::OnTouchEvent(const rt::Ref<rt::Object>& touchEvent) { return LanguagePackScene::Open(touchEvent); }

void MainScene::FirstTitleFrame() {
  // A position of -300 or less marks a free place in the row, which AdvanceParade may fill later.
  for (int32_t r = 0; r < 6; ++r)
    for (int32_t j = 0; j < 8; ++j) G::MenuField08[r][j] = -300;
  for (int32_t r = 0; r < 6; ++r)
    for (int32_t j = 0; j < 4; ++j) {
      // The first four figures of a row start about 50 pixels apart: j = 1 with a draw of 12 gives
      // (12 + 50) * 10 = 620, which is x = 62.
      G::MenuField08[r][j] = (G::Rand(30) + 50 * j) * 10;
      G::MenuField07[r][j] = G::Rand(3);
    }
  G::TitleDriftA = 4200;
  G::TitleDriftB = 12000;
}

void MainScene::AdvanceIntro() {
  // Counts even when the intro is held by MenuField01; the input handler resets it when a menu key
  // is held.
  G::TitleIdleFrames += 1;
  if (G::MenuField01 != 0) return;
  const int32_t f = G::MenuField02;
  if (f == 0) FirstTitleFrame();
  G::MenuField02 = f + 1;
  G::MenuField09 = G::MenuField09 - 2 < 0 ? 0 : G::MenuField09 - 2;
  if (G::MenuField02 > 64) G::MenuField28 = G::MenuField28 - 2 < 0 ? 0 : G::MenuField28 - 2;  // the bottom slide
  // MenuField27 is the logo's drop, MenuField10 its landed flag.
  if (G::MenuField10 == 0 && G::MenuField02 >= 0) {
    int32_t d = G::MenuField27;
    // The drop slows as it nears its end: 3 a step below -29, 2 from -29 to -10, then 1. It
    // overshoots to 3, sets the landed flag, and the line after this block brings it back to 0,
    // the first step in the same update.
    d += d < -29 ? 3 : d < -9 ? 2 : 1;
    G::MenuField27 = d;
    if (d >= 3) G::MenuField10 = 1;
  }
  if (G::MenuField10 == 1) G::MenuField27 = G::MenuField27 - 1 < 0 ? 0 : G::MenuField27 - 1;
}

void MainScene::AdvanceDrifts() {
  G::TitleDriftA += 2;
  // At 2 hundredths an update the object needs 50 updates per pixel; on reaching x = 146 it starts
  // again at x = 30.
  if (G::TitleDriftA >= 14600) G::TitleDriftA = 3000;
  G::TitleDriftB -= 2;
  if (G::TitleDriftB < 3500) G::TitleDriftB = 3400;
}

void MainScene::AdvanceParade() {
  for (int32_t r = 0; r < 6; ++r) {
    rt::Array<int32_t>& xs = G::MenuField08[r];
    int32_t top = -200;
    for (int32_t j = 0; j < 8; ++j) {
      if (xs[j] > -310) xs[j] += ParadeMove[static_cast<size_t>(r)];
      if (xs[j] > top) top = xs[j];
    }
    // A new figure needs a gap of more than 30 pixels behind the last one. In a row moving 10 a
    // step, a figure placed at 2400 is at 2100 after 30 updates, which still blocks, and at 2090
    // after 31. Then one draw in ParadeChance must come up 0.
    if (top >= 2100 || G::Rand(ParadeChance[static_cast<size_t>(r)]) != 0) continue;
    for (int32_t j = 0; j < 8; ++j) {
      if (xs[j] > -300) continue;
      xs[j] = 2400;
      int32_t kind = G::Rand(3);
      // Kind 3 has no entry in ParadeSprites; the painter draws it separately, and only in row 5.
      if (r == 5 && G::MenuField02 > 649 && G::Rand(32) == 0) kind = 3;
      G::MenuField07[r][j] = kind;
      break;
    }
  }
}

bool MainScene::Update() {
  UpdateTick();
  // A developer run's --open scene, once, above the title.
  if (OpenOnStart::IsRequested()) OpenOnStart::PushPending();
  // Wrapping before the largest int keeps the counter from overflowing and never negative, which
  // the painter's remainder relies on.
  FrameCount = FrameCount == 0x7FFFFFFE ? 0 : FrameCount + 1;
  // The quit question is told apart by its tag and consumed here, before the input handlers,
  // because PositionInput reads a result of 0 as "continue the game".
  if (Popup && Popup->Tag == QuitTag) {
    const int32_t r = Popup->Result;
    Popup = nullptr;
    if (r == 0) {
      vmf::Log::Print(rt::String("title: quit"));
      for (const auto& scene : Stack->Snapshot()) scene->set_State(vmf::Scene::kFinishing);
      return true;
    }
  }
  const auto clip = App->SoundPack ? App->SoundPack->GetResources()[4] : nullptr;
  if (clip && clip->GetState() != vmf::SoundClip::kPlaying) App->PlayMusic(5);
  if (G::Menu() == MenuWindow::kNone) AdvanceIntro();
  AdvanceDrifts();
  AdvanceParade();
  // Input is skipped while a game runs or a menu is open. A handler that returns false lets the
  // update go on, so a menu it has just opened gets its window below in the same update.
  if (G::GameRunning == 0 && G::Menu() == MenuWindow::kNone) {
    bool answer = true;
    if (SoftKeyMode == 0 ? TitleMenuInput(&answer) : PositionInput(&answer)) return answer;
  }
  if (G::Menu() == MenuWindow::kNone) return true;
  G::SoftKeyLeftText = Text(texts::SeparatorText);
  G::SoftKeyRightText = Text(texts::SeparatorText);
  auto window = rt::New<PopupWindow>(PopupWindow::KindMenu);
  if (get_Stack()) Stack->PushAbove(Self().As<vmf::Scene>(), window);
  return true;
}

}  // namespace game
