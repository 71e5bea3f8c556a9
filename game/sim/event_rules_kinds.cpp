// The kind, walker and fixed-notice events (types 1 to 3, 6 and 7) and the stage, notice, level
// and prize events (types 10 to 13); the text helpers the rules share.
#include <string>

#include "framework/base/string_util.h"
#include "game/sim/event_rules.h"
#include "game/sim/game_event_type.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "runtime/intmath.h"

namespace game {
namespace event_rules {

using G = GameMain;

// The separator goes between parts only, so one part comes back unchanged and an empty list gives
// an empty string. An empty part still keeps its separator, and later arguments keep their places.
rt::String Join(std::initializer_list<rt::String> parts) {
  rt::String out = rt::String::Empty();
  bool first = true;
  for (const rt::String& p : parts) {
    if (!first) out += vmf::StringUtil::kArgumentSeparator;
    out += p;
    first = false;
  }
  return out;
}

// Plain digits without grouping; Money is the grouped form with the unit.
rt::String Number(int64_t value) { return rt::String(std::to_string(value).c_str()); }

rt::String Money(int64_t amount) { return GameScreenBase::FormatMoney(Text(texts::MoneyUnit), amount); }

rt::String MapName() { return G::GetText(G::TableMTextKey[G::CurrentMapId]); }

// The event's value is the kind row; its param only chooses the window title.
void KindAvailable() {
  const int32_t k = G::CurrentEventValue;
  G::PlaySound(1, 3);
  G::ViewField18 = k;
  G::BuildingKindUnlockStage[k] = 3;
  // Only a count of 0 is raised to 1; a higher count stays.
  if (G::BuildingKindPlacedCount[k] == 0) G::BuildingKindPlacedCount[k] = 1;
  // The picture swap clears the window title; a param without a title of its own keeps the
  // previous window's.
  const rt::String previousTitle = G::EventsField04;
  G::EventsField07 = 0;
  G::SwapImage(4, 0);
  const int32_t param = G::CurrentEventParam;
  // Param 0 takes the general title and 1 the kind's own name. Any other param puts back the title
  // saved before SwapImage.
  if (param == 0) G::EventsField04 = Text(texts::KindAvailableTitle);
  else if (param == 1) G::EventsField04 = G::GetText(G::BuildingKindTextKey[k]);
  else G::EventsField04 = previousTitle;
  // Kinds of class 1 share one text without a name; the others are named and get the closing line.
  const rt::String box = G::BuildingKindClass[k] == 1
                             ? Text(texts::KindAvailableHomes)
                             : G::GetTextWith(Text(texts::KindAvailableNamed), G::GetText(G::BuildingKindTextKey[k])) +
                                   Text(texts::KindAvailableClosing);
  G::CompanyLevel = rt::AddWrap(G::CompanyLevel, 1);
  G::ShowNoticeBox(box, MenuWindow::kNone, 0, 14, 3);
  G::EventsField10 = k;
  G::EventsField13 = 1;
  G::EventsField14 = 1;
  // The notice box is given kNone, and the window is set here. While it is open ProcessEvents
  // serves nothing, so later events wait until it is closed.
  G::SetMenu(MenuWindow::kEventNotice);
  G::FrameCounter = 0;
}

// The param is a walker slot, left in FreeActorSlot before the item result window is set.
void WalkerWindow() {
  G::PlaySound(1, 3);
  G::FreeActorSlot = G::CurrentEventParam;
  G::EventsField07 = 2;
  G::SwapImage(4, 2);
  G::FrameCounter = 0;
  G::MenuField13 = 2;
  G::TickCount = 0;
  G::SetMenu(MenuWindow::kItemResult);
}

void StartNotice() { G::ShowNotice(Text(texts::StartNoticeText), MenuWindow::kNone); }

// RunDatedEventsAfterUpkeep queues this in the week 48 before DeadlineWeek, one year of the game's
// calendar.
void DeadlineNotice() { G::ShowNotice(Text(texts::DeadlineNoticeText), MenuWindow::kNone); }

// The param is the walker slot and the value the role row. The row is kept in RoleTableField01,
// while the notice text is given only the character's name.
void NewRole() {
  const int32_t w = G::CurrentEventParam;
  G::FreeActorSlot = w;
  G::RoleTableField01 = G::CurrentEventValue;
  G::ShowNotice(G::GetTextWith(Text(texts::NewRoleNoticeText), G::CharacterTextKey[G::ActorCharacter[w]]),
                MenuWindow::kNone);
}

void StageAdvance() {
  // Stage 3 can still advance, so 4 is the highest stage reached here; an event served at 4
  // changes nothing and opens no window.
  if (G::GameStage > 3) return;
  G::GameStage = G::GameStage + 1;
  G::MapSpritesDirty = 1;
  G::EventsField07 = 0;
  G::SwapImage(4, 0);
  G::EventsField05 = 2;
  G::EventsField12 = 1;
  // Read after the increment, so both the box and the ticker name the new stage. ProgressField36
  // needs an entry for stage 4.
  const rt::String stage = G::GetText(G::ProgressField36[G::GameStage]);
  G::ShowNoticeBox(G::GetTextWith(Text(texts::StageBox), stage), MenuWindow::kNone, 0, 14, 3);
  G::SetMenu(MenuWindow::kEventNotice);
  G::PlaySound(1, 2);
  G::OpenMessage(0, -1, G::GetTextWith(Text(texts::StageTicker), stage), 0);
}

namespace {

// Takes a TableC id, not a row. Setting the flag again changes nothing, so a repeated notice does
// no harm here.
void MarkCombination(int32_t id) { G::MapFlagsA[G::TableCRowOfId[id]] = 1; }

void AchievementTicker() { G::OpenMessage(0, -1, Text(texts::AchievementTicker), 0); }

}  // namespace

// The param picks the notice. Params 0 to 3 and 6 only show a text; 4, 5 and 7 to 10 also send the
// ticker and mark a combination; 27 and 29 speak for the walker in the event's value. Any other
// param shows nothing, and the processor still frees the slot.
void FixedNotice() {
  const int32_t param = G::CurrentEventParam;
  switch (param) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 6: {
      const texts::Key own = param == 0   ? texts::Notice0
                             : param == 1 ? texts::Notice1
                             : param == 2 ? texts::Notice2
                             : param == 3 ? texts::Notice3
                                          : texts::Notice6;
      G::ShowNotice(Text(own), MenuWindow::kNone);
      break;
    }
    case 4:
    case 5:
    case 7:
    case 8: {
      const texts::Key own = param == 4 ? texts::Notice4 : param == 5 ? texts::Notice5 : param == 7 ? texts::Notice7 : texts::Notice8;
      // Chosen in step with the text above: param 4 marks id 7, 5 marks 12, 7 marks 21 and 8 marks
      // 27. The last branch of both chains takes whatever is left, so a param added to these cases
      // needs its own branch in each.
      const int32_t id = param == 4 ? 7 : param == 5 ? 12 : param == 7 ? 21 : 27;
      G::ShowNotice(G::GetTextWith(Text(texts::AchievementNotice), Text(own)), MenuWindow::kNone);
      AchievementTicker();
      MarkCombination(id);
      break;
    }
    case 9:
    case 10:
      // Unlike the group above, these texts are shown without the AchievementNotice frame around
      // them.
      G::ShowNotice(Text(param == 9 ? texts::Notice9 : texts::Notice10), MenuWindow::kNone);
      AchievementTicker();
      MarkCombination(param == 9 ? 10 : 26);
      break;
    case 27:
    case 29: {
      const int32_t w = G::CurrentEventValue;
      G::FreeActorSlot = w;
      const int32_t c = G::ActorCharacter[w];
      // The side line is built from the walker's role name, a joining text and the character's
      // name. CharacterFlag gives the role row.
      const rt::String side = G::GetText(G::RoleTextKey[G::CharacterFlag[c]]) + Text(texts::WalkerNoticeJoin) +
                              G::GetTextWith(Text(texts::WalkerNoticeName), G::CharacterTextKey[c]);
      G::SetNoticeText(Text(param == 27 ? texts::Notice27 : texts::Notice29), MenuWindow::kNone, 1, 14, 4, side,
                       G::GetActorValue(w), G::GetActorIcon(w));
      break;
    }
    default:
      break;
  }
}

void KindLevelUp() {
  const int32_t k = G::CurrentEventParam;
  // Level-ups queued on several visits could lift a kind past the five levels of its tables;
  // one at the top level changes nothing.
  if (G::BuildingKindLevel[k] >= 4) return;
  G::PlaySound(1, 3);
  G::ViewField18 = k;
  // The guard above lets through levels up to 3, so the stored level ends at 4 at most.
  G::BuildingKindLevel[k] = static_cast<int8_t>(G::BuildingKindLevel[k] + 1);
  const int32_t level = G::BuildingKindLevel[k];
  // Levels are stored from 0 and shown from 1. A kind at stored level 1 goes to 2, is announced as
  // level 3 and takes the second closing text.
  rt::String text =
      G::GetTextWith(Text(texts::LevelUpText), Join({G::GetText(G::BuildingKindTextKey[k]), Number(level + 1)}));
  static const texts::Key closing[] = {texts::LevelUpClosing1, texts::LevelUpClosing2, texts::LevelUpClosing3,
                                       texts::LevelUpClosing4};
  // The closing table starts at level 1, hence level - 1; the test keeps the index within its four
  // entries.
  if (level >= 1 && level <= 4) text += Text(closing[level - 1]);
  G::ShowNoticeBox(text, MenuWindow::kNone, 0, 14, 3);
  G::EventsField07 = 0;
  G::SwapImage(4, 0);
  G::EventsField10 = k;
  G::EventsField13 = 1;
  G::SetMenu(MenuWindow::kEventNotice);
  G::FrameCounter = 0;
}

void Prize() {
  const int32_t p = G::CurrentEventParam;
  rt::String text = rt::String::Empty();
  // Any other param still opens the window, but with an empty text and with EventsField02 and
  // EventsField03 as they were.
  if (p >= 1 && p <= 4) {
    static const int32_t amounts[] = {500, 1000, 3000, 9999};
    static const texts::Key names[] = {texts::PrizeName1, texts::PrizeName2, texts::PrizeName3, texts::PrizeName4};
    // The amount is only placed in EventsField02 here; this rule makes no AddMoney call. Both
    // tables are indexed by p - 1, so param 3 gives 3000.
    G::EventsField02 = amounts[p - 1];
    G::EventsField03 = 6;
    text = G::GetTextWith(Text(texts::PrizeText), Join({Money(G::EventsField02), Text(names[p - 1])}));
  }
  G::ShowNoticeBox(text, MenuWindow::kNone, 0, 15, 3);
  G::EventsField07 = 0;
  G::PlaySound(1, 2);
  G::SwapImage(4, 0);
  G::EventsField12 = 1;
  G::SetMenu(MenuWindow::kEventNotice);
}

std::string OutsideRange(const char* what, int32_t v, int32_t size) {
  // The size itself is already outside: 5 with size 5 gives "the walker 5 is not 0 to 4".
  if (v >= 0 && v < size) return "";
  return std::string(what) + " " + std::to_string(v) + " is not 0 to " + std::to_string(size - 1);
}

// Each case tests the field its rule uses, so a change in how a rule reads param or value has to
// be repeated here. KindAvailable takes its row from the value, for instance, but KindLevelUp from
// the param.
std::string EventRefusal(int32_t type, int32_t param, int32_t value) {
  switch (type) {
    case GameEventType::KindAvailable: return OutsideRange("the kind row", value, G::BuildingKindCount);
    case GameEventType::WalkerWindow:
    case GameEventType::WalkerCall: return OutsideRange("the walker", param, G::ActorPoolSize);
    case GameEventType::NewRole: {
      const std::string walker = OutsideRange("the walker", param, G::ActorPoolSize);
      // The walker is judged first; a wrong role row is reported only once the walker is in range.
      return walker.empty() ? OutsideRange("the role row", value, G::RoleCount) : walker;
    }
    case GameEventType::TownNews: return NewsRefusal(param, value);
    case GameEventType::Report: return ReportRefusal(param, value);
    case GameEventType::FixedNotice:
      // These two notices read the value as a walker slot. For params 0 to 10 the value is not
      // looked at.
      if (param == 27 || param == 29) return OutsideRange("the walker", value, G::ActorPoolSize);
      return param >= 0 && param <= 10 ? "" : "no fixed notice " + std::to_string(param);
    case GameEventType::KindLevelUp: return OutsideRange("the kind row", param, G::BuildingKindCount);
    case GameEventType::Prize: return param >= 1 && param <= 4 ? "" : "prizes are 1 to 4, not " + std::to_string(param);
    case GameEventType::DeferredBooking: return OutsideRange("the money category", value, G::Ledger.Length());
    default:
      // Reached by the types without a case of their own, which are accepted with any param and
      // value. Types 1 and 2 have cases above, so the range can start at StartNotice.
      if (type >= GameEventType::StartNotice && type <= GameEventType::DeferredBooking) return "";
      return "no rule serves event type " + std::to_string(type);
  }
}

// The param carries the amount and the value the money category; EventRefusal holds only the
// category to a range.
void DeferredBooking() { G::AddMoney(G::CurrentEventParam, G::CurrentEventValue); }

void WalkerCall() {
  const int32_t slot = G::CurrentEventParam;
  G::FreeActorSlot = slot;
  const int32_t c = G::ActorCharacter[slot];
  const int32_t role = G::CharacterFlag[c];
  // Tested when the event is served, as the walker may have become inactive while it waited in the
  // queue. The character and role are read from the slot in both cases.
  if (G::ActorActive[slot] >= 1) {
    G::EventsField07 = 3;
    G::SwapImage(4, 3);
    G::EventsField05 = 3;
    G::EventsField11 = c;
    G::PlaySound(1, 2);
    const rt::String text =
        G::GetTextWith(Text(texts::WalkerCallText), Join({G::CharacterTextKey[c], G::GetText(G::RoleTextKey[role])}));
    G::ShowNoticeBox(text, MenuWindow::kNone, 0, 15, 3);
    G::SetMenu(MenuWindow::kEventNotice);
  } else {
    // For an inactive walker the object menu opens instead of the notice, with the four numbers
    // its role has in RoleQuadB.
    const rt::Array<int8_t> q = G::RoleQuadB[role];
    G::OpenObjectMenu(slot, q[0], q[1], q[2], q[3]);
  }
}

}  // namespace event_rules
}  // namespace game
