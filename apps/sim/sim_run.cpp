#include "apps/sim/sim_run.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <vector>

#include "apps/sim/soak.h"
#include "engine/core/files.h"
#include "engine/gfx/raster.h"
#include "engine/gfx/screenshot.h"
#include "framework/draw/missing_art.h"
#include "framework/base/random_source.h"
#include "engine/core/application.h"
#include "framework/app/config.h"
#include "framework/storage/save_slot_store.h"
#include "game/app/app_manager.h"
#include "game/app/silent_sounds.h"
#include "game/app/screen_manager.h"
#include "game/build/map_cells.h"
#include "game/build/map_tick_seam.h"
#include "game/state/master_data.h"
#include "game/sim/event_processor.h"
#include "game/sim/event_rules.h"
#include "game/sim/pass_record.h"
#include "game/state/field_index.h"
#include "game/state/game_main.h"
#include "game/state/pool_view.h"
#include "game/state/state_data.h"
#include "game/state/state_text.h"
#include "game/state/state_texts.h"
#include "game/walkers/departure.h"
#include "game/walkers/visit_record.h"
#include "game/windows/popup_window.h"
#include "game/windows/confirming_player.h"
#include "runtime/exceptions.h"

namespace sim {
namespace {

using game::GameMain;

struct UsageError {
  std::string message;
};

int32_t ParseInt(const std::string& text, const std::string& what) {
  size_t used = 0;
  long long v = 0;
  try {
    v = std::stoll(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size() || v < INT32_MIN || v > INT32_MAX)
    throw UsageError{what + " needs a 32-bit number, not '" + text + "'"};
  return static_cast<int32_t>(v);
}

struct Booking {
  int32_t update;
  int64_t amount;
  int32_t category;
};

// A placement, removal, road or road removal, or a walker sent or reset, at a week and step of
// the calendar.
enum class EditVerb { Place, Build, Remove, Road, Unroad, Send, Reset, Group };
struct MapEdit {
  int32_t week, step;
  EditVerb verb;
  int32_t kind, row, col;  // the walker of send and reset in kind; a group's walkers and building in kind, row, col
  std::string where;
  bool done = false;
};

// A game event queued at a week and step, as the in-game menu's handlers queue them.
struct ScriptEvent {
  int32_t week, step, type, param, value;
  std::string where;
  bool done = false;
};

// A frame kept as a PNG: the one drawn at the first loop pass from that week on.
struct Shot {
  int32_t week;
  std::string path;
  bool done = false;
};

struct Script {
  std::vector<Booking> bookings;
  std::vector<MapEdit> edits;
  std::vector<ScriptEvent> events;
};

// "WEEK[.STEP]": the week and the step (0 when not given).
std::pair<int32_t, int32_t> WeekAndStep(const std::string& when, const std::string& where) {
  const size_t dot = when.find('.');
  const int32_t week = ParseInt(when.substr(0, dot), where + ": the week");
  const int32_t step = dot == std::string::npos ? 0 : ParseInt(when.substr(dot + 1), where + ": the step");
  if (step < 0 || step > 21) throw UsageError{where + ": steps are 0 to 21"};
  return {week, step};
}

// A script is a few lines a week; 16 MiB is far beyond any run's.
constexpr int64_t kMaxScriptBytes = int64_t{16} << 20;

Script ParseScript(const std::string& path, const std::string& text) {
  std::istringstream in(text);
  Script out;
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    std::istringstream cells(line);
    std::string when, verb, rest;
    if (!(cells >> when) || when[0] == '#') continue;
    const std::string where = path + ":" + std::to_string(lineNo);
    cells >> verb;
    std::vector<std::string> args;
    for (std::string a; cells >> a;) args.push_back(a);
    if (verb == "money") {
      if (args.size() != 2) throw UsageError{where + ": expected '<update> money <amount> <category>'"};
      const int32_t u = ParseInt(when, where + ": the update");
      if (u < 1) throw UsageError{where + ": updates count from 1"};
      const int32_t category = ParseInt(args[1], where + ": the category");
      // The ledger's seven categories.
      if (category < 0 || category > 6) throw UsageError{where + ": money categories are 0 to 6"};
      out.bookings.push_back(Booking{u, ParseInt(args[0], where + ": the amount"), category});
    } else if (verb == "place" || verb == "build" || verb == "remove" || verb == "road" || verb == "unroad") {
      const EditVerb v = verb == "place"    ? EditVerb::Place
                         : verb == "build"  ? EditVerb::Build
                         : verb == "remove" ? EditVerb::Remove
                         : verb == "road"   ? EditVerb::Road
                                            : EditVerb::Unroad;
      const bool sizeOk = v == EditVerb::Place || v == EditVerb::Build ? args.size() == 3u
                          : v == EditVerb::Road ? (args.size() == 2u || args.size() == 3u)
                                                : args.size() == 2u;
      if (!sizeOk)
        throw UsageError{where + (v == EditVerb::Place    ? ": expected 'WEEK[.STEP] place KIND ROW COL'"
                                  : v == EditVerb::Build  ? ": expected 'WEEK[.STEP] build KIND ROW COL'"
                                  : v == EditVerb::Remove ? ": expected 'WEEK[.STEP] remove ROW COL'"
                                  : v == EditVerb::Road   ? ": expected 'WEEK[.STEP] road ROW COL [LEVEL]'"
                                                          : ": expected 'WEEK[.STEP] unroad ROW COL'")};
      const size_t dot = when.find('.');
      MapEdit e;
      e.week = ParseInt(when.substr(0, dot), where + ": the week");
      e.step = dot == std::string::npos ? 0 : ParseInt(when.substr(dot + 1), where + ": the step");
      if (e.step < 0 || e.step > 21) throw UsageError{where + ": steps are 0 to 21"};
      e.verb = v;
      const bool place = v == EditVerb::Place || v == EditVerb::Build;
      // The kind of a placement; the level of a road (0 when not given).
      e.kind = place ? ParseInt(args[0], where + ": the kind")
               : (v == EditVerb::Road && args.size() == 3u) ? ParseInt(args[2], where + ": the level")
                                                             : 0;
      if (v == EditVerb::Road && e.kind < 0) throw UsageError{where + ": road levels start at 0"};
      e.row = ParseInt(args[place ? 1 : 0], where + ": the row");
      e.col = ParseInt(args[place ? 2 : 1], where + ": the column");
      e.where = where;
      out.edits.push_back(e);
    } else if (verb == "send" || verb == "reset") {
      const bool send = verb == "send";
      if (args.size() != (send ? 3u : 1u))
        throw UsageError{where + (send ? ": expected 'WEEK[.STEP] send ACTOR ROW COL'" : ": expected 'WEEK[.STEP] reset ACTOR'")};
      const auto [week, step] = WeekAndStep(when, where);
      MapEdit e;
      e.week = week;
      e.step = step;
      e.verb = send ? EditVerb::Send : EditVerb::Reset;
      e.kind = ParseInt(args[0], where + ": the walker");
      e.row = send ? ParseInt(args[1], where + ": the row") : 2;
      e.col = send ? ParseInt(args[2], where + ": the column") : 2;
      e.where = where;
      out.edits.push_back(e);
    } else if (verb == "group") {
      if (args.size() != 3) throw UsageError{where + ": expected 'WEEK[.STEP] group A B BUILDING'"};
      const auto [week, step] = WeekAndStep(when, where);
      MapEdit e;
      e.week = week;
      e.step = step;
      e.verb = EditVerb::Group;
      e.kind = ParseInt(args[0], where + ": the first walker");
      e.row = ParseInt(args[1], where + ": the second walker");
      e.col = ParseInt(args[2], where + ": the building");
      if (e.kind == e.row) throw UsageError{where + ": a group needs two different walkers"};
      e.where = where;
      out.edits.push_back(e);
    } else if (verb == "event") {
      if (args.size() != 3) throw UsageError{where + ": expected 'WEEK[.STEP] event TYPE PARAM VALUE'"};
      const auto [week, step] = WeekAndStep(when, where);
      const int32_t type = ParseInt(args[0], where + ": the type");
      if (type < 1) throw UsageError{where + ": event types start at 1"};
      out.events.push_back(ScriptEvent{week, step, type, ParseInt(args[1], where + ": the param"),
                                       ParseInt(args[2], where + ": the value"), where});
    } else {
      throw UsageError{where + ": expected 'money', 'place', 'remove', 'road', 'unroad', 'send', 'reset', 'group' or 'event'"};
    }
  }
  return out;
}

Script ReadScript(const std::string& path) {
  std::optional<std::vector<uint8_t>> bytes;
  try {
    bytes = engine::Files::ReadWhole(path, kMaxScriptBytes);
  } catch (const rt::Exception& e) {
    throw UsageError{"cannot read the script: " + e.Message().ToUtf8()};
  }
  if (!bytes) throw UsageError{"cannot read the script: no such file: " + path};
  return ParseScript(path, std::string(bytes->begin(), bytes->end()));
}

// Edits the loaded map can take: a registered kind, and every tile of the footprint on the map.
void CheckEdits(const Script& script) {
  for (const MapEdit& e : script.edits) {
    if (e.verb == EditVerb::Group) {
      for (int32_t a : {e.kind, e.row})
        if (a < 0 || a >= GameMain::ActorPoolSize)
          throw UsageError{e.where + ": walkers are 0 to " + std::to_string(GameMain::ActorPoolSize - 1)};
      if (e.col < 0 || e.col >= GameMain::BuildingPoolSize)
        throw UsageError{e.where + ": buildings are 0 to " + std::to_string(GameMain::BuildingPoolSize - 1)};
      continue;
    }
    if (e.verb == EditVerb::Place || e.verb == EditVerb::Build) {
      const bool registered = e.kind >= 0 && e.kind < GameMain::BuildingKindCapacity &&
                              GameMain::BuildingKindId[GameMain::BuildingKindRowOfId[e.kind]] == e.kind &&
                              GameMain::BuildingKindCount > 0;
      if (!registered) throw UsageError{e.where + ": no building kind " + std::to_string(e.kind)};
    }
    if ((e.verb == EditVerb::Send || e.verb == EditVerb::Reset) && (e.kind < 0 || e.kind >= GameMain::ActorPoolSize))
      throw UsageError{e.where + ": walkers are 0 to " + std::to_string(GameMain::ActorPoolSize - 1)};
    const int32_t low = e.verb == EditVerb::Place || e.verb == EditVerb::Build ? 1 : 0;
    if (e.row < low || e.row >= GameMain::MapRows || e.col < low || e.col >= GameMain::MapCols)
      throw UsageError{e.where + ": the tile lies outside the map"};
  }
}

// Placements onto open ground only, as the map input allows them: the script's roads, removals
// and placements are followed in the order they will run over the loaded map's tiles, so a
// placement onto water, a road or a building (one of the start or one the script placed) is
// refused before the run.
void CheckPlacements(const Script& script) {
  using G = GameMain;
  std::vector<const MapEdit*> order;
  for (const MapEdit& e : script.edits) order.push_back(&e);
  std::stable_sort(order.begin(), order.end(), [](const MapEdit* a, const MapEdit* b) {
    return a->week != b->week ? a->week < b->week : a->step < b->step;
  });
  const size_t cells = static_cast<size_t>(G::MapRows) * static_cast<size_t>(G::MapCols);
  std::vector<int8_t> tile(cells);
  std::vector<int32_t> owner(cells, -1);
  std::map<int32_t, std::vector<size_t>> tilesOf;
  const auto at = [](int32_t r, int32_t c) { return static_cast<size_t>(r) * static_cast<size_t>(G::MapCols) + static_cast<size_t>(c); };
  for (int32_t r = 0; r < G::MapRows; ++r)
    for (int32_t c = 0; c < G::MapCols; ++c) {
      tile[at(r, c)] = G::TileGrid[r][c];
      if (G::TileGrid[r][c] == 3) {
        owner[at(r, c)] = G::ObjectGrid[r][c];
        tilesOf[G::ObjectGrid[r][c]].push_back(at(r, c));
      }
    }
  int32_t next = G::BuildingPoolSize;  // the script's buildings, numbered past the pool
  for (const MapEdit* e : order) {
    const size_t here = at(e->row, e->col);
    const bool buildsLine = e->verb == EditVerb::Build && G::BuildingKindClass[G::BuildingKindRowOfId[e->kind]] == 10;
    if ((e->verb == EditVerb::Road || buildsLine) && tile[here] == 0) {
      tile[here] = 1;
    } else if (e->verb == EditVerb::Unroad && tile[here] == 1) {
      tile[here] = 0;
    } else if (e->verb == EditVerb::Remove && tile[here] == 3) {
      for (size_t t : tilesOf[owner[here]]) {
        tile[t] = 0;
        owner[t] = -1;
      }
    } else if (e->verb == EditVerb::Place || (e->verb == EditVerb::Build && !buildsLine)) {
      const int32_t footprint = G::BuildingKindFootprint[G::BuildingKindRowOfId[e->kind]];
      std::vector<size_t> covered;
      for (const auto& [dr, dc] : G::FootprintOffsets(footprint)) {
        const int32_t r = e->row + dr, c = e->col + dc;
        const size_t t = at(r, c);
        const std::string tileName = "tile " + std::to_string(r) + "," + std::to_string(c);
        if (tile[t] == 2) throw UsageError{e->where + ": " + tileName + " is water"};
        if (tile[t] == 1) throw UsageError{e->where + ": " + tileName + " is a road"};
        if (tile[t] != 0) throw UsageError{e->where + ": " + tileName + " is taken by a building"};
        covered.push_back(t);
      }
      for (size_t t : covered) {
        tile[t] = 3;
        owner[t] = next;
      }
      tilesOf[next++] = covered;
    }
  }
}

// Events a rule takes, with the master tables of the run registered.
void CheckEvents(const Script& script) {
  for (const ScriptEvent& e : script.events) {
    const std::string why = game::event_rules::EventRefusal(e.type, e.param, e.value);
    if (!why.empty()) throw UsageError{e.where + ": " + why};
  }
}

// The select key of placement mode carrying the kind with the cursor on the tile, as the map input
// runs it (a line kind's start and end on that one tile): the game's own checks and bookings. The
// clock stands still in placement mode, so the run goes back to the map's normal mode after it.
// False when nothing was bought.
bool BuildAsTheMapInput(GameMain& scene, const MapEdit& e) {
  using G = GameMain;
  const int32_t money = G::Money;
  G::SimMode = 1;
  G::CursorMode = e.kind;
  G::CursorRow = e.row;
  G::CursorCol = e.col;
  G::ViewField16 = 0;
  const bool line = G::BuildingKindClass[G::BuildingKindRowOfId[e.kind]] == 10;
  if (line) {
    scene.RunPlacementAction(scene);
    game::UpdateLineEnd();
  }
  scene.RunPlacementAction(scene);
  G::ViewField16 = 0;
  G::SimMode = 0;
  return G::Money < money;
}

// Fills the first free slot of the group table with the two walkers, waiting together, and the
// building, as the walkers form a complete group; false (nothing changed) when no slot is free,
// a walker is not active or already in a group, or the building is not in use.
bool FormGroup(int32_t a, int32_t b, int32_t building) {
  using G = GameMain;
  int32_t g = -1;
  for (int32_t i = 0; i < G::ActorPathsField03.Length() && g < 0; ++i)
    if (G::ActorPathsField03[i] == 0) g = i;
  G::ActorPathsField02 = g;
  if (g < 0 || G::BuildingInUse[building] != 1) return false;
  for (int32_t m : {a, b})
    if (G::ActorActive[m] < 1 || G::ActorsField33[m] >= 0) return false;
  G::ActorPathsField03[g] = 1;
  G::ActorPathsField05[g] = 1;
  G::ActorPathsField06[g] = 0;
  G::ActorPathsField08[g] = 2;
  G::ActorPathsField10[g][0] = static_cast<int16_t>(a);
  G::ActorPathsField10[g][1] = static_cast<int16_t>(b);
  G::ActorPathsField11[g] = building;
  G::ActorPathsField12[g] = 0;
  G::BuildingsField06[building] = 1;
  for (int32_t m : {a, b}) {
    G::ActorsField33[m] = static_cast<int16_t>(g);
    G::ActorsField19[m] = 4;
    G::ActorsField05[m] = 0;
  }
  return true;
}

// The groups alive, reviewed and dissolved, the replacements and merges, the levels of the
// class-5 kinds (id:level, those above 0) and the events the weekly chain raised.
std::string PassColumns() {
  int32_t alive = 0;
  for (int32_t g = 0; g < GameMain::ActorPathsField03.Length(); ++g) alive += GameMain::ActorPathsField03[g] >= 1;
  std::string levels;
  for (int32_t k = 0; k < GameMain::BuildingKindCount; ++k)
    if (GameMain::BuildingKindClass[k] == 5 && GameMain::BuildingKindPlacedCount[k] > 0)
      levels += (levels.empty() ? "" : ",") + std::to_string(GameMain::BuildingKindId[k]) + ":" +
                std::to_string(GameMain::BuildingKindPlacedCount[k]);
  using R = game::PassRecord;
  return " groups=" + std::to_string(alive) + " reviewed=" + std::to_string(R::GroupsReviewed) +
         " dissolved=" + std::to_string(R::GroupsDissolved) + " replacements=" + std::to_string(R::Replacements) +
         " merges=" + std::to_string(R::Merges) + " levels=" + (levels.empty() ? std::string("-") : levels) +
         " chain=" + std::to_string(R::ChainEvents);
}

// Walkers on their transports and in their visits: stages of getting on and off finished,
// watchdog resets, visits ended, payments and special visits, awards, growth stages and role
// tries since the start, and the walkers riding, boarding or alighting now.
std::string VisitColumns() {
  using R = game::VisitRecord;
  int32_t riding = 0, stages = 0;
  for (int32_t a = 0; a < GameMain::ActorPoolSize; ++a) {
    if (GameMain::ActorActive[a] < 1) continue;
    riding += GameMain::ActorsField34[a] != 0;
    stages += GameMain::ActorTimer[a] != 0;
  }
  return " boardings=" + std::to_string(R::Boardings) + " alightings=" + std::to_string(R::Alightings) +
         " watchdog=" + std::to_string(R::WatchdogResets) + " visits=" + std::to_string(R::VisitsEnded) +
         " paid=" + std::to_string(R::Payments) + " special=" + std::to_string(R::SpecialVisits) +
         " awards=" + std::to_string(R::Awards) + " grown=" + std::to_string(R::GrowthStages) +
         " role_tries=" + std::to_string(R::RoleTries) + " riding=" + std::to_string(riding) + "/" +
         std::to_string(stages);
}

constexpr int32_t NoMap = INT32_MIN;
// The longest run: 1000 years of 48 weeks.
constexpr int32_t kMaxYears = 1000;

// Buildings in use by class, walkers, map sprites in use and their high-water mark, the upkeep of
// the buildings in use and the failed placements of the script.
std::string MapColumns(int32_t failed) {
  std::map<int32_t, int32_t> byClass;
  int32_t upkeep = 0;
  for (int32_t b = 0; b < GameMain::BuildingSlots; ++b)
    if (GameMain::BuildingInUse[b] == 1) {
      ++byClass[GameMain::BuildingKindClass[GameMain::BuildingKind[b]]];
      upkeep += GameMain::BuildingKindUpkeep[GameMain::BuildingKind[b]];
    }
  std::string classes;
  for (const auto& [c, n] : byClass) classes += (classes.empty() ? "" : ",") + std::to_string(c) + ":" + std::to_string(n);
  int32_t walkers = 0, sprites = 0;
  for (int32_t a = 0; a < GameMain::ActorPoolSize; ++a) walkers += GameMain::ActorActive[a] > 0;
  for (int32_t s = 0; s < GameMain::MapSpritePoolSize; ++s) sprites += GameMain::MapSpriteInUse[s] > 0;
  return " buildings=" + (classes.empty() ? std::string("-") : classes) + " upkeep=" + std::to_string(upkeep) +
         " walkers=" + std::to_string(walkers) + " sprites=" + std::to_string(sprites) + "/" +
         std::to_string(GameMain::MapSpriteHighWater) + " failed=" + std::to_string(failed);
}

// Buildings finished and under construction, those showing the no-road warning, upgraded
// buildings (kind 67, what a kind-7 building becomes) and the road tiles of the map.
std::string ConstructionColumns() {
  int32_t finished = 0, building = 0, warnings = 0, upgrades = 0, roads = 0;
  for (int32_t b = 0; b < GameMain::BuildingSlots; ++b) {
    if (GameMain::BuildingInUse[b] != 1) continue;
    ++(GameMain::BuildingState[b] == 0 ? finished : building);
    warnings += GameMain::MapSpritesField16[GameMain::BuildingsField04[b]][0] == 24;
    upgrades += GameMain::BuildingKindId[GameMain::BuildingKind[b]] == 67;
  }
  for (int32_t r = 0; r < GameMain::MapRows; ++r)
    for (int32_t c = 0; c < GameMain::MapCols; ++c) roads += GameMain::TileGrid[r][c] == 1;
  return " finished=" + std::to_string(finished) + " building=" + std::to_string(building) +
         " warnings=" + std::to_string(warnings) + " upgrades=" + std::to_string(upgrades) +
         " roads=" + std::to_string(roads);
}

// What the walkers did: the active walkers by state, the paths ended since the start, the failed
// route searches of the script's and the wandering's sends, and the walkers outside the map.
struct WalkerTally {
  std::vector<int32_t> lastState = std::vector<int32_t>(80, 0);
  int32_t arrivals = 0, failedSearches = 0;
  // While restPool is the pool's size, lastState holds -1 (no walker) from restFrom to its end.
  int32_t restFrom = 0, restPool = -1;

