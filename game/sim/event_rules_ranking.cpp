// The building ranking (type 14) and the improvement drive (type 15).
#include "game/sim/event_rules.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "runtime/intmath.h"

namespace game {
namespace event_rules {

using G = GameMain;

// Turns a rating into a placing, where a lower number is better. Each band interpolates with
// integer division: 550 gives 10 and 599 gives 10 - 294 / 100 = 8, while 300 gives 40 and 549
// gives 40 - 7470 / 250 = 11. From 600 up the placings are fixed, so 5 to 7 never occur. The tests
// must run from high to low, since each relies on the ones above having failed.
int32_t PlacingOf(int32_t r) {
  if (r >= 750) return 1;
  if (r >= 700) return 2;
  if (r >= 650) return 3;
  if (r >= 600) return 4;
  if (r >= 550) return 10 - (6 * r - 3300) / 100;
  if (r >= 300) return 40 - (30 * r - 9000) / 250;
  if (r >= 200) return 80 - (40 * r - 8000) / 100;
  if (r >= 120) return 100 - (20 * r - 2400) / 80;
  return 101;
}

void BuildingRanking() {
  G::FreeBuildingSlot = 0;
  int32_t best = 0;
  bool found = false;
  for (int32_t s = 0; s < G::BuildingSlots; ++s) {
    // Only slots in use, in state 0 and of kind class 2 compete.
    if (G::BuildingInUse[s] != 1 || G::BuildingState[s] != 0 || G::BuildingKindClass[G::BuildingKind[s]] != 2) continue;
    const int32_t r = G::GetTileBuildingInfo(G::BuildingRow[s], G::BuildingCol[s]);
    // best starts at 0, so a building rated 0 or lower cannot win. If none does better, the
    // function returns below without a notice, leaving FreeBuildingSlot at 0.
    if (r > best) {  // ties keep the earlier slot
      best = r;
      G::FreeBuildingSlot = s;
      found = true;
    }
  }
  if (!found) return;
  const int32_t s = G::FreeBuildingSlot;
  rt::String text = Text(texts::RankingTitle);
  // The flag is set as the introduction is added, so later rankings show only the title and the
  // line for the winner.
  if (G::EventShorts30[6] == 0) {
    G::EventShorts30[6] = 1;
    text += Text(texts::RankingIntro);
  }
  text += G::GetTextWith(Text(texts::RankingLine),
                         Join({G::GetText(G::BuildingKindTextKey[G::BuildingKind[s]]), G::BuildingName[s]}));
  const int32_t r = G::GetTileBuildingInfo(G::BuildingRow[s], G::BuildingCol[s]);
  G::TickCount = 0;
  G::EventsField07 = 0;
  G::SwapImage(4, 0);
  G::EventsField10 = G::BuildingKind[s];
  G::ProgressField31 = PlacingOf(r);
  G::ProgressField32 = r;
  G::SetMenu(MenuWindow::kRankResult);
  G::ShowNotice(text, MenuWindow::kRankResult);
}

namespace {

template <typename T>
void AddCapped(const rt::Array<T>& values, int32_t i, int32_t add, int32_t cap) {
  // The sum is formed and capped as int32_t before it is narrowed to the element type: 99 + 3
  // becomes 102, then 100. A value already above the cap is pulled down to it, even when add is 0.
  // The const reference does not protect the elements, which are written in place.
  int32_t v = values[i] + add;
  if (v > cap) v = cap;
  values[i] = static_cast<T>(v);
}

// The requirements in their order; the first that fails ends the drive.
bool RequirementsMet(bool characters, int32_t combinations) {
  // a counts walkers by role and b counts buildings by kind. The two drives differ in several
  // indices as well as in the number of combinations, 8 against 5, so a change to one list does
  // not carry over to the other.
  const rt::Array<int32_t> a = G::RoleActorCounts;
  const rt::Array<int16_t> b = G::BuildingKindCounts;
  if (characters)
    return a[38] >= 1 && (a[29] >= 1 || a[45] >= 1) && (a[40] >= 2 || a[24] >= 1) && b[63] >= 1 && b[40] >= 1 &&
           b[46] >= 1 && combinations >= 8 && b[66] >= 1;
  return a[38] >= 1 && (a[29] >= 1 || a[44] >= 1) && (a[40] >= 2 || a[26] >= 1) && b[49] >= 1 && combinations >= 5 &&
         b[32] >= 1;
}

}  // namespace

void ImprovementDrive() {
  const bool characters = G::CurrentEventParam != 0;
  int32_t n = 0;
  // Counts the rows with a positive count, not the sum: counts of 3, 0 and 1 give n = 2.
  for (int32_t m = 0; m < G::TableCCount; ++m) n += G::TableCCounts[m] > 0 ? 1 : 0;
  const rt::String title = Text(characters ? texts::DriveTitleCharacters : texts::DriveTitleShops);
  if (!RequirementsMet(characters, n)) {
    // 1 marks failure and 0 success. The same value later picks the image and decides whether the
    // success is counted. No prize fields are written on this path.
    G::EventsField07 = 1;
    G::UiTextField03 = Text(texts::DriveFailure);
  } else if (characters) {
    for (int32_t c = 0; c < G::CharacterCount; ++c) {
      // Only characters in state 3 improve. Base and current parameters get separate draws, so the
      // two can grow by different amounts.
      if (G::CharacterState[c] != 3) continue;
      AddCapped(G::CharacterBaseValue, c, G::Rand(2), 50);
      for (int32_t i = 0; i < 4; ++i) {
        AddCapped(G::CharacterBaseParams[c], i, G::Rand(2) + 2, 100);
        AddCapped(G::CharacterParams[c], i, G::Rand(2) + 1, 100);
      }
    }
    G::EventsField07 = 0;
    G::EventsField02 = 3500;
    G::EventsField03 = 6;
    G::UiTextField03 = G::GetTextWith(Text(texts::DriveResultCharacters), Money(3500));
    G::OpenMessage(0, -1, Text(texts::DriveTickerCharacters), 0);
  } else {
    for (int32_t k = 0; k < G::BuildingKindCount; ++k) {
      if (G::BuildingKindClass[k] != 2) continue;
      for (int32_t i = 0; i < 4; ++i) {
        AddCapped(G::BuildingKindParams[k], i, G::Rand(2) + 2, 100);
        // The integer halving makes this gain rarer: draws of 0, 1 and 2 give 0, 0 and 1.
        AddCapped(G::BuildingKindExtras[k], i, G::Rand(3) / 2, 5);
      }
      AddCapped(G::BuildingKindRank, k, G::Rand(2), 30);
    }
    G::EventsField07 = 0;
    G::EventsField02 = 2500;
    G::EventsField03 = 6;
    G::UiTextField03 = G::GetTextWith(Text(texts::DriveResultShops), Money(2500));
    G::OpenMessage(0, -1, Text(texts::DriveTickerShops), 0);
  }
  // ProgressField55[30] lets only the first successful drive raise ProgressField53. Both kinds of
  // drive share this flag, so succeeding at the other one later does not count again.
  if (G::EventsField07 == 0 && G::ProgressField55[30] == 0) {
    G::ProgressField55[30] = 1;
    G::ProgressField53 = rt::AddWrap(G::ProgressField53, 1);
  }
  G::SwapImage(4, G::EventsField07);
  G::EventsField12 = 1;
  G::ShowNotice(title, MenuWindow::kEventNotice);
  G::SetMenu(MenuWindow::kNotice);
}

}  // namespace event_rules
}  // namespace game
