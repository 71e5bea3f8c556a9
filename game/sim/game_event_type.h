// The type codes of the game-event queue, with the rules the event processor runs for them.
#pragma once

#include <cstdint>

namespace game {

enum GameEventType : int32_t {
  KindAvailable = 1,     // a building kind becomes available (param: title, value: kind row)
  WalkerWindow = 2,      // opens the walker window (param: walker slot)
  StartNotice = 3,       // a fixed notice of the calendar
  YearlyReview = 4,      // per-building counters cleared, staffed kinds, the yearly total
  FinalEvaluation = 5,   // the nine score components and the final score
  DeadlineNotice = 6,    // a fixed notice one year before the deadline
  NewRole = 7,           // a walker reached a role nobody had (param: walker slot, value: role row)
  TownNews = 8,          // news by sub-case (param), about a building or walker slot (value)
  Report = 9,            // a report by number (param), value as the report says
  StageAdvance = 10,     // the game moves to its next stage
  FixedNotice = 11,      // one of the fixed notices by param, some marking a combination
  KindLevelUp = 12,      // a building kind gains a level (param: kind row)
  Prize = 13,            // a money prize paid when the window closes (param 1 to 4)
  BuildingRanking = 14,  // the placing of the best-rated shop
  ImprovementDrive = 15, // random points for shops (param 0) or characters (any other)
  StockDraw = 16,        // weighted picks added to the stocks of TableI
  BonusDraw = 17,        // one outcome sets the global character bonuses
  SelectedRowEnd = 18,   // the end of the selected TableJ row's period
  WalkerCall = 19,       // a notice about a walker, or the object window (param: walker slot)
  Match = 20,            // prepares the four-value match of menu state 46
  Gift = 21,             // a TableI stock, a TableG item for a walker, or a told amount
  DeferredBooking = 22,  // AddMoney(param, value)
};

}  // namespace game
