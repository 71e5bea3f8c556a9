// What walkers did on their transports and in their visits since the record was last cleared,
// for the run program and tests: nothing here is part of the game state.
#pragma once

#include <cstdint>

namespace game {

struct VisitRecord {
  static inline int32_t Boardings = 0;   // boarding stages finished
  static inline int32_t Alightings = 0;  // alighting stages finished
  static inline int32_t WatchdogResets = 0;
  static inline int32_t VisitsEnded = 0;
  static inline int32_t Payments = 0;  // payments booked to the money or paid to the walker
  static inline int32_t SpecialVisits = 0;
  static inline int32_t Awards = 0;
  static inline int32_t GrowthStages = 0;
  static inline int32_t RoleTries = 0;
  static void Clear() {
    Boardings = Alightings = WatchdogResets = VisitsEnded = Payments = SpecialVisits = Awards = GrowthStages =
        RoleTries = 0;
  }
};

}  // namespace game
