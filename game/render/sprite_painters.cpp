// The painters of the map sprites by kind: walkers with their companions, ground marks, effects
// and carried items; finished buildings; construction sites with scaffold and worker; terrain
// decorations; small figures. And the faint walker of the translucent pass.
#include "framework/draw/draw_context.h"
#include "game/render/draw_cell.h"
#include "game/state/game_main.h"

namespace game {

namespace {

using G = GameMain;

// One slot's values for the painters: its index, its position with the scroll already taken off,
// its lift above the ground, and its picture size. The lift is kept apart from sy so that shadows
// and marks can stay on the ground.
struct Sprite {
  int32_t s, sx, sy, lift, w, h;
};

Sprite At(int32_t s) {
  return {s, G::MapSpriteX[s] - G::ScrollX, G::MapSpriteY[s] - G::ScrollY, G::MapSpritesField15[s],
          G::MapSpritesField11[s], G::MapSpritesField12[s]};
}

void Cell(vmf::DrawContext& g, const rt::Ref<vmf::PixelImage>& im, int32_t sx, int32_t sy, int32_t w, int32_t h,
          int32_t x, int32_t y) {
  DrawSheetCell(g, im, sx, sy, w, h, x, y);
}

// Flags stay set on the context, so they are cleared after the draw; any flags the caller had set
// are lost.
void Mirrored(vmf::DrawContext& g, const rt::Ref<vmf::PixelImage>& im, int32_t sx, int32_t sy, int32_t w, int32_t h,
              int32_t x, int32_t y) {
  g.SetFlags(1);
  DrawSheetCell(g, im, sx, sy, w, h, x, y);
  g.SetFlags(0);
}

bool Carrying(int32_t a) { return G::ActorsField53[a] > 0; }
// The item's kind and sheet both go through ActorBonusRow; the painters ask for them only once
// Carrying holds.
int32_t ItemKind(int32_t a) { return G::ParamBonusId[G::ActorBonusRow[a]]; }
const rt::Ref<vmf::PixelImage>& ItemSheet(int32_t a) {
  return G::ImagesField06[G::ParamBonusBadge[G::ActorBonusRow[a]]];
}

// The carrying offset: walking poses with an item other than kind 3 lean left and up.
void CarryOffset(int32_t a, int32_t p, int32_t& dx, int32_t& dy) {
  // Both offsets are zeroed first, so a caller can add them whether or not the figure leans.
  dx = dy = 0;
  if (Carrying(a) && p >= 0 && p <= 11 && ItemKind(a) != 3) {
    dx = -4;
    dy = -2;
  }
}

using FigureDraw = void (*)(const rt::Ref<vmf::DrawContext>&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);

// The painters call this before and after the main figure, with order 0 and 1. ActorsField57
// matches at most one of the calls, which decides whether the companion lies behind or in front.
// Passing the draw function lets the solid and translucent passes share the rule.
void Companion(const rt::Ref<vmf::DrawContext>& g, int32_t a, int32_t order, int32_t lift, FigureDraw draw) {
  if (G::ActorsField57[a] != order) return;
  const int32_t x = G::ActorsField54[a], y = G::ActorsField55[a];
  // Only both coordinates at zero mean no companion; a single zero is an ordinary position.
  if (x == 0 && y == 0) return;
  draw(g, x - G::ScrollX, y - G::ScrollY - lift, G::GetActorValue(a), G::GetActorIcon(a), G::ActorsField56[a], 0);
}

void TwoFrameEffect(vmf::DrawContext& g, const Sprite& p) {
  const rt::Ref<vmf::PixelImage>& fx = G::ImagesField09;
  if ((G::AnimCounterB / 2) % 2 == 0)
    Cell(g, fx, 55, 0, 69, 43, p.sx - 24, p.sy);
  else
    Cell(g, fx, 124, 0, 88, 48, p.sx - 35, p.sy - 3);
}

// Each picture lasts two counter steps, a cycle of six. The pictures are 55, 69 and 88 wide, and
// their differing offsets keep the middle about 7 to 10 pixels right of sx as the cloud grows.
void ThreeFrameEffect(vmf::DrawContext& g, const Sprite& p) {
  const rt::Ref<vmf::PixelImage>& fx = G::ImagesField09;
  switch ((G::AnimCounterB / 2) % 3) {
    case 0:
      return Cell(g, fx, 0, 0, 55, 38, p.sx - 20, p.sy + 8);
    case 1:
      return Cell(g, fx, 55, 0, 69, 43, p.sx - 24, p.sy + 6);
    default:
      return Cell(g, fx, 124, 0, 88, 48, p.sx - 35, p.sy + 3);
  }
}

// Ground marks stay on the ground: never lifted.
void MarksAndEffects(vmf::DrawContext& g, const Sprite& p, int32_t a, int32_t pose) {
  const rt::Ref<vmf::PixelImage>& panel = G::PanelSheet;
  // Lifts of 1 to 15 with a running timer count; on the ground or from 16 up the effect is left
  // out.
  const bool jumping = p.lift > 0 && p.lift < 16 && G::ActorTimer[a] > 0;
  if (pose >= 160 && pose <= 175) {
    Cell(g, panel, 144, 0, 19, 5, p.sx - 2, p.sy + 21);
    if (jumping) TwoFrameEffect(g, p);
  } else if (pose >= 180 && pose <= 183) {
    Cell(g, panel, 144, 0, 19, 5, p.sx - 2, p.sy + 19);
  } else if (pose >= 190 && pose <= 207) {
    Cell(g, panel, 144, 5, 18, 7, p.sx - 2, p.sy + 19);
  }
  G::SimTraceMarker = 10015;
  if (pose >= 220 && pose <= 231) {
    Cell(g, panel, 144, 0, 19, 5, p.sx - 2, p.sy + 19);
    // The mark is drawn at any lift, the effect only near the ground.
    if (jumping) TwoFrameEffect(g, p);
  } else if (pose >= 281 && pose <= 284 && p.lift < 100) {
    Cell(g, panel, 144, 0, 19, 5, p.sx - 2, p.sy + 27);
    ThreeFrameEffect(g, p);
  }
}

// Draw order makes the depth here: rear companion, ground marks, an item the body hides, the
// figure, an item in front of it, then the front companion.
void Walker(const rt::Ref<vmf::DrawContext>& g, const Sprite& p) {
  G::SimTraceMarker = 10010;
  const int32_t a = G::MapSpritesField03[p.s];
  const int32_t pose = G::ActorsField09[a];
  Companion(g, a, 0, p.lift, G::DrawMapObjectAt);
  MarksAndEffects(*g, p, a, pose);
  int32_t dx, dy;
  CarryOffset(a, pose, dx, dy);
  const bool walking = pose >= 0 && pose <= 11;
  const bool carrying = Carrying(a);
  if (carrying && ItemKind(a) == 3) {
    // Kind 3 is drawn before the figure in poses 6 to 11, so the body covers part of it; poses 0
    // to 5 draw it afterwards. Three poses share a row: pose 7 reads the row at 38.
    if (pose >= 6 && pose <= 8) Cell(*g, ItemSheet(a), 0, (pose / 3) * 19, 18, 19, p.sx - 7, p.sy - 2);
    if (pose >= 9 && pose <= 11) Cell(*g, ItemSheet(a), 0, (pose / 3) * 19, 18, 19, p.sx + 3, p.sy - 2);
  }
  G::SimTraceMarker = 10020;
  G::DrawMapObjectAt(g, p.sx + dx, p.sy + dy - p.lift, G::GetActorValue(a), G::GetActorIcon(a), pose,
                     G::ActorsField29[a] == 1 ? 1 : 0);
  G::SimTraceMarker = 10025;
  if (carrying && walking) {
    G::SimTraceMarker = 10030;
    const rt::Ref<vmf::PixelImage>& sheet = ItemSheet(a);
    if (ItemKind(a) == 3) {
      if (pose <= 2) Cell(*g, sheet, 0, 0, 18, 19, p.sx + 1, p.sy - 2);
      else if (pose <= 5) Cell(*g, sheet, 0, 19, 18, 19, p.sx - 7, p.sy - 2);
    } else if (pose <= 5) {
      // Three columns of steps by two rows of directions: pose 4 reads from 18, 19.
      Cell(*g, sheet, (pose % 3) * 18, (pose / 3) * 19, 18, 19, p.sx + 3, p.sy + 9);
    } else {
      // Poses 6 to 11 reuse the same two rows mirrored, in reverse: 6 to 8 take the row at 19, 9
      // to 11 the one at 0.
      Mirrored(*g, sheet, (pose % 3) * 18, 57 - (pose / 3) * 19, 18, 19, p.sx + 3, p.sy + 9);
    }
  }
  Companion(g, a, 1, p.lift, G::DrawMapObjectAt);
}

// This scans the actor slots up to the high-water mark, so Building asks it only after the kind's
// id has matched.
bool Occupied116(int32_t b) {
  for (int32_t i = 0; i < G::ActorHighWater; ++i) {
    const int32_t pose = G::ActorsField09[i];
    if (G::ActorActive[i] > 0 && G::ActorsField19[i] == 2 && pose >= 280 && pose <= 285 && G::ActorsField14[i] == b)
      return true;
  }
  return false;
}

void Building(vmf::DrawContext& g, const Sprite& p) {
  G::SimTraceMarker = 10050;
  const int32_t k = G::MapSpritesField05[p.s], b = G::MapSpritesField06[p.s];
  const int32_t id = G::BuildingKindSpriteId[k];
  // A negative sprite id draws straight from the kind's quad. Ids -12 and -14 have a sheet; other
  // negative ids draw nothing. The building's own record is not used on this path.
  if (id < 0) {
    const rt::Array<int16_t> q = G::BuildingKindQuad[k];
    if (id == -12) Cell(g, G::ImagesField14, q[0], q[1], p.w, p.h, p.sx, p.sy);
    if (id == -14) Cell(g, G::ImagesField15, q[0], q[1], p.w, p.h, p.sx, p.sy);
    return;
  }
  // The flag stays on through the extra picture of kind 116, so both are flipped together, and is
  // cleared once at the end.
  if (G::MapSpritesField01[p.s] == 1) g.SetFlags(1);
  Cell(g, G::KindImages[G::BuildingSpriteId[b]], G::MapSpritesField07[p.s], G::MapSpritesField08[p.s], p.w, p.h, p.sx,
       p.sy);
  // Frames are 24 wide at a spacing of 25: a ProgressField35 of 3 reads from 75.
  if (G::BuildingKindId[G::BuildingKind[b]] == 116 && !Occupied116(b))
    Cell(g, G::ImagesField18[9], G::ProgressField35 * 25, 0, 24, 50, p.sx + 10, p.sy + 7);
  g.SetFlags(0);
}

// h is the height of the scaffold piece, e the worker's shift from its lower edge. State 1 gives
// 53 - 66, so the worker starts 13 pixels above the piece's top.
void ScaffoldSize(int32_t state, int32_t& h, int32_t& e) {
  switch (state) {
    case 1: h = 53, e = -66; return;
    case 2: h = 55, e = -60; return;
    case 3: h = 47, e = -54; return;
    case 4: h = 41, e = -38; return;
    case 10:
    case 11: h = 45, e = 0; return;
    default: h = 0, e = 0; return;
  }
}

void Worker(vmf::DrawContext& g, int32_t state, int32_t t, int32_t c, int32_t px, int32_t py) {
  const rt::Ref<vmf::PixelImage>& im = G::ImagesField12;
  if (state == 4) {
    if (t >= 15) Cell(g, im, 61, 0, 15, 26, px, py);
    return;
  }
  if (t <= 9) return Cell(g, im, 77, 0, 15, 30, px, py + 4);
  // The closing tests of state 1 run from the narrowest to the widest, so their order matters.
  // With c at 100, ticks 61 to 70 show the upright picture, 71 to 80 another one six pixels lower,
  // and from 81 the worker is gone.
  if (state == 1 && t > c - 20) return;
  if (state == 1 && t > c - 30) return Cell(g, im, 77, 0, 15, 30, px, py + 6);
  if (state == 1 && t > c - 40) return Cell(g, im, 61, 27, 15, 30, px, py);
  // After the first ten ticks the pose changes every ten, in a cycle of 80: tick 35 gives n = 2,
  // one side; tick 65 gives 5, the other; n of 0 and 4 fall through to the upright picture between
  // them.
  const int32_t n = ((t - 10) / 10) % 8;
  if (n >= 1 && n <= 3) return Cell(g, im, 61, 58, 32, 30, px - 2, py);
  if (n >= 5 && n <= 7) return Cell(g, im, 61, 89, 32, 30, px - 15, py);
  Cell(g, im, 61, 27, 15, 30, px, py);
}

void Site(vmf::DrawContext& g, const Sprite& p) {
  G::SimTraceMarker = 10060;
  const int32_t k = G::MapSpritesField05[p.s], b = G::MapSpritesField06[p.s];
  const int32_t cls = G::BuildingKindClass[k];
  // Classes 5 and 6 and id 28 have a single fixed picture and return before any scaffold or
  // worker.
  if (cls == 5 || cls == 6) return Cell(g, G::ImagesField12, 0, 198, 60, 31, p.sx, p.sy + 22);
  if (G::BuildingKindId[k] == 28) {
    const int32_t r = G::BuildingKindRowOfId[28];
    return Cell(g, G::KindImages[23], 0, 0, G::BuildingKindWidth[r], G::BuildingKindHeight[r], p.sx, p.sy + 17);
  }
  if (G::BuildingKindSpriteId[k] < 0) return;
  const int32_t state = G::BuildingState[b];
  int32_t H, e;
  ScaffoldSize(state, H, e);
  const int32_t sy = G::MapSpritesField08[p.s];
  const rt::Ref<vmf::PixelImage>& im = G::ImagesField12;
  int32_t o = 0;
  // Footprint 3 takes four pieces from back to front: the far one, left, right, and the near one,
  // which is the shared draw below moved by o = 30. Other footprints get that draw alone at offset
  // 0.
  if (G::BuildingKindFootprint[G::BuildingKind[b]] == 3) {
    Cell(g, im, 0, sy, 60, H, p.sx + 30, p.sy);
    Cell(g, im, 0, sy, 60, H, p.sx, p.sy + 15);
    Cell(g, im, 0, sy, 60, H, p.sx + 60, p.sy + 15);
    o = 30;
  }
  Cell(g, im, 0, sy, 60, H, p.sx + o, p.sy + o);
  Worker(g, state, G::BuildingTimer[b], G::BuildingKindStageTicks[G::BuildingKind[b]], p.sx + o + 22, p.sy + o + H + e);
}

void Decoration(vmf::DrawContext& g, const Sprite& p, int32_t kind) {
  if (G::GameFlag772 != 1) return;
  G::SimTraceMarker = kind == 4 ? 10070 : 10080;
  const rt::Ref<vmf::PixelImage>& im = kind == 4 ? G::ImageWorldA : G::ImagesField01;
  // A sheet that is not there skips the decoration rather than the whole pass.
  if (!im) return;
  Cell(g, im, G::MapSpritesField07[p.s], G::MapSpritesField08[p.s], p.w, p.h, p.sx, p.sy);
}

void SmallFigure(vmf::DrawContext& g, const Sprite& p) {
  G::SimTraceMarker = 10090;
  if (G::SimMode == 1 || G::SimMode == 3 || G::SimMode == 4) return;
  // The shadow ignores the lift while the figure is raised by it, which makes the figure look
  // airborne. The blend is reset before the figure so that it is drawn solid.
  g.SetBlend(1, 80, 175);
  Cell(g, G::PanelSheet, 101, 0, 14, 4, p.sx + 2, p.sy + 10);
  g.SetBlend(0, 255, 0);
  // The resting column comes back between the two steps: counter values 0 to 2 read column 0, 3 to
  // 5 column 36, 6 to 8 column 0 and 9 to 11 column 18.
  static constexpr int32_t kStep[4] = {0, 36, 0, 18};
  const int32_t fx = kStep[(G::AnimCounterB / 3) % 4];
  const rt::Ref<vmf::PixelImage>& sheet = G::ImagesField07[G::ProgressField03[G::MapSpritesField03[p.s]]];
  const int32_t row = G::MapSpritesField08[p.s];
  // Rows 38 and 57 are not read directly; they mirror rows 19 and 0.
  if (row < 38)
    Cell(g, sheet, fx, row, 18, 19, p.sx, p.sy - p.lift);
  else
    Mirrored(g, sheet, fx, 57 - row, 18, 19, p.sx, p.sy - p.lift);
}

}  // namespace

void GameMain::PaintMapSprite(const rt::Ref<vmf::DrawContext>& g, int32_t slot) {
  const Sprite p = At(slot);
  // Kinds without a case here, such as 3 and 6, draw nothing.
  switch (MapSpritesField04[slot]) {
    case 0:
      return Walker(g, p);
    case 1:
      return Building(*g, p);
    case 2:
      return Site(*g, p);
    case 4:
    case 5:
      return Decoration(*g, p, MapSpritesField04[slot]);
    case 7:
      return SmallFigure(*g, p);
    default:
      return;
  }
}

// The slot's kind is not checked, so it must hold a walker. The carrying offset matches Walker's,
// which keeps both figures aligned, but items, marks and effects are left out.
void GameMain::PaintTranslucentWalker(const rt::Ref<vmf::DrawContext>& g, int32_t slot) {
  const Sprite p = At(slot);
  const int32_t a = MapSpritesField03[slot];
  const int32_t pose = ActorsField09[a];
  Companion(g, a, 0, p.lift, DrawMapObjectAtB);
  int32_t dx, dy;
  CarryOffset(a, pose, dx, dy);
  DrawMapObjectAtB(g, p.sx + dx, p.sy + dy - p.lift, GetActorValue(a), GetActorIcon(a), pose, 0);
  Companion(g, a, 1, p.lift, DrawMapObjectAtB);
}

}  // namespace game
