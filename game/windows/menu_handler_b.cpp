// Handler B: the input its window's row names. Here the message window (kQuestion), the map
// choice (kMapList) and the new game's pages (kNewGameSetup) that start a game; the lists and the
// results are in menu_handler_b_lists.cpp and menu_handler_b_results.cpp.
#include <array>
#include <string>

#include "framework/app/app_core.h"
#include "framework/input/device_screen.h"
#include "game/app/main_scene.h"
#include "game/app/name_input_dialog.h"
#include "game/app/screen_manager.h"
#include "game/app/settings_slots.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "game/windows/in_game_menu.h"
#include "game/windows/menu_helpers.h"
#include "game/windows/menu_inputs.h"
#include "game/windows/menu_windows.h"
#include "runtime/exceptions.h"

namespace game {

namespace handler_b {

namespace {

using G = GameMain;
using Key = vmf::DeviceScreen;

constexpr int32_t kNameLength = 12;

// The answer arrives through the callback, not as a return value. The lambda takes the closure and
// the member pointer by value, so it does not depend on the locals of this function.
void AskName(PopupWindow& window, const rt::String& title, const rt::String& initial,
             void (PopupWindowClosure::*entered)(const rt::String&)) {
  auto closure = rt::New<PopupWindowClosure>(&window);
  auto dialog = rt::New<NameInputDialog>(title, initial, kNameLength);
  dialog->Show(window.Device, vmf::TextInputCallback([closure, entered](const rt::String& text) {
                 ((*closure).*entered)(text);
               }));
}

// The game set-up both start paths share.
void SetUpGame(PopupWindow& window) {
  // Expects CurrentMapId from MapChoice, and PlacementMode and character 0 from the caller, to be
  // in place already. The game record is created by the callers after this returns.
  G::CurrentBgm = 0;
  G::PlaySound(0, 0);
  G::LoadMap(G::CurrentMapId);
  for (int32_t k = 0; k < 3; ++k) G::SwapImage(k, k);
  G::UpdateSeason();
  G::NoticeParam = 0;
  G::SetMenu(MenuWindow::kNone);
  G::GameRunning = 1;
  (void)window;
}

void StopTitleMusic(const rt::Ref<AppManager>& app) {
  // A missing clip is tolerated, and only a playing one is stopped.
  const auto clip = app->SoundPack->GetResources()[4];
  if (clip && clip->GetState() == vmf::SoundClip::kPlaying) clip->Stop();
}

// The map with the new game: saved once (the month's automatic save) after its first update, so
// a quit before the next month keeps the town as it was set up.
void EnterNewGame(PopupWindow& window) {
  // The flag is set before the switch, so it is already there when the map screen runs its first
  // update.
  window.App->MapScreen->AutosaveRequested = true;
  window.Stack->SwitchTo(window.App->MapScreen, false);
}

void NormalStart(PopupWindow& window) {
  const rt::Ref<AppManager> app = window.App;
  AppManager::CurrentSlot = MainScene::SelectedSlot;
  G::PlacementMode = 0;
  // ListTop is the position in the character list that MapChoice built, so it has to go through
  // MenuEntries to give the character's row.
  const int32_t c = G::MenuEntries[G::ListTop];
  // The choice is copied into the profile fields and from there into character 0, the player's own
  // row. SecondStart fills row 0 from the same profile fields without asking again.
  G::ProfileField01 = G::CharacterValue[c];
  G::ProfileField02 = G::CharacterIcon[c];
  G::CharacterValue[0] = static_cast<int16_t>(G::ProfileField01);
  G::CharacterIcon[0] = static_cast<int16_t>(G::ProfileField02);
  StopTitleMusic(app);
  SetUpGame(window);
  app->CreateGameRecord(rt::String::Empty());
  PopupWindow::Log(rt::String::FromUtf8("menu: new game on map " + std::to_string(G::CurrentMapId) + " in slot " +
                                        std::to_string(AppManager::CurrentSlot) + ", week " + std::to_string(G::Week) +
                                        ", money " + std::to_string(G::Money)));
  app->Settings->Ints[settings_slot::kMoneyMode] = GameScreenBase::IsBaseLanguage() ? 0 : 1;
  // Widened before the multiplication, so the product is computed in 64 bits. A 720 by 1280 screen
  // gives 921600 and clears Ints[3]; 480 by 800 gives 384000 and leaves it as it is.
  const int64_t pixels = static_cast<int64_t>(vmf::AppCore::GetScreenWidth()) * vmf::AppCore::GetScreenHeight();
  if (pixels > 409920) app->Game->Ints[3] = 0;
  // Reads Ints[3] after the size test above, so the device gets the adjusted value.
  if (window.Device) window.Device->SetOption(app->Game->Ints[3] == 1);
  EnterNewGame(window);
}

// Starts with PlacementMode 1 and the profile's stored value and icon, so this path needs no
// character choice or parameters.
void SecondStart(PopupWindow& window) {
  const rt::Ref<AppManager> app = window.App;
  AppManager::CurrentSlot = MainScene::SelectedSlot;
  G::PlacementMode = 1;
  G::CharacterValue[0] = static_cast<int16_t>(G::ProfileField01);
  G::CharacterIcon[0] = static_cast<int16_t>(G::ProfileField02);
  SetUpGame(window);
  app->CreateGameRecord(rt::String::Empty());
  EnterNewGame(window);
}

}  // namespace

void MapChoice(PopupWindow& window, vmf::DeviceScreen& d) {
  const int32_t n = G::TableMCount;
  const int32_t i = menu::PageRows(d, 5, n);
  if (d.IsKeyPressed(Key::kKeyRightSoft)) {
    G::ListCursor = 0;
    G::SetMenu(MenuWindow::kNone);
    return;
  }
  if (!d.IsKeyPressed(Key::kKeySelect)) return;
  // With no maps n is 0, so a SELECT goes no further than this.
  if (i < 0 || i >= n) return;
  G::CurrentMapId = i;
  // Character 0 goes first, so the list has at least one entry and the wrap on the next page
  // works. The others need a 1 in ProfileField16 and a body value of 5 or less.
  G::MenuEntries[0] = 0;
  G::MenuEntryCount = 1;
  for (int32_t j = 0; j < G::ProfileField16.Length(); ++j)
    if (G::ProfileField16[j] == 1 && G::CharacterBody[j] <= 5) G::MenuEntries[G::MenuEntryCount++] = j;
  G::ListTop = G::ListCursor = 0;
  G::SetMenu(MenuWindow::kNewGameSetup);
  (void)window;
}

// MenuField13 is the page: 0 the opening choice, 1 the character and parameters, 2 the second way
// to start. A SelectionLong with text in it adds a row to page 0 and moves the ordinary start from
// row 1 to row 2.
void NewGamePages(PopupWindow& window, vmf::DeviceScreen& d) {
  const bool second = !G::SelectionLong.IsNull() && !G::SelectionLong.IsEmpty();
  if (G::MenuField13 == 0) {
    const int32_t last = second ? 2 : 1;
    if (d.IsKeyRepeat(Key::kKeyUp)) G::ListCursor = G::ListCursor - 1 < 0 ? last : G::ListCursor - 1;
    if (d.IsKeyRepeat(Key::kKeyDown)) G::ListCursor = G::ListCursor + 1 > last ? 0 : G::ListCursor + 1;
    if (d.IsKeyPressed(Key::kKeyRightSoft)) {
      // Turns the chosen map back into a row on the visible part of the list: map 7 with 4 as the
      // first row shown gives cursor 3. This relies on MenuField14 staying unchanged while these
      // pages are open.
      G::ListCursor = G::CurrentMapId - G::MenuField14;
      G::SetMenu(MenuWindow::kMapList);
      return;
    }
    if (!d.IsKeyPressed(Key::kKeySelect)) return;
    if (G::ListCursor == 0) {
      AskName(window, Text(texts::NewGameNameTitle), G::ProgressField30, &PopupWindowClosure::OnProgressTextEntered);
    } else if ((G::ListCursor == 1 && !second) || (G::ListCursor == 2 && second)) {
      // Each entry to page 1 starts afresh with 80 points to spend and all four parameters at 30,
      // so going back and in again drops earlier changes.
      G::SetupPoints = 80;
      for (int32_t p = 0; p < 4; ++p) G::CharacterBaseParams[0][p] = 30;
      G::ListTop = G::ListCursor = 0;
      if (second) G::ShowNotice(Text(texts::NewGameParamsNotice), G::Menu());
      G::MenuField13 = 1;
    } else if (G::ListCursor == 1) {
      G::ListTop = G::ListCursor = 0;
      G::MenuField13 = 2;
    }
    return;
  }
  if (G::MenuField13 == 1) {
    // Seven rows: 0 the name, 1 the character, 2 to 5 the parameters and 6 the start.
    if (d.IsKeyRepeat(Key::kKeyUp)) G::ListCursor = G::ListCursor - 1 < 0 ? 6 : G::ListCursor - 1;
    if (d.IsKeyRepeat(Key::kKeyDown)) G::ListCursor = G::ListCursor + 1 > 6 ? 0 : G::ListCursor + 1;
    const int32_t n = G::MenuEntryCount;
    if (G::ListCursor == 1) {
      if (d.IsKeyRepeat(Key::kKeyRight)) G::ListTop = G::ListTop + 1 > n - 1 ? 0 : G::ListTop + 1;
      if (d.IsKeyRepeat(Key::kKeyLeft)) G::ListTop = G::ListTop - 1 < 0 ? n - 1 : G::ListTop - 1;
    } else if (G::ListCursor >= 2 && G::ListCursor <= 5) {
      // Points and parameters trade in tens, so their sum stays at 80 + 4 * 30 = 200. A parameter
      // moves between 10 and 90; raising one from 30 to 90 costs 60 and leaves 20 points. The
      // start row does not require them to be spent.
      int16_t& param = G::CharacterBaseParams[0][G::ListCursor - 2];
      if (d.IsKeyRepeat(Key::kKeyRight) && G::SetupPoints > 9 && param < 90) {
        param = static_cast<int16_t>(param + 10);
        G::SetupPoints -= 10;
      }
      if (d.IsKeyRepeat(Key::kKeyLeft) && param > 10) {
        param = static_cast<int16_t>(param - 10);
        G::SetupPoints += 10;
      }
    }
    if (d.IsKeyPressed(Key::kKeyRightSoft)) {
      G::MenuField13 = 0;
      G::ListCursor = 1;
      return;
    }
    if (!d.IsKeyPressed(Key::kKeySelect)) return;
    if (G::ListCursor == 0) {
      G::RenameRow = 0;
      AskName(window, Text(texts::NewGameCharacterTitle), G::CharacterTextKey[0],
              &PopupWindowClosure::OnCharacterKeyEntered);
    } else if (G::ListCursor == 6) {
      NormalStart(window);
    }
    return;
  }
  if (G::MenuField13 == 2) {
    // Two rows: 0 asks for the text, 1 starts the game.
    if (d.IsKeyRepeat(Key::kKeyUp)) G::ListCursor = G::ListCursor - 1 < 0 ? 1 : G::ListCursor - 1;
    if (d.IsKeyRepeat(Key::kKeyDown)) G::ListCursor = G::ListCursor + 1 > 1 ? 0 : G::ListCursor + 1;
    if (d.IsKeyPressed(Key::kKeyRightSoft)) {
      G::MenuField13 = 0;
      G::ListCursor = 1;
      return;
    }
    if (!d.IsKeyPressed(Key::kKeySelect)) return;
    if (G::ListCursor == 0)
      AskName(window, Text(texts::NewGameCharacterTitle), G::SelectionLong, &PopupWindowClosure::OnSelectionTextEntered);
    else
      SecondStart(window);
  }
}

// The message window: the number in MenuField20, the choice in MenuField21 (0 yes).
void MessageWindow(PopupWindow& window, vmf::DeviceScreen& d) {
  // With two answers, either direction flips between 0 and 1.
  if (d.IsKeyRepeat(Key::kKeyRight)) G::MenuField21 = 1 - G::MenuField21;
  if (d.IsKeyRepeat(Key::kKeyLeft)) G::MenuField21 = 1 - G::MenuField21;
  const bool select = d.IsKeyPressed(Key::kKeySelect);
  if (!select && !d.IsKeyPressed(Key::kKeyRightSoft)) return;
  const int32_t message = G::MenuField20;
  // Messages below 150 only inform, so both keys close them. From 150 up, only SELECT on yes goes
  // on; RIGHT SOFT, or SELECT on no, returns to the state the opener left in ReturnMenuState.
  if (message < 150 || !(select && G::MenuField21 == 0)) {
    G::MenuState = G::ReturnMenuState;
    return;
  }
  if (message == 150) {
    PopupWindow::Log(rt::String("menu: quit"));
    window.Stack->FinishAll();
  } else if (message == 153) {
    // Confirms the row ListCursor points at. This window moves only MenuField21, so the cursor is
    // still where the opener put it.
    G::SelectItem(G::ListCursor);
  } else if (message == 154) {
    rt::String text = Text(texts::GuideNoticeText);
    // The extra passage is added only the first time; the flag in EventShorts30 keeps it out of
    // later notices.
    if (G::EventShorts30[11] == 0) {
      G::EventShorts30[11] = 1;
      text += Text(texts::GuideNoticeFirstText);
    }
    text += Text(texts::GuideNoticeEndText);
    G::SetNoticeText(text, MenuWindow::kNone, 1, 14, 4, Text(texts::GuideNoticeTitle), 56, 18);
  }
}

}  // namespace handler_b

// Unlike HandleInputA there is no common close here, so each handler deals with RIGHT SOFT itself.
// A state without a row or an inputB does nothing.
void InGameMenu::HandleInputB(PopupWindow& window) {
  vmf::DeviceScreen& d = window.Keys();
  const MenuWindowRow* row = FindMenuWindow(GameMain::Menu());
  if (row && row->inputB) row->inputB(window, d);
}

}  // namespace game
