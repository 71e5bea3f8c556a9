/*
 * Runs one update of the in-game menu window, advances the menu-time counters and stores what the
 * player types into its text dialogs. Everything passes through the shared state of GameMain: the
 * player hook and the three handlers may change the menu state, and the soft keys, the clock, the
 * redraw check and the close then act on the result within the same update. The text callbacks
 * arrive separately and request a redraw even when the entry was null.
 */
#include "game/windows/in_game_menu.h"

#include "framework/app/config.h"
#include "framework/base/string_util.h"
#include "framework/input/device_screen.h"
#include "game/app/screen_manager.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "game/windows/game_clock.h"
#include "game/windows/menu_windows.h"

namespace game {

namespace {

using G = GameMain;
using Key = vmf::DeviceScreen;

// A null clip counts as not playing, so the caller then asks for its other music on each update.
bool IsPlaying(const rt::Ref<AppManager>& app, int32_t number) {
  const auto clip = app->SoundPack->GetResources()[number];
  return clip && clip->GetState() == vmf::SoundClip::kPlaying;
}

}  // namespace

// A state with a row follows that row's flag alone; the comparison with kNone decides only for
// states without one.
bool InGameMenu::ClosesOnRightSoftKey(int32_t state) {
  const MenuWindowRow* row = FindMenuWindow(WindowOf(state));
  return row ? !row->ownsRightSoftKey : WindowOf(state) > MenuWindow::kNone;
}

void InGameMenu::Update(PopupWindow& window) {
  const rt::Ref<AppManager> app = window.CurrentApp();
  vmf::DeviceScreen& d = window.Keys();
  ScreenManager* stack = &window.CurrentStack();
  if (G::GameRunning != 0) {
    app->PlayMusic(G::CurrentBgm);
  } else if (!IsPlaying(app, 4)) {
    app->PlayMusic(5);
  }
  int32_t held = 0;
  for (int32_t mask : {Key::kKeyUp, Key::kKeyDown, Key::kKeyLeft, Key::kKeyRight}) held += d.IsKeyHeld(mask) ? 1 : 0;
  if (held >= 2 && G::Menu() != MenuWindow::kMapView) d.PostResetSync();
  if (Player) Player(window);
  HandleInputA(window);
  HandleInputB(window);
  HandleInputC(window);
  G::UpdateSoftKeyLabels();
  window.SetSoftKeys(G::SoftKeyLeftText, G::SoftKeyRightText, nullptr, nullptr);
  d.CommitSoftKeys();
  int32_t n = 1;
  // With debug mode on, holding 0x10 runs 20 clock ticks per update instead of 1, and 400 with
  // 0x20 held too.
  if (vmf::Config::DebugMode && d.IsKeyHeld(0x10)) {
    G::ClearPreviousMenuState();
    n = d.IsKeyHeld(0x20) ? 400 : 20;
  }
  for (int32_t i = 0; i < n; ++i) GameClock::Tick();
  // Compared after the handlers, so a state they changed is redrawn at once; an unchanged state
  // requests nothing here.
  if (window.LastMenuState != G::MenuState) {
    stack->RequestRedraw();
    window.LastMenuState = G::MenuState;
  }
  // The sprite-grid viewer is drawn and left through this window: it stays open while the viewer runs.
  if (G::Menu() == MenuWindow::kNone && G::InputBlocked == 0 && G::GameRunning != 99) {
    G::SoftKeyLeftText = Text(texts::SeparatorText);
    G::SoftKeyRightText = Text(texts::SeparatorText);
    window.Finish();
  }
}

void GameClock::Tick() {
  G::FrameCounter = (G::FrameCounter + 1) % 100000;
  const bool free = G::Menu() == MenuWindow::kNone && G::InputBlocked == 0;
  const int32_t m = G::SimMode;
  // Mode 2 stops only counter A; modes 1, 3 and 4 stop both.
  if (free && m != 1 && m != 2 && m != 3 && m != 4) G::AnimCounterA = (G::AnimCounterA + 1) % 10000;
  if (free && m != 1 && m != 3 && m != 4) G::AnimCounterB = (G::AnimCounterB + 1) % 10000;
  // Restarts at 0 from the largest int32_t, since adding 1 there would be signed overflow.
  G::TickCount = G::TickCount == 2147483647 ? 0 : G::TickCount + 1;
}

void PopupWindow::OnRenameEntered(int32_t slot, const rt::String& text) {
  G::ClearPreviousMenuState();
  CurrentStack().RequestRedraw();
  if (!text.IsNull()) G::BuildingName[slot] = text;
}

void PopupWindowClosure::Redraw() {
  G::ClearPreviousMenuState();
  (Window ? Window->CurrentStack() : *ScreenManager::Instance()).RequestRedraw();
}

void PopupWindowClosure::OnProgressTextEntered(const rt::String& text) {
  Redraw();
  if (!text.IsNull()) G::ProgressField30 = text;
}

void PopupWindowClosure::OnSelectionTextEntered(const rt::String& text) {
  Redraw();
  if (!text.IsNull()) G::SelectionLong = text;
}

void PopupWindowClosure::OnCharacterKeyEntered(const rt::String& text) {
  Redraw();
  if (!text.IsNull()) G::CharacterTextKey[G::RenameRow] = text;
}

void PopupWindowClosure::OnNameEntered(const rt::String& text) {
  Redraw();
  if (text.IsNull()) return;
  G::CharacterTextKey[G::RenameRow] = text;
  const int32_t actor = G::FreeActorSlot;
  // Read after the new name is stored, so the notice shows it when the actor's character is the
  // renamed row.
  const rt::String k = G::CharacterTextKey[G::ActorCharacter[actor]];
  Text = vmf::StringUtil::Format(game::Text(texts::MenuReactionA), k);
  Roll = G::Rand(100);
  // A roll of 40 still takes B, 41 to 80 take C, and 81 upwards D.
  const texts::Key tail = Roll <= 40 ? texts::MenuReactionB : Roll <= 80 ? texts::MenuReactionC : texts::MenuReactionD;
  Text = Text + game::Text(tail);
  G::SetNoticeText(Text, MenuWindow::kNone, 1, 14, 4, vmf::StringUtil::Format(game::Text(texts::MenuReactionE), k),
                   G::GetActorValue(actor), G::GetActorIcon(actor));
  G::OpenMessage(0, -1, game::Text(texts::MenuReactionF), 0);
}

}  // namespace game
