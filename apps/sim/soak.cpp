#include "apps/sim/soak.h"

#include <algorithm>
#include <cstring>
#include <ostream>

#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"

#include "game/sim/pass_record.h"
#include "game/sim/pending_sections.h"
#include "game/state/game_main.h"
#include "game/state/pool_view.h"
#include "game/walkers/planning.h"
#include "game/walkers/screen_projection.h"
#include "runtime/intmath.h"

namespace sim {
namespace {

using game::GameMain;
using game::TripRecord;

constexpr int32_t kTicksPerWeek = 286;
// The section run once a simulated tick.
constexpr char kWalkerSection[] = "UpdateWalkers";
// The boarding timer runs from 1 to 120 before the watchdog resets the walker.
constexpr int32_t kWatchdogTicks = 121;

int32_t YearNet() {
  int32_t net = 0;
  for (int32_t c = 0; c < GameMain::Ledger.Length(); ++c)
    net = rt::AddWrap(net, rt::SubWrap(GameMain::Ledger[c][0][0], GameMain::Ledger[c][1][0]));
  return net;
}

std::string Num(int64_t v) { return std::to_string(v); }

// Whether any of the n bytes is set. The pools' tails are scanned after every update, so they are
// compared against a block of zeros rather than a byte at a time.
bool AnyNonZero(const int8_t* bytes, size_t n) {
  static constexpr int8_t kZeros[4096] = {};
  for (size_t done = 0; done < n; done += sizeof kZeros)
    if (std::memcmp(bytes + done, kZeros, std::min(n - done, sizeof kZeros)) != 0) return true;
  return false;
}

rt::ByteArray SavedGame() {
  const auto out = rt::New<vmf::ByteArrayOutput>();
  GameMain::WriteGameData(out);
  return out->ToArray();
}

}  // namespace
}  // namespace sim

namespace game {
namespace {

// Every field of the record held aside (arrays by reference: a fresh record makes new ones), and
// put back.
struct HeldRecord {
#define GM_GROUP(name)
#define GM_FIELD(type, name, ...) type name = GameMain::name;
#include "game/state/record_fields.inc"
#undef GM_FIELD
  void PutBack() const {
#define GM_FIELD(type, name, ...) GameMain::name = name;
#include "game/state/record_fields.inc"
#undef GM_FIELD
#undef GM_GROUP
  }
};

}  // namespace
}  // namespace game

