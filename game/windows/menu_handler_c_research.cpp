// States 34, 39 and 40 of handler C: the research choice, the building-kind unlock and the
// campaigns.
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "game/windows/menu_handler_c.h"

namespace game {
namespace handler_c {

using G = GameMain;
using K = Keys;

namespace {

// Remembers the cursor under the id of the menu item that opened the window, so each item keeps
// its own choice.
void StoreChoice() { G::MenuField18[G::MenuItemIds[G::MenuField16]] = G::ListCursor; }

// Lists the kinds that are at stage 2 and still have 0 in BuildingKindTableField03. UnlockConfirm
// sets that cell to 1, which drops the kind from the next list.
void OpenUnlockList() {
  G::MenuEntryCount = 0;
  for (int32_t k = 0; k < G::BuildingKindCount; ++k) {
    if (G::BuildingKindUnlockStage[k] != 2 || G::BuildingKindTableField03[k] != 0) continue;
    G::MenuEntries[G::MenuEntryCount] = k;
    G::MenuEntryCount = G::MenuEntryCount + 1;
  }
  // An empty result ends here, before the cursors are reset and the list window is set.
  if (G::MenuEntryCount == 0) {
    G::ShowNotice(Text(texts::MenuCUnlockListEmpty), MenuWindow::kNone);
    return;
  }
  G::ListTop = G::ListCursor = 0;
  G::MenuField13 = G::MenuField14 = 0;
  G::SetMenu(MenuWindow::kBuildList);
  // The flag makes the help appear once. The notice names the list as its return window, so
  // closing it leads there.
  if (G::EventShorts30[2] == 0) {
    G::EventShorts30[2] = 1;
    G::ShowNotice(Text(texts::MenuCUnlockListHelp), MenuWindow::kBuildList);
  }
}

// Rows with an unlock value of 2 or more are listed. MenuEntries then maps list positions to table
// rows, and CampaignList relies on that mapping.
void OpenCampaignList() {
  G::ListTop = G::ListCursor = 0;
  G::MenuField14 = 0;
  G::MenuCursor = G::MenuField13 = 0;
  G::MenuEntryCount = 0;
  for (int32_t j = 0; j < G::TableJCount; ++j) {
    if (G::TableJUnlock[j] <= 1) continue;
    G::MenuEntries[G::MenuEntryCount] = j;
    G::MenuEntryCount = G::MenuEntryCount + 1;
  }
  G::EventsField07 = 3;
  G::SwapImage(4, 3);
  G::SetMenu(MenuWindow::kCampaignList);
  if (G::EventShorts30[13] == 0) {
    G::EventShorts30[13] = 1;
    G::ShowNotice(Text(texts::MenuCCampaignListHelp), MenuWindow::kCampaignList);
  }
}

// Expects the caller to have checked money and all four resources, since nothing is tested again
// before they are taken.
void StartCampaign(int32_t j, int32_t cost) {
  for (int32_t i = 0; i < 4; ++i) G::ProgressField41[i] = G::ProgressField41[i] - G::TableJQuadA[j][i];
  G::AddMoney(-static_cast<int64_t>(cost), 6);
  // A row of 0 or more in this field marks a campaign as running and makes CampaignList refuse
  // another one.
  G::SelectedTableJRow = j;
  G::ProgressField24 = G::Week + 12;
  // The level rises after the caller has worked out the cost, so this campaign is paid at the old
  // level.
  G::TableJLevel[j] = G::TableJLevel[j] + 1;
  G::EventsField07 = 3;
  G::SwapImage(4, 3);
  G::CampaignProgressMark = -1;
  G::LastCampaignRow = j;
  // For the row with id 8, each active actor has a 1 in 10 chance of status 70. The others draw
  // again, and 0 to 7 out of 10 gives status 69. That is about 10, 72 and 18 percent for 70, 69
  // and nothing.
  if (G::TableJId[j] == 8) {
    for (int32_t a = 0; a < G::ActorHighWater; ++a) {
      if (G::ActorActive[a] <= 0) continue;
      if (G::Rand(10) == 0)
        G::SetSlotStatus(0, 70, 0, 50, G::ActorsField27[a]);
      else if (G::Rand(10) <= 7)
        G::SetSlotStatus(0, 69, 0, 50, G::ActorsField27[a]);
    }
  }
  const rt::String name = G::GetText(G::TableJTextKey[j]);
  const rt::String text =
      G::GetTextWith(Text(texts::MenuCCampaignStart), Args({G::ProgressField30, name})) + G::GetText(G::TableJTextKey3[j]);
  G::ShowNoticeBox(text, MenuWindow::kNone, 0, 15, 3);
  G::SetMenu(MenuWindow::kEventNotice);
  G::PlaySound(1, 2);
  G::OpenMessage(0, -1, G::GetTextWith(Text(texts::MenuCCampaignStartedLine), name), 0);
}

}  // namespace

void ResearchChoice(Keys& keys) {
  if (keys.Repeat(K::kUp)) G::ListCursor = G::ListCursor - 1 < 0 ? 1 : G::ListCursor - 1;
  if (keys.Repeat(K::kDown)) G::ListCursor = G::ListCursor + 1 > 1 ? 0 : G::ListCursor + 1;
  // Leaving also stores the cursor, so the choice is remembered whether or not it was opened.
  if (keys.Pressed(K::kRightSoft) || keys.Repeat(K::kLeft)) {
    StoreChoice();
    G::SetMenu(MenuWindow::kNone);
    return;
  }
  if (!(keys.Pressed(K::kSelect) || keys.Pressed(K::kRight))) return;
  G::InputBlocked = 0;
  StoreChoice();
  if (G::ListCursor == 0)
    OpenUnlockList();
  else if (G::ListCursor == 1)
    OpenCampaignList();
}

// ListTop is the answer here, 0 for yes and 1 for no. Refusing, by the answer or by the right soft
// key, returns to the list at its saved position.
void UnlockConfirm(Keys& keys) {
  if (keys.Repeat(K::kRight) || keys.Repeat(K::kLeft)) G::ListTop = (G::ListTop + 1) % 2;
  const bool select = keys.Pressed(K::kSelect);
  if (keys.Pressed(K::kRightSoft) || (select && G::ListTop == 1)) {
    G::SetMenu(MenuWindow::kBuildList);
    G::RestoreListPosition(MenuWindow::kBuildList);
    return;
  }
  if (!select || G::ListTop != 0) return;
  // The unlock list that opened this window decided that the kind is affordable.
  const int32_t k = G::ViewField18;
  G::BuildingKindTableField03[k] = 1;
  // Indexes 0 to 3 of the levelled values are the resource costs and index 4 is the price in
  // money.
  for (int32_t i = 0; i < 4; ++i) G::ProgressField41[i] = G::ProgressField41[i] - G::GetLevelledValue(k, i);
  G::AddMoney(-static_cast<int64_t>(G::GetLevelledValue(k, 4)), 6);
  G::OpenMessage(0, -1, G::GetTextWith(Text(texts::MenuCUnlocked), G::GetText(G::BuildingKindTextKey[k])), 0);
  G::SetMenu(MenuWindow::kNone);
}

// A running campaign is reported first, then missing money, then a missing resource. StartCampaign
// is reached only when none of them applies.
void CampaignList(Keys& keys) {
  Cycle(keys, G::MenuEntryCount);
  if (keys.Repeat(K::kUp) || keys.Repeat(K::kDown)) G::ListCursor = 0;
  if (!keys.Pressed(K::kSelect)) return;
  if (G::SelectedTableJRow >= 0) {
    G::ShowNotice(G::GetTextWith(Text(texts::MenuCCampaignRunning), G::GetText(G::TableJTextKey[G::SelectedTableJRow])),
                  MenuWindow::kCampaignList);
    return;
  }
  const int32_t j = G::MenuEntries[G::ListTop];
  G::CampaignCandidate = j;
  // The search stops at the lowest short resource, unlike ShortResource, which reports the
  // highest. The index is only kept for now, because a lack of money is reported ahead of it.
  int32_t k = -1;
  for (int32_t i = 0; i < 4; ++i) {
    if (G::ProgressField41[i] < G::TableJQuadA[j][i]) {
      k = i;
      break;
    }
  }
  const int32_t cost = G::GetCappedByLevel(j);
  // A cost of 0 or less skips the money test, so such a campaign can start whatever the balance
  // is.
  if (cost > 0 && G::Money < cost) {
    G::ShowNotice(G::GetTextWith(Text(texts::MenuCCampaignMoneyShort), G::GetText(G::TableJTextKey[j])),
                  MenuWindow::kCampaignList);
    return;
  }
  if (k >= 0) {
    G::ShowNotice(G::GetTextWith(Text(texts::MenuCResourceShort), G::GetText(G::MenuItemsField03[k])),
                  MenuWindow::kCampaignList);
    return;
  }
  StartCampaign(j, cost);
}

}  // namespace handler_c
}  // namespace game
