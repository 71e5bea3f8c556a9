// The yearly summary and the whole-run checks of `vmf_sim --years Y`.
//
// After the weekly line of every rollover that closes a ledger year (week 12 of every 48), one line:
//   year=N week=W walkers=A trips=leisure:L,work:K,party:P,home:H,other:O failed_searches=F
//   money=M year_start=S net=X ledger=C:IN/OUT,... parties=FORMED/DISSOLVED upgrades=U
//   transports=T roles=R kinds=K
// (trips: departures of the year by the class of their destination; money: at the year's close,
// S the money at its start, X the net of the ledger's year column; transports: transport rows
// the active walkers own; roles: roles discovered; kinds: building kinds available). At the end:
//   soak years=N ticks=T guard=G failures=F slots=OK|BAD frozen=MAX flight=MAX rollovers=OK|BAD money=OK|BAD
//   saves=OK|BAD
// (on one line) and a line on standard error for every check that failed (the run then exits with status 1):
// the tick guard caught nothing and the event processor no failure; every slot in use lies below
// its pool's high-water mark; no walker kept its boarding or alighting timer running longer than
// the watchdog allows (an alighting that ends in a boarding in one tick starts the count again);
// no walker stayed in flight longer than a flight can take from where it was first seen
// (FlightTicksBound, flight: the longest flight in ticks); every week had 286 simulated ticks;
// each year closed with its start money plus its net; the game saved at each year's close, read into
// a fresh record and saved again, gave the same bytes.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace sim {

class Soak {
 public:
  explicit Soak(int32_t years);
  ~Soak();
  Soak(const Soak&) = delete;
  Soak& operator=(const Soak&) = delete;

  int32_t Weeks() const { return years_ * 48; }
  // After every scene update: counts its simulated ticks and checks the pools and timers.
  void AfterUpdate();
  // After the weekly line: the yearly line when the rollover closed a year.
  void AfterRollover(std::ostream& out);
  // The closing line; false when a check failed (each named on err).
  bool Finish(std::ostream& out, std::ostream& err, int32_t guard);
  // Writes the running game, reads the bytes into a fresh record with the same master data and
  // writes that: true when both give the same bytes. The running record is put back whole.
  static bool SaveReadsBack();

 private:
  void Rolled();
  static Soak* active_;

  int32_t years_;
  int32_t pendingTicks_ = 0;  // simulated ticks of the update running now
  int64_t ticks_ = 0, lastRollover_ = -1;
  int32_t yearNo_ = 0;
  bool rollOk_ = true, slotsOk_ = true, moneyOk_ = true, savesOk_ = true;
  std::string firstBad_;
  std::vector<int32_t> frozen_;
  std::vector<int8_t> ride_;            // the transport ridden at the last update of a running count
  std::vector<int32_t> flightBound_;    // the flight ticks a walker in flight may reach; -1 on the ground
  int32_t restFrom_ = 0;                // the slots from here on have no count and no flight
  int32_t maxFrozen_ = 0, maxFlight_ = 0;
  bool flightOk_ = true;
  int32_t yearStart_ = 0;
  std::string pending_;  // the yearly line of the rollover just seen
  int64_t trips_[5] = {0, 0, 0, 0, 0}, failed_ = 0, formed_ = 0, dissolved_ = 0, upgrades_ = 0;
};

}  // namespace sim