namespace sim {

bool Soak::SaveReadsBack() {
  const rt::ByteArray saved = SavedGame();
  const game::HeldRecord held;
  bool same = false;
  try {
    GameMain::InitializeRecord();
    // The registered row counts are the build's, never in the stream.
    GameMain::TableICount = held.TableICount;
    GameMain::TableCCount = held.TableCCount;
    GameMain::BuildingKindCount = held.BuildingKindCount;
    GameMain::CharacterCount = held.CharacterCount;
    GameMain::ReadGameData(rt::New<vmf::ByteArrayInput>(saved));
    same = SavedGame().ToVector() == saved.ToVector();
  } catch (...) {
    held.PutBack();
    throw;
  }
  held.PutBack();
  return same;
}

Soak* Soak::active_ = nullptr;

Soak::Soak(int32_t years)
    : years_(years),
      frozen_(static_cast<size_t>(GameMain::ActorPoolSize), 0),
      ride_(static_cast<size_t>(GameMain::ActorPoolSize), 0),
      flightBound_(static_cast<size_t>(GameMain::ActorPoolSize), -1) {
  active_ = this;
  game::PendingSections::Count = [](const char* name) {
    // The first letter sorts out nearly every other section before the whole name is compared.
    if (name[0] == kWalkerSection[0] && std::strcmp(name, kWalkerSection) == 0) ++active_->pendingTicks_;
  };
  game::PassRecord::WeekRolled = [] { active_->Rolled(); };
  TripRecord::Clear();
  // Whatever the start booked is part of the first year.
  yearStart_ = rt::SubWrap(GameMain::Money, YearNet());
}

Soak::~Soak() {
  game::PendingSections::Count = nullptr;
  game::PassRecord::WeekRolled = nullptr;
  active_ = nullptr;
}

void Soak::AfterUpdate() {
  const int32_t ticks = pendingTicks_;
  pendingTicks_ = 0;
  ticks_ += ticks;
  using G = GameMain;
  // The walker slots after every loop pass: the pools are seen in place (the checks replace none),
  // and nothing the pass calls writes the pool's size or its high-water mark.
  const auto activeOf = game::ViewOf(G::ActorActive);
  const auto rideOf = game::ViewOf(G::ActorsField34);
  const auto timerOf = game::ViewOf(G::ActorTimer);
  const auto stateOf = game::ViewOf(G::ActorsField19);
  const auto waypointsOf = game::ViewOf(G::ActorsField42);
  const int32_t pool = G::ActorPoolSize;
  const int32_t from = std::clamp(G::ActorHighWater, 0, pool);
  bool above = false;
  for (int32_t a = from; a < pool; ++a) above |= activeOf[a] >= 1;
  if (above) slotsOk_ = false;
  // The slots from restFrom_ on were at rest (no count, on the ground) when last seen and, with none
  // in use at or above the mark, still are.
  const int32_t end = above ? pool : std::max(from, restFrom_);
  int32_t* const frozen = frozen_.data();
  int8_t* const rides = ride_.data();
  int32_t* const bounds = flightBound_.data();
  int32_t maxFrozen = maxFrozen_;
  const auto pass = [&](const auto& activeOf, const auto& rideOf, const auto& timerOf, const auto& stateOf,
                        const auto& waypointsOf) {
    for (int32_t a = 0; a < end; ++a) {
      if (activeOf[a] < 1) {
        frozen[a] = 0;
        bounds[a] = -1;
        continue;
      }
      // Getting off may chain into getting on within one tick, so the timer never reads 0 between
      // them: a change of the transport ridden starts a new stage and its count. The ride is noted
      // only while a count runs: a count that starts from 0 gives the ticks either way.
      int32_t& f = frozen[a];
      if (timerOf[a] != 0) {
        const int8_t ride = rideOf[a];
        f = ride != rides[a] ? ticks : f + ticks;
        rides[a] = ride;
        if (f > maxFrozen) maxFrozen = f;
      } else {
        f = 0;
      }
      int32_t& bound = bounds[a];
      if (stateOf[a] != 11 || waypointsOf[a] < 2) {
        bound = -1;
        continue;
      }
      const int32_t flown = G::ActorsField05[a];
      if (bound < 0) {
        const game::ScreenPoint t = game::FlightTarget(a);
        const int32_t s = G::ActorsField27[a];
        bound = flown + game::FlightTicksBound(G::WeightedDistance(G::MapSpriteX[s], G::MapSpriteY[s], t.x, t.y));
      }
      if (flown > maxFlight_) maxFlight_ = flown;
      if (flown > bound) flightOk_ = false;
    }
  };
  // Pools that hold the slots passed over are read without a check per slot; a missing or short
  // one fails at its slot as before.
  const auto holds = [end](const auto& p) { return !p.IsNull() && p.Length() >= end; };
  if (holds(G::ActorActive) && holds(G::ActorsField34) && holds(G::ActorTimer) && holds(G::ActorsField19) &&
      holds(G::ActorsField42))
    pass(G::ActorActive.Data(), G::ActorsField34.Data(), G::ActorTimer.Data(), G::ActorsField19.Data(),
         G::ActorsField42.Data());
  else
    pass(activeOf, rideOf, timerOf, stateOf, waypointsOf);
  maxFrozen_ = maxFrozen;
  restFrom_ = above ? pool : from;
  // Only the slots from the high-water mark on can break the rule: the scan starts there.
  const auto anyInUseFrom = [](const rt::Array<int8_t>& inUse, int32_t from, int32_t end) {
    end = std::min(end, inUse.Length());
    from = std::max(from, 0);
    return from < end && AnyNonZero(inUse.Data() + from, static_cast<size_t>(end - from));
  };
  if (anyInUseFrom(G::MapSpriteInUse, G::MapSpriteHighWater, G::MapSpritePoolSize)) slotsOk_ = false;
  if (anyInUseFrom(G::BuildingInUse, G::BuildingSlots, G::BuildingInUse.Length())) slotsOk_ = false;
}

// Inside the rollover's tick: the simulated ticks noted so far belong to the weeks before.
void Soak::Rolled() {
  int64_t now = ticks_ + pendingTicks_;
  // The tick of the rollover itself has not reached the walkers yet.
  now += 1;
  const int64_t week = lastRollover_ < 0 ? kTicksPerWeek : now - lastRollover_;
  if (week != kTicksPerWeek && !(lastRollover_ < 0 && now <= kTicksPerWeek)) rollOk_ = false;
  lastRollover_ = now;
  using G = GameMain;
  if (G::Week % 48 != 12) return;

  ++yearNo_;
  const int32_t net = YearNet();
  if (G::Money != rt::AddWrap(yearStart_, net)) moneyOk_ = false;
  int32_t walkers = 0, transports = 0, roles = 0, kinds = 0;
  for (int32_t a = 0; a < G::ActorPoolSize; ++a) {
    if (G::ActorActive[a] < 1) continue;
    ++walkers;
    for (int32_t g = 1; g < G::ActorsField36[a].Length(); ++g) transports += G::ActorsField36[a][g] >= 1;
  }
  for (int32_t r = 0; r < G::RoleCount; ++r) roles += G::RoleTableField06[r] >= 1;
  for (int32_t k = 0; k < G::BuildingKindCount; ++k) kinds += G::BuildingKindUnlockStage[k] >= 2;
  std::string ledger;
  for (int32_t c = 0; c < G::Ledger.Length(); ++c)
    ledger += (c ? "," : "") + Num(c) + ":" + Num(G::Ledger[c][0][0]) + "/" + Num(G::Ledger[c][1][0]);
  const int64_t trips[5] = {TripRecord::Leisure, TripRecord::Work, TripRecord::Party, TripRecord::Home,
                            TripRecord::Other};
  const char* names[5] = {"leisure", "work", "party", "home", "other"};
  std::string tripText;
  for (int32_t k = 0; k < 5; ++k) {
    tripText += (k ? "," : "") + std::string(names[k]) + ":" + Num(trips[k] - trips_[k]);
    trips_[k] = trips[k];
  }
  pending_ = "year=" + Num(yearNo_) + " week=" + Num(G::Week) + " walkers=" + Num(walkers) + " trips=" + tripText +
             " failed_searches=" + Num(TripRecord::FailedSearches - failed_) + " money=" + Num(G::Money) +
             " year_start=" + Num(yearStart_) + " net=" + Num(net) + " ledger=" + ledger +
             " parties=" + Num(TripRecord::PartiesFormed - formed_) + "/" +
             Num(game::PassRecord::GroupsDissolved - dissolved_) + " upgrades=" +
             Num(TripRecord::HomeUpgrades - upgrades_) + " transports=" + Num(transports) + " roles=" + Num(roles) +
             " kinds=" + Num(kinds);
  failed_ = TripRecord::FailedSearches;
  formed_ = TripRecord::PartiesFormed;
  dissolved_ = game::PassRecord::GroupsDissolved;
  upgrades_ = TripRecord::HomeUpgrades;
  // The new year starts with the money of this close; its bookings go to the cleared column.
  yearStart_ = G::Money;
}

void Soak::AfterRollover(std::ostream& out) {
  if (pending_.empty()) return;
  if (!SaveReadsBack()) savesOk_ = false;
  out << pending_ << "\n";
  pending_.clear();
}

bool Soak::Finish(std::ostream& out, std::ostream& err, int32_t guard) {
  const int32_t failures = GameMain::EventErrorCount;
  const bool frozenOk = maxFrozen_ <= kWatchdogTicks;
  out << "soak years=" << yearNo_ << " ticks=" << ticks_ << " guard=" << guard << " failures=" << failures
      << " slots=" << (slotsOk_ ? "OK" : "BAD") << " frozen=" << maxFrozen_ << " flight=" << maxFlight_ << " rollovers=" << (rollOk_ ? "OK" : "BAD")
      << " money=" << (moneyOk_ ? "OK" : "BAD") << " saves=" << (savesOk_ ? "OK" : "BAD") << "\n";
  bool ok = true;
  const auto check = [&](bool good, const char* what) {
    if (good) return;
    err << "vmf_sim: soak check failed: " << what << "\n";
    ok = false;
  };
  check(guard == 0, "the tick guard caught a failure");
  check(failures == 0, "an event rule failed");
  check(slotsOk_, "a slot in use lies at or above its pool's high-water mark");
  check(frozenOk, "a walker stayed frozen longer than the watchdog allows");
  check(flightOk_, "a walker stayed in flight longer than a flight can take");
  check(rollOk_, "a week did not have 286 simulated ticks");
  check(moneyOk_, "a year did not close with its start money plus its net");
  check(savesOk_, "a game saved at a year's close did not read back to the same bytes");
  return ok;
}

}  // namespace sim
