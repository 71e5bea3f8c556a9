// Town news (type 8): the frame every sub-case shares, the town sub-cases 4 to 22, and the walker,
// milestone and award sub-cases.
#include "game/sim/event_rules.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "runtime/intmath.h"

namespace game {
namespace event_rules {
namespace {

using G = GameMain;

// Adds n in full to each of the four columns, so Step(30) moves the four together by 120. Each
// column is kept twice, in grid row 4 and in ProgressField41, and both copies must move by the
// same amount; case 6 does the same by hand for a single column.
void Step(int32_t n) {
  for (int32_t m = 0; m < 4; ++m) {
    G::AddGridValue(4, m, n);
    G::ProgressField41[m] = rt::AddWrap(G::ProgressField41[m], n);
  }
}

// Takes a table row, not a kind id: callers holding an id go through RowOf first. The row comes
// first here for readability at the call, but ApplyKindParamDeltas expects it last. The first four
// numbers go to the parameters, the fifth to the rank and the last four to the extras.
void KindDeltas(int32_t kindRow, int32_t p0, int32_t p1, int32_t p2, int32_t p3, int32_t rank, int32_t e0,
                int32_t e1, int32_t e2, int32_t e3) {
  G::ApplyKindParamDeltas(p0, p1, p2, p3, rank, e0, e1, e2, e3, kindRow);
}

int32_t RowOf(int32_t kindId) { return G::BuildingKindRowOfId[kindId]; }

// Passes the same four numbers as both halves of AddParamDeltas, so one call changes two groups of
// values alike. It visits the slots below the high-water mark without testing ActorActive.
void WalkerDeltas(int32_t b0, int32_t b1, int32_t b2, int32_t b3) {
  for (int32_t slot = 0; slot < G::ActorHighWater; ++slot) G::AddParamDeltas(b0, b1, b2, b3, b0, b1, b2, b3, slot);
}

// Holds one picture and one text, so a second call within the same event replaces the first.
// Picture 1 goes with sub-cases 12 and 13, whose deltas are negative or zero; the others pass 0.
void FollowUp(int32_t picture, const rt::String& text) {
  G::EventsField15 = picture;
  G::EventsField16 = text;
}

// Only records the amount and the category 6; no money is added here. There is a single pair of
// fields, so an event can carry one prize this way.
void PrizeOf(int32_t amount) {
  G::EventsField02 = amount;
  G::EventsField03 = 6;
}

void Ticker(const rt::String& text) { G::OpenMessage(0, -1, text, 0); }

rt::String T(texts::Key key) { return Text(key); }
rt::String With(texts::Key key, std::initializer_list<rt::String> args) { return G::GetTextWith(T(key), Join(args)); }

// Reads the slot from FreeBuildingSlot rather than from an argument, so a case must store v there
// before it builds its text.
rt::String BuildingArg() { return G::BuildingName[G::FreeBuildingSlot]; }

// The walker's texts: the kind of its building, its role and its character's name.
rt::String KindOfWalker(int32_t w) { return G::GetText(G::BuildingKindTextKey[G::BuildingKind[G::ActorsField14[w]]]); }
// Goes from the walker's slot to its character, then to that character's flag, which selects the
// role text.
rt::String RoleOf(int32_t w) { return G::GetText(G::RoleTextKey[G::CharacterFlag[G::ActorCharacter[w]]]); }
// Returns the stored entry as it is, without the GetText lookup that the other walker texts use;
// sub-case 77 adds that lookup itself.
rt::String NameOf(int32_t w) { return G::CharacterTextKey[G::ActorCharacter[w]]; }
rt::String BonusOf(int32_t w) { return G::GetText(G::ParamBonusTextKey[G::ActorBonusRow[w]]); }

void News(GameMain& scene, texts::Key title, const rt::String& body) { G::PrepareMessage(scene, T(title), body); }

// A walker entry: written as kind 1, opened directly as a box.
void Entry(texts::Key title, const rt::String& body) { G::BuildMessageText(G::GetText(T(title)), body, 1); }

// Booked by a later type-22 event; when the queue has no room it is booked at once, so the
// award is never lost.
void Award(int32_t amount) {
  if (!G::QueueEvent(22, amount, 6)) G::AddMoney(amount, 6);
  // Reached whether the amount was queued or booked at once, so the player sees the same follow-up
  // and ticker either way.
  FollowUp(0, With(texts::NewsT7, {Money(amount)}));
  Ticker(T(texts::NewsT5));
}

// v is a building slot in cases 4, 6 to 8 and 11 to 14, a walker slot in cases 9 and 10, and
// unused in the rest. NewsRefusal checks exactly these groups, so a new case that reads v needs a
// matching test there.
void TownCase(GameMain& scene, int32_t s, int32_t v) {
  // The text for the 30 points that cases 4, 6 and 7 add. It is not tied to the numbers passed to
  // Step and AddGridValue, so a changed step needs this changed as well.
  const rt::String thirty = Number(30);
  switch (s) {
    case 4:
    case 7:
      G::FreeBuildingSlot = v;
      Step(30);
      News(scene, s == 4 ? texts::NewsTitle4 : texts::NewsTitle7,
           With(s == 4 ? texts::NewsBody4 : texts::NewsBody7, {MapName(), BuildingArg()}));
      // BuildingKind already holds a table row, so it is passed without RowOf. For case 4 this
      // asks for 5 on each of the four parameters, 2 on the rank and 1, 1, 0, 2 on the extras.
      if (s == 4) KindDeltas(G::BuildingKind[G::FreeBuildingSlot], 5, 5, 5, 5, 2, 1, 1, 0, 2);
      else KindDeltas(G::BuildingKind[G::FreeBuildingSlot], 5, 5, 5, 5, 3, 1, 1, 1, 1);
      FollowUp(0, T(s == 4 ? texts::NewsFollow4 : texts::NewsFollow7) + thirty);
      Ticker(T(texts::NewsT1) + thirty);
      break;
    case 5:
      News(scene, texts::NewsTitle5, With(texts::NewsBody5, {MapName(), Money(500)}));
      PrizeOf(500);
      FollowUp(0, With(texts::NewsFollow5, {Money(500)}));
      Ticker(With(texts::NewsTicker5, {Money(500)}));
      break;
    case 6:
      G::FreeBuildingSlot = v;
      // Only column 3 moves here. The ticker below names it through MenuItemsField03[3], so the
      // index has to stay the same in all three places.
      G::ProgressField41[3] = rt::AddWrap(G::ProgressField41[3], 30);
      G::AddGridValue(4, 3, 30);
      News(scene, texts::NewsTitle6, With(texts::NewsBody6, {MapName(), G::ProgressField30, BuildingArg()}));
      Ticker(With(texts::NewsTicker6, {G::GetText(G::MenuItemsField03[3]), thirty}));
      break;
    case 8:
      G::FreeBuildingSlot = v;
      Step(30);
      News(scene, texts::NewsTitle8, With(texts::NewsBody8, {MapName()}));
      WalkerDeltas(5, 5, 0, 0);
      FollowUp(0, T(texts::NewsFollow8));
      Ticker(T(texts::NewsTicker8));
      break;
    case 9:
    case 10:
      G::FreeActorSlot = v;
      Step(30);
      News(scene, s == 9 ? texts::NewsTitle9 : texts::NewsTitle10,
           With(s == 9 ? texts::NewsBody9 : texts::NewsBody10, {MapName(), KindOfWalker(v), RoleOf(v), NameOf(v)}));
      // Case 9 changes walkers and leaves the building kinds alone; case 10 does the reverse and
      // raises only the rank, by 5, of kind id 36.
      if (s == 9) WalkerDeltas(0, 0, 3, 2);
      else KindDeltas(RowOf(36), 0, 0, 0, 0, 5, 0, 0, 0, 0);
      FollowUp(0, T(s == 9 ? texts::NewsFollow9 : texts::NewsFollow10));
      Ticker(T(s == 9 ? texts::NewsTicker9 : texts::NewsTicker10));
      break;
    case 11:
      G::FreeBuildingSlot = v;
      Step(10);
      News(scene, texts::NewsTitle11, T(texts::NewsBody11));
      // With zeros on both sides, only the fifth number counts: the rank of each of the two kinds
      // goes up by 3.
      KindDeltas(RowOf(75), 0, 0, 0, 0, 3, 0, 0, 0, 0);
      KindDeltas(RowOf(76), 0, 0, 0, 0, 3, 0, 0, 0, 0);
      FollowUp(0, T(texts::NewsFollow11));
      Ticker(T(texts::NewsT2));
      break;
    case 12:
      G::FreeBuildingSlot = v;
      News(scene, texts::NewsTitle12, With(texts::NewsBody12, {MapName()}));
      // Negative numbers lower the values: rank and first extra drop by 1 for both kinds. This
      // case calls no Step, so the four shared columns stay as they were.
      KindDeltas(RowOf(75), 0, 0, 0, 0, -1, -1, 0, 0, 0);
      KindDeltas(RowOf(76), 0, 0, 0, 0, -1, -1, 0, 0, 0);
      FollowUp(1, T(texts::NewsFollow12));
      Ticker(T(texts::NewsT3));
      break;
    case 13:
      G::FreeBuildingSlot = v;
      News(scene, texts::NewsTitle13, With(texts::NewsBody13, {MapName()}));
      KindDeltas(RowOf(65), -5, -5, 0, 0, -3, 0, -1, 0, -1);
      KindDeltas(RowOf(21), -5, -5, 0, 0, -1, 0, 0, -1, 0);
      FollowUp(1, T(texts::NewsFollow13));
      Ticker(T(texts::NewsT3));
      break;
    case 14:
      G::FreeBuildingSlot = v;
      News(scene, texts::NewsTitle14, T(texts::NewsBody14));
      KindDeltas(RowOf(42), 3, 3, 0, 0, 2, 0, 0, 1, 1);
      KindDeltas(RowOf(36), 0, 0, 3, 3, 3, 0, 1, 1, 1);
      FollowUp(0, T(texts::NewsFollow14));
      Ticker(T(texts::NewsTicker14));
      break;
    case 15:
      News(scene, texts::NewsTitle15, T(texts::NewsBody15));
      KindDeltas(RowOf(36), 5, 5, 3, 0, 3, 0, 1, 0, 1);
      KindDeltas(RowOf(46), 5, 5, 3, 0, 3, 0, 1, 0, 1);
      FollowUp(0, T(texts::NewsFollow15));
      Ticker(T(texts::NewsT4));
      break;
    case 16:
      News(scene, texts::NewsTitle16, T(texts::NewsBody16));
      KindDeltas(RowOf(5), 5, 5, 3, 0, 3, 2, 0, 0, 1);
      KindDeltas(RowOf(16), 5, 5, 3, 0, 2, 2, 0, 0, 1);
      PrizeOf(500);
      FollowUp(0, With(texts::NewsFollow16, {Money(500)}));
      Ticker(T(texts::NewsT4));
      break;
    case 17:
      News(scene, texts::NewsTitle17, T(texts::NewsBody17));
      PrizeOf(600);
      FollowUp(0, With(texts::NewsFollow17, {Money(600)}));
      Ticker(T(texts::NewsT5));
      break;
    case 18:
      Step(30);
      News(scene, texts::NewsTitle18, T(texts::NewsBody18));
      PrizeOf(600);
      // The amount is recorded by PrizeOf but not named in this text, which takes no argument,
      // unlike the follow-ups of the other cases that record a prize.
      FollowUp(0, T(texts::NewsFollow18));
      KindDeltas(RowOf(103), 0, 0, 0, 0, 3, 0, 0, 0, 0);
      KindDeltas(RowOf(104), 0, 0, 0, 0, 3, 0, 0, 0, 0);
      Ticker(T(texts::NewsT2));
      break;
    case 19:
      Step(30);
      News(scene, texts::NewsTitle19, T(texts::NewsBody19));
      PrizeOf(500);
      FollowUp(0, With(texts::NewsFollow19, {Money(500)}));
      Ticker(T(texts::NewsT5));
      break;
    case 20:
    case 21: {
      // One constant feeds both the recorded prize and the follow-up text, so the two cannot drift
      // apart.
      const int32_t amount = s == 20 ? 500 : 600;
      News(scene, s == 20 ? texts::NewsTitle20 : texts::NewsTitle21,
           With(s == 20 ? texts::NewsBody20 : texts::NewsBody21, {G::ProgressField30}));
      PrizeOf(amount);
      FollowUp(0, With(s == 20 ? texts::NewsFollow20 : texts::NewsFollow21, {Money(amount)}));
      Ticker(T(texts::NewsT5));
      break;
    }
    case 22:
      News(scene, texts::NewsTitle22, T(texts::NewsBody22));
      KindDeltas(RowOf(5), 0, 1, 3, 2, 2, 2, 0, 0, 1);
      KindDeltas(RowOf(112), 0, 1, 3, 2, 3, 2, 0, 0, 1);
      PrizeOf(300);
      FollowUp(0, With(texts::NewsFollow22, {Money(300)}));
      Ticker(T(texts::NewsT4));
      break;
    // Nothing is written for an unknown number, but TownNews still runs its closing step
    // afterwards.
    default:
      break;
  }
}

// Rows are found by comparing subCase, not by position, so their order is free. Each subCase must
// stay unique, because WalkerNews does not stop at the first match and would pay out twice.
struct AwardRow {
  int32_t subCase;
  texts::Key title, body;
  int32_t amount;
};

// Body arguments: 65 (name, bonus), 67 (name), 76 (role, name, map), 77 (role, name looked up),
// every other award (role, name).
const AwardRow kAwards[] = {
    {65, texts::AwardTitle65, texts::AwardBody65, 600}, {66, texts::AwardTitle66, texts::AwardBody66, 400},
    {67, texts::AwardTitle67, texts::AwardBody67, 500}, {68, texts::AwardTitle68, texts::AwardBody68, 450},
    {69, texts::AwardTitle69, texts::AwardBody69, 300}, {70, texts::AwardTitle70, texts::AwardBody70, 550},
    {71, texts::AwardTitle71, texts::AwardBody71, 800}, {72, texts::AwardTitle72, texts::AwardBody72, 480},
    {73, texts::AwardTitle73, texts::AwardBody73, 700}, {74, texts::AwardTitle74, texts::AwardBody74, 350},
    {75, texts::AwardTitle75, texts::AwardBody75, 200}, {76, texts::AwardTitle76, texts::AwardBody76, 650},
    {77, texts::AwardTitle77, texts::AwardBody77, 300}, {78, texts::AwardTitle78, texts::AwardBody78, 520},
    {79, texts::AwardTitle79, texts::AwardBody79, 770}, {80, texts::AwardTitle80, texts::AwardBody80, 660},
    {81, texts::AwardTitle81, texts::AwardBody81, 330},
};

// Sub-cases 26 and 59 to 61 have branches of their own; the rest are looked up in kAwards. A
// number found in neither place only sets FreeActorSlot.
void WalkerNews(int32_t s, int32_t w) {
  G::FreeActorSlot = w;
  if (s == 26) {
    Entry(texts::NewsTitle26, With(texts::NewsBody26, {NameOf(w), BonusOf(w)}));
  } else if (s == 59) {
    Entry(texts::NewsT6, With(texts::NewsBody59, {G::ProgressField30, NameOf(w)}));
    G::SetSlotStatus(0, 35, 0, 50, G::ActorsField27[w]);
    Ticker(With(texts::NewsTicker59, {NameOf(w)}));
  } else if (s == 60 || s == 61) {
    const int32_t amount = s == 60 ? 100 : 200;
    rt::String body = With(s == 60 ? texts::NewsBody60 : texts::NewsBody61, {G::ProgressField30, Money(amount), NameOf(w)});
    // One draw is taken before the sub-case is looked at, so 60 and 61 use up the same number of
    // random values and share the same split between closing A and closing B.
    const bool first = G::Rand(100) < 50;
    body += T(s == 60 ? (first ? texts::NewsClose60A : texts::NewsClose60B)
                      : (first ? texts::NewsClose61A : texts::NewsClose61B));
    Entry(texts::NewsT6, body);
    G::SetSlotStatus(0, 35, 0, 50, G::ActorsField27[w]);
    Ticker(With(texts::NewsT8, {NameOf(w), Money(amount)}));
  } else {
    for (const AwardRow& a : kAwards) {
      if (a.subCase != s) continue;
      rt::String body;
      // The argument lists differ because the texts expect different values in a fixed order; a
      // new award with another list needs its own branch here, not just a table row.
      if (s == 65) body = With(a.body, {NameOf(w), BonusOf(w)});
      else if (s == 67) body = With(a.body, {NameOf(w)});
      else if (s == 76) body = With(a.body, {RoleOf(w), NameOf(w), MapName()});
      else if (s == 77) body = With(a.body, {RoleOf(w), G::GetText(NameOf(w))});
      else body = With(a.body, {RoleOf(w), NameOf(w)});
      Entry(a.title, body);
      // Comes after Entry, so the log entry is written before the money is queued and the
      // follow-up is set.
      Award(a.amount);
    }
  }
}

// Takes a TableI id and finds its row first; the ids 6, 5 and 12 passed by Milestone are not
// positions in the table.
void StockUp(int32_t tableIId, int32_t amount) {
  const int32_t row = G::TableIRowOfId[tableIId];
  // No cap here: the stock check of the clock clamps it later.
  G::TableIField01[row] = static_cast<int8_t>(G::TableIField01[row] + amount);
}

// The last branch stands for 63 without testing it, which holds because TownNews sends only 53, 56
// and 63 here. Another milestone needs a branch before it, or it would raise the stock of id 12
// and show the texts of 63.
void Milestone(GameMain& scene, int32_t s) {
  if (s == 53) {
    G::DebugLog("news 53: stock of TableI id 6 raised by 2");
    StockUp(6, 2);
    News(scene, texts::NewsTitle53, T(texts::NewsBody53));
    KindDeltas(RowOf(36), 0, 0, 0, 0, 5, 0, 0, 0, 0);
    FollowUp(0, T(texts::NewsFollow53));
    Ticker(T(texts::NewsTicker53));
  } else if (s == 56) {
    StockUp(5, 2);
    News(scene, texts::NewsTitle56, T(texts::NewsBody56));
    FollowUp(0, T(texts::NewsFollow56));
    Ticker(T(texts::NewsTicker56));
  } else {
    StockUp(12, 3);
    News(scene, texts::NewsTitle63, With(texts::NewsBody63, {G::ProgressField30}));
    FollowUp(0, T(texts::NewsFollow63));
    Ticker(T(texts::NewsTicker63));
  }
}

// Shared by NewsRefusal and TownNews, so the check and the dispatch agree on which numbers carry a
// walker. Cases 9 and 10 also carry one but run through TownCase, so they are left out here and
// NewsRefusal names them separately.
bool IsWalkerCase(int32_t s) { return s == 26 || (s >= 59 && s <= 61) || (s >= 65 && s <= 81); }

}  // namespace

// Returns an empty string when the event can run and a reason otherwise, without changing any
// state. The tests on v must come before the general range: 12 also lies within 4 to 22 and would
// be accepted there with any building.
std::string NewsRefusal(int32_t s, int32_t v) {
  if (IsWalkerCase(s) || s == 9 || s == 10) return OutsideRange("the walker", v, G::ActorPoolSize);
  if (s == 4 || s == 6 || s == 7 || s == 8 || (s >= 11 && s <= 14)) return OutsideRange("the building", v, G::BuildingPoolSize);
  if ((s >= 4 && s <= 22) || s == 53 || s == 56 || s == 63) return "";
  return "no town news " + std::to_string(s);
}

void TownNews(GameMain& scene) {
  const int32_t s = G::CurrentEventParam;
  const int32_t v = G::CurrentEventValue;
  G::FreeActorSlot = s;
  // Stays -1 unless a walker sub-case ran; 0 is a valid slot and cannot serve as the mark for
  // none.
  int32_t walker = -1;
  if (IsWalkerCase(s)) {
    WalkerNews(s, v);
    walker = v;
  } else if (s == 53 || s == 56 || s == 63) {
    Milestone(scene, s);
  } else {
    TownCase(scene, s, v);
  }
  // A sub-case that wrote nothing shows the newest earlier entry again.
  G::RunSetupStep(1, 0);
  // Set after the closing step, so both fields hold this walker and its character whatever that
  // step does to them.
  if (walker >= 0) {
    G::FreeActorSlot = walker;
    G::EventsField11 = G::ActorCharacter[walker];
  }
}

}  // namespace event_rules
}  // namespace game
