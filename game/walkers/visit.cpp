// A walker's stay in the building it walked to: its spot inside, the frames and marks of its
// sprite by building kind, the one payment of the visit and the visit's end.
#include "game/walkers/visit.h"

#include "framework/app/config.h"
#include "game/state/game_main.h"
#include "game/walkers/screen_projection.h"
#include "game/walkers/visit_record.h"
#include "game/walkers/walker_seams.h"
#include "runtime/intmath.h"

namespace game {
namespace {

using G = GameMain;

// The kind-116 ride's lift step, chosen from the height before the step.
int32_t RideStep(int32_t h) { return h < 11 ? 1 : h < 31 ? 2 : h < 101 ? 5 : 20; }

void SetFrame(int32_t i, int32_t f) { G::ActorsField09[i] = static_cast<int16_t>(f); }

void Ride116(int32_t i, int32_t s, int32_t t) {
  const int32_t base = G::ProgressField35 * 3 + 280;
  const int32_t f = G::FrameCounter % 2;
  G::MapSpritesField13[s] = 46;
  G::MapSpritesField14[s] = 1;
  if (t == 0) {
    const int32_t x = G::ActorX[i], y = G::ActorY[i];
    const auto sx = static_cast<int16_t>(WalkerScreenX(x, y, s));
    const auto sy = static_cast<int16_t>(WalkerScreenY(x, y, s, G::GetEntityScreenY(i)));
    const int32_t length = G::ActorsField38[0].Length();
    for (int32_t k = 0; k < length; ++k) {
      G::ActorsField38[i][k] = sx;
      G::ActorsField39[i][k] = sy;
    }
  }
  int32_t h = G::MapSpritesField15[s];
  if (t < 20) {
    SetFrame(i, base);
  } else if (t < 50) {
    SetFrame(i, base + 1 + f);
    h = 1;
  } else if (t < 150) {
    SetFrame(i, base + 1 + f);
    h += RideStep(h);
    if (h > 1000) h = 1000;
  } else if (t < 280) {
    SetFrame(i, base + 1 + f);
    h -= RideStep(h);
    if (h <= 0) h = 1;
  } else {
    SetFrame(i, base);
    h = 0;
  }
  G::MapSpritesField15[s] = static_cast<int16_t>(h);
}

void Stage102(int32_t i, int32_t s, int32_t t) {
  G::MapSpritesField13[s] = 46;
  G::MapSpritesField14[s] = 1;
  if (t < 20) {
    SetFrame(i, 250);
  } else if (t < 90) {
    SetFrame(i, (t / 7) % 2 + 251);
  } else if (t < 130) {
    if (t == 90) G::SetSlotStatus(0, 42, 0, 36, s);
    SetFrame(i, (t / 4) % 2 + 253);
  } else if (t < 170) {
    SetFrame(i, (t / 7) % 2 + 256);
  } else {
    SetFrame(i, 250);
  }
}

// The payment of the visit (or the wage at a workplace); returns the visit length it leaves.
int32_t Pay(int32_t i, int32_t b, int32_t k, int32_t s, int32_t length) {
  G::ActorsField30[i][2] = 1;
  if (vmf::Config::DebugMode && G::ConstantsField09 != 0) {
    if (G::ConstantsField09 == 1) G::SetSlotStatus(3, 2, 2, 50, s);
    if (G::ConstantsField09 == 2) G::SetSlotStatus(3, 3, 2, 50, s);
    return 110;
  }
  const int32_t a = G::ActorsField28[i];
  const bool special = G::ActorsField29[i] == 1;
  (special ? VisitRecord::SpecialVisits : VisitRecord::Payments) += 1;
  if (G::BuildingKindClass[k] == 3) {
    if (special) {
      G::SetSlotStatus(3, 3, 2, 50, s);
      return 110;
    }
    G::SetSlotStatus(4, 1, a, 40, s);
    G::ActorsField20[i] = static_cast<int16_t>(G::ActorsField20[i] + a);
    return length;
  }
  if (special) {
    G::BuildingsField11[b] = rt::AddWrap(G::BuildingsField11[b], 1);
    G::SetSlotStatus(3, 2, 2, 50, s);
    G::RaiseOnce(G::EventShorts200, 9, 43, i);
    length = 110;
  } else {
    G::SetSlotStatus(4, 0, a, 40, s);
    G::AddMoney(a, G::BuildingKindUpkeepCategory[k]);
    G::ActorsField20[i] = static_cast<int16_t>(G::ActorsField20[i] - a);
  }
  G::BuildingsField01[b] = rt::AddWrap(G::BuildingsField01[b], a);
  G::BuildingsField02[b] = rt::AddWrap(G::BuildingsField02[b], a);
  G::BuildingsField10[b] = rt::AddWrap(G::BuildingsField10[b], 1);
  G::BuildingKindTableField06[k] = rt::AddWrap(G::BuildingKindTableField06[k], a);
  return length;
}

}  // namespace

int32_t RoleIdOfCharacter(int32_t c) {
  const int32_t row = G::CharacterFlag[c];
  return row < 0 ? -1 : G::RoleId[row];
}

void GameMain::UpdateActorEvents(int32_t i) {
  WalkerSeams::Note("UpdateActorEvents", i);
  SimTraceMarker = 1117;
  const int32_t b = ActorsField14[i];
  // Without a destination there is nothing to visit; an index failure here would end the pass
  // for every later walker in every tick.
  if (b < 0) return;
  const int32_t k = BuildingKind[b];
  const int32_t id = BuildingKindId[k];
  const int32_t s = ActorsField27[i];
  const int32_t t = ActorsField05[i];
  const bool admission = ActorsField19[i] == 1;
  const int32_t row = BuildingRow[b], col = BuildingCol[b];

  // Section 1: the spot inside (on admission) or the presentation, and the visit length.
  int32_t x = 0, y = 0, length = 50;
  bool kind102 = false;
  if (b == ActorsField13[i]) {
    x = row * 600 + 300, y = col * 600 + 300;
    if (!admission) MapSpritesField14[s] = 0;
  } else if (id == 86) {
    x = row * 600 + 250, y = col * 600 + 100, length = 150;
    if (!admission) {
      if (t < 7) {
        SetFrame(i, 17);
      } else {
        MapSpritesField14[s] = 1;
        SetFrame(i, (t / 7) % 4 + 91);
      }
    }
  } else if (id == 117) {
    x = row * 600 + 50, y = col * 600 + 200, length = 100;
    if (!admission) {
      MapSpritesField13[s] = 46;
      MapSpritesField14[s] = 1;
      SetFrame(i, 3);
      if (t == 50) SetSlotStatus(0, Rand(5) == 0 ? 48 : 49, 0, 36, s);
    }
  } else if (id == 116) {
    x = row * 600 + 30, y = col * 600 + 170, length = 300;
    if (!admission) Ride116(i, s, t);
  } else if (id == 102) {
    // The spot lies outside the origin column.
    x = row * 600 + 220, y = col * 600 - 300, length = 210;
    kind102 = true;
    if (!admission) Stage102(i, s, t);
  } else {
    x = row * 600 + 250, y = col * 600 + 350, length = ActorsField29[i] == 1 ? 110 : 50;
    if (!admission) MapSpritesField14[s] = 0;
  }
  if (admission) {
    const int32_t n = ActorsField42[i];
    ActorsField49[i][n - 1] = static_cast<int16_t>(x);
    ActorsField50[i][n - 1] = static_cast<int16_t>(y);
  }
  if (ActorsField19[i] != 2) return;

  // Section 2: the one payment of the visit.
  SimTraceMarker = 1118;
  if (t == 1)
    for (int32_t e = 0; e < 4; ++e) ActorsField30[i][e] = 0;
  const bool due = kind102 ? t >= 170 : t == 10;
  if (due && ActorsField30[i][2] == 0) length = Pay(i, b, k, s, length);

  // Section 3: the end of the visit, with its awards and growth.
  if (t < length) return;
  SimTraceMarker = 1119;
  ActorsField05[i] = 0;
  ActorsField19[i] = 0;
  VisitRecord::VisitsEnded += 1;
  const bool awarded = GiveVisitAward(i);
  if (awarded) VisitRecord::Awards += 1;
  RunAfterVisit(i, awarded);
}

}  // namespace game
