// The per-update behaviour of the window kinds but 9 (in_game_menu.cpp). A kind acts in the
// update that brings Delay to 0; "mod n" with n = 0 leaves the value unreduced.
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/input/device_screen.h"
#include "framework/platform/sound_manager.h"
#include "game/app/screen_manager.h"
#include "game/app/settings_slots.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "game/windows/in_game_menu.h"
#include "game/windows/popup_window.h"
#include "runtime/exceptions.h"
#include "runtime/intmath.h"

namespace game {

namespace {

using Key = vmf::DeviceScreen;
using G = GameMain;
using menu::Mod;

}  // namespace

// The result may be null, because only Device, which may be unset, and the current instance are
// tried. Keys turns that null into an exception, so the key-reading updates need no check of their
// own.
rt::Ref<vmf::DeviceScreen> PopupWindow::CurrentDevice() const {
  return Device ? Device : vmf::DeviceScreen::get_Instance();
}

ScreenManager& PopupWindow::CurrentStack() const { return Stack ? *Stack : *ScreenManager::Instance(); }

rt::Ref<AppManager> PopupWindow::CurrentApp() const { return App ? App : AppManager::Instance(); }

vmf::DeviceScreen& PopupWindow::Keys() const {
  const rt::Ref<vmf::DeviceScreen> device = CurrentDevice();
  if (!device) throw rt::InvalidOperationException("A window's update needs the device screen.");
  return *device;
}

// Runs one step of the window and returns true on every path. With Delay 3, two calls only count
// down and ask for a redraw, and the third reaches 0 and goes on to the kind in the same call.
// SuppressDraw is cleared before that wait, so the window may be drawn while Delay still runs.
bool PopupWindow::Update() {
  SuppressDraw = false;
  if (Delay > 0) {
    CurrentStack().RequestRedraw();
    Delay -= 1;
    if (Delay > 0) return true;
  }
  // Going back to 0 at 2147483646 keeps the signed increment from overflowing.
  UpdateCount = UpdateCount == 2147483646 ? 0 : UpdateCount + 1;
  const rt::Ref<AppManager> app = CurrentApp();
  if (app->GlyphPack) {
    app->GlyphPack->GetSet(1)->AdvanceFrame();
    app->GlyphPack->GetSet(2)->AdvanceFrame();
  }
  // Kinds 0, 10 and 11 fall to the default: they get the counting and glyph steps above but never
  // finish themselves here.
  switch (Kind) {
    case KindMessage:
    case KindStoreMessage: UpdateKind1(); break;
    case KindButtonsTwo: UpdateKind3(); break;
    case KindButtonsFive: UpdateKind4(); break;
    case KindSound: UpdateKind5(); break;
    case KindReader: UpdateKind6(); break;
    case KindSave: UpdateKind7(); break;
    case KindCountdown: UpdateKind8(); break;
    case KindMenu: InGameMenu::Update(*this); break;
    case KindChoice: UpdateKind12(); break;
    default: break;
  }
  return true;
}

// Moves the selection and returns the chosen pair, or null when nothing was chosen in this update.
// Null also covers the update that closes the window, so a caller can't tell the two apart from
// the return value alone.
rt::Array<int32_t> PopupWindow::GetSelectedEntry() {
  vmf::DeviceScreen& d = Keys();
  AnimPhase = AnimPhase + 1 > 3 ? 3 : AnimPhase + 1;
  Stack->RequestRedraw();
  const int32_t n = Buttons.IsNull() ? 0 : Buttons.Length();
  // Adding n before taking 1 keeps the operand from going negative: with five buttons, 0 + 5 - 1
  // gives 4, the last one.
  if (d.IsKeyRepeat(Key::kKeyUp)) Selection = Mod(Selection + n - 1, n);
  if (d.IsKeyRepeat(Key::kKeyDown)) Selection = Mod(Selection + 1, n);
  // Left and Right act as close and choose for a kind 3 window and for a window lying directly
  // above one, so a submenu can be entered and left sideways. An index of 0 or less has no scene
  // below to ask.
  bool horizontal = Kind == KindButtonsTwo;
  const int32_t index = Stack->IndexOf(Self().As<vmf::Scene>());
  if (!horizontal && index > 0) {
    const rt::Ref<vmf::Scene> below = Stack->GetScene(index - 1);
    if (below && below->get_Id() == 4) {
      const auto window = below.As<PopupWindow>();
      if (!window) throw rt::InvalidCastException("The scene below a button window is not a window.");
      horizontal = window->Kind == KindButtonsTwo;
    }
  }
  // Choosing returns before the close test, so one update can't do both. The phase jumps to its
  // end value 3.
  if (d.IsKeyPressed(Key::kKeySelect) || (horizontal && d.IsKeyPressed(Key::kKeyRight))) {
    AnimPhase = 3;
    Stack->RequestRedraw();
    return Buttons[Selection];
  }
  if (App->IsSoftKeyPressed(3) || (horizontal && d.IsKeyPressed(Key::kKeyLeft))) {
    Result = -1;
    Finish();
  }
  return nullptr;
}

// The keys form one else-if chain, so at most one acts per update. Closing by soft key or tap
// leaves Result untouched, which is the initial -1 unless something else set it.
void PopupWindow::UpdateKind1() {
  vmf::DeviceScreen& d = Keys();
  const int32_t n = Options.IsNull() ? 0 : Options.Length();
  if (d.IsKeyRepeat(Key::kKeyRight)) {
    Selection = Mod(Selection + 1, n);
  } else if (d.IsKeyRepeat(Key::kKeyLeft)) {
    Selection = Mod(Selection + n - 1, n);
  } else if (d.IsKeyPressed(Key::kKeySelect)) {
    Result = Selection;
    // Result is already 0 here, so the opener still sees the first option as chosen after the page
    // was requested.
    if (Selection == 0 && Kind == KindStoreMessage) vmf::DeviceScreen::OpenUrl(vmf::Config::StoreUrl);
    Finish();
  } else if (App->IsSoftKeyPressed(3)) {
    Finish();
  } else if (d.IsKeyPressed(TapMask) && Tag == TagCloseOnTap) {
    Finish();
  }
}

void PopupWindow::UpdateKind3() {
  if (Child) {
    const int32_t r = Child->Result;
    Child = nullptr;
    if (r == -1) {
      App->CloseModalPopups();
      return;
    }
  }
  const rt::Array<int32_t> e = GetSelectedEntry();
  if (e.IsNull()) {
    if (App->IsSoftKeyPressed(7)) StartScene(rt::New<PopupWindow>(KindSave));
  } else if (e[0] == 0) {
    // The submenu opens beside the chosen row, 64 to the right and 19 further down per row:
    // Selection 2 gives OffsetY + 39.
    StartScene(rt::New<PopupWindow>(KindButtonsFive, OffsetX + 64, OffsetY + Selection * 19 + 1));
  } else {
    App->CloseModalPopups();
  }
}

// Child holds a yes/no question started by an earlier update, and its Result is read first. Option
// 0 of the quit question finishes the whole stack, while option 0 of the store question opens the
// page and the menu carries on. Any other result just drops Child.
void PopupWindow::UpdateKind4() {
  if (Child) {
    if (Child->Result == 0 && Child->Tag != TagStoreQuestion) {
      Stack->FinishAll();
      return;
    }
    if (Child->Result == 0 && Child->Tag == TagStoreQuestion) vmf::DeviceScreen::OpenUrl(vmf::Config::StoreUrl);
    Child = nullptr;
  }
  const rt::Array<int32_t> e = GetSelectedEntry();
  if (e.IsNull()) {
    if (App->IsSoftKeyPressed(11)) {
      rt::String text = game::Text(texts::WindowStoreQuestion);
      if (vmf::Config::PlatformCode == 0) text = game::Text(texts::WindowStoreQuestionPrefix) + text;
      Child = Create(text, game::Text(texts::WindowYesNoOptions));
      // The tag must be set before the answer is read: without it, option 0 would take the quit
      // branch above and finish every scene.
      Child->Tag = TagStoreQuestion;
      StartScene(Child);
    }
    return;
  }
  switch (e[0]) {
    case 1:
    case 2:
    case 3:
      StartScene(rt::New<PopupWindow>(e[0] == 1 ? KindSave : e[0] == 2 ? KindSound : KindReader));
      App->CloseModalPopups();
      break;
    case 5:
      // Selection 1 preselects the second option, so a hasty Select yields 1 and the quit branch,
      // which wants 0, isn't taken.
      Child = CreateWithSelection(game::Text(texts::WindowQuitQuestion), game::Text(texts::WindowYesNoOptions), 1);
      StartScene(Child);
      break;
    default:
      App->CloseModalPopups();
  }
}

// Edits a local copy of the levels and writes back only a value that changed. Rows 0 and 1 have no
// stored setting behind them; rows 2 and 3 are music and effects.
void PopupWindow::UpdateKind5() {
  vmf::DeviceScreen& d = Keys();
  AnimPhase = (AnimPhase + 1) % 20;
  if (d.IsKeyRepeat(Key::kKeyUp)) Selection = (Selection + 3) % 4;
  if (d.IsKeyRepeat(Key::kKeyDown)) Selection = (Selection + 1) % 4;
  std::array<int32_t, 4> v = {0, 0, App->Settings->Ints[settings_slot::kMusicLevel], App->Settings->Ints[settings_slot::kEffectLevel]};
  const int32_t s = Selection;
  const int32_t m = SoundLevelCounts[s];
  const int32_t old = v[static_cast<size_t>(s)];
  if (d.IsKeyRepeat(Key::kKeyLeft)) v[static_cast<size_t>(s)] = Mod(v[static_cast<size_t>(s)] + m - 1, m);
  if (d.IsKeyRepeat(Key::kKeyRight)) v[static_cast<size_t>(s)] = Mod(v[static_cast<size_t>(s)] + 1, m);
  if (v[static_cast<size_t>(s)] != old) {
    const rt::Ref<vmf::SoundManager> sound = vmf::SoundManager::Instance();
    if (s == 3) {
      App->Settings->Ints[settings_slot::kEffectLevel] = v[3];
      // Each level step is worth 51, so level 2 sends 102. Volume and mute are set before Play, so
      // the sample is played with the new level already in force.
      sound->SetVolume(1, v[3] * 51);
      sound->SetMute(1, v[3] == 0);
      sound->Play(App->SoundPack->GetResources()[7]);
    } else if (s == 2) {
      App->Settings->Ints[settings_slot::kMusicLevel] = v[2];
      sound->SetVolume(0, v[2] * 51);
      sound->SetMute(0, v[2] == 0);
    }
  }
  // Changed levels take effect at once but are saved only here, on closing. A failed save is at
  // most logged, and the window still finishes.
  if (App->IsSoftKeyOrKey(3, Key::kKeySelect)) {
    try {
      App->SaveSettings();
    } catch (const rt::Exception& ex) {
      if (vmf::Config::LogEnabled) Log(rt::String("sound settings not saved: ") + ex.Message());
    }
    Finish();
  }
}

// Select and Right both step forward with wrap-around. In a one-entry list the index comes back to
// its old value, so the text isn't set again and its scroll isn't restarted.
void PopupWindow::UpdateKind6() {
  vmf::DeviceScreen& d = Keys();
  const int32_t n = App->TextList.IsNull() ? 0 : App->TextList.Length();
  AnimPhase = (AnimPhase + 1) % 20;
  FrameCount = FrameCount == 2147483646 ? 0 : FrameCount + 1;
  const int32_t old = ListIndex;
  if (d.IsKeyPressed(Key::kKeySelect) || d.IsKeyRepeat(Key::kKeyRight)) ListIndex = Mod(ListIndex + 1, n);
  if (d.IsKeyRepeat(Key::kKeyLeft)) ListIndex = Mod(ListIndex + n - 1, n);
  // A list emptied under the open reader has no entry to show.
  if (ListIndex != old && Text && ListIndex >= 0 && ListIndex < n) {
    Text->SetText(App->TextList[ListIndex]);
    Text->StartScroll();
  }
  if (App->IsSoftKeyPressed(3)) Finish();
}

// A small state machine: 0 lets one update pass, which leaves room for a draw before the save, 1
// saves once, 2 waits for the closing key.
void PopupWindow::UpdateKind7() {
  switch (SaveState) {
    case 0:
      SaveState = 1;
      return;
    case 1:
      // Success and failure both move on to state 2, so a failed save isn't retried; its reason is
      // shown in Message instead.
      try {
        App->SaveGameDefault();
        Message = game::Text(texts::WindowSaveDone);
      } catch (const rt::Exception& ex) {
        if (vmf::Config::LogEnabled) Log(rt::String("save failed: ") + ex.Message());
        Message = game::Text(texts::WindowSaveFailed) + ex.Message();
      }
      SaveState = 2;
      return;
    case 2:
      if (App->IsSoftKeyOrKey(3, Key::kKeySelect)) Finish();
      return;
    default:
      return;
  }
}

// Value 3 finishes on the third update; a start value of 1 or less finishes on the first.
void PopupWindow::UpdateKind8() {
  Value -= 1;
  if (Value < 1) Finish();
}

// The cursor lives in the static G::ListCursor, not in Selection, so it outlasts this window.
// Entry 0 finishes at once, while entries 1 and 2 first ask for confirmation through Child.
void PopupWindow::UpdateKind12() {
  vmf::DeviceScreen& d = Keys();
  Stack->RequestRedraw();
  if (Child) {
    if (Child->Result == 0) {
      Finish();
      return;
    }
    Child = nullptr;
  }
  // Wraps over the three entries: up from 0 goes to 2, and down from 2 goes to 0.
  if (d.IsKeyRepeat(Key::kKeyUp)) G::ListCursor = G::ListCursor - 1 < 0 ? 2 : G::ListCursor - 1;
  if (d.IsKeyRepeat(Key::kKeyDown)) G::ListCursor = G::ListCursor + 1 > 2 ? 0 : G::ListCursor + 1;
  if (d.IsKeyPressed(Key::kKeyRightSoft)) {
    Result = -1;
    Finish();
    return;
  }
  if (d.IsKeyPressed(Key::kKeySelect)) {
    if (G::ListCursor == 0) {
      Result = 0;
      Finish();
      return;
    }
    // Result is set before the question is answered. If the answer isn't option 0 the value
    // lingers, but each later way out stays correct: the soft key writes -1, and a new choice
    // overwrites it.
    Result = G::ListCursor == 1 ? 1 : 2;
    Child = CreateWithSelection(game::Text(Result == 1 ? texts::WindowChoiceQuestionA : texts::WindowChoiceQuestionB),
                                game::Text(texts::WindowYesNoOptions), 1);
    StartScene(Child);
  }
}

}  // namespace game
