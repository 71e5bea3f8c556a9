// Report messages (type 9): a log entry chosen by the param, the donation reports and the
// combination reports, with the common ending.
#include "game/sim/event_rules.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "runtime/exceptions.h"
#include "runtime/intmath.h"

namespace game {
namespace event_rules {
namespace {

using G = GameMain;

struct ReportKeys {
  int32_t param;
  texts::Key title, body;
};

// Searched by param, so gaps in the numbering are fine. Params 30 to 33 and 100 to 149 are handled
// before this table is consulted; a row with such a number would never be used.
const ReportKeys kReports[] = {
    {0, texts::Report0Title, texts::Report0Body},
    {2, texts::Report2Title, texts::Report2Body},
    {3, texts::Report3Title, texts::Report3Body},
    {4, texts::Report4Title, texts::Report4Body},
    {5, texts::Report5Title, texts::Report5Body},
    {6, texts::Report6Title, texts::Report6Body},
    {7, texts::Report7Title, texts::Report7Body},
    {8, texts::Report8Title, texts::Report8Body},
    {23, texts::Report23Title, texts::Report23Body},
    {24, texts::Report24Title, texts::Report24Body},
    {25, texts::Report25Title, texts::Report25Body},
    {26, texts::Report26Title, texts::Report26Body},
    {27, texts::Report27Title, texts::Report27Body},
    {34, texts::Report34Title, texts::Report34Body},
    {35, texts::Report35Title, texts::Report35Body},
    {36, texts::Report36Title, texts::Report36Body},
    {37, texts::Report37Title, texts::Report37Body},
    {38, texts::Report38Title, texts::Report38Body},
    {39, texts::Report39Title, texts::Report39Body},
    {40, texts::Report40Title, texts::Report40Body},
    {41, texts::Report41Title, texts::Report41Body},
    {42, texts::Report42Title, texts::Report42Body},
    {43, texts::Report43Title, texts::Report43Body},
    {44, texts::Report44Title, texts::Report44Body},
    {45, texts::Report45Title, texts::Report45Body},
    {46, texts::Report46Title, texts::Report46Body},
    {50, texts::Report50Title, texts::Report50Body},
    {52, texts::Report52Title, texts::Report52Body},
    {53, texts::Report53Title, texts::Report53Body},
    {54, texts::Report54Title, texts::Report54Body},
    {55, texts::Report55Title, texts::Report55Body},
    {56, texts::Report56Title, texts::Report56Body},
    {57, texts::Report57Title, texts::Report57Body},
    {58, texts::Report58Title, texts::Report58Body},
    {59, texts::Report59Title, texts::Report59Body},
    {60, texts::Report60Title, texts::Report60Body},
    {61, texts::Report61Title, texts::Report61Body},
    {62, texts::Report62Title, texts::Report62Body},
    {63, texts::Report63Title, texts::Report63Body},
    {64, texts::Report64Title, texts::Report64Body},
    {65, texts::Report65Title, texts::Report65Body},
    {66, texts::Report66Title, texts::Report66Body},
    {67, texts::Report67Title, texts::Report67Body},
};

// The pointer leads into the static table, so it stays valid and must not be freed. Null means no
// such report, which ReportRefusal turns into a message.
const ReportKeys* KeysOf(int32_t param) {
  for (const ReportKeys& r : kReports)
    if (r.param == param) return &r;
  return nullptr;
}

rt::String T(texts::Key key) { return Text(key); }
rt::String With(texts::Key key, std::initializer_list<rt::String> args) { return G::GetTextWith(T(key), Join(args)); }
// Expects a kind's row, so ids have to pass through BuildingKindRowOfId first, as Combination
// does.
rt::String KindName(int32_t row) { return G::GetText(G::BuildingKindTextKey[row]); }

bool InRange(int32_t p, int32_t low, int32_t high) { return p >= low && p <= high; }

// Must list every param whose text in Report uses the walker or its name. For any other param the
// walker and character indices stay at -1, and ReportRefusal does not check the value.
bool AboutWalker(int32_t p) {
  return p == 0 || p == 2 || InRange(p, 24, 27) || p == 34 || InRange(p, 41, 43) || p == 46 || InRange(p, 52, 58);
}

void Donation(GameMain& scene, int32_t p) {
  const int32_t b = G::CurrentEventValue;
  G::FreeBuildingSlot = b;
  int32_t col = 0;
  // Finds the lowest of the four columns, which receives the gain. Because of <= a tie goes to the
  // later column: 5, 3, 3, 9 picks column 2, and four equal values pick column 3.
  for (int32_t m = 0; m < 4; ++m)
    if (G::ProgressField41[m] <= G::ProgressField41[col]) col = m;
  static const int32_t amounts[] = {100, 200, 300, 500};
  static const int32_t points[] = {30, 50, 80, 100};
  // Both tables are indexed by p - 30, so only 30 to 33 may come in; Report ensures that. For
  // example, 32 gives an amount of 300 and a gain of 80.
  const int32_t amount = amounts[p - 30];
  const int32_t gain = points[p - 30];
  const int32_t k = G::BuildingKind[b];
  rt::String first;
  // For class 1 the donor is named by a character, reached through the walker slot stored in
  // BuildingsField07; other classes are named by their kind and the building's own name.
  if (G::BuildingKindClass[k] == 1)
    first = With(texts::DonationFromHome, {G::CharacterTextKey[G::ActorCharacter[G::BuildingsField07[b]]], KindName(k)});
  else
    first = With(texts::DonationFromBuilding, {KindName(k), G::BuildingName[b]});
  const rt::String value = G::GetText(G::MenuItemsField03[col]);
  const rt::String body = first + With(texts::DonationBody, {Money(amount), G::ProgressField30, value, Number(gain)});
  G::PrepareMessage(scene, With(texts::DonationTitle, {Money(amount)}), body);
  // The grid and ProgressField41 hold the same column twice and must rise by the same gain, as
  // otherwise the next search for the lowest column would work on different numbers.
  G::AddGridValue(4, col, gain);
  G::ProgressField41[col] = rt::AddWrap(G::ProgressField41[col], gain);
  G::OpenMessage(0, -1, With(texts::DonationTicker, {value, Number(gain)}), 0);
}

struct CombinationParts {
  int32_t id;
  texts::Key a, b, c;
  bool secondBody;
  int32_t card;  // -2: chosen by the counts of kinds 27 and 19
};

// Combinations whose parts are fixed texts instead of the kind names from TableCQuad. An id
// missing here is not an error; it takes its parts from that table.
const CombinationParts kFixedParts[] = {
    {1, texts::CombinationPart1A, texts::CombinationPart1B, texts::CombinationPart1C, false, 40},
    {13, texts::CombinationPart13A, texts::CombinationPart13B, texts::CombinationPart13C, false, -2},
    {14, texts::CombinationPart14A, texts::CombinationPart14B, texts::CombinationPart14C, false, 73},
    {16, texts::CombinationPart16A, texts::CombinationPart16B, texts::CombinationPart16C, false, 70},
    {18, texts::CombinationPart18A, texts::CombinationPart18B, texts::CombinationPart18C, false, 62},
    {19, texts::CombinationPart19A, texts::CombinationPart19B, texts::CombinationPart19C, true, 71},
    {29, texts::CombinationPart29A, texts::CombinationPart29B, texts::CombinationPart29C, true, 70},
};

// Returns the card kind id, -1 for none.
int32_t Combination(int32_t p) {
  // Params from 100 up carry the combination's id, so 113 means id 13.
  const int32_t id = p - 100;
  const int32_t row = G::TableCRowOfId[id];
  // An id without a row of its own is refused as a bad index, not shown as row 0's combination.
  if (G::TableCId[row] != id || row >= G::TableCCount) throw rt::IndexOutOfRangeException("no TableC row for the report's id");
  const rt::String name = G::GetText(G::TableCTextKey[row]);
  const rt::String title = With(texts::CombinationTitle, {name});
  rt::String a, b, c;
  bool second = false;
  int32_t card = -1;
  const CombinationParts* fixed = nullptr;
  for (const CombinationParts& f : kFixedParts)
    if (f.id == id) fixed = &f;
  if (fixed) {
    a = T(fixed->a);
    b = T(fixed->b);
    c = T(fixed->c);
    second = fixed->secondBody;
    card = fixed->card;
    // Kind 27 is preferred when both kinds are present, and with neither the card stays at -1.
    // This must be settled before the return, because Report reads any negative card as none.
    if (card == -2) card = G::BuildingKindCounts[27] >= 1 ? 27 : G::BuildingKindCounts[19] >= 1 ? 19 : -1;
  } else {
    // The entries are kind ids, so each is turned into a row for its name. The card keeps the id
    // of the first part, which Report converts later.
    const rt::Array<int16_t> q = G::TableCQuad[row];
    a = KindName(G::BuildingKindRowOfId[q[0]]);
    b = KindName(G::BuildingKindRowOfId[q[1]]);
    c = KindName(G::BuildingKindRowOfId[q[2]]);
    card = q[0];
  }
  G::BuildMessageText(title, With(second ? texts::CombinationBodyB : texts::CombinationBodyA, {a, b, c, name}), 1);
  return card;
}

int32_t CountActive() {
  int32_t n = 0;
  // The high-water mark bounds the slots, not the number of active walkers, so each slot is still
  // tested.
  for (int32_t a = 0; a < G::ActorHighWater; ++a) n += G::ActorActive[a] == 1 ? 1 : 0;
  return n;
}

int32_t CountClass3() {
  int32_t n = 0;
  // The two tests joined by && form the whole condition of the ?: below, so a slot adds 1 only if
  // it is in use and its kind is of class 3.
  for (int32_t b = 0; b < G::BuildingSlots; ++b)
    n += G::BuildingInUse[b] == 1 && G::BuildingKindClass[G::BuildingKind[b]] == 3 ? 1 : 0;
  return n;
}

}  // namespace

// Mirrors the dispatch in Report, in the same order, and returns an empty string for an event that
// can run. The ranges must be tested before KeysOf, which does not know their numbers and would
// refuse them.
std::string ReportRefusal(int32_t p, int32_t value) {
  if (InRange(p, 30, 33)) return OutsideRange("the donating building", value, G::BuildingPoolSize);
  if (InRange(p, 100, 149)) {
    const int32_t row = G::TableCRowOfId[p - 100];
    // The same test on which Combination throws, made here so that a bad id yields a message
    // instead of an exception.
    return G::TableCId[row] == p - 100 && row < G::TableCCount ? "" : "report " + std::to_string(p) + " names no combination";
  }
  if (KeysOf(p) == nullptr) return "no report " + std::to_string(p);
  return AboutWalker(p) ? OutsideRange("the walker", value, G::ActorPoolSize) : "";
}

void Report(GameMain& scene) {
  const int32_t p = G::CurrentEventParam;
  int32_t card = -1;
  if (InRange(p, 30, 33)) {
    Donation(scene, p);
  } else if (InRange(p, 100, 149)) {
    card = Combination(p);
  } else if (const ReportKeys* keys = KeysOf(p)) {
    // Both stay at -1 for reports that are not about a walker.
    int32_t w = -1, c = -1;
    if (AboutWalker(p)) {
      w = G::CurrentEventValue;
      G::FreeActorSlot = w;
      c = G::ActorCharacter[w];
    }
    // Reads c only when called, so creating it is harmless while c is -1; only branches covered by
    // AboutWalker may call it.
    auto name = [&] { return G::CharacterTextKey[c]; };
    rt::String body;
    // Each branch supplies the arguments its text expects, in that order. Params named in no
    // branch, such as 35 or 61, use their body text without arguments, so a new report with
    // placeholders needs a branch as well as a table row.
    if (p == 0 || p == 2)
      body = With(keys->body, {name(), G::GetText(G::RoleTextKey[G::CharacterFlag[c]]), Money(G::ActorsField20[w])});
    else if (InRange(p, 3, 8) || p == 23 || p == 65)
      body = With(keys->body, {MapName()});
    else if (InRange(p, 24, 27) || p == 42)
      body = With(keys->body, {MapName(), name()});
    else if (p == 34 || p == 41 || p == 46 || InRange(p, 52, 57))
      body = With(keys->body, {name()});
    else if (p == 36)
      body = With(keys->body, {G::ProgressField30, MapName()});
    else if (p == 37)
      body = With(keys->body, {MapName(), Number(CountActive()), Number(CountClass3())});
    else if (p == 43)
      body = With(keys->body, {name(), KindName(G::BuildingKind[G::ActorsField14[w]])});
    else if (p == 44 || p == 59 || p == 60 || p == 64 || p == 62 || p == 63)
      body = With(keys->body, {G::ProgressField30});
    else if (p == 58)
      body = With(keys->body, {name(), G::ParamBonusTextKey[G::ActorBonusRow[w]]});
    else
      body = T(keys->body);
    G::PrepareMessage(scene, T(keys->title), body);
    // Has to follow the building of the body, which still reads this row to name the bonus.
    if (p == 58) G::ActorBonusRow[w] = -1;  // 255 as stored: no bonus
    if (p == 61) G::CheckBuildingState(89, 5);
    if (p == 62 || p == 63) G::OpenMessage(0, -1, T(texts::Report62Ticker), 0);
  }
  G::RunSetupStep(1, 0);
  // Runs after the closing step so that the card is what remains in EventsField10. The field takes
  // a row, hence the conversion from the kind id; without a card it is left alone.
  if (card >= 0) G::EventsField10 = G::BuildingKindRowOfId[card];
}

}  // namespace event_rules
}  // namespace game
