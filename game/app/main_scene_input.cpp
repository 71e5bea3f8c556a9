// The title's input: the title menu, the save-position window and the game start.
#include <exception>
#include <string>

#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/input/device_screen.h"
#include "framework/storage/save_slot_store.h"
#include "game/app/main_scene.h"
#include "game/app/name_input_dialog.h"
#include "game/app/screen_manager.h"
#include "game/app/settings_slots.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "game/windows/popup_window.h"
#include "runtime/exceptions.h"

namespace game {

namespace {

using G = GameMain;
using Key = vmf::DeviceScreen;

void LogFailure(const char* what, const rt::String& message) {
  if (vmf::Config::LogEnabled) vmf::Log::Print(rt::String(what) + message);
}

}  // namespace

// Each kind of save has its date codes side by side in the settings, one per slot, so the slot is
// simply added to the kind's first index.
int32_t MainScene::DateCode(int32_t slot, int32_t row) const {
  return App->Settings->Ints[(row == 0 ? settings_slot::kAutoDate : settings_slot::kManualDate) + slot];
}

// Handles one update of the title menu. It returns false when Update should carry on, which is how
// a choice that opens a menu gets its window at once; the quit and store keys work even during the
// intro or the attract display.
bool MainScene::TitleMenuInput(bool* answer) {
  vmf::DeviceScreen& d = *Device;
  *answer = true;
  // Once the idle count reaches 270 the menu keys do nothing but reset it further down, so the
  // first press only brings the menu back. The painter hides the menu earlier, at 260.
  if (G::TitleIdleFrames < MenuLockFrames) {
    if (G::MenuField10 == 1 && G::MenuField27 == 0) {  // the menu is shown once the logo has landed
      if (d.IsKeyRepeat(Key::kKeyUp)) G::ListCursor -= 1;
      if (d.IsKeyRepeat(Key::kKeyDown)) G::ListCursor += 1;
      if (d.IsKeyPressed(Key::kKeySelect)) {
        switch (G::ListCursor) {
          case 0:
            SetSoftKeyMode(2);
            break;
          case 1:
            G::SwapImage(4, 0);
            G::SetMenu(MenuWindow::kTableViewer);
            G::ListTop = G::ListCursor = 0;
            break;
          case 2:
            StartGame();
            return true;
          case 3:
            G::ListCursor = 0;
            G::SetMenu(MenuWindow::kMapList);
            break;
          default:
            break;
        }
      }
    } else if (d.IsKeyPressed(Key::kKeySelect)) {
      // Skips the intro to its end.
      G::MenuField10 = 1;
      // These are the values the intro ends with: no slide left and the logo at rest. The clock
      // goes to 260, past the opening flash and the start of the bottom slide. This press only
      // skips; choosing an entry takes another one.
      G::MenuField28 = 0;
      G::MenuField09 = 0;
      G::MenuField27 = 0;
      G::MenuField02 = 260;
    }
  }
  if (d.IsKeyPressed(Key::kKeyLeftSoft)) {
    vmf::DeviceScreen::OpenUrl(vmf::Config::StoreUrl);
    return true;
  }
  if (App->IsSoftKeyOrKey(2, 0)) {
    Popup = PopupWindow::Create(Text(texts::TitleQuitQuestion), Text(texts::TitleQuitOptions));
    // The tag lets Update recognise the answer on a later update.
    Popup->Tag = QuitTag;
    Stack->PushOnMainThread(nullptr, Popup);
    return true;
  }
  if (d.IsKeyHeld(Key::kKeyUp) || d.IsKeyHeld(Key::kKeyDown) || d.IsKeyHeld(Key::kKeySelect)) G::TitleIdleFrames = 0;
  // Wraps between the two entries, -1 to 1 and 2 to 0. It also pulls in a cursor that SetSetting
  // or another list left outside the range.
  if (G::ListCursor < 0) G::ListCursor = 1;
  if (G::ListCursor > 1) G::ListCursor = 0;
  return false;
}

// Handles one update of the save-position window: moves the selection, then acts on a closed
// choice popup, then on the select key. True ends the update with the value left in answer.
bool MainScene::PositionInput(bool* answer) {
  vmf::DeviceScreen& d = *Device;
  if (App->GlyphPack) App->GlyphPack->GetSet(1)->AdvanceFrame();
  // With two slots and two rows, both directions are the same flip, 1 - x.
  if (d.IsKeyRepeat(Key::kKeyLeft)) SelectedSlot = 1 - SelectedSlot;
  if (d.IsKeyRepeat(Key::kKeyRight)) SelectedSlot = 1 - SelectedSlot;
  if (d.IsKeyRepeat(Key::kKeyUp)) RowSelection = 1 - RowSelection;
  if (d.IsKeyRepeat(Key::kKeyDown)) RowSelection = 1 - RowSelection;
  // An empty autosave cannot stay selected, so moving up to one, or changing to a slot without
  // one, lands on the manual row.
  if (RowSelection == 0 && DateCode(SelectedSlot, 0) == -1) RowSelection = 1;
  // The choice popup answers 0 to continue, 1 to start a new game through the map list and 2 to
  // delete; other results just close it.
  if (Popup) {
    const int32_t r = Popup->Result;
    Popup = nullptr;
    *answer = false;
    if (r == 0) {
      StartGame();
      *answer = true;
    } else if (r == 1) {
      G::ListCursor = 0;
      G::SetMenu(MenuWindow::kMapList);
    } else if (r == 2) {
      // The position is emptied only when its empty file is written; a failed write puts the
      // old date code back and says so.
      const int32_t index = (RowSelection == 0 ? 8 : 6) + SelectedSlot;
      // Manual saves are files 1 and 2 of store 0, autosaves files 3 and 4: slot 1 gives file 2
      // for the manual row and file 4 for the autosave.
      const int32_t file = RowSelection == 0 ? SelectedSlot + 3 : SelectedSlot + 1;
      const int32_t old = App->Settings->Ints[index];
      // This must be the entry DateCode reads for the same slot and row, since -1 there is what
      // marks the position empty.
      App->Settings->Ints[index] = -1;
      try {
        App->SaveSettings();
        vmf::SaveSlotStore::Save(0, file, rt::ByteArray(0));
      } catch (const std::exception& ex) {
        LogFailure("title: delete failed: ", rt::String::FromUtf8(ex.what()));
        App->Settings->Ints[index] = old;
        try {
          // The settings may already be written with -1 when the file write fails, so the old code
          // has to be saved again, not just put back in memory. A failure here is only logged, and
          // the player still gets the message.
          App->SaveSettings();
        } catch (const std::exception& again) {
          LogFailure("title: settings not saved: ", rt::String::FromUtf8(again.what()));
        }
        Stack->Push(PopupWindow::Show(Text(texts::TitleDeleteFailed)));
        return true;
      }
      vmf::Log::Print(rt::String::FromUtf8("title: deleted slot " + std::to_string(SelectedSlot) + " row " +
                                           std::to_string(RowSelection)));
    }
    return true;
  }
  if (d.IsKeyPressed(Key::kKeySelect)) {
    const int32_t v = DateCode(SelectedSlot, RowSelection);
    if (v == -1) {
      G::ListCursor = 0;
      G::SetMenu(MenuWindow::kMapList);
      *answer = false;
      return true;  // the next update opens the menu window
    }
    // An autosave is continued without a popup; the choice with new game and delete is offered for
    // the manual row.
    if (RowSelection == 0) {
      StartGame();
      *answer = true;
      return true;
    }
    // The popup's y follows the row step of 47 used by the painter: row 1 gives 47 + 97 = 144.
    Popup = rt::New<PopupWindow>(PopupWindow::KindChoice, 136, 47 * RowSelection + 97);
    Popup->Value = SelectedSlot;
    if (get_Stack()) Stack->PushOnMainThread(Self().As<vmf::Scene>(), Popup);
    *answer = true;
    return true;
  }
  if (App->IsSoftKeyOrKey(3, 0)) SetSoftKeyMode(0);
  return false;
}

// Expects a game already loaded and a sound pack present, as neither is tested here. The item
// list, map grids and images are prepared before GameRunning is set and the map scene takes over;
// an exception on the way ends up in StartGame's handler.
void MainScene::EnterLoadedGame(const std::string& what) {
  // A value outside 0 to 99 becomes 99 on either side, so -5 turns into 99 and not 0.
  for (int32_t i = 0; i < 7; ++i)
    if (G::TableIField01[i] < 0 || G::TableIField01[i] > 99) G::TableIField01[i] = 99;
  const auto clip = App->SoundPack->GetResources()[4];
  if (clip && clip->GetState() == vmf::SoundClip::kPlaying) clip->Stop();
  G::MapSpritesDirty = 1;
  G::BuildItemList();
  G::AllocateMapGrids();
  G::PlaySound(0, -1);
  for (int32_t k = 0; k < 3; ++k) G::SwapImage(k, k);
  G::UpdateSeason();
  G::SetMenu(MenuWindow::kNone);
  G::GameRunning = 1;
  vmf::Log::Print(
      rt::String::FromUtf8(what + ", week " + std::to_string(G::Week) + ", money " + std::to_string(G::Money)));
  Stack->SwitchTo(App->MapScreen, false);
  AppManager::CollectGarbage();
}

// Loads the selected position and enters the map; an empty position or a failed load ends in a
// message popup. The result is true in each case, so callers cannot tell success from it.
bool MainScene::StartGame() {
  if (DateCode(SelectedSlot, RowSelection) == -1) {
    Stack->Push(PopupWindow::Show(Text(texts::TitleEmptyPosition)));
    return true;
  }
  try {
    // The labels are cleared and committed before the load starts, so the title's keys are not
    // shown while it runs.
    Device->SetSoftKeys(rt::String::Empty(), rt::String::Empty(), nullptr, nullptr);
    Device->CommitSoftKeys();
    App->LoadGame(SelectedSlot, RowSelection == 0);
    EnterLoadedGame("title: continued slot " + std::to_string(SelectedSlot) + " row " + std::to_string(RowSelection));
  } catch (const std::exception& ex) {
    // Drops whatever the failed load left, so no half-loaded game stays behind.
    App->Game = nullptr;
    LogFailure("title: load failed: ", rt::String::FromUtf8(ex.what()));
    Stack->Push(PopupWindow::Show(Text(texts::TitleLoadFailed)));
  }
  return true;
}

bool MainScene::ShowQuitConfirm() {
  Popup = PopupWindow::Show(Text(texts::TitleQuitQuestion));
  // Without this tag Update would not take the answer as the reply to the quit question.
  Popup->Tag = QuitTag;
  Stack->Push(Popup);
  return true;
}

bool MainScene::StartNamedGame() {
  try {
    try {
      SetSoftKeys(rt::String::Empty(), rt::String::Empty(), nullptr, nullptr);
      Device->CommitSoftKeys();
      auto dialog = rt::New<NameInputDialog>(Text(texts::TitleNameEntryTitle), DefaultName, 14);
      dialog->Show(Device, vmf::TextInputCallback([this](const rt::String& text) { OnNameEntered(text); }));
    } catch (...) {
      // Setting the current mode again puts its two labels back after they were blanked for the
      // dialog; the exception then goes on to the outer handler, which shows the message.
      SetSoftKeyMode(SoftKeyMode);
      throw;
    }
    SetSoftKeyMode(SoftKeyMode);
  } catch (const std::exception& ex) {
    App->Game = nullptr;
    LogFailure("title: name entry failed: ", rt::String::FromUtf8(ex.what()));
    return StartScene(PopupWindow::Show(Text(texts::TitleNameFailed)));
  }
  return Stack->SwitchTo(App->MapScreen, false);
}

void MainScene::OnNameEntered(const rt::String& text) {
  // Null counts as no name: the default stays and no game record is made. A name that is taken
  // becomes the default offered next time.
  if (text.IsNull()) return;
  DefaultName = text;
  App->CreateGameRecord(text);
}

}  // namespace game
