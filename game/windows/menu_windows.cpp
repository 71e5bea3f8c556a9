// The window table of the in-game menu and its soft-key rules.
#include "game/windows/menu_windows.h"

#include <array>

#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "game/windows/menu_inputs.h"

namespace game {

namespace {

using G = GameMain;
using K = SoftKey;
using P = InGameMenuPainter;
using R = MenuRedraw;

// ---- soft-key rules: most windows offer Back alone
SoftKeyPair Back() { return {K::kBlank, K::kBack}; }
// Blank clears both labels, where kKept would leave the previous ones standing.
SoftKeyPair NoKeys() { return {K::kBlank, K::kBlank}; }
// This pair and the two after it serve a single row of kRows each: the system menu, the character
// window and the delivery window. Changing one of them touches no other window.
SoftKeyPair MenuAndBack() { return {K::kMenu, K::kBack}; }
SoftKeyPair SelectAndBack() { return {K::kSelect, K::kBack}; }
SoftKeyPair GiveAllAndBack() { return {K::kGiveAll, K::kBack}; }

// The map: Menu on the title; the quick menu's keys; else by the placement mode (other modes keep
// their labels).
SoftKeyPair MapKeys() {
  // Tested first: without a running game neither the blocked input nor the mode below has a say in
  // the labels.
  if (G::GameRunning == 0) return {K::kMenu, K::kBlank};
  // The order of these two tests matters. Only the value 1 puts Menu on the left; the next test
  // catches the other non-zero values and gives them Back alone.
  if (G::InputBlocked == 1) return {K::kMenu, K::kBack};
  if (G::InputBlocked != 0) return Back();
  // Reached only with a game running and the input free, so the mode alone decides both labels
  // from here on.
  switch (G::SimMode) {
    case 0: return {K::kSave, K::kBuild};
    // Turn shows only while ViewField17 is 0 or more. At -1 the left key is blank and Done stands
    // alone.
    case 1: return {G::ViewField17 < 0 ? K::kBlank : K::kTurn, K::kDone};
    case 2:
    case 3: return Back();
    // A mode outside 0 to 3 answers kKept on both sides, so the labels set earlier stay on the
    // screen. Blank keys here would wipe them.
    default: return {K::kKept, K::kKept};
  }
}

// Details on every tab but the first.
SoftKeyPair BuildMenuKeys() { return {G::MenuField13 == 0 ? K::kBlank : K::kDetails, K::kBack}; }

// Move for a building whose kind class moves (2 and 3).
SoftKeyPair BuildingKeys() {
  // Goes from slot to kind to class: a slot whose kind has class 3 gets Move, one whose kind has
  // class 1 gets a blank key. FreeBuildingSlot is used directly as an index, so it must already
  // name a building slot; menu::ShownBuilding stores only placed ones in it.
  const int32_t kindClass = G::BuildingKindClass[G::BuildingKind[G::FreeBuildingSlot]];
  return {kindClass == 2 || kindClass == 3 ? K::kMove : K::kBlank, K::kBack};
}

// Back while the exam is still to be decided (the right soft key goes back to the list).
SoftKeyPair RoleExamKeys() { return G::MenuField13 != 0 ? NoKeys() : Back(); }

// Reads MenuField13 in the opposite sense to RoleExamKeys: there 0 gives Back, here only 1 does,
// and 0, 2 or any other value leaves both keys blank.
SoftKeyPair Reserved44Keys() { return G::MenuField13 == 1 ? Back() : NoKeys(); }

// In number order: the index below and FindMenuWindow rely on it.
// clang-format off
constexpr MenuWindowRow kRows[] = {
    {.window = MenuWindow::kNone, .name = "map", .inputA = handler_a::QuickMenu, .paint = P::DrawNothing,
     .softKeys = MapKeys, .ownsRightSoftKey = true, .redraw = R::kMap},
    {.window = MenuWindow::kBuildMenu, .name = "build menu", .inputA = handler_a::Catalogue, .paint = P::DrawBuildMenu,
     .softKeys = BuildMenuKeys, .ownsRightSoftKey = true, .redraw = R::kLiveMap},
    {.window = MenuWindow::kSystemMenu, .name = "system menu", .inputA = handler_a::SystemMenu,
     .paint = P::DrawOptionsMenu, .softKeys = MenuAndBack, .ownsRightSoftKey = true},
    {.window = MenuWindow::kSettings, .name = "settings", .inputA = handler_a::Options, .paint = P::DrawSettings,
     .softKeys = Back, .ownsRightSoftKey = true},
    {.window = MenuWindow::kMapView, .name = "map view", .inputA = handler_a::MapView, .paint = P::DrawOverview,
     .softKeys = Back, .ownsRightSoftKey = true, .redraw = R::kMapView},
    {.window = MenuWindow::kCharacter, .name = "character", .inputA = handler_a::ActorPage, .paint = P::DrawCharacter,
     .softKeys = SelectAndBack, .ownsRightSoftKey = true},
    {.window = MenuWindow::kPagedText, .name = "paged text", .inputA = handler_a::Selector, .paint = P::DrawPagedText,
     .softKeys = Back},
    {.window = MenuWindow::kNotice, .name = "notice", .inputA = handler_a::NoticeWindow, .paint = P::DrawNotice,
     .softKeys = NoKeys, .ownsRightSoftKey = true},
    {.window = MenuWindow::kReserved9, .name = "reserved 9", .paint = P::DrawNothing, .softKeys = Back},
    {.window = MenuWindow::kBuildingDetail, .name = "building detail", .inputA = handler_a::BuildingPage,
     .paint = P::DrawBuildingDetail, .softKeys = BuildingKeys, .ownsRightSoftKey = true},
    {.window = MenuWindow::kStatus, .name = "status", .inputA = handler_a::Information, .paint = P::DrawStatusWindow,
     .softKeys = Back},
    {.window = MenuWindow::kBuildList, .name = "build list", .inputA = handler_a::DevelopmentList,
     .paint = P::DrawBuildList, .softKeys = Back, .ownsRightSoftKey = true, .redraw = R::kLiveMap},
    {.window = MenuWindow::kMessage, .name = "message", .inputB = handler_b::NoticePager, .paint = P::DrawMessageWindow,
     .softKeys = Back, .ownsRightSoftKey = true},
    {.window = MenuWindow::kItemResult, .name = "item result", .inputB = handler_b::Acknowledgement,
     .paint = P::DrawItemResult, .softKeys = NoKeys, .ownsRightSoftKey = true},
    {.window = MenuWindow::kQuestion, .name = "question", .inputB = handler_b::MessageWindow,
     .paint = P::DrawMessageQuestion, .softKeys = Back, .ownsRightSoftKey = true},
    {.window = MenuWindow::kSubMenu, .name = "sub-menu", .inputB = handler_b::OverviewDirectory,
     .paint = P::DrawFiveEntryMenu, .softKeys = Back, .ownsRightSoftKey = true},
    {.window = MenuWindow::kKindList, .name = "kind list", .inputB = handler_b::KindList, .paint = P::DrawKindList,
     .softKeys = Back},
    {.window = MenuWindow::kKindBuildings, .name = "buildings of a kind", .inputB = handler_b::BuildingList,
     .paint = P::DrawKindBuildings, .softKeys = Back, .ownsRightSoftKey = true},
    {.window = MenuWindow::kCharacterList, .name = "character list", .inputB = handler_b::CharacterList,
     .paint = P::DrawCharacterList, .softKeys = Back, .ownsRightSoftKey = true},
    {.window = MenuWindow::kMapList, .name = "map list", .inputB = handler_b::MapChoice, .paint = P::DrawMapRecords,
     .softKeys = Back, .ownsRightSoftKey = true, .redraw = R::kEveryFrame},
    {.window = MenuWindow::kMessageLog, .name = "message log", .inputB = handler_b::MessageLogList,
     .paint = P::DrawMessageLog, .softKeys = Back},
    {.window = MenuWindow::kNewGameSetup, .name = "new game", .inputB = handler_b::NewGamePages,
     .paint = P::DrawNewGameSetup, .softKeys = Back, .ownsRightSoftKey = true, .redraw = R::kEveryFrame},
    {.window = MenuWindow::kStaffSummary, .name = "staff summary", .inputB = handler_b::PeriodReport,
     .paint = P::DrawStaffSummary, .softKeys = Back, .ownsRightSoftKey = true},
    {.window = MenuWindow::kEvaluation, .name = "evaluation", .inputB = handler_b::ContestResult,
     .paint = P::DrawEvaluation, .softKeys = NoKeys, .ownsRightSoftKey = true},
    {.window = MenuWindow::kRoleExam, .name = "role exam", .inputC = handler_c::RoleChange, .paint = P::DrawRoleExam,
     .softKeys = RoleExamKeys, .ownsRightSoftKey = true},
    {.window = MenuWindow::kHistoryGraph, .name = "history graph", .inputC = handler_c::Picker15ThenLastCheck,
     .paint = P::DrawHistoryGraph, .softKeys = Back},
    {.window = MenuWindow::kTableCEntries, .name = "TableC entries", .inputC = handler_c::EntryBrowser,
     .paint = P::DrawTableCEntries, .softKeys = Back},
    {.window = MenuWindow::kEventNotice, .name = "event notice", .inputC = handler_c::NoticeReader,
     .paint = P::DrawEventNotice, .softKeys = NoKeys, .ownsRightSoftKey = true},
    {.window = MenuWindow::kBuildingFinder, .name = "building finder", .inputC = handler_c::JumpList,
     .paint = P::DrawBuildingFinder, .softKeys = Back, .ownsRightSoftKey = true},
    {.window = MenuWindow::kReserved31, .name = "reserved 31", .paint = P::DrawNothing, .softKeys = Back,
     .ownsRightSoftKey = true},
    {.window = MenuWindow::kRoleList, .name = "role list", .inputC = handler_c::RoleList, .paint = P::DrawRoleList,
     .softKeys = Back, .ownsRightSoftKey = true, .redraw = R::kLiveMap},
    {.window = MenuWindow::kItemProduction, .name = "item production", .inputC = handler_c::ItemProduction,
     .paint = P::DrawNothing, .softKeys = Back, .ownsRightSoftKey = true},
    {.window = MenuWindow::kResearchChoice, .name = "research choice", .inputC = handler_c::ResearchChoice,
     .paint = P::DrawTwoEntryMenu, .softKeys = Back, .ownsRightSoftKey = true},
    {.window = MenuWindow::kKindDetail, .name = "kind detail", .inputC = handler_c::Acknowledge,
     .paint = P::DrawKindDetail, .softKeys = Back, .ownsRightSoftKey = true},
    {.window = MenuWindow::kLedger, .name = "ledger", .inputC = handler_c::Picker3, .paint = P::DrawLedger,
     .softKeys = Back, .ownsRightSoftKey = true},
    {.window = MenuWindow::kItemList, .name = "item list", .inputC = handler_c::ItemList, .paint = P::DrawItemList,
     .softKeys = Back},
    {.window = MenuWindow::kTwoWayOption, .name = "two-way option", .inputC = handler_c::TwoWayOption,
     .paint = P::DrawNothing, .softKeys = Back, .ownsRightSoftKey = true},
    {.window = MenuWindow::kKindUnlock, .name = "kind unlock", .inputC = handler_c::UnlockConfirm,
     .paint = P::DrawKindUnlock, .softKeys = Back, .ownsRightSoftKey = true},
    {.window = MenuWindow::kCampaignList, .name = "campaign list", .inputC = handler_c::CampaignList,
     .paint = P::DrawTableJCard, .softKeys = Back},
    {.window = MenuWindow::kReserved41, .name = "reserved 41", .paint = P::DrawNothing, .softKeys = Back,
     .ownsRightSoftKey = true},
    {.window = MenuWindow::kReserved42, .name = "reserved 42", .paint = P::DrawNothing, .softKeys = NoKeys,
     .ownsRightSoftKey = true},
    {.window = MenuWindow::kRankResult, .name = "rank result", .inputC = handler_c::ContestResult,
     .paint = P::DrawRankResult, .softKeys = NoKeys, .ownsRightSoftKey = true},
    {.window = MenuWindow::kReserved44, .name = "reserved 44", .paint = P::DrawNothing, .softKeys = Reserved44Keys,
     .ownsRightSoftKey = true},
    {.window = MenuWindow::kResourcesReceived, .name = "resources received", .inputC = handler_c::ResourcesReceived,
     .paint = P::DrawActorGain, .softKeys = NoKeys, .ownsRightSoftKey = true},
    {.window = MenuWindow::kDelivery, .name = "delivery", .inputC = handler_c::Delivery,
     .paint = P::DrawPointAllocation, .softKeys = GiveAllAndBack, .ownsRightSoftKey = true},
    {.window = MenuWindow::kTableViewer, .name = "table viewer", .inputC = handler_c::TableViewer,
     .paint = P::DrawTableMGallery, .softKeys = Back, .ownsRightSoftKey = true},
    {.window = MenuWindow::kGridInspector, .name = "grid inspector", .inputC = handler_c::GridViewer,
     .paint = P::DrawGridInspector, .softKeys = Back, .overViewer = true},
    {.window = MenuWindow::kKindInspector, .name = "kind inspector", .inputC = handler_c::KindList,
     .paint = P::DrawKindInspector, .softKeys = Back, .overViewer = true},
    {.window = MenuWindow::kCharacterInspector, .name = "character inspector", .inputC = handler_c::CharacterPlacement,
     .paint = P::DrawCharacterInspector, .softKeys = Back, .overViewer = true},
    {.window = MenuWindow::kObjectGallery, .name = "object gallery", .inputC = handler_c::SpriteViewer,
     .paint = P::DrawObjectGallery, .softKeys = Back, .overViewer = true},
    {.window = MenuWindow::kDebugMenu, .name = "debug menu", .inputC = handler_c::DebugMenuThenLastCheck,
     .paint = P::DrawDebugMenu, .softKeys = Back, .ownsRightSoftKey = true, .overViewer = true},
    {.window = MenuWindow::kReserved100, .name = "reserved 100", .paint = P::DrawNothing, .softKeys = Back,
     .ownsRightSoftKey = true},
};
// clang-format on

constexpr int32_t kHighest = StateNumber(kRows[std::size(kRows) - 1].window);

// Row index by number, -1 where a number has none.
constexpr std::array<int8_t, kHighest + 1> kIndex = [] {
  // The size comes from the last row's number plus one, so kRows has to end with its highest
  // number. The lambda runs while compiling, where a write past the end of the array stops the
  // build instead of damaging memory.
  std::array<int8_t, kHighest + 1> index{};
  // Filled before the loop because 0 is a real index, that of the map's row. A gap left at 0 would
  // pass for the map.
  index.fill(-1);
  // Stores each row's place under its window number. The question window, number 15, is the
  // fifteenth row, so index[15] becomes 14. An int8_t holds places up to 127, which limits the
  // table to 128 rows. If two rows had the same number, the later one would silently replace the
  // earlier.
  for (size_t i = 0; i < std::size(kRows); ++i) index[StateNumber(kRows[i].window)] = static_cast<int8_t>(i);
  return index;
}();

}  // namespace

// A view of the constant table itself: nothing is copied and it stays valid for the whole run. A
// position in the span isn't a window number, since the numbers may have gaps; to go from a number
// to its row, use FindMenuWindow.
std::span<const MenuWindowRow> MenuWindowRows() { return kRows; }

// Finds the row with two array reads and no search, so it is cheap enough to call on every frame.
// The pointer leads into the constant table: the caller doesn't own it, and the same window gives
// the same pointer each time. A null result has to be handled before any field is read.
const MenuWindowRow* FindMenuWindow(MenuWindow w) {
  const int32_t n = StateNumber(w);
  // An enum variable can hold a number that no row has, so both ends are checked before it is used
  // as an index. A negative number cast to size_t would otherwise become a huge one.
  if (n < 0 || n > kHighest) return nullptr;
  const int8_t i = kIndex[static_cast<size_t>(n)];
  // The marker for a gap has to be caught before kRows is indexed. For the building window, number
  // 10, the index holds 9 and the answer is &kRows[9].
  return i < 0 ? nullptr : &kRows[i];
}

// Turns a label into its text through a fixed choice of text keys and keeps no copy here. kBlank
// and kKept both come out empty, so the text can't tell them apart: code that applies a
// SoftKeyPair has to test for kKept first, or it blanks the labels it was told to leave.
rt::String SoftKeyText(SoftKey key) {
  switch (key) {
    case SoftKey::kMenu: return Text(texts::SoftKeyTextA);
    case SoftKey::kBack: return Text(texts::SoftKeyTextB);
    case SoftKey::kGiveAll: return Text(texts::SoftKeyTextC);
    // The text keys jump from C to F here, so a text key can't be worked out from the enum's value
    // and each label needs its own case.
    case SoftKey::kSave: return Text(texts::SoftKeyTextF);
    case SoftKey::kBuild: return Text(texts::SoftKeyTextG);
    case SoftKey::kTurn: return Text(texts::SoftKeyTextH);
    case SoftKey::kDone: return Text(texts::SoftKeyTextI);
    case SoftKey::kDetails: return Text(texts::SoftKeyTextJ);
    case SoftKey::kSelect: return Text(texts::SoftKeyTextK);
    case SoftKey::kMove: return Text(texts::SoftKeyTextL);
    // A label added to the enum without a case of its own also lands here and shows as a blank
    // key, with no error at run time.
    default: return rt::String::Empty();
  }
}

}  // namespace game
