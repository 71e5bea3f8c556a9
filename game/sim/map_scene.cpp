// The map scene: the instance side of GameMain. Each update runs one or more simulation ticks.

#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/app/storage_exception.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "game/windows/menu_windows.h"
#include "game/windows/popup_window.h"
#include "runtime/exceptions.h"
#include "runtime/intmath.h"

namespace game {

GameMain::GameMain() : GameScreenBase(2) {
  AppRef = AppManager::Instance();
  Device = vmf::DeviceScreen::get_Instance();
  Screens = ScreenManager::Instance();
}

bool GameMain::Start() {
  GameScreenBase::Start();
  Device->PostFrameSync();
  ZoomPercent = 100;
  TouchValue = 120;
  // The layer outlives no scene it draws for: it holds the scene weakly.
  rt::WeakRef<GameMain> self(Self().As<GameMain>());
  WorldSurface = vmf::OffscreenLayer::Create(
      [self](const rt::Ref<vmf::DrawContext>& g, const rt::Ref<vmf::OffscreenLayer>& layer) {
        rt::Ref<GameMain> scene = self.Lock();
        return scene ? RenderWorld(*scene, g, layer) : false;
      },
      [self](const rt::Ref<vmf::DrawContext>& g, const rt::Ref<vmf::OffscreenLayer>&) {
        rt::Ref<GameMain> scene = self.Lock();
        return scene ? RenderTerrain(*scene, g) : false;
      },
      [self](int32_t& w, int32_t& h, int32_t& a, int32_t& b) {
        rt::Ref<GameMain> scene = self.Lock();
        if (scene) {
          scene->GetSurfaceSize(w, h, a, b);
        } else {
          w = h = 1;
          a = 5;
          b = 0;
        }
      },
      0, 1);
  SetSoftKeyLabels(0);
  SceneTickCount = 0;
  SceneState = 0;
  return true;
}

bool GameMain::Update() {
  UpdateTick();
  int32_t n = 1;
  if (Menu() == MenuWindow::kNone && InputBlocked == 0) n = AppRef->Game && AppRef->Game->Ints[1] == 1 ? 2 : 1;
  if (vmf::Config::DebugMode && Device->IsKeyHeld(0x10)) {
    ClearPreviousMenuState();
    n = Device->IsKeyHeld(0x20) ? 400 : 60;
  }
  if (ForceSingleTick) n = 1;
  ForceSingleTick = false;
  for (int32_t i = 0; i < n; ++i) Tick(i);
  if (AutosaveRequested) {
    AutosaveRequested = false;
    if (!AppRef->Game) {
      DebugLog(rt::String("autosave skipped: no game is loaded"));
    } else {
      // A write that fails (a full disk) leaves the previous autosave whole; the player is told and
      // plays on, and the next month tries again.
      const auto failed = [](const rt::String& why) {
        vmf::Log::Print(rt::String("autosave failed: ") + why);
        OpenMessage(1, -1, Text(texts::AutosaveFailed), 0);
      };
      try {
        AppRef->SaveGame(true);
      } catch (const rt::IOException& e) {
        failed(e.ToString());
      } catch (const vmf::StorageException& e) {
        failed(e.ToString());
      }
    }
  }
  return true;
}

bool GameMain::Tick(int32_t index) {
  ScreenWidth = get_HostWidth();
  ScreenHeight = get_HostHeight();
  AppRef->PlayMusic(CurrentBgm);
  SceneTickCount = SceneTickCount >= 2147483646 ? 0 : SceneTickCount + 1;
  // The one place game logic swallows failures: the step stops where it failed, the tick goes on.
  bool stepped = false;
  try {
    StepSimulation(*this, index);
    stepped = true;
  } catch (...) {
    DroppedStepFailures = rt::AddWrap(DroppedStepFailures, 1);
    DebugLog(rt::String("simulation step failed and was dropped; section ") +
             rt::String(std::to_string(SimTraceMarker).c_str()));
  }
  // A whole step ends with the view's section, whose last act set the labels from the state as
  // it stands here; only a step that stopped on the way leaves them to be set now.
  if (!stepped) UpdateSoftKeyLabels();
  SetSoftKeys(SoftKeyLeftText, SoftKeyRightText, nullptr, nullptr);
  Device->CommitSoftKeys();
  if (Menu() == MenuWindow::kNone && InputBlocked == 0) return true;
  SoftKeyLeftText = Text(texts::SeparatorText);
  SoftKeyRightText = Text(texts::SeparatorText);
  StartScene(rt::New<PopupWindow>(9));
  return true;
}

rt::String GameMain::GetDescription() const {
  return Text(texts::SceneDescription) + rt::String(std::to_string(SceneState).c_str());
}

void GameMain::SetState(int32_t state) {
  SetSoftKeyLabels(state);
  SceneTickCount = 0;
  SceneState = state;
}

void GameMain::SetSoftKeyLabels(int32_t index) {
  const rt::Array<int32_t> row = SoftKeyPairs[index];
  if (row.IsNull()) return;
  SetSoftKeys(AppManager::Texts[row[0]], AppManager::Texts[row[1]], nullptr, nullptr);
}

void GameMain::UpdateSoftKeyLabels() {
  // The labels of the window's row; looked up only for the labels shown, as this runs every tick.
  const MenuWindowRow* row = FindMenuWindow(Menu());
  const SoftKeyPair keys = row ? row->softKeys() : SoftKeyPair{SoftKey::kBlank, SoftKey::kBack};
  if (keys.left == SoftKey::kKept) return;
  SoftKeyLeftText = SoftKeyText(keys.left);
  SoftKeyRightText = SoftKeyText(keys.right);
}

namespace {
// Image k of a swap pack; outside the pack's list the index failure.
rt::Ref<vmf::PixelImage> PackImage(const rt::Ref<vmf::SpritePack>& pack, int32_t index) {
  return pack->get_Images()[index];
}

// Takes the new image first, so a failed lookup leaves the old image unreleased in place.
void ReplaceSeasonal(int32_t slot, const rt::Ref<vmf::PixelImage>& next) {
  const rt::Ref<vmf::PixelImage> old = GameMain::SeasonalImages[slot];
  if (old) old->Release();
  GameMain::SeasonalImages[slot] = next;
}
}  // namespace

void GameMain::SwapImage(int32_t kind, int32_t index) {
  const rt::Ref<AppManager> app = AppRef;
  switch (kind) {
    case 0:
    case 1:
    case 2:
      ReplaceSeasonal(kind, PackImage(app->ResourcePack10, rt::AddWrap(index, 6)));
      break;
    case 3:
      ImagesField14 = PackImage(app->ResourcePack12, index);
      break;
    case 4:
      FrameCounter = 0;
      EventsField04 = rt::String::Empty();
      EventsField09 = 0;
      EventsField10 = EventsField11 = EventsField21 = -1;
      EventsField13 = EventsField14 = 0;
      EventsField08[0] = 0;
      EventsField08[1] = -2;
      EventsField08[2] = -4;
      EventsField08[3] = -6;
      ImagesField13[0] = PackImage(app->ResourcePack8, index);
      break;
    case 5:
      ImageWorldA = PackImage(app->ResourcePack10, index);
      break;
    case 6:
      ImagesField01 = PackImage(app->ResourcePack10, index);
      break;
    case 7:
      ImagesField15 = PackImage(app->ResourcePack12, rt::AddWrap(index, 4));
      break;
    case 8:
      SeasonalImages[5] = PackImage(app->ResourcePack10, rt::AddWrap(index, 6));
      break;
    default:
      break;
  }
}

void GameMain::UpdateCameraCentre() {
  CameraCentreX = rt::AddWrap(ScrollX, ViewWidth / 2);
  CameraCentreY = rt::AddWrap(ScrollY, ViewHeight / 2);
}

void GameMain::ScrollToCameraCentre() {
  SimTraceMarker = 10005;
  ScrollX = rt::SubWrap(CameraCentreX, ViewWidth / 2);
  ScrollY = rt::SubWrap(CameraCentreY, ViewHeight / 2);
}

}  // namespace game
