// State 43 of handler C: the contest result, its achievements and its rewards by place. The
// money is paid by the notice reader when the result's notice closes.
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "game/windows/menu_handler_c.h"

namespace game {
namespace handler_c {

using G = GameMain;

namespace {

// Setting the flag before counting makes repeated calls harmless: an element raises the counter
// ProgressField53 once, however often its condition is met.
void Achieve(int32_t element) {
  if (G::ProgressField55[element] != 0) return;
  G::ProgressField55[element] = 1;
  G::ProgressField53 = G::ProgressField53 + 1;
}

rt::String Line(texts::Key key, std::initializer_list<rt::String> args) { return G::GetTextWith(Text(key), Args(args)); }

}  // namespace

// Works only while MenuField15 is 1 and clears it at once, so a second confirm cannot grant the
// same rewards again. Places run from 1 to 100, and 101 stands for no place.
void ContestResult(Keys& keys) {
  if (!keys.Confirm() || G::MenuField15 != 1) return;
  G::MenuField15 = 0;
  const int32_t p = G::ProgressField31;
  // Achievements are tried only when the place beats the best one so far. Going from 60 to 8 tries
  // 33, 38 and 39; those already held are skipped by Achieve.
  if (p > 0 && p < G::Progress2288) {
    G::Progress2288 = p;
    if (p <= 80) Achieve(33);
    if (p <= 50) Achieve(38);
    if (p <= 10) Achieve(39);
    if (p == 1) Achieve(40);
  }
  // Slot 0 is money, 1 to 4 are the resources and 5 to 11 the items with ids 1 to 7. The draws
  // below fill the slots, and the loops further down pay out whatever is above zero.
  int32_t r[12] = {};
  rt::String text;
  if (p == 101) {
    text = Text(texts::MenuCNoPlace);
  } else {
    text = G::GetTextNumber(Text(texts::MenuCPlace), p);
    // Place 4, for example, earns 2300 money, 40 of one random resource and 4 of one random item.
    if (p == 1 || (p >= 2 && p <= 10)) {
      const texts::Key head = p == 1 ? texts::MenuCFirstPlace : p <= 5 ? texts::MenuCTopFive : texts::MenuCTopTen;
      const int32_t money = p == 1 ? 3000 : p <= 5 ? 2300 : 1600;
      const int32_t resource = p == 1 ? 50 : p <= 5 ? 40 : 30;
      const int32_t item = p == 1 ? 5 : p <= 5 ? 4 : 3;
      text = text + Text(head);
      r[0] = money;
      r[1 + G::Rand(4)] = resource;  // the resource is drawn before the item
      r[5 + G::Rand(7)] = item;
    } else if (p >= 11 && p <= 100) {
      text = text + Text(texts::MenuCPlaced);
      // Places 11 to 40 get 1000 and, with even chances, either 20 of a resource or 2 of an item.
      // From 41 on there is only money: place 66 gets 400, place 96 gets 100.
      if (p <= 40) {
        r[0] = 1000;
        if (G::Rand(2) == 0)
          r[1 + G::Rand(4)] = 20;
        else
          r[5 + G::Rand(7)] = 2;
      } else {
        r[0] = p <= 65 ? 600 : p <= 80 ? 400 : p <= 95 ? 250 : 100;
      }
    }
  }
  if (p < 101) {
    text = text + Text(texts::MenuCRewardsHead);
    if (r[0] > 0) {
      G::EventsField02 = r[0];
      G::EventsField03 = 6;
      text = text + Line(texts::MenuCRewardMoney, {G::FormatMoney(Text(texts::MoneyUnit), r[0])});
    }
    for (int32_t k = 0; k < 4; ++k) {
      if (r[1 + k] <= 0) continue;
      text = text + Line(texts::MenuCRewardRow, {G::GetText(G::MenuItemsField03[k]), Number(r[1 + k])});
      G::AddGridValue(4, k, r[1 + k]);
      G::ProgressField41[k] = G::ProgressField41[k] + r[1 + k];
    }
    for (int32_t i = 0; i < 7; ++i) {
      // Item ids begin at 1 while the loop begins at 0, hence i + 1; the table then gives the row
      // that holds the stock.
      const int32_t row = G::TableIRowOfId[i + 1];
      int32_t amount = r[5 + i];
      if (amount <= 0) continue;
      // The stock never passes 99: the cap is applied before the grant.
      if (G::TableIField01[row] + amount > 99) amount = 99 - G::TableIField01[row];
      // Tested a second time because the cap can bring the amount to 0. With 97 in stock a reward
      // of 5 becomes 2; with 99 there is neither a grant nor a line in the text.
      if (amount <= 0) continue;
      text = text + Line(texts::MenuCRewardRow, {G::GetText(G::TableITextKey[row]), Number(amount)});
      G::TableIField01[row] = static_cast<int8_t>(G::TableIField01[row] + amount);
    }
    text = text + Text(texts::MenuCRewardsEnd);
    G::OpenMessage(0, -1, Text(texts::MenuCContestMessage), 0);
  }
  if (p < 101) {
    G::EventsField07 = 0;
    G::PlaySound(1, 2);
  } else {
    G::EventsField07 = 1;
    G::PlaySound(1, 5);
  }
  G::SwapImage(4, G::EventsField07);
  G::EventsField12 = 1;
  G::ShowNoticeBox(text, MenuWindow::kNone, 0, 15, 3);
  G::SetMenu(MenuWindow::kEventNotice);
  // The finished contest's two values are copied only at the end, after the place has been used
  // for the rewards.
  G::ProgressField33 = G::ProgressField31;
  G::ProgressField34 = G::ProgressField32;
}

}  // namespace handler_c
}  // namespace game
