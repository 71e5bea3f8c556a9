/*
 * Runs short effects over touch layers: an item is spawned at a position, grows and fades in steps
 * while painted, and leaves when its life ends. All holds the items made so far and Active those
 * on show, so an item in All but not in Active is free for reuse. RemoveExpired moves the items as
 * well as retiring them, so it has to run regularly alongside PaintAll. The removal methods touch
 * only Active, and a reference kept after removal may later show a different effect.
 */
#include "game/app/item_pool.h"

#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/system_calls.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/matrix3.h"
#include "framework/media/pixel_image.h"
#include "game/state/game_main.h"
#include "runtime/exceptions.h"
#include "runtime/scope_exit.h"

namespace game {

namespace {

rt::Ref<ItemPool> g_pool;

// Ages compare the low 32 bits only, so a wrap of the clock's low half does not end an item early.
int32_t AgeMillis(int64_t now, int64_t start) {
  // A start of 0xFFFFFFF0 and a now of 0x00000010 give an age of 32.
  return static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(start));
}

// Zero counts as positive: 5 to -1 is a crossing, 5 to 0 is not.
bool Crossed(float before, float after) { return (before >= 0) != (after >= 0); }

}  // namespace

// ---------------------------------------------------------------- PoolItem

void PoolItem::Init(const rt::Ref<vmf::TouchLayer>& owner, int32_t type, const rt::Ref<vmf::TouchRegion>& keySource,
                    const rt::Ref<rt::Object>& data, float x, float y) {
  Owner = owner;
  Type = type;
  X = x;
  Y = y;
  Data = data;
  StartTime = LastUpdate = vmf::SystemCalls::NowMillis();
  // Without a source region the key is 0, and key-based removal then has only that value to match.
  Key = keySource ? keySource->get_Key() : 0;
  // Items are reused, so motion left from the last effect must be cleared. A caller that wants
  // movement sets it after Spawn.
  VelocityX = VelocityY = AccelerationX = AccelerationY = 0;
}

int32_t PoolItem::GetStep() const { return AgeMillis(vmf::SystemCalls::NowMillis(), StartTime) / kStepMillis; }

// Moves the item by the time since its last update and answers true once it has expired, which
// tells RemoveExpired to drop it.
bool PoolItem::Update() {
  const int64_t now = vmf::SystemCalls::NowMillis();
  if (AgeMillis(now, StartTime) > kLifeMillis - 1) return true;
  // Converts milliseconds to seconds, so velocities are units per second: 50 ms at velocity 100
  // moves the item by 5.
  const float dt = static_cast<float>(static_cast<double>(now - LastUpdate) / 1000.0);
  const float vx = VelocityX, vy = VelocityY;
  // The position moves with the old velocity before acceleration changes it; vx and vy keep the
  // old values for the reversal test.
  X += VelocityX * dt;
  Y += VelocityY * dt;
  VelocityX += AccelerationX * dt;
  VelocityY += AccelerationY * dt;
  // A reversing acceleration stops the item rather than turning it back.
  if (Crossed(vx, VelocityX)) VelocityX = 0;
  if (Crossed(vy, VelocityY)) VelocityY = 0;
  LastUpdate = now;
  return false;
}

