// States 45 and 46 of handler C: resources received into the stock, and the delivery of an
// allocation of them for money.
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "game/windows/menu_handler_c.h"

namespace game {
namespace handler_c {

using G = GameMain;
using K = Keys;

namespace {

void DeliveryNotice(const rt::String& text, MenuWindow returnTo) {
  G::SetNoticeText(text, returnTo, 1, 14, 4, Text(texts::MenuCDeliveryCaption), 56, 18);
}

// Replaces any manual allocation by handing out one unit per resource in turn. With a limit of 10
// and stocks of 5, 1, 0 and 9 the result is 5, 1, 0 and 4.
void AutoAllocate() {
  for (int32_t k = 0; k < 4; ++k) G::ProgressField38[k] = 0;
  G::ProgressField40 = 0;
  // While stock remains, a pass places at least one unit, so as many passes as the limit are
  // enough. If the stock runs out first, the remaining passes change nothing.
  for (int32_t pass = 0; pass < G::ProgressField39; ++pass)
    for (int32_t k = 0; k < 4; ++k) {
      if (G::ProgressField41[k] > G::ProgressField38[k] && G::ProgressField40 < G::ProgressField39) {
        G::ProgressField38[k] = G::ProgressField38[k] + 1;
        G::ProgressField40 = G::ProgressField40 + 1;
      }
    }
  // Position 4 is the deliver entry, so the next Select delivers what was just allocated.
  G::ListCursor = 4;
}

void Deliver() {
  // Nothing allocated means no payment: the player gets a notice that returns to the delivery
  // window, and the stock is left as it was.
  int32_t allocated = 0;
  for (int32_t k = 0; k < 4; ++k) allocated += G::ProgressField38[k];
  if (allocated == 0) {
    DeliveryNotice(Text(texts::MenuCDeliveryEmpty), MenuWindow::kDelivery);
    return;
  }
  // The payment is the score before the stock drops; the text shows the score after.
  G::AddMoney(G::ComputeTotalScore(), 6);
  for (int32_t k = 0; k < 4; ++k) G::ProgressField41[k] = G::ProgressField41[k] - G::ProgressField38[k];
  rt::String text = G::GetTextWith(Text(texts::MenuCDeliveryPaid), G::FormatMoney(Text(texts::MoneyUnit),
                                                                                   G::ComputeTotalScore()));
  // The additional text is joined to the first paid delivery only; an empty attempt returns
  // earlier and does not use it up.
  if (G::EventShorts30[11] == 0) {
    G::EventShorts30[11] = 1;
    text = text + Text(texts::MenuCDeliveryFirst);
  }
  text = text + Text(texts::MenuCDeliveryEnd);
  G::SetMenu(MenuWindow::kNone);
  DeliveryNotice(text, MenuWindow::kNone);
}

}  // namespace

// Clearing MenuField15 first keeps a repeated confirm from booking the same resources twice.
void ResourcesReceived(Keys& keys) {
  if (!keys.Confirm() || G::MenuField15 != 1) return;
  G::MenuField15 = 0;
  for (int32_t k = 0; k < 4; ++k) {
    // The pending amount is read once, added to the stock and to the second total in
    // ProgressField42, and then zeroed so that it cannot be added again.
    const int32_t pending = G::ProgressField43[k];
    G::AddGridValue(3, k, pending);
    G::ProgressField41[k] = G::ProgressField41[k] + pending;
    G::ProgressField42[k] = G::ProgressField42[k] + pending;
    G::ProgressField43[k] = 0;
  }
  G::SetMenu(MenuWindow::kNone);
  const int32_t a = G::FreeActorSlot;
  // The slot is tested for a negative value before it is used as an index. The hint appears once,
  // and only while the slot holds an active actor.
  if (a >= 0 && G::ActorActive[a] >= 1 && G::EventShorts30[12] == 0) {
    G::EventShorts30[12] = 1;
    G::UiTextField01[5] = 0;
    G::ShowNotice(Text(texts::MenuCFirstResourcesHint), MenuWindow::kNone);
  }
}

void Delivery(Keys& keys) {
  bool autoAllocate = false, select = false;
  // The debug key stands in for two presses: with nothing allocated it fills the allocation,
  // otherwise it acts as Select.
  if (keys.DebugConfirm()) {
    if (G::ProgressField40 == 0)
      autoAllocate = true;
    else if (G::ProgressField40 > 0)
      select = true;
  }
  if (keys.Repeat(K::kUp)) G::ListCursor = G::ListCursor - 1 < 0 ? 4 : G::ListCursor - 1;
  if (keys.Repeat(K::kDown)) G::ListCursor = G::ListCursor + 1 > 4 ? 0 : G::ListCursor + 1;
  const int32_t c = G::ListCursor;
  if (c >= 0 && c <= 3) {
    // Units move in steps of 5, cut to what the limit and the stock allow. With a limit of 12 and
    // 10 allocated, Right adds 2; at the limit it adds 0. ProgressField38 and ProgressField40
    // change by the same step, which keeps the total equal to the sum of the four.
    int32_t step = 5;
    if (keys.Repeat(K::kRight)) {
      const int32_t room = G::ProgressField39 - G::ProgressField40;
      if (room < step) step = room;
      const int32_t left = G::ProgressField41[c] - G::ProgressField38[c];
      if (left < step) step = left;
      G::ProgressField38[c] = G::ProgressField38[c] + step;
      G::ProgressField40 = G::ProgressField40 + step;
    }
    // Taking back is cut to what the resource holds, so neither the allocation nor the total goes
    // below zero.
    if (keys.Repeat(K::kLeft)) {
      if (G::ProgressField40 < step) step = G::ProgressField40;
      if (G::ProgressField38[c] < step) step = G::ProgressField38[c];
      G::ProgressField38[c] = G::ProgressField38[c] - step;
      G::ProgressField40 = G::ProgressField40 - step;
    }
  }
  if (keys.Pressed(K::kLeftSoft) || autoAllocate) AutoAllocate();
  if (keys.Pressed(K::kRightSoft)) {
    OpenMessageWindow(154, 0);
    return;
  }
  if (!(keys.Pressed(K::kSelect) || select)) return;
  // Select on a resource only moves the cursor to the deliver entry; delivering takes another
  // Select there.
  if (G::ListCursor >= 0 && G::ListCursor <= 3)
    G::ListCursor = 4;
  else if (G::ListCursor == 4)
    Deliver();
}

}  // namespace handler_c
}  // namespace game
