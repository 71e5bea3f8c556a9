// The yearly draws (types 16 and 17), the end of the selected TableJ row's period (type 18), the
// gift (type 21) and the four-value match (type 20).
#include "game/sim/event_rules.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "runtime/intmath.h"

namespace game {
namespace event_rules {

using G = GameMain;

namespace {

rt::String T(texts::Key key) { return Text(key); }
// The args are joined by Join with the template argument separator, so their order must match the
// places in the text.
rt::String With(texts::Key key, std::initializer_list<rt::String> args) { return G::GetTextWith(T(key), Join(args)); }

// Adds one candidate to the shared HistoryBuffer. The caller sets HistoryCount to 0 before a new
// list; a value appended twice has twice the chance in a later Rand(HistoryCount) pick.
void Append(int32_t value) {
  G::HistoryBuffer[G::HistoryCount] = value;
  G::HistoryCount = G::HistoryCount + 1;
}

}  // namespace

void StockDraw() {
  const rt::String title = T(texts::StockTitle);
  const int32_t r = G::Rand(100);
  // Rand(3) gives 0 to 2, and three buildings of id 81 are worth one more pick. With 7 of them, 7
  // / 3 = 2, so base is 3 to 5.
  int32_t base = G::Rand(3) + G::BuildingKindCounts[81] / 3 + 1;
  if (base < 1) base = 1;
  if (base > 12) base = 12;
  // A roll of 0 to 32 doubles the picks, up to a ceiling of 15: base 7 gives 14, base 8 or more
  // gives 15. Other rolls keep base, which the clamp holds at 1 to 12.
  int32_t picks = r < 33 ? (base < 8 ? 2 * base : 15) : base;
  // Counts picks by TableI row, so TableICount has to stay within these 32 entries.
  int32_t tally[32] = {};
  for (int32_t n = 0; n < picks; ++n) {
    // The candidate list is built afresh for each pick; without the reset it would grow with every
    // pass.
    G::HistoryCount = 0;
    for (int32_t i = 0; i < G::TableICount; ++i) {
      if (G::TableIUnlock[i] < 1) continue;
      Append(i);
      // Ids up to 7 are entered twice. With only ids 3 and 9 unlocked, id 3 is drawn two times in
      // three.
      if (G::TableIId[i] <= 7) Append(i);
    }
    // No row takes part: no pick to make.
    if (G::HistoryCount == 0) continue;
    tally[G::HistoryBuffer[G::Rand(G::HistoryCount)]] += 1;
  }
  G::EventInts200[54] = rt::AddWrap(G::EventInts200[54], 1);
  const int32_t runs = G::EventInts200[54];
  // Only even runs from the fourth on can fail, each at 40 in 100. The picks are already tallied
  // by then, but the failure branch never reads the tally, so no stock is added.
  if (runs >= 3 && runs % 2 == 0 && G::Rand(100) <= 39) picks = 0;
  G::UiTextField03 = rt::String::Empty();
  // The clamp keeps base at 1 or more, so picks is below 1 only after the failure roll.
  if (picks < 1) {
    G::EventsField07 = 1;
    G::UiTextField03 = T(texts::StockFailure);
    G::OpenMessage(0, -1, T(texts::StockFailureLine), 0);
  } else {
    G::EventsField07 = 0;
    rt::String text = rt::String::Empty();
    // Same test as r < 33 above, so the doubled line appears exactly when the doubling branch was
    // taken, also where the ceiling of 15 applied.
    if (r <= 32) text += T(texts::StockDoubled);
    text += T(texts::StockHeading);
    for (int32_t i = 0; i < G::TableICount; ++i) {
      if (tally[i] <= 0) continue;
      text += With(texts::StockRow, {G::GetText(G::TableITextKey[i]), Number(tally[i])});
      // The line shows the whole tally; the stock fills to 99 at most.
      if (G::TableIField01[i] + tally[i] >= 100) tally[i] = 99 - G::TableIField01[i];
      // With 97 in stock and 5 drawn, the line says 5, the tally is cut to 2 and the stock ends at
      // 99, which fits the int8_t.
      G::TableIField01[i] = static_cast<int8_t>(G::TableIField01[i] + tally[i]);
    }
    text += T(texts::StockClosing);
    G::UiTextField03 = text;
    G::OpenMessage(0, -1, T(texts::StockSuccessLine), 0);
  }
  G::SwapImage(4, G::EventsField07);
  G::EventsField12 = 1;
  G::ShowNotice(title, MenuWindow::kEventNotice);
  G::SetMenu(MenuWindow::kNotice);
}

void BonusDraw(GameMain& scene) {
  G::EventInts200[55] = rt::AddWrap(G::EventInts200[55], 1);
  // The first two draws roll 0 to 6 and so bring a bonus. From the third on, a roll of 7 is
  // possible, one in eight, and means none.
  const int32_t k = G::EventInts200[55] >= 3 ? G::Rand(8) : G::Rand(7);
  const rt::String title = T(texts::BonusTitle);
  if (k <= 6) {
    // The three tables run in step and are indexed by k; another outcome needs an entry in each
    // and a wider k <= 6 test.
    static const texts::Key bodies[] = {texts::BonusBody0, texts::BonusBody1, texts::BonusBody2, texts::BonusBody3,
                                        texts::BonusBody4, texts::BonusBody5, texts::BonusBody6};
    static const texts::Key lines[] = {texts::BonusLine0, texts::BonusLine1, texts::BonusLine2, texts::BonusLine3,
                                       texts::BonusLine4, texts::BonusLine5, texts::BonusLine6};
    static const texts::Key windows[] = {texts::BonusWindow0, texts::BonusWindow1, texts::BonusWindow2,
                                         texts::BonusWindow3, texts::BonusWindow4, texts::BonusWindow5,
                                         texts::BonusWindow6};
    G::EventsField07 = 0;
    G::PrepareMessage(scene, title, T(bodies[k]));
    G::OpenMessage(0, -1, T(lines[k]), 0);
    G::EventsField16 = T(windows[k]);
    const rt::Array<int32_t> bonus = G::ParamGlobalBonus;
    // A single param gets 22, a pair 15 each, all four 14 each; entries not named keep their
    // value. RunDatedEventsBeforeUpkeep queues this draw at year position 20 and zeroes the four
    // at position 32.
    if (k <= 3) bonus[k] = 22;
    if (k == 4) bonus[0] = bonus[2] = 15;
    if (k == 5) bonus[1] = bonus[3] = 15;
    if (k == 6) bonus[0] = bonus[1] = bonus[2] = bonus[3] = 14;
    G::EventsField15 = 0;
    G::SwapImage(4, G::EventsField07);
    G::EventsField12 = 1;
    G::ShowNotice(With(texts::BonusNotice, {title}), MenuWindow::kEventNotice);
  } else {
    G::PrepareMessage(scene, title, T(texts::BonusNone));
    G::ShowNotice(With(texts::BonusNotice, {title}), MenuWindow::kEventNotice);
  }
  // After ShowNotice, which resets it: closing the notice opens the entry just written.
  G::NoticeStyle = 0;
}

void SelectedRowEnd() {
  // Nothing selected: no row to report.
  if (G::SelectedTableJRow < 0) return;
  // Row id 4 grows its first TableJField01 value; Match later adds that same value to its own.
  if (G::TableJId[G::SelectedTableJRow] == 4) {
    const int32_t row = G::SelectedTableJRow;
    const int32_t v = G::TableJField01[row][0];
    int32_t add;
    // The higher the value, the smaller the growth: 30 to 66 up to 100, 10 to 37 up to 200, 5 to
    // 17 up to 300, and 1 to 10 above that.
    if (v <= 100) add = 30 + 4 * G::Rand(10);
    else if (v <= 200) add = 10 + 3 * G::Rand(10);
    else if (v <= 300) add = 5 + 3 * G::Rand(5);
    else add = 1 + G::Rand(10);
    G::TableJField01[row][0] = rt::AddWrap(v, add);
    const rt::String name = G::GetText(G::TableJTextKey[row]);
    G::SetNoticeText(With(texts::RowGrowth, {name, Number(add)}), G::Menu(), 1, 14, 4, T(texts::RowSideA), 56, 18);
  }
  if (G::SelectedTableJRow >= 0 && G::TableJId[G::SelectedTableJRow] == 9) {
    rt::String t = T(texts::RowOutcomeHeading);
    const int32_t r = G::Rand(20);
    // Out of 20 rolls, A takes 7, B and C take 6 each and D takes 1.
    t += T(r <= 6 ? texts::RowOutcomeA : r <= 12 ? texts::RowOutcomeB : r <= 18 ? texts::RowOutcomeC : texts::RowOutcomeD);
    t += T(texts::RowOutcomeClosing);
    G::SetNoticeText(t, G::Menu(), 1, 14, 4, T(texts::RowSideB), 63, 45);
    // The gift follows whichever outcome was told. It waits in the queue, since ProcessEvents
    // serves one event per call.
    G::QueueEvent(21, 0, 0);
  }
  // Needs the selected row for its name, so the selection is cleared only afterwards.
  G::OpenMessage(0, -1, With(texts::RowEnd, {G::GetText(G::TableJTextKey[G::SelectedTableJRow])}), 0);
  G::SelectedTableJRow = -1;
}

void Gift() {
  const int32_t r = G::Rand(100);
  const int32_t s = G::TableIRowOfId[12];
  // Taken 13 times in 100, and only with a stock of 90 or less, so adding 3 gives at most 93. A
  // fuller stock falls through to the walker's gift.
  if (r <= 12 && G::TableIField01[s] <= 90) {
    G::TableIField01[s] = static_cast<int8_t>(G::TableIField01[s] + 3);
    G::EventsField07 = 0;
    G::SwapImage(4, 0);
    G::EventsField12 = 1;
    G::EventsField13 = 1;
    const rt::String text = With(texts::GiftStock, {G::GetText(G::TableITextKey[s])});
    G::PlaySound(1, 2);
    G::ShowNoticeBox(text, MenuWindow::kNone, 0, 15, 3);
    G::SetMenu(MenuWindow::kEventNotice);
    return;
  }
  G::HistoryCount = 0;
  for (int32_t m = 0; m < G::ActorHighWater; ++m)
    if (G::ActorActive[m] >= 1) Append(m);
  int32_t item = -1;
  int32_t slot = -1;
  if (G::HistoryCount > 0) {
    slot = G::HistoryBuffer[G::Rand(G::HistoryCount)];
    G::FreeActorSlot = slot;
    // The buffer is reused for items. Without this reset walker slots would stay in the list and
    // could be drawn as TableG rows.
    G::HistoryCount = 0;
    const rt::Array<int8_t> held = G::ActorsField36[slot];
    auto row = [](int32_t id) { return G::TableGRowOfId[id]; };
    auto has = [&](int32_t id) { return held[row(id)] != 0; };
    // Entering a row several times is its weight in the draw.
    auto offer = [&](int32_t id, int32_t times) {
      for (int32_t t = 0; t < times; ++t) Append(row(id));
    };
    if (!has(1)) offer(1, 2);
    // Holding any one of ids 4 to 7 rules out all four.
    if (!has(4) && !has(5) && !has(6) && !has(7))
      for (int32_t id = 4; id <= 7; ++id) offer(id, 1);
    if (!has(8)) offer(8, 2);
    if (!has(14)) offer(14, 2);
    if (!has(13)) offer(13, 1);
    // Holding id 2 or 3 rules this out, and only id 2 is offered. A walker holding none of these
    // items has 21 entries in the list, so id 2 comes up 3 times in 21.
    if (!has(2) && !has(3)) offer(2, 3);
    if (!has(9)) offer(9, 2);
    if (!has(12)) offer(12, 2);
    if (!has(10)) offer(10, 2);
    if (!has(11)) offer(11, 1);
    // If nothing could be offered, item stays -1 and the fallback text is used, as when no walker
    // is active.
    if (G::HistoryCount > 0) item = G::HistoryBuffer[G::Rand(G::HistoryCount)];
  }
  G::EventsField07 = 3;
  G::SwapImage(4, 3);
  rt::String text;
  if (item >= 0) {
    G::ActorsField36[slot][item] = 1;
    const int32_t c = G::ActorCharacter[slot];
    text = With(texts::GiftItem, {G::CharacterTextKey[c], G::GetText(G::TableGTextKey[item])});
    G::EventsField11 = c;
  } else {
    // 1000 to 3990 in steps of 10.
    const int32_t amount = 1000 + 10 * G::Rand(300);
    // Told, not booked.
    text = With(texts::GiftFallback, {G::ProgressField30, Money(amount)});
  }
  G::PlaySound(1, 2);
  G::ShowNoticeBox(text, MenuWindow::kNone, 0, 15, 3);
  G::SetMenu(MenuWindow::kEventNotice);
}

void Match() {
  const rt::Array<int32_t> town = G::ProgressField41;
  // With a total below 1 the rule ends before any counter moves.
  if (rt::AddWrap(rt::AddWrap(town[0], town[1]), rt::AddWrap(town[2], town[3])) < 1) return;
  const rt::Array<int32_t> counters = G::EventInts200;
  counters[24] = rt::AddWrap(counters[24], 1);
  // Possible from the third run since the last special, one time in three. It replaces this match
  // and leaves counters[25] set, which raises the value of the next one.
  if (counters[24] >= 3 && G::Rand(3) == 0 && G::Week >= 102 && G::Money >= 2501) {
    counters[24] = 0;
    counters[25] = 1;
    counters[57] = 9 + G::Rand(3);
    G::SetNoticeText(T(texts::MatchSpecial), G::Menu(), 1, 14, 4, T(texts::MatchSide), 56, 18);
    return;
  }
  const rt::Array<int32_t> values = G::ProgressField37;
  for (int32_t i = 0; i < 4; ++i) {
    values[i] = 0;
    G::ProgressField38[i] = 0;
  }
  G::ProgressField40 = 0;
  counters[23] = rt::AddWrap(counters[23], 1);
  int32_t value = 80 * G::GameStage + 120;
  int32_t mark = 0;
  // Below 500 money the extra 120 is certain and no roll is made; otherwise it takes a second run
  // since the last extra and a one in four roll.
  if (G::Money < 500 || (counters[23] >= 2 && G::Rand(4) == 0)) {
    counters[23] = 0;
    value += 120;
    mark = 1;
  }
  if (counters[25] == 1) {
    counters[25] = 0;
    // Applied after the extra: at stage 2, 80 * 2 + 120 = 280, plus 120 is 400, raised to 920.
    // Mark 2 replaces mark 1, so only the raised text is shown.
    value = value * 230 / 100;
    mark = 2;
  }
  // Added after the raise, so the grown row value is not multiplied.
  value = rt::AddWrap(value, G::TableJField01[G::TableJRowOfId[4]][0]);
  G::ProgressField39 = value;
  // No entry passes 9 and the four hold 36 in all, so the drawing always ends.
  for (int32_t n = 15 + G::Rand(12); n >= 1;) {
    const int32_t r = G::Rand(4);
    // A full entry costs no point: n stays as it is and another entry is rolled.
    if (values[r] > 8) continue;
    values[r] += 1;
    --n;
  }
  // The 15 to 26 points drawn become 19 to 30 in all, with each entry between 1 and 10.
  for (int32_t i = 0; i < 4; ++i) values[i] += 1;
  rt::String text;
  if (G::EventShorts30[10] != 0) {
    text = T(texts::MatchRepeatOpening);
  } else {
    G::EventShorts30[10] = 1;
    text = T(texts::MatchFirstOpening);
  }
  text += T(texts::MatchBody);
  if (mark == 1) text += T(texts::MatchLowFunds);
  if (mark == 2) text += T(texts::MatchRaised);
  text += G::GetTextNumber(T(texts::MatchValue), G::ProgressField39);
  G::ListTop = 0;
  G::ListCursor = 0;
  G::SetMenu(MenuWindow::kDelivery);
  G::SetNoticeText(text, MenuWindow::kDelivery, 1, 14, 4, T(texts::MatchSide), 56, 18);
}

}  // namespace event_rules
}  // namespace game