  // Run at every map input, after the walkers' ticks since the last one and before its sends:
  // a departure happens only here, so a walker that left state 1 at its path end is seen.
  // Both run every tick: the pools are seen in place.
  void Observe() {
    const auto active = game::ViewOf(GameMain::ActorActive);
    const auto field19 = game::ViewOf(GameMain::ActorsField19);
    for (int32_t a = 0; a < GameMain::ActorPoolSize; ++a) {
      const int32_t state = active[a] > 0 ? field19[a] : -1;
      if (lastState[static_cast<size_t>(a)] == 1 && state != 1 && state >= 0 &&
          GameMain::ActorsField41[a] >= GameMain::ActorsField42[a])
        ++arrivals;
    }
  }
  void Remember() {
    const auto active = game::ViewOf(GameMain::ActorActive);
    const auto field19 = game::ViewOf(GameMain::ActorsField19);
    restPool = -1;
    for (int32_t a = 0; a < GameMain::ActorPoolSize; ++a)
      lastState[static_cast<size_t>(a)] = active[a] > 0 ? field19[a] : -1;
  }
  // Observe and then Remember, for a map input that moves no walker between them: one pass when
  // every pool it reads holds the whole pool, else the two (failing where they fail).
  void ObserveAndRemember() {
    using G = GameMain;
    const int32_t n = G::ActorPoolSize;
    const auto holds = [n](const auto& p) { return !p.IsNull() && p.Length() >= n; };
    if (n < 0 || static_cast<size_t>(n) > lastState.size() || !holds(G::ActorActive) || !holds(G::ActorsField19) ||
        !holds(G::ActorsField41) || !holds(G::ActorsField42)) {
      Observe();
      Remember();
      return;
    }
    const int32_t* const active = G::ActorActive.Data();
    const int16_t* const field19 = G::ActorsField19.Data();
    const int8_t* const at = G::ActorsField41.Data();
    const int8_t* const end = G::ActorsField42.Data();
    int32_t* const last = lastState.data();
    // No walker at or above the high-water mark: there a slot reads -1, arrives nowhere, and needs
    // no pass once its -1 is noted.
    const int32_t mark = std::clamp(G::ActorHighWater, 0, n);
    int32_t above = 0;
    for (int32_t a = mark; a < n; ++a) above |= active[a] > 0;
    const int32_t stop = above == 0 && restPool == n && restFrom <= mark ? mark : n;
    restPool = above == 0 ? n : -1;
    restFrom = mark;
    int32_t arrived = 0;
    for (int32_t a = 0; a < stop; ++a) {
      const int32_t state = active[a] > 0 ? field19[a] : -1;
      arrived += last[a] == 1 && state != 1 && state >= 0 && at[a] >= end[a];
      last[a] = state;
    }
    arrivals += arrived;
  }
  std::string Columns() const {
    std::map<int32_t, int32_t> byState;
    int32_t outside = 0;
    for (int32_t a = 0; a < GameMain::ActorPoolSize; ++a) {
      if (GameMain::ActorActive[a] < 1) continue;
      ++byState[GameMain::ActorsField19[a]];
      const int32_t x = GameMain::ActorX[a], y = GameMain::ActorY[a];
      outside += x < 0 || y < 0 || x >= GameMain::MapRows * 600 || y >= GameMain::MapCols * 600;
    }
    std::string states;
    for (const auto& [st, n] : byState) states += (states.empty() ? "" : ",") + std::to_string(st) + ":" + std::to_string(n);
    return " walker_states=" + (states.empty() ? std::string("-") : states) + " arrivals=" + std::to_string(arrivals) +
           " failed_searches=" + std::to_string(failedSearches) + " outside=" + std::to_string(outside);
  }
};

// The first draw made after the week advanced is the rollover's milestone draw (0: milestones
// tested); the tap only watches, the draws are the game's own.
struct RolloverDrawTap : GameMain::RandTap {
  RolloverDrawTap() { watchOnly = true; }
  int32_t week = GameMain::Week;
  int32_t draw = -1;
  bool Answer(int32_t, int32_t&) override { return false; }
  void Seen(int32_t, int32_t result) override {
    if (GameMain::Week == week) return;
    week = GameMain::Week;
    draw = result;
  }
};

// Drifting objects placed again ahead of the view (their x jumps up; drifting only lowers it).
struct DrifterWatch {
  std::vector<int32_t> lastX = std::vector<int32_t>(3, 0);
  int32_t respawns = 0;
  void Observe() {
    for (int32_t j = 0; j < 3; ++j) {
      if (GameMain::ProgressField14[j] > lastX[static_cast<size_t>(j)]) ++respawns;
      lastX[static_cast<size_t>(j)] = GameMain::ProgressField14[j];
    }
  }
};

// The stage, the progress flags granted, the flyers with a sprite (and those over the map), the
// drifters' kinds and respawns, the slot statuses running, the encounter flags raised with the
// weekly encounter counter, the periodic counter and the rollover's milestone draw.
std::string ActivityColumns(const RolloverDrawTap& tap, const DrifterWatch& drifters) {
  std::string flags;
  for (int32_t f = 0; f < GameMain::ProgressField55.Length(); ++f)
    if (GameMain::ProgressField55[f] != 0) flags += (flags.empty() ? "" : ",") + std::to_string(f);
  int32_t flyers = 0, overMap = 0;
  for (int32_t i = 0; i < GameMain::Progress984; ++i) {
    if (GameMain::ProgressField01[i] != 1) continue;
    ++flyers;
    const int32_t r = GameMain::ProgressField05[i] / 600, c = GameMain::ProgressField06[i] / 600;
    overMap += r >= 0 && c >= 0 && r < GameMain::MapRows && c < GameMain::MapCols;
  }
  std::string kinds;
  for (int32_t j = 0; j < 3; ++j) kinds += (j ? "," : "") + std::to_string(GameMain::ProgressField16[j]);
  int32_t statuses = 0;
  for (int32_t m = 0; m < GameMain::MapSpriteHighWater; ++m) {
    if (GameMain::MapSpriteInUse[m] != 1) continue;
    for (int32_t k = 0; k < GameMain::MapSpritesField17[m].Length(); ++k) statuses += GameMain::MapSpritesField17[m][k] >= 1;
  }
  int32_t encounters = 0;
  for (int32_t p = 65; p <= 81; ++p) encounters += GameMain::EventInts200[p] != 0;
  return " stage=" + std::to_string(GameMain::GameStage) + " flags=" + (flags.empty() ? std::string("-") : flags) +
         " flyers=" + std::to_string(flyers) + "/" + std::to_string(overMap) + " drifters=" + kinds + "/" +
         std::to_string(drifters.respawns) + " statuses=" + std::to_string(statuses) + " encounters=" +
         std::to_string(encounters) + "/" + std::to_string(GameMain::EventInts200[58]) + " periodic=" +
         std::to_string(GameMain::EventInts200[57]) + " milestone_draw=" + std::to_string(tap.draw);
}

// One line per building in use: slot, kind id, origin, state, name and the walker's character id.
std::string BuildingList() {
  std::ostringstream out;
  for (int32_t b = 0; b < GameMain::BuildingSlots; ++b) {
    if (GameMain::BuildingInUse[b] != 1) continue;
    const int32_t a = GameMain::BuildingsField07[b];
    const bool walker = a >= 0 && GameMain::ActorActive[a] > 0 && GameMain::ActorsField13[a] == b;
    out << "building " << b << " kind=" << GameMain::BuildingKindId[GameMain::BuildingKind[b]]
        << " tile=" << GameMain::BuildingRow[b] << "," << GameMain::BuildingCol[b]
        << " state=" << int(GameMain::BuildingState[b]) << " character="
        << (walker ? std::to_string(GameMain::CharacterId[GameMain::ActorCharacter[a]]) : std::string("-"))
        << " name=" << GameMain::BuildingName[b].ToUtf8() << "\n";
  }
  return out.str();
}

std::string Grids() {
  std::ostringstream out;
  out << "map " << GameMain::CurrentMapId << " rows=" << GameMain::MapRows << " cols=" << GameMain::MapCols << "\n";
  const char* names[3] = {"tiles", "objects", "heights"};
  for (int32_t g = 0; g < 3; ++g) {
    out << names[g] << "\n";
    for (int32_t r = 0; r < GameMain::MapRows; ++r) {
      for (int32_t c = 0; c < GameMain::MapCols; ++c) {
        const int32_t v = g == 0 ? GameMain::TileGrid[r][c] : g == 1 ? GameMain::ObjectGrid[r][c] : GameMain::HeightGrid[r][c];
        out << (c ? " " : "") << v;
      }
      out << "\n";
    }
  }
  return out.str();
}

template <typename T>
std::string Cells(const rt::Array<T>& column, int32_t row) {
  return std::to_string(static_cast<int64_t>(column[row]));
}
std::string Cells(const rt::Array<rt::String>& column, int32_t row) { return column[row].ToUtf8(); }
template <typename T>
std::string Cells(const rt::Array<rt::Array<T>>& column, int32_t row) {
  std::string out;
  for (int32_t i = 0; i < column[row].Length(); ++i) out += (i ? " " : "") + std::to_string(static_cast<int64_t>(column[row][i]));
  return out;
}

// Prints rows 0 .. count - 1 of a table, one column after another.
template <typename... Columns>
void DumpTable(std::ostream& out, const char* name, int32_t count, const Columns&... columns) {
  out << "table " << name << " rows=" << count << "\n";
  for (int32_t r = 0; r < count; ++r) {
    out << r;
    ((out << "\t" << Cells(columns, r)), ...);
    out << "\n";
  }
}

std::string MasterTables() {
  using G = GameMain;
  std::ostringstream out;
  DumpTable(out, "labels", G::LabelCount, G::LabelFlag, G::LabelTextKey, G::LabelX, G::LabelY, G::LabelWidth);
  DumpTable(out, "building kinds", G::BuildingKindCount, G::BuildingKindId, G::BuildingKindTextKey,
            G::BuildingKindPrice, G::BuildingKindUnlockStage, G::BuildingKindIcon, G::BuildingKindUpkeep,
            G::BuildingKindCounted, G::BuildingKindSpare, G::BuildingKindClass, G::BuildingKindSpriteId,
            G::BuildingKindUpkeepCategory, G::BuildingKindWidth, G::BuildingKindHeight, G::BuildingKindFootprint,
            G::BuildingKindStageTicks, G::BuildingKindQuad, G::BuildingKindPriceStep, G::BuildingKindPlacedCount,
            G::BuildingKindAvailable, G::BuildingKindAnchorX, G::BuildingKindAnchorY, G::BuildingKindTop);
  DumpTable(out, "kind levels", G::BuildingKindCount, G::TableERowsOfKind, G::TableEGridA, G::TableEGridB);
  DumpTable(out, "TableC", G::TableCCount, G::TableCId, G::TableCTextKey, G::TableCTotalBonus, G::TableCAmount,
            G::TableCQuad);
  DumpTable(out, "roles", G::RoleCount, G::RoleId, G::RoleTextKey, G::RoleGrade, G::RoleRequirements, G::RoleQuadB,
            G::RoleTableField06);
  DumpTable(out, "characters", G::CharacterCount, G::CharacterId, G::CharacterName, G::CharacterType, G::CharacterValue,
            G::CharacterIcon, G::CharacterBody, G::CharacterBaseValue, G::CharacterBaseParams, G::CharacterFlag);
  DumpTable(out, "TableG", G::TableGCount, G::TableGId, G::TableGTextKey, G::TableGSpare, G::TableGWalkerValue,
            G::TableGCompositeBonus);
  DumpTable(out, "param bonus", G::ParamBonusCount, G::ParamBonusId, G::ParamBonusTextKey, G::ParamBonusBadge,
            G::ParamBonusValues);
  DumpTable(out, "TableI", G::TableICount, G::TableIId, G::TableIUnlock, G::TableITextKey, G::TableIUnlockStage,
            G::TableIIcon, G::TableITarget, G::TableISpare, G::TableIQuad, G::TableITextKey2);
  DumpTable(out, "TableJ", G::TableJCount, G::TableJId, G::TableJUnlock, G::TableJTextKey, G::TableJCappedValue,
            G::TableJSpare, G::TableJFace, G::TableJBody, G::TableJQuadA, G::TableJQuadB, G::TableJTextKey2,
            G::TableJTextKey3);
  out << "table sprite frames (frames in use)\n";
  for (int32_t f = 0; f < G::SpriteFrameRows.Length(); ++f) {
    bool used = false;
    for (int32_t i = 0; i < 15; ++i) used = used || G::SpriteFrameRows[f][i] != 0;
    if (used) out << f << "\t" << Cells(G::SpriteFrameRows, f) << "\n";
  }
  DumpTable(out, "TableM", G::TableMCount, G::TableMTextKey, G::TableMTextKey2);
  return out.str();
}

// The data these parts read: the constant tables and the one-character notice marks.
std::vector<std::string> MissingData() {
  std::vector<std::string> missing = game::CheckStateData();
  for (game::texts::Key key : {game::texts::SeparatorText, game::texts::LineBreakText, game::texts::PageBreakText})
    for (int32_t language : {0, 1})
      if (rt::String(game::texts::Lookup(key, language)).Length() != 1)
        missing.push_back(std::string("text ") + key.Id + " (one character)");
  for (game::texts::Key key : {game::texts::DigitGroupSeparator, game::texts::MapLayerSeparator})
    for (int32_t language : {0, 1})
      if (rt::String(game::texts::Lookup(key, language)).IsEmpty())
        missing.push_back(std::string("text ") + key.Id + " (not empty)");
  if (game::InstalledMasterData().kinds.empty()) missing.push_back("master data");
  return missing;
}

int32_t Column(int32_t row, int32_t period) {
  int32_t sum = 0;
  for (int32_t c = 0; c < GameMain::Ledger.Length(); ++c) sum += GameMain::Ledger[c][row][period];
  return sum;
}

std::string EventCounts() {
  std::string out;
  for (const auto& [type, count] : game::EventProcessorRecord::Served)
    out += (out.empty() ? "" : ",") + std::to_string(type) + ":" + std::to_string(count);
  return out.empty() ? "-" : out;
}

// Kinds made available, the season, combinations present, prizes booked by the closed windows,
// the final score and the failures the event processor caught.
std::string EventColumns() {
  int32_t unlocked = 0, combinations = 0;
  for (int32_t k = 0; k < GameMain::BuildingKindCount; ++k) unlocked += GameMain::BuildingKindUnlockStage[k] >= 2;
  for (int32_t id = 0; id < GameMain::TableCCounts.Length(); ++id) combinations += GameMain::TableCCounts[id] > 0;
  return " prizes=" + std::to_string(game::ConfirmingPlayer::PrizesBooked) + " unlocked=" + std::to_string(unlocked) +
         " season=" + std::to_string(GameMain::Season) + " combinations=" + std::to_string(combinations) +
         " score=" + std::to_string(GameMain::ProgressField44) +
         " failures=" + std::to_string(GameMain::EventErrorCount);
}

// One line per served event, written once its windows are closed:
//   event type=T param=P value=V states=S,S entries=K,K prize=N money=M
// (states: the menu states whose windows were closed; entries: the kinds of the log entries the
// rule wrote; prize: the amount the rule left pending; money: after the windows closed).
class EventLog {
 public:
  void Attach() {
    game::EventProcessorRecord::OnServe = [this] { Before(); };
    game::EventProcessorRecord::OnServed = [this](int32_t type, int32_t param, int32_t value) { After(type, param, value); };
    game::ConfirmingPlayer::OnClose = [this](int32_t state) {
      if (open_) states_.push_back(state);
    };
  }
  ~EventLog() {
    game::EventProcessorRecord::OnServe = nullptr;
    game::EventProcessorRecord::OnServed = nullptr;
    game::ConfirmingPlayer::OnClose = nullptr;
  }
  // Writes the line of the last served event once no window is open.
  void Poll() {
    if (open_ && GameMain::Menu() == game::MenuWindow::kNone) Flush();
  }