void PoolItem::Paint(const rt::Ref<vmf::DrawContext>& g) {
  const rt::Ref<vmf::TouchLayer> owner = GetOwner();
  if (Type < 0 || Type > 3 || !owner) return;
  const int32_t step = GetStep();
  // Steps 0 to 8 are painted. The blend amounts below depend on this limit: 180 - 20 * step is
  // still 20 at step 8 but would turn negative after step 9.
  if (step > 8) return;
  const float s = owner->get_Scale() / 100.0f;
  const float ox = static_cast<float>(owner->get_OffsetX()), oy = static_cast<float>(owner->get_OffsetY());
  // Set up before any blend change, so each return or exception below puts the normal blend back.
  rt::OnExit blend([&g] { g->SetBlend(0, 255, 0); });
  if (Type == kButtonPiece) {
    auto piece = Data.As<PieceData>();
    if (!piece) throw rt::NullReferenceException("A button-piece item has no piece data.");
    // The two amounts always add up to 255: 160 and 95 at step 0, 16 and 239 at step 8.
    g->SetBlend(1, 160 - 18 * step, 95 + 18 * step);
    // The piece gains 2.5 units per step and shifts back by half of that, so it grows about its
    // centre. At scale 200 and step 4 it is 20 larger and starts 10 further left and up.
    const float grow = s * static_cast<float>(step) * 2.5f;
    const float* r = piece->Rect;
    // Rect holds the drawn width and height first, then the source x, y, width and height; adding
    // 0.5 rounds the source values to whole pixels.
    g->DrawRegionScaled(piece->Image, static_cast<int32_t>(r[2] + 0.5f), static_cast<int32_t>(r[3] + 0.5f),
                        static_cast<int32_t>(r[4] + 0.5f), static_cast<int32_t>(r[5] + 0.5f), s * X + ox - grow / 2,
                        s * Y + oy - grow / 2, grow + s * r[0], grow + s * r[1]);
    return;
  }
  // The button piece above works out its own screen position. The other types draw through a
  // changed matrix, so matrix and flag are saved here and restored on every way out.
  rt::Ref<vmf::Matrix3> saved = g->GetMatrix(rt::New<vmf::Matrix3>());
  const bool savedFlag = g->GetFlagByte();
  rt::OnExit restore([&] {
    g->SetMatrix(saved.Get());
    g->SetFlagByte(savedFlag);
  });
  vmf::Matrix3 m;
  // Scale comes first, then the owner's offset, so the draws below can use the owner's own units.
  m.ScaleAbout(s, s, 0, 0);
  m.Translate(ox, oy);
  g->SetFlagByte(true);
  if (Type == kPopupFlash) {
    const float k = 1.0f + 0.1f * static_cast<float>(step);
    // The fixed point of the growth is given in screen pixels, 22 right of and 10 below the item's
    // corner. At scale 150 and X 10 it lies at ox + 48.
    m.ScaleAbout(k, k, ox + static_cast<float>(static_cast<int32_t>(s * static_cast<float>(static_cast<int32_t>(X) + 22))),
                 oy + static_cast<float>(static_cast<int32_t>(s * static_cast<float>(static_cast<int32_t>(Y) + 10))));
    g->SetMatrix(&m);
    g->SetBlend(1, 180 - 20 * step, 75 + 20 * step);
    g->DrawRegion(GameMain::FrameImages[0], 2, 66, 49, 20, static_cast<float>(static_cast<int32_t>(X)),
                  static_cast<float>(static_cast<int32_t>(Y)));
    return;
  }
  auto ints = Data.As<IntData>();
  if (!ints) throw rt::NullReferenceException("A map item has no data.");
  const rt::Array<int32_t>& d = ints->Values;
  const float z = static_cast<float>(GameMain::ZoomPercent) / 100.0f;
  if (Type == kMapObject) {
    // The third value is a map sprite index for a map object, but for a building it is the kind
    // handed to DrawKindSpriteAt.
    const int32_t i = d[2];
    const bool walker = GameMain::MapSpritesField04[i] == 7;
    int32_t ax, ay;
    // A walker's position is read from the map on each paint, so the effect follows it and the
    // scrolling. Other objects stay where they were spawned.
    if (walker) {
      ax = GameMain::MapSpriteX[i] - GameMain::ScrollX + 9;
      ay = GameMain::MapSpriteY[i] - (GameMain::ScrollY + GameMain::MapSpritesField15[i]) + 9;
    } else {
      ax = static_cast<int32_t>(X + 10);
      ay = static_cast<int32_t>(Y + 15);
    }
    const float k = 1.5f + 0.42f * static_cast<float>(step);
    m.ScaleAbout(k, k, ox + static_cast<float>(static_cast<int32_t>(s * static_cast<float>(ax))),
                 oy + static_cast<float>(static_cast<int32_t>(s * static_cast<float>(ay))));
    m.ScaleAbout(z, z, ox, oy);
    g->SetMatrix(&m);
    g->SetBlend(1, 170 - 20 * step, 85 + 20 * step);
    if (walker) {
      const int32_t phase = (GameMain::AnimCounterB / 3) % 4;
      // Phases 0 to 3 pick the columns 0, 36, 0, 18, each for three counts of the animation
      // counter.
      const int32_t u = phase == 1 ? 36 : phase == 3 ? 18 : 0;
      const int32_t r = GameMain::MapSpritesField08[i];
      const auto& image = GameMain::ImagesField07[GameMain::ProgressField03[GameMain::MapSpritesField03[i]]];
      // Rows below 38 are read directly. Later ones reuse the earlier rows with the draw flag set:
      // 38 reads row 19 and 57 reads row 0.
      if (r < 38) {
        g->DrawRegion(image, u, r, 18, 19, static_cast<float>(ax - 9), static_cast<float>(ay - 9));
      } else {
        g->SetFlags(1);
        // Clears the flag as soon as this branch ends, even if the draw throws.
        rt::OnExit flags([&g] { g->SetFlags(0); });
        g->DrawRegion(image, u, 57 - r, 18, 19, static_cast<float>(ax - 9), static_cast<float>(ay - 9));
      }
    } else {
      const int32_t k2 = GameMain::MapSpritesField03[i];
      // Takes off the 10 and 15 added for the growth point, which gives the object's corner again.
      GameMain::DrawMapObjectAt(g, ax - 10, ay - 15, GameMain::GetActorValue(k2), GameMain::GetActorIcon(k2),
                                GameMain::ActorsField09[k2], GameMain::ActorsField29[k2] == 1 ? 1 : 0);
    }
    return;
  }
  // Building.
  const int32_t ax = static_cast<int32_t>(X + 30), ay = static_cast<int32_t>(Y + 15);
  const float k = 1.0f + 0.05f * static_cast<float>(step);
  m.ScaleAbout(k, k, ox + static_cast<float>(static_cast<int32_t>(s * static_cast<float>(ax))),
               oy + static_cast<float>(static_cast<int32_t>(s * static_cast<float>(ay))));
  m.ScaleAbout(z, z, ox, oy);
  g->SetMatrix(&m);
  g->SetBlend(1, 180 - 20 * step, 75 + 20 * step);
  // The fourth value is optional; data with only three values is drawn unflipped.
  const bool flipped = d.Length() > 3 && d[3] == 1;
  if (flipped) g->SetFlags(1);
  rt::OnExit flags([&g, flipped] {
    if (flipped) g->SetFlags(0);
  });
  GameMain::DrawKindSpriteAt(g, ax - 30, ay - 15, d[2]);
}

