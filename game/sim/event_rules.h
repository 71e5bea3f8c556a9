// The rules of the event types, one function per type (game_event_type.h), run by the event
// processor with the event's param and value in GameMain::CurrentEventParam and
// CurrentEventValue. A rule that fails raises; the processor catches and reports it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "runtime/array.h"
#include "runtime/string.h"

namespace game {

class GameMain;

namespace event_rules {

void KindAvailable();                 // type 1
void WalkerWindow();                  // type 2
void StartNotice();                   // type 3
void YearlyReview();                  // type 4
void FinalEvaluation();               // type 5
void DeadlineNotice();                // type 6
void NewRole();                       // type 7
void TownNews(GameMain& scene);       // type 8
void Report(GameMain& scene);         // type 9
void StageAdvance();                  // type 10
void FixedNotice();                   // type 11
void KindLevelUp();                   // type 12
void Prize();                         // type 13
void BuildingRanking();               // type 14
void ImprovementDrive();              // type 15
void StockDraw();                     // type 16
void BonusDraw(GameMain& scene);      // type 17
void SelectedRowEnd();                // type 18
void WalkerCall();                    // type 19
void Match();                         // type 20
void Gift();                          // type 21
void DeferredBooking();               // type 22

// Whether a rule takes an event of this type with this param and value, as far as they can be
// judged before the game runs (slots and rows within their pools and tables, sub-cases and
// report numbers a rule serves): empty when it does, else what is wrong, for the run program's
// script check.
std::string EventRefusal(int32_t type, int32_t param, int32_t value);
// The parts of that check kept beside their rules: report numbers (type 9) and town-news
// sub-cases (type 8).
std::string ReportRefusal(int32_t param, int32_t value);
std::string NewsRefusal(int32_t subCase, int32_t value);
// Shared by those checks: empty when 0 <= v < size, else "<what> V is not 0 to SIZE-1".
std::string OutsideRange(const char* what, int32_t v, int32_t size);

// The final evaluation's money component (entry 0) and its score from the nine components:
// entries 0 to 6 summed, times 100 plus entries 7 and 8, over 100, in 64 bits, kept in 32.
int32_t MoneyComponent(int32_t money);
int32_t FinalScore(const rt::Array<int32_t>& components);
// The ranking's placing of a rating, 1 (best) to 101.
int32_t PlacingOf(int32_t rating);

// Shared text helpers of the rules: arguments joined with the template argument separator.
rt::String Join(std::initializer_list<rt::String> parts);
rt::String Number(int64_t value);
// The amount with grouping and the money unit text.
rt::String Money(int64_t amount);
// The name of the current map.
rt::String MapName();

}  // namespace event_rules
}  // namespace game