 private:
  struct Entry {
    int32_t week, kind;
    rt::String title, body;
    bool operator==(const Entry& o) const { return week == o.week && kind == o.kind && title == o.title && body == o.body; }
  };
  static Entry At(int32_t i) {
    return {GameMain::MessageLogValue[i], GameMain::MessageLogKind[i], GameMain::MessageLogTextA[i], GameMain::MessageLogTextB[i]};
  }
  void Before() {
    if (open_) Flush();
    countBefore_ = GameMain::MessageLogCount;
    headBefore_ = At(0);
  }
  void After(int32_t type, int32_t param, int32_t value) {
    // New entries push the old head down: find where it went.
    int32_t added = 0;
    if (countBefore_ > 0) {
      while (added < GameMain::MessageLogTextA.Length() && !(At(added) == headBefore_)) ++added;
    } else {
      added = GameMain::MessageLogCount;
    }
    line_ = "event type=" + std::to_string(type) + " param=" + std::to_string(param) + " value=" + std::to_string(value);
    kinds_.clear();
    for (int32_t i = 0; i < added && i < GameMain::MessageLogTextA.Length(); ++i) kinds_.push_back(GameMain::MessageLogKind[i]);
    prize_ = GameMain::EventsField02;
    states_.clear();
    open_ = true;
  }
  static std::string List(const std::vector<int32_t>& values) {
    std::string out;
    for (int32_t v : values) out += (out.empty() ? "" : ",") + std::to_string(v);
    return out.empty() ? "-" : out;
  }
  void Flush() {
    std::cout << line_ << " states=" << List(states_) << " entries=" << List(kinds_) << " prize=" << prize_
              << " money=" << GameMain::Money << "\n";
    open_ = false;
  }
  bool open_ = false;
  int32_t countBefore_ = 0, prize_ = 0;
  Entry headBefore_{};
  std::string line_;
  std::vector<int32_t> states_, kinds_;
};

// The shipped data beside the program (its save key), as the game program finds it.
std::string ShippedDataFolder() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("share/vmf") : (self.parent_path().parent_path() / "share" / "vmf").string();
}

// The real application object over the in-memory store, with a fresh game record, silent sounds
// and empty image slots in the packs the seasons swap from.
rt::Ref<game::AppManager> PrepareApp(int32_t speed) {
  vmf::Config::AllowMemoryStore = true;
  vmf::SaveSlotStore::DefaultStorageKind = 2;
  // Nothing is shown: the frame-stats overlay would only fill the translation cache, which no
  // frame end trims here, with a new memory figure every frame.
  vmf::Config::DebugOverlay = false;
  if (rt::String::IsNullOrEmpty(engine::Application::DataPath()))
    engine::Application::Facts().dataPath = rt::String(ShippedDataFolder().c_str());
  rt::Ref<game::AppManager> app = game::AppManager::Instance();
  app->CreateSettingsRecord();
  app->CreateGameRecord(rt::String::Empty());
  app->Game->Ints[1] = speed;
  for (auto* pack : {&app->ResourcePack8, &app->ResourcePack10, &app->ResourcePack12}) {
    *pack = rt::New<vmf::SpritePack>();
    (*pack)->set_Images(rt::Array<rt::Ref<vmf::PixelImage>>(32));
  }
  app->SoundPack = game::SilentSoundPack();
  return app;
}

int Run(int32_t seed, int32_t weeks, int32_t speed, Script& script, int32_t mapId, bool dump, int32_t traceWalker,
        bool wander, bool logEvents, int32_t years, std::vector<Shot>& shots) {
  // The packs' image slots are empty here on purpose: their draws are counted, not logged.
  vmf::missing_art::SetNullImageLines(false);
  vmf::missing_art::ResetNullImages();
  GameMain::InitializeRecord();
  game::EventProcessorRecord::Served.clear();
  game::PassRecord::Clear();
  game::VisitRecord::Clear();
  game::ConfirmingPlayer::PrizesBooked = 0;
  game::ConfirmingPlayer::Install();
  EventLog eventLog;
  if (logEvents) eventLog.Attach();
  // What the boot scene and the menus do when a game starts.
  GameMain::Rng = rt::New<vmf::RandomSource>(seed);
  if (mapId != NoMap) {
    GameMain::InitMasterData();
    GameMain::GameRunning = 1;
    GameMain::CurrentMapId = mapId;
    GameMain::LoadMap(GameMain::CurrentMapId);
    // As the main scene does when it starts a map.
    GameMain::AllocateMapGrids();
    CheckEdits(script);
    CheckPlacements(script);
  }
  CheckEvents(script);
  GameMain::GameRunning = 1;
  rt::Ref<game::AppManager> app = PrepareApp(speed);

  int32_t failed = 0;
  WalkerTally tally;
  std::mt19937 random(static_cast<uint32_t>(seed));
  // Without a script or wandering nothing moves a walker between the tally's two looks.
  const bool still = !wander && script.bookings.empty() && script.events.empty() && script.edits.empty();
  game::MapTickSeam::Step = [&script, &failed, &tally, &random, wander, still](GameMain& scene) {
    if (still) return tally.ObserveAndRemember();
    tally.Observe();
    for (const Booking& b : script.bookings)
      if (b.update == scene.UpdateCount) GameMain::AddMoney(b.amount, b.category);
    for (ScriptEvent& e : script.events) {
      if (e.done || GameMain::Week < e.week || (GameMain::Week == e.week && GameMain::StepOfWeek < e.step)) continue;
      e.done = true;
      GameMain::QueueEvent(e.type, e.param, e.value);
    }
    for (MapEdit& e : script.edits) {
      if (e.done || GameMain::Week < e.week || (GameMain::Week == e.week && GameMain::StepOfWeek < e.step)) continue;
      e.done = true;
      if (e.verb == EditVerb::Road) {
        // As the map input lays a road: the test, then the laying.
        if (GameMain::MatchTileRule(e.row, e.col, e.kind, 2) == 1) GameMain::MatchTileRule(e.row, e.col, e.kind, 0);
      } else if (e.verb == EditVerb::Unroad) {
        GameMain::MatchTileRule(e.row, e.col, 0, 1);
      } else if (e.verb == EditVerb::Send) {
        const bool active = GameMain::ActorActive[e.kind] > 0;
        if (!active || game::SendActor(e.kind, e.row, e.col) < 0) ++tally.failedSearches;
      } else if (e.verb == EditVerb::Reset) {
        if (GameMain::ActorActive[e.kind] > 0) GameMain::ResetActor(e.kind);
      } else if (e.verb == EditVerb::Group) {
        if (!FormGroup(e.kind, e.row, e.col)) ++failed;
      } else if (e.verb == EditVerb::Remove) {
        GameMain::PlaceBuilding(0, e.row, e.col, 1, 0, 0);
      } else if (e.verb == EditVerb::Build) {
        if (!BuildAsTheMapInput(scene, e)) ++failed;
      } else if (GameMain::PlaceBuilding(e.kind, e.row, e.col, 2, 0, GameMain::ViewField17) != 0 ||
                 GameMain::PlaceBuilding(e.kind, e.row, e.col, 0, 0, GameMain::ViewField17) < 0) {
        ++failed;
      }
    }
    if (wander) tally.failedSearches += game::WanderActors(random);
    tally.Remember();
  };

  game::ScreenManager* stack = game::ScreenManager::Instance();
  rt::Ref<GameMain> scene = rt::New<GameMain>();
  stack->Push(scene);

  int32_t week = GameMain::Week;
  int32_t rolled = 0;
  RolloverDrawTap tap;
  GameMain::RandHook = &tap;
  struct Unhook {
    ~Unhook() { GameMain::RandHook = nullptr; }
  } unhook;
  DrifterWatch drifters;
  std::unique_ptr<Soak> soak = years > 0 ? std::make_unique<Soak>(years) : nullptr;
  // A week is 286 simulated ticks; a run that stops advancing ends with a message.
  const int64_t maxUpdates = (static_cast<int64_t>(weeks) + 1) * 286 * 4 + 1000;
  int32_t autosaves = 0;
  for (int64_t updates = 0; rolled < weeks; ++updates) {
    if (updates > maxUpdates) {
      std::cerr << "vmf_sim: the calendar stopped at week " << GameMain::Week << "\n";
      return 1;
    }
    // One loop pass: the update of the top scene, then the draw that readies its next update.
    const int32_t ticks = GameMain::TickCount;
    app->Game->Ints[0] = 0;
    stack->Tick();
    if (app->Game->Ints[0] == 1) ++autosaves;  // every save sets it
    const bool keep =
        std::any_of(shots.begin(), shots.end(), [](const Shot& s) { return !s.done && GameMain::Week >= s.week; });
    // A frame not kept runs the draw's logic alone, or, where a scene has no such form, is drawn
    // with its pixels thrown away.
    engine::Rasterizer::SetDiscarding(!keep);
    if (keep)
      stack->Draw();
    else
      stack->DrawUnseen();
    engine::Rasterizer::SetDiscarding(false);
    for (Shot& s : shots) {
      if (s.done || GameMain::Week < s.week) continue;
      s.done = true;
      if (!engine::Screenshot::SaveScreen(s.path)) {
        std::cerr << "vmf_sim: cannot write the screenshot " << s.path << "\n";
        return 1;
      }
    }
    drifters.Observe();
    if (soak) soak->AfterUpdate();
    if (traceWalker >= 0 && GameMain::TickCount != ticks && GameMain::ActorActive[traceWalker] > 0) {
      const int32_t a = traceWalker;
      std::cout << "tick=" << GameMain::TickCount << " walker=" << a << " x=" << GameMain::ActorX[a]
                << " y=" << GameMain::ActorY[a] << " target=" << int(GameMain::ActorsField41[a]) << "/"
                << int(GameMain::ActorsField42[a]) << " phase=" << int(GameMain::ActorsField43[a])
                << " queue=" << GameMain::ActorsField44[a] << " seat=" << GameMain::ActorsField24[a]
                << " state=" << GameMain::ActorsField19[a] << " frame=" << GameMain::ActorsField09[a] << "\n";
    }
    eventLog.Poll();
    if (GameMain::Week == week) continue;
    week = GameMain::Week;
    ++rolled;
    std::cout << "week=" << GameMain::Week << " step=" << GameMain::StepOfWeek << " money=" << GameMain::Money
              << " year_in=" << Column(0, 0) << " year_out=" << Column(1, 0) << " month_in=" << Column(0, 1)
              << " month_out=" << Column(1, 1) << MapColumns(failed) << ConstructionColumns() << tally.Columns() << PassColumns() << VisitColumns() << ActivityColumns(tap, drifters) << " events=" << EventCounts() << EventColumns()
              << " autosaves=" << autosaves << " guard=" << scene->DroppedStepFailures << "\n";
    if (soak) soak->AfterRollover(std::cout);
  }
  std::cout << "ticks=" << GameMain::TickCount << " guard=" << scene->DroppedStepFailures
            << " missing_images=" << vmf::missing_art::NullImages() << "\n";
  if (soak && !soak->Finish(std::cout, std::cerr, scene->DroppedStepFailures)) return 1;
  if (dump) std::cout << BuildingList();
  return 0;
}

int Dispatch(const std::vector<std::string>& args) {
  bool dump = false, check = false, fixture = false, dumpMaster = false, dumpMap = false, logEvents = false;
  int32_t seed = 0, weeks = -1, speed = 0, mapId = NoMap, traceWalker = -1, years = 0;
  bool haveSeed = false, wander = false;
  std::string scriptPath;
  std::vector<Shot> shots;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError{a + " needs a value"};
      return args[++i];
    };
    if (a == "--dump-state") {
      dump = true;
    } else if (a == "--dump-master-data") {
      dumpMaster = true;
    } else if (a == "--dump") {
      dumpMap = true;
    } else if (a == "--check-data") {
      check = true;
    } else if (a == "--log-events") {
      logEvents = true;
    } else if (a == "--fixture") {
      fixture = true;
    } else if (a == "--map") {
      mapId = ParseInt(value(), "--map");
      if (mapId == NoMap) throw UsageError{"--map needs a map id"};
    } else if (a == "--seed") {
      seed = ParseInt(value(), "--seed");
      haveSeed = true;
    } else if (a == "--weeks") {
      weeks = ParseInt(value(), "--weeks");
      if (weeks < 0 || weeks > kMaxYears * 48) throw UsageError{"--weeks is 0 to " + std::to_string(kMaxYears * 48)};
    } else if (a == "--years") {
      years = ParseInt(value(), "--years");
      if (years < 1 || years > kMaxYears) throw UsageError{"--years is 1 to " + std::to_string(kMaxYears)};
    } else if (a == "--screenshot") {
      // WEEK:FILE
      const std::string& v = value();
      const size_t colon = v.find(':');
      if (colon == std::string::npos || colon + 1 == v.size())
        throw UsageError{"--screenshot needs WEEK:FILE, not '" + v + "'"};
      const int32_t week = ParseInt(v.substr(0, colon), "--screenshot's week");
      if (week < 0) throw UsageError{"--screenshot's week is 0 or more"};
      shots.push_back(Shot{week, v.substr(colon + 1)});
    } else if (a == "--speed") {
      speed = ParseInt(value(), "--speed");
      if (speed != 0 && speed != 1) throw UsageError{"--speed is 0 or 1"};
    } else if (a == "--script") {
      scriptPath = value();
    } else if (a == "--trace-walker") {
      traceWalker = ParseInt(value(), "--trace-walker");
      if (traceWalker < 0 || traceWalker >= 80) throw UsageError{"--trace-walker needs a walker 0 to 79"};
    } else if (a == "--wander") {
      wander = true;
    } else {
      throw UsageError{"unknown argument '" + a + "'"};
    }
  }
  if (fixture) {
    game::InstallStateData(game::BuiltInStateData());
    game::InstallMasterData(&game::FixtureMasterData());
  } else {
    game::InstallStateData(game::GameStateData());
  }
  if (dump) {
    GameMain::InitializeRecord();
    std::cout << game::DumpFieldIndex();
    return 0;
  }
  const std::vector<std::string> missing = MissingData();
  if (mapId != NoMap && missing.empty()) {
    // Only the maps of the data set: another id would run on an empty map.
    const std::vector<int32_t>& ids = game::InstalledMasterData().mapIds;
    if (std::find(ids.begin(), ids.end(), mapId) == ids.end()) {
      std::string list;
      for (int32_t id : ids) list += (list.empty() ? "" : " ") + std::to_string(id);
      throw UsageError{"--map " + std::to_string(mapId) + ": no such map (the maps are " + list + ")"};
    }
  }
  if (check) {
    std::vector<std::string> problems;
    if (missing.empty()) problems = game::CheckMapStarts();
    for (const std::string& m : missing) std::cout << "missing: " << m << "\n";
    for (const std::string& p : problems) std::cout << "failing: " << p << "\n";
    if (missing.empty() && problems.empty()) std::cout << "data complete\n";
    return missing.empty() && problems.empty() ? 0 : 1;
  }
  const auto needData = [&missing]() {
    if (missing.empty()) return true;
    for (const std::string& m : missing) std::cerr << "vmf_sim: missing data: " << m << "\n";
    return false;
  };
  if (dumpMaster) {
    if (!needData()) return 1;
    GameMain::InitializeRecord();
    GameMain::InitMasterData();
    std::cout << MasterTables();
    return 0;
  }
  if (dumpMap && !haveSeed && weeks < 0) {
    if (mapId == NoMap) throw UsageError{"--dump needs --map M"};
    if (!needData()) return 1;
    GameMain::InitializeRecord();
    GameMain::Rng = rt::New<vmf::RandomSource>(seed);
    GameMain::InitMasterData();
    GameMain::GameRunning = 1;
    GameMain::LoadMap(mapId);
    std::cout << Grids() << BuildingList();
    return 0;
  }
  if (years > 0 && weeks >= 0) throw UsageError{"--years and --weeks exclude each other"};
  if (years > 0) weeks = years * 48;
  if (!haveSeed || weeks < 0) throw UsageError{"a run needs --seed S and --weeks N (or --years Y)"};
  Script script = scriptPath.empty() ? Script() : ReadScript(scriptPath);
  if (!script.edits.empty() && mapId == NoMap) throw UsageError{"place and remove lines need --map M"};
  if (!needData()) return 1;
  return Run(seed, weeks, speed, script, mapId, dumpMap, traceWalker, wander, logEvents, years, shots);
}

}  // namespace

bool CheckScript(const std::string& name, const std::string& text, std::string& why) {
  try {
    (void)ParseScript(name, text);
    return true;
  } catch (const UsageError& e) {
    why = e.message;
    return false;
  }
}

constexpr const char* kUsage =
    "usage: vmf_sim --dump-state | --check-data [--fixture] | --dump-master-data [--fixture] | "
    "--map M --dump [--fixture] | --seed S (--weeks N | --years Y) [--speed 0|1] [--fixture] [--map M] "
    "[--script FILE] [--dump] [--trace-walker A] [--wander] [--log-events] [--screenshot WEEK:FILE]...\n";

int Main(const std::vector<std::string>& args) {
  for (const std::string& arg : args)
    if (arg == "--help") {
      std::cout << kUsage;
      return 0;
    }
  try {
    return Dispatch(args);
  } catch (const rt::Exception& e) {
    std::cerr << "vmf_sim: " << e.Message().ToUtf8() << "\n";
    return 1;
  } catch (const UsageError& e) {
    std::cerr << "vmf_sim: " << e.message << "\n" << kUsage;
    return 2;
  }
}

}  // namespace sim