// ---------------------------------------------------------------- ItemPool

rt::Ref<ItemPool> ItemPool::Instance() {
  if (!g_pool) g_pool = rt::New<ItemPool>();
  return g_pool;
}

void ItemPool::ResetForTests() { g_pool = nullptr; }

bool ItemPool::Contains(const rt::Ref<PoolItem>& item) const { return Active->ContainsSame(item); }

rt::Ref<PoolItem> ItemPool::Spawn(const rt::Ref<vmf::TouchLayer>& owner, int32_t type,
                                  const rt::Ref<vmf::TouchRegion>& keySource, const rt::Ref<rt::Object>& data,
                                  float x, float y) {
  rt::Ref<PoolItem> item;
  // Takes the first item that is not on show and makes a new one only when all are busy, so All
  // grows no larger than the demand requires.
  for (int32_t i = 0; i < All->Count(); ++i) {
    if (!Contains(All->ElementAt(i))) {
      item = All->ElementAt(i);
      break;
    }
  }
  if (!item) {
    item = rt::New<PoolItem>();
    All->Add(item);
  }
  // Init resets the whole item before it joins Active, so nothing of its former use is painted.
  item->Init(owner, type, keySource, data, x, y);
  Active->Add(item);
  return item;
}

void ItemPool::PaintAll(const rt::Ref<vmf::DrawContext>& g) {
  for (int32_t i = 0; i < Active->Count(); ++i) {
    try {
      Active->ElementAt(i)->Paint(g);
    } catch (const rt::Exception&) {
      // One item's failure leaves only that item out of the frame.
      if (vmf::Config::LogEnabled)
        vmf::Log::Print("pool item drawing failed: " + rt::DescribeException(std::current_exception()));
    }
  }
}

void ItemPool::RemoveExpired() {
  // Runs from the end because RemoveAt shifts the later items down; going forwards would skip the
  // one after each removal.
  for (int32_t i = Active->Count() - 1; i >= 0; --i)
    if (Active->ElementAt(i)->Update()) Active->RemoveAt(i);
}

void ItemPool::Clear() { Active->Clear(); }

// Does not call Init, so the item continues with its old start time, and it is not checked for
// being active already.
void ItemPool::Activate(const rt::Ref<PoolItem>& item) { Active->Add(item); }

void ItemPool::RemoveAt(int32_t index) { Active->RemoveAt(index); }

template <class Match>
static void RemoveMatching(vmf::GrowableArray<rt::Ref<PoolItem>>& list, Match match) {
  // Visits the whole list, so every matching entry goes, not just the first. It runs backwards so
  // that removals do not disturb the indices still to come.
  for (int32_t i = list.Count() - 1; i >= 0; --i)
    if (match(list.ElementAt(i))) list.RemoveAt(i);
}

void ItemPool::Remove(const rt::Ref<PoolItem>& item) {
  RemoveMatching(*Active, [&](const rt::Ref<PoolItem>& p) { return p.Get() == item.Get(); });
}

void ItemPool::RemoveType(int32_t type) {
  RemoveMatching(*Active, [&](const rt::Ref<PoolItem>& p) { return p->Type == type; });
}

// Needs the exact key, so it clears the effects of a single region; RemoveOwnerKeyType compares
// only the type part of the key.
void ItemPool::RemoveOwnerKey(const rt::Ref<vmf::TouchLayer>& owner, int64_t key) {
  RemoveMatching(*Active, [&](const rt::Ref<PoolItem>& p) { return p->GetOwner().Get() == owner.Get() && p->Key == key; });
}

void ItemPool::RemoveOwnerKeyType(const rt::Ref<vmf::TouchLayer>& owner, int32_t keyType) {
  RemoveMatching(*Active, [&](const rt::Ref<PoolItem>& p) {
    return p->GetOwner().Get() == owner.Get() && vmf::TouchKey::GetType(p->Key) == keyType;
  });
}

void ItemPool::RemoveOwnerItems(const rt::Ref<vmf::TouchLayer>& owner) {
  RemoveMatching(*Active, [&](const rt::Ref<PoolItem>& p) { return p->GetOwner().Get() == owner.Get(); });
}

// Goes through Instance, so the pool is created here if a scene starts before any effect was
// spawned.
void ItemPool::RemoveOwner(const rt::Ref<vmf::TouchLayer>& owner) { Instance()->RemoveOwnerItems(owner); }

}  // namespace game
