// The periodic walker update: the timer watchdog, the boarding and alighting scripts by the
// transport's id, and the hand-over to riding or to walking again. Each script's rules run in
// their listed order on the same timer value, so a later rule's write wins.
#include "game/walkers/boarding.h"

#include "game/state/game_main.h"
#include "game/walkers/walker_frames.h"
#include "game/walkers/visit_record.h"
#include "game/walkers/walker_seams.h"

namespace game {
namespace {

using G = GameMain;

// The fields one script update reads and writes, for walker i at timer value t.
struct Script {
  // The timer value t is at least 2 in the periodic update, which raises a running timer before it
  // calls a script; s is the walker's sprite index.
  int32_t i, t, dir, s;

  // Both ends are included, so neighbouring ranges must not share a value unless the later rule is
  // meant to win.
  bool In(int32_t a, int32_t b) const { return t >= a && t <= b; }
  int32_t X() const { return G::MapSpriteX[s]; }
  int32_t Y() const { return G::MapSpriteY[s]; }
  int32_t H() const { return G::MapSpritesField15[s]; }
  void SetH(int32_t h) const { G::MapSpritesField15[s] = static_cast<int16_t>(h); }
  void Frame(int32_t f) const { G::ActorsField09[i] = static_cast<int16_t>(f); }
  void SecondFrame(int32_t f) const { G::ActorsField56[i] = static_cast<int16_t>(f); }
  void SecondAt(int32_t x, int32_t y) const {
    G::ActorsField54[i] = x;
    G::ActorsField55[i] = y;
  }
  void ClearSecond() const { SecondAt(0, 0); }
  void Layer(int32_t v) const { G::ActorsField57[i] = static_cast<int8_t>(v); }
  // The on-foot walk-cycle frame, a step every four timer values.
  int32_t Cycle() const { return G::ConstTablesField01[((t - 2) / 4) % 4] + 3 * dir; }
  // Follows the global frame counter rather than the walker's timer, so walkers blinking at the
  // same time change frames together.
  static int32_t Blink() { return (G::FrameCounter / 4) % 2; }
  // Height down by one, never below the ground.
  void Sink() const {
    const int32_t h = H() - 1;
    SetH(h < 0 ? 0 : h);
  }
  // A rising transport's end of boarding hands the walker to the screen-space travel.
  void EnterFlight() const {
    // Only state 1 is changed. AlightDescend makes the opposite change from 11 to 1, so the two
    // must stay in step.
    if (G::ActorsField19[i] == 1) {
      G::ActorsField19[i] = 11;
      G::ActorsField05[i] = 0;
    }
  }
};

Script Make(int32_t i, int32_t t) { return Script{i, t, WalkerFacing(G::ActorsField02[i]), G::ActorsField27[i]}; }

bool BoardHop(const Script& c, int32_t g) {
  if (c.t == 4) c.Frame(3 * c.dir);
  if (c.t == 10) c.Frame(3 * c.dir + 2);
  // The range must match the ten table entries: t = 10 reads index 0 and t = 19 reads index 9,
  // whose 0 puts the sprite back on the ground.
  if (c.In(10, 19)) c.SetH(HeightCurveTable[static_cast<size_t>(c.t - 10)]);
  if (c.t == 14) c.Frame(3 * c.dir + (g == 14 ? 100 : 260));
  return c.t >= 30;
}

// Ids 1, 2, 3 and 12: the second figure walks out to the right and back up.
bool BoardWalkOut(const Script& c, int32_t g) {
  // f2 is the transport's frame while the second figure walks, f26 the one it takes once that
  // figure is gone at t = 26.
  int32_t f2 = 0, f26 = 0;
  if (g == 1) {
    f2 = 3 * c.dir + 120, f26 = 3 * c.dir + 121;
  } else if (g == 12) {
    f2 = c.dir + 240, f26 = c.dir + 244;
  } else {
    f2 = c.dir + 210, f26 = c.dir + 214;
  }
  if (c.t == 2) {
    c.Frame(f2);
    c.SecondFrame(3 * c.dir);
    // Y is set once here and holds for the way out; the way back then recomputes it on every
    // update.
    G::ActorsField55[c.i] = c.Y();
  }
  if (c.In(2, 13)) {
    G::ActorsField54[c.i] = c.X() + (c.t - 2);
    c.Layer(1);
  }
  // The way back starts at an offset of 12 and ends at 1, while Y rises by 0 to 5 pixels. The
  // layer changes at the turn, so the figure goes out on layer 1 and returns on layer 0.
  if (c.In(14, 25)) {
    G::ActorsField54[c.i] = c.X() + (26 - c.t);
    G::ActorsField55[c.i] = c.Y() - (c.t - 14) / 2;
    c.Layer(0);
  }
  // Runs after the t == 2 rule, so the walk cycle replaces the standing frame set there.
  if (c.In(2, 25)) c.SecondFrame(c.Cycle());
  if (c.t == 26) {
    c.ClearSecond();
    c.Frame(f26);
  }
  return c.t >= 34;
}

// Ids 4 to 7: the same walk without the rise, and the frame set once.
bool BoardWalkOutLevel(const Script& c, int32_t g) {
  // The frame base moves by 5 per id: id 4 uses 140 + dir, id 5 uses 145 + dir. No other frame is
  // set at t = 26, and the script ends three values sooner than BoardWalkOut.
  if (c.t == 2) {
    c.Frame(5 * g + c.dir + 120);
    c.SecondFrame(3 * c.dir);
    G::ActorsField55[c.i] = c.Y();
  }
  if (c.In(2, 13)) {
    G::ActorsField54[c.i] = c.X() + (c.t - 2);
    c.Layer(1);
  }
  if (c.In(14, 25)) {
    G::ActorsField54[c.i] = c.X() + (26 - c.t);
    c.Layer(0);
  }
  if (c.In(2, 25)) c.SecondFrame(c.Cycle());
  if (c.t == 26) c.ClearSecond();
  return c.t >= 31;
}

// Three phases: the second figure walks out and back until t = 25, the transport shakes on the
// ground from 30, then it climbs from 45. Id 9 shakes and blinks for five values longer than id 8.
bool BoardRise(const Script& c, int32_t g) {
  const int32_t a = g == 8 ? 4 * c.dir + 160 : 3 * c.dir + 220;
  const int32_t b = g == 8 ? 4 * c.dir + 160 : 3 * c.dir + 221;
  const int32_t cc = g == 8 ? 4 * c.dir + 162 : 3 * c.dir + 221;
  if (c.t == 2) {
    c.Frame(a);
    c.SecondFrame(3 * c.dir);
  }
  if (c.In(2, 13)) {
    c.SecondAt(c.X() + (c.t - 2), c.Y());
    c.Layer(1);
  }
  if (c.In(14, 25)) {
    c.SecondAt(c.X() + (26 - c.t), c.Y());
    c.Layer(0);
  }
  if (c.In(2, 25)) c.SecondFrame(c.Cycle());
  if (c.t == 26) c.ClearSecond();
  if (c.t == 14) c.Frame(a);
  // The shaking speeds up: the frame changes every four timer values here, then on every value
  // from 40 to 44.
  if (c.In(30, g == 8 ? 34 : 39)) c.Frame(((c.t - 30) / 4) % 2 + b);
  if (c.In(40, 44)) c.Frame((c.t - 30) % 2 + b);
  // Adds to the current height, one pixel on each of 40 updates, so it relies on the script
  // running once per timer value.
  if (c.In(45, 84)) c.SetH(c.H() + 1);
  if (c.In(45, g == 8 ? 89 : 94)) c.Frame(Script::Blink() + cc);
  if (c.t >= (g == 8 ? 90 : 95)) {
    c.EnterFlight();
    return true;
  }
  return false;
}

bool BoardSway(const Script& c, int32_t g) {
  const int32_t p = g == 10 ? c.dir + 200 : c.dir + 190;
  const int32_t divisor = g == 10 ? 100 : 40;
  const int32_t lift = g == 10 ? 1 : 0;
  if (c.t == 2) {
    c.Frame(p);
    c.SecondFrame(3 * c.dir);
    // Keeps the sprite's X from before the sway. The sway below is added to this fixed base, so
    // the offsets don't pile up from one update to the next.
    G::ActorsField51[c.i] = static_cast<int16_t>(c.X());
  }
  if (c.In(2, 13)) {
    c.SecondAt(c.X() + (c.t - 2), c.Y());
    c.Layer(1);
  }
  if (c.In(14, 25)) {
    c.SecondAt(c.X() + (26 - c.t), c.Y() - (c.t - 14) / 2);
    c.Layer(0);
  }
  if (c.In(2, 25)) c.SecondFrame(c.Cycle());
  if (c.t == 26) c.Frame(p);
  if (c.In(30, 69)) {
    c.SetH(c.H() + 1);
    // The table index moves by 9 per value and wraps at 240: t = 30 reads 0, t = 56 reads 234 and
    // t = 57 reads 3. The smaller divisor gives id 11 a sway 2.5 times as wide.
    G::MapSpriteX[c.s] = G::ActorsField51[c.i] + G::WalkTableA[(9 * c.t - 270) % 240] / divisor;
  }
  if (c.In(30, 79)) c.Frame(p);
  // Must follow the sway: X() reads the sprite's position as just written, so the second figure
  // moves with it. Unlike the other walking scripts, this one ends with the second figure still
  // shown, as it rides along.
  if (c.t >= 26) {
    c.Layer(1);
    c.SecondFrame(c.dir + 24);
    c.SecondAt(c.X(), c.Y() - lift);
  }
  if (c.t >= 80) {
    G::ActorsField51[c.i] = 0;
    c.EnterFlight();
    return true;
  }
  return false;
}

bool AlightHop(const Script& c) {
  // The same arc as in BoardHop, with the frames changing at 15 and 25 instead.
  if (c.In(10, 19)) c.SetH(HeightCurveTable[static_cast<size_t>(c.t - 10)]);
  if (c.t == 15) c.Frame(3 * c.dir + 2);
  if (c.t == 25) c.Frame(3 * c.dir);
  return c.t >= 30;
}

// BoardWalkOut played the other way: the second figure leaves on layer 0 and comes back on layer
// 1. Ids 4 to 7 keep it level and set no transport frame.
bool AlightWalkOut(const Script& c, int32_t g) {
  const bool level = g >= 4 && g <= 7;
  if (c.t == 10) {
    if (g == 1) c.Frame(3 * c.dir + 120);
    if (g == 2 || g == 3) c.Frame(c.dir + 210);
    if (g == 12) c.Frame(c.dir + 240);
  }
  if (c.In(10, 21)) {
    G::ActorsField54[c.i] = c.X() + (c.t - 10);
    // Starts 6 pixels above the sprite and comes down to 1 above it at t = 21; from 22 on it is
    // level with the sprite.
    G::ActorsField55[c.i] = level ? c.Y() : c.Y() + (c.t - 10) / 2 - 6;
    c.Layer(0);
  }
  if (c.In(22, 33)) {
    c.SecondAt(c.X() + (34 - c.t), c.Y());
    c.Layer(1);
  }
  if (c.In(10, 33)) c.SecondFrame(c.Cycle());
  if (c.t >= 35) {
    c.ClearSecond();
    return true;
  }
  return false;
}

bool AlightDescend(const Script& c, int32_t g) {
  const int32_t a = 3 * c.dir + 220;
  const int32_t b = g == 8 ? 4 * c.dir + 160 : 3 * c.dir + 220;
  const int32_t cc = g == 8 ? 4 * c.dir + 162 : 3 * c.dir + 221;
  if (c.t <= 50) c.Frame(Script::Blink() + cc);
  // The 41 steps undo the 40 pixels of BoardRise; the one left over is stopped at 0 by Sink.
  if (c.In(10, 50)) c.Sink();
  // The ranges overlap on purpose of order: at 50 this frame replaces the blink, at 55 the slower
  // rule below replaces this one, and at 60 id 9 goes on to its resting frame.
  if (c.In(50, 55)) c.Frame((c.t - 30) % 2 + b);
  if (c.In(55, 60)) c.Frame(((c.t - 30) / 4) % 2 + b);
  if (c.In(60, 71)) {
    if (g == 9) c.Frame(a);
    c.SecondAt(c.X() + (c.t - 60), c.Y());
    c.Layer(0);
  }
  if (c.In(72, 83)) {
    c.SecondAt(c.X() + (84 - c.t), c.Y());
    c.Layer(1);
  }
  if (c.In(60, 83)) c.SecondFrame(c.Cycle());
  if (c.t >= 85) {
    c.ClearSecond();
    // Leaves the state EnterFlight set, with its counter started again; a walker in another state
    // keeps both.
    if (G::ActorsField19[c.i] == 11) {
      G::ActorsField19[c.i] = 1;
      G::ActorsField05[c.i] = 0;
    }
    return true;
  }
  return false;
}

bool AlightSettle(const Script& c, int32_t g) {
  const int32_t p = g == 10 ? c.dir + 200 : c.dir + 190;
  const int32_t lift = g == 10 ? 1 : 0;
  if (c.t <= 50) c.Frame(p);
  if (c.In(10, 50)) c.Sink();
  if (c.t == 60) c.Frame(p);
  if (c.In(60, 71)) {
    c.SecondAt(c.X() + (c.t - 60), c.Y());
    c.Layer(0);
  }
  if (c.In(72, 83)) {
    c.SecondAt(c.X() + (84 - c.t), c.Y());
    c.Layer(1);
  }
  if (c.In(60, 83)) c.SecondFrame(c.Cycle());
  // Until t = 59 the second figure stays seated on the sinking transport, as BoardSway left it;
  // from 60 the rules above walk it out and back.
  if (c.t <= 59) {
    c.Layer(1);
    c.SecondFrame(c.dir + 24);
    c.SecondAt(c.X(), c.Y() - lift);
  }
  if (c.t >= 85) {
    c.ClearSecond();
    if (G::ActorsField19[c.i] == 1) G::ActorsField05[c.i] = 0;
    return true;
  }
  return false;
}

}  // namespace

bool RunBoardingScript(int32_t g, int32_t i, int32_t t) {
  // Facing and sprite are read anew on every update, so a script holds nothing between calls
  // except what it wrote to the game's fields.
  const Script c = Make(i, t);
  switch (g) {
    case 13:
    case 14: return BoardHop(c, g);
    case 1:
    case 2:
    case 3:
    case 12: return BoardWalkOut(c, g);
    case 4:
    case 5:
    case 6:
    case 7: return BoardWalkOutLevel(c, g);
    case 8:
    case 9: return BoardRise(c, g);
    case 10:
    case 11: return BoardSway(c, g);
    default: return false;
  }
}

AlightingStep RunAlightingScript(int32_t g, int32_t i, int32_t t) {
  const Script c = Make(i, t);
  bool ended = false;
  switch (g) {
    case 13:
    case 14: ended = AlightHop(c); break;
    case 1:
    case 2:
    case 3:
    case 12:
    case 4:
    case 5:
    case 6:
    case 7: ended = AlightWalkOut(c, g); break;
    case 8:
    case 9: ended = AlightDescend(c, g); break;
    case 10:
    case 11: ended = AlightSettle(c, g); break;
    // Kept apart from GoesOn so that the periodic update can let the boarding result decide when
    // no alighting script applies.
    default: return AlightingStep::NoScript;
  }
  return ended ? AlightingStep::Ended : AlightingStep::GoesOn;
}

void GameMain::UpdateActorPeriodic(int32_t i) {
  WalkerSeams::Note("UpdateActorPeriodic", i);
  const int32_t v = ActorTimer[i];
  // The longest script ends at t = 95, so a timer of 120 means no script ended it. The value -128
  // is what 127 wraps to.
  if (v == -128 || v >= 120) {
    DebugLog("walker timer out of range: the walker is reset");
    VisitRecord::WatchdogResets += 1;
    ResetActor(i);
  }
  // Reads the timer again rather than using v, as the reset above may have changed it.
  if (ActorTimer[i] < 1) return;
  // A signed byte: an increment past 127 wraps, and the watchdog catches it next time.
  ActorTimer[i] = static_cast<int8_t>(ActorTimer[i] + 1);
  const int32_t t = ActorTimer[i];
  bool end = false;
  // ActorsField34 holds the row being ridden, and 0 means none. Boarding therefore runs for
  // walkers not yet riding, by the row chosen in ActorTableGRow.
  if (ActorsField34[i] == 0) end = RunBoardingScript(TableGId[ActorTableGRow[i]], i, t);
  const AlightingStep step = RunAlightingScript(TableGId[ActorsField34[i]], i, t);
  // A transport id without a script never gets past this line; its timer runs on until the
  // watchdog above acts.
  if (step == AlightingStep::GoesOn || (step == AlightingStep::NoScript && !end)) return;
  ActorTimer[i] = 0;
  if (ActorsField34[i] != 0) {
    VisitRecord::Alightings += 1;
    ActorTableGRow[i] = 0;
    // Away from home the walker keeps the transport for its next trip.
    if (ActorsField14[i] != ActorsField13[i]) ActorTableGRow[i] = ActorsField34[i];
    // Cleared after the copy above, which still needs the ridden row.
    ActorsField34[i] = 0;
  } else {
    VisitRecord::Boardings += 1;
    // The chosen row becomes the ridden one. The copy must come before the clearing, or the ride
    // would be lost.
    ActorsField34[i] = ActorTableGRow[i];
    ActorTableGRow[i] = 0;
  }
  ActorsField35[i] = 0;
  ActorsField10[i] = 0;
}

}  // namespace game
