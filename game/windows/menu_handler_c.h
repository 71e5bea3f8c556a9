// The third input handler of the in-game menu window: the pickers, the notice reader and the
// contest result, roles, items, research and campaigns, resources and delivery, and the debug
// menu with its viewers. It keeps no state of its own: every state lives in GameMain's statics,
// and the keys come from the window's device screen. The in-game menu calls Run once a frame
// after handlers A and B.
#pragma once

#include <cstdint>

#include "framework/input/device_screen.h"
#include "game/state/menu_window.h"
#include "game/windows/menu_helpers.h"
#include "runtime/string.h"

namespace game {
namespace handler_c {

// The key queries the handler makes, over one device screen.
class Keys {
 public:
  explicit Keys(vmf::DeviceScreen& screen) : screen_(screen) {}
  bool Pressed(int32_t mask) { return screen_.IsKeyPressed(mask); }
  bool Repeat(int32_t mask) { return screen_.IsKeyRepeat(mask); }
  bool Held(int32_t mask) { return screen_.IsKeyHeld(mask); }
  // Digit 6 held with the debug keys on: the developer's confirm.
  bool DebugConfirm();
  // SELECT, or a tap, or the developer's confirm.
  bool Confirm();

  static constexpr int32_t kLeft = vmf::DeviceScreen::kKeyLeft, kUp = vmf::DeviceScreen::kKeyUp,
                           kRight = vmf::DeviceScreen::kKeyRight, kDown = vmf::DeviceScreen::kKeyDown,
                           kSelect = vmf::DeviceScreen::kKeySelect, kLeftSoft = vmf::DeviceScreen::kKeyLeftSoft,
                           kRightSoft = vmf::DeviceScreen::kKeyRightSoft, kTap = menu::kTapMask, kDigit6 = menu::kDebugConfirmKey;

 private:
  vmf::DeviceScreen& screen_;
};

// One frame of the handler: the input its window's row names, else the last check.
void Run(vmf::DeviceScreen& screen);

// ---- shared rules (menu_handler_c.cpp)
// LEFT/RIGHT over n entries in ListTop, RIGHT first; true when either stepped.
bool Cycle(Keys& keys, int32_t n);
// Six-row paged list over n entries (page size given for the item list); true when the cursor moved.
bool PagedList(Keys& keys, int32_t n, int32_t pageSize = 6);
// The chosen entry of a paged list, or -1 when it is at or past n.
int32_t PagedChoice(int32_t n);
// The message window (state 15) with message n, returning to the current state.
void OpenMessageWindow(int32_t n);
void OpenMessageWindow(int32_t n, int32_t second);
// Joins the arguments of a text template.
rt::String Args(std::initializer_list<rt::String> parts);
rt::String Number(int64_t value);
// A log line of the developer tools (written while logging is on).
void Log(const rt::String& line);

// ---- the inputs of its windows (their rows in menu_windows.cpp name them)
void Picker15(Keys& keys);            // kHistoryGraph
void EntryBrowser(Keys& keys);        // kTableCEntries
void NoticeReader(Keys& keys);        // kEventNotice
void JumpList(Keys& keys);            // kBuildingFinder
void Acknowledge(Keys& keys);         // kKindDetail
void Picker3(Keys& keys);             // kLedger
void TwoWayOption(Keys& keys);        // kTwoWayOption
void TableViewer(Keys& keys);         // kTableViewer
void ContestResult(Keys& keys);       // kRankResult (menu_handler_c_notices.cpp)
void RoleList(Keys& keys);            // kRoleList (menu_handler_c_roles.cpp)
void RoleChange(Keys& keys);          // kRoleExam
void ItemProduction(Keys& keys);      // kItemProduction (menu_handler_c_items.cpp)
void ItemList(Keys& keys);            // kItemList
void ResearchChoice(Keys& keys);      // kResearchChoice (menu_handler_c_research.cpp)
void UnlockConfirm(Keys& keys);       // kKindUnlock
void CampaignList(Keys& keys);        // kCampaignList
void ResourcesReceived(Keys& keys);   // kResourcesReceived (menu_handler_c_resources.cpp)
void Delivery(Keys& keys);            // kDelivery
void DebugMenu(Keys& keys);           // kDebugMenu (menu_handler_c_debug.cpp)
void GridViewer(Keys& keys);          // kGridInspector
void KindList(Keys& keys);            // kKindInspector
void CharacterPlacement(Keys& keys);  // kCharacterInspector
void SpriteViewer(Keys& keys);        // kObjectGallery
void PositionTweak(Keys& keys);       // while the sprite-grid viewer runs
// The frame's last check: the object gallery's viewer in its window, else the position tweak
// while the sprite-grid viewer runs. It ends every frame without an input here, and follows the
// history graph's and the debug menu's inputs (which may have opened the gallery).
void LastCheck(Keys& keys);
void Picker15ThenLastCheck(Keys& keys);
void DebugMenuThenLastCheck(Keys& keys);

// Shared by the item states: the highest resource index whose price exceeds the stock, -1 when
// all four are affordable; and the production start with its refusals (a running production is
// shown, with the notice returning to returnTo).
int32_t ShortResource(int32_t row);
void StartProduction(int32_t row, MenuWindow returnTo);
// The debug dump of the map (three layers in the map text LoadMap reads) and of the buildings.
rt::String MapDumpText();
void DumpMapAndBuildings();
// Page 2's event parameter lists (13 and 42 values).
const int32_t* DebugEvent11Params();
const int32_t* DebugEvent8Params();
constexpr int32_t kEvent11ParamCount = 13, kEvent8ParamCount = 42;

}  // namespace handler_c
}  // namespace game
