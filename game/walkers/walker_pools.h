// The pools a walker's tick, path following, step and sprite placement use, read in one of two
// ways: each access checked (a single call), or seen once for a whole pass over the walkers, where
// a slot's own entries are read unchecked once the slot is known to lie in every walker pool, and
// the sprite pools, grids and tables are checked against the lengths seen. No section of the
// walker pass replaces one of these pools or a row of one (the role counts are seen once the pass
// has made them new), so the stores seen stay the live ones for the pass. What is seen is kept
// from pass to pass while every pool is still the store seen (LastSeenWalkerPools), and the
// placement reads a sprite held in the sprite pools unchecked (HeldSpritePools).
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <type_traits>

#include "game/state/game_main.h"
#include "game/state/pool_view.h"

namespace game {

struct CheckedWalkerPools {
  using G = GameMain;
  int32_t& Active(int32_t i) const { return G::ActorActive[i]; }
  int8_t& Timer(int32_t i) const { return G::ActorTimer[i]; }
  int32_t& Wait(int32_t i) const { return G::ActorsField06[i]; }
  int32_t& Cooldown(int32_t i) const { return G::ActorsField32[i]; }
  int16_t& TileRow(int32_t i) const { return G::ActorTileRow[i]; }
  int16_t& TileCol(int32_t i) const { return G::ActorTileCol[i]; }
  int16_t& Home(int32_t i) const { return G::ActorsField13[i]; }
  int16_t& Destination(int32_t i) const { return G::ActorsField14[i]; }
  int16_t& Character(int32_t i) const { return G::ActorCharacter[i]; }
  int16_t& Figure(int32_t i) const { return G::ActorsField56[i]; }
  int32_t& X(int32_t i) const { return G::ActorX[i]; }
  int32_t& Y(int32_t i) const { return G::ActorY[i]; }
  int16_t& Heading(int32_t i) const { return G::ActorsField02[i]; }
  int16_t& Steps(int32_t i) const { return G::ActorsField03[i]; }
  int16_t& Frame(int32_t i) const { return G::ActorsField09[i]; }
  int8_t& Cycle(int32_t i) const { return G::ActorsField10[i]; }
  int8_t& Convoy(int32_t i) const { return G::ActorsField11[i]; }
  int16_t& State(int32_t i) const { return G::ActorsField19[i]; }
  int16_t& Sprite(int32_t i) const { return G::ActorsField27[i]; }
  int8_t& Ride(int32_t i) const { return G::ActorsField34[i]; }
  int8_t& Ramp(int32_t i) const { return G::ActorsField35[i]; }
  rt::Array<int16_t>& TrailX(int32_t i) const { return G::ActorsField38[i]; }
  rt::Array<int16_t>& TrailY(int32_t i) const { return G::ActorsField39[i]; }
  int8_t& Target(int32_t i) const { return G::ActorsField41[i]; }
  int8_t& Admission(int32_t i) const { return G::ActorsField43[i]; }
  int8_t& Points(int32_t i) const { return G::ActorsField42[i]; }
  rt::Array<int32_t>& PathX(int32_t i) const { return G::ActorsField49[i]; }
  rt::Array<int32_t>& PathY(int32_t i) const { return G::ActorsField50[i]; }
  int16_t& PinX(int32_t i) const { return G::ActorsField51[i]; }
  int16_t& PinY(int32_t i) const { return G::ActorsField52[i]; }
  int8_t& ValueCount(int32_t i) const { return G::ActorsField40[i]; }
  int8_t& PartyRole(int32_t i) const { return G::ActorsField31[i]; }

  int32_t& SpriteX(int32_t s) const { return G::MapSpriteX[s]; }
  int32_t& SpriteY(int32_t s) const { return G::MapSpriteY[s]; }
  int16_t& SpriteWidth(int32_t s) const { return G::MapSpritesField11[s]; }
  int16_t& SpriteHeight(int32_t s) const { return G::MapSpritesField12[s]; }
  int16_t& SpriteDepth(int32_t s) const { return G::MapSpritesField13[s]; }

  int16_t& WalkA(int32_t k) const { return G::WalkTableA[k]; }
  int16_t& WalkB(int32_t k) const { return G::WalkTableB[k]; }
  int32_t& RideKind(int32_t r) const { return G::TableGId[r]; }
  int32_t& RideSpeed(int32_t r) const { return G::TableGWalkerValue[r]; }
  int32_t& CycleFrame(int32_t k) const { return G::ConstTablesField01[k]; }
  const rt::Array<rt::Array<int16_t>>& ArcTan() const { return G::ArcTanTable; }

  rt::Array<int8_t>& Tiles(int32_t row) const { return G::TileGrid[row]; }
  rt::Array<int16_t>& Objects(int32_t row) const { return G::ObjectGrid[row]; }
  const rt::Array<rt::Array<int8_t>>& Heights() const { return G::HeightGrid; }
  int8_t& CharacterRole(int32_t c) const { return G::CharacterFlag[c]; }
  int8_t& CharacterValue(int32_t c) const { return G::CharacterBaseValue[c]; }
  int32_t& RoleIdOf(int32_t r) const { return G::RoleId[r]; }
  int8_t& BuildingUsed(int32_t b) const { return G::BuildingInUse[b]; }
  int8_t& BuildingStateOf(int32_t b) const { return G::BuildingState[b]; }
  int32_t& RoleCount(int32_t r) const { return G::RoleActorCounts[r]; }
  int32_t TrailLength() const { return G::ActorsField38[0].Length(); }
};

// The pools seen for a pass: the walker pools, each cut to the slots they all hold, and the
// others, read through their own checks. The role counts (made new or cleared by the pass itself)
// are seen apart.
#define GAME_SEEN_SLOT_POOLS(X) \
  X(active_, ActorActive) \
  X(timer_, ActorTimer) \
  X(wait_, ActorsField06) \
  X(cooldown_, ActorsField32) \
  X(tileRow_, ActorTileRow) \
  X(tileCol_, ActorTileCol) \
  X(home_, ActorsField13) \
  X(destination_, ActorsField14) \
  X(character_, ActorCharacter) \
  X(figure_, ActorsField56) \
  X(x_, ActorX) \
  X(y_, ActorY) \
  X(heading_, ActorsField02) \
  X(steps_, ActorsField03) \
  X(frame_, ActorsField09) \
  X(cycle_, ActorsField10) \
  X(convoy_, ActorsField11) \
  X(state_, ActorsField19) \
  X(sprite_, ActorsField27) \
  X(ride_, ActorsField34) \
  X(ramp_, ActorsField35) \
  X(trailX_, ActorsField38) \
  X(trailY_, ActorsField39) \
  X(target_, ActorsField41) \
  X(admission_, ActorsField43) \
  X(points_, ActorsField42) \
  X(pathX_, ActorsField49) \
  X(pathY_, ActorsField50) \
  X(pinX_, ActorsField51) \
  X(pinY_, ActorsField52) \
  X(valueCount_, ActorsField40) \
  X(partyRole_, ActorsField31)
#define GAME_SEEN_OTHER_POOLS(X)         \
  X(spriteX_, MapSpriteX)                \
  X(spriteY_, MapSpriteY)                \
  X(width_, MapSpritesField11)           \
  X(height_, MapSpritesField12)          \
  X(depth_, MapSpritesField13)           \
  X(walkA_, WalkTableA)                  \
  X(walkB_, WalkTableB)                  \
  X(rideKind_, TableGId)                 \
  X(rideSpeed_, TableGWalkerValue)       \
  X(cycleFrame_, ConstTablesField01)     \
  X(arcTan_, ArcTanTable)                \
  X(tiles_, TileGrid)                    \
  X(objects_, ObjectGrid)                \
  X(heights_, HeightGrid)                \
  X(characterRole_, CharacterFlag)       \
  X(characterValue_, CharacterBaseValue) \
  X(roleId_, RoleId)                     \
  X(buildingUsed_, BuildingInUse)        \
  X(buildingState_, BuildingState)

class SeenWalkerPools {
 public:
  using G = GameMain;
  SeenWalkerPools()
      :
#define GAME_TAKE_POOL(member, field) member(Take(G::field)),
        GAME_SEEN_SLOT_POOLS(GAME_TAKE_POOL)
#undef GAME_TAKE_POOL
#define GAME_VIEW_POOL(member, field) member(G::field),
        GAME_SEEN_OTHER_POOLS(GAME_VIEW_POOL)
#undef GAME_VIEW_POOL
        roleCounts_(G::RoleActorCounts),
        trailLength_(TrailLengthSeen()),
        spriteSlots_(std::min({spriteX_.Length(), spriteY_.Length(), width_.Length(), height_.Length()})) {}

  // What a later pass over the same stores sees anew: the role counts, and the trail length, read
  // from slot 0's row (a row may be replaced without its pool).
  void Renew() {
    roleCounts_ = PoolView<int32_t>(G::RoleActorCounts);
    trailLength_ = TrailLengthSeen();
  }

  // Whether slot i lies in every walker pool: only then are its entries read here.
  bool Holds(int32_t i) const { return static_cast<uint32_t>(i) < static_cast<uint32_t>(slots_); }
  // Whether sprite s lies in the four sprite pools the placement reads: only then are its entries
  // read unchecked, through HeldSpritePools.
  bool HoldsSprite(int32_t s) const { return static_cast<uint32_t>(s) < static_cast<uint32_t>(spriteSlots_); }

  int32_t& Active(int32_t i) const { return active_[i]; }
  int8_t& Timer(int32_t i) const { return timer_[i]; }
  int32_t& Wait(int32_t i) const { return wait_[i]; }
  int32_t& Cooldown(int32_t i) const { return cooldown_[i]; }
  int16_t& TileRow(int32_t i) const { return tileRow_[i]; }
  int16_t& TileCol(int32_t i) const { return tileCol_[i]; }
  int16_t& Home(int32_t i) const { return home_[i]; }
  int16_t& Destination(int32_t i) const { return destination_[i]; }
  int16_t& Character(int32_t i) const { return character_[i]; }
  int16_t& Figure(int32_t i) const { return figure_[i]; }
  int32_t& X(int32_t i) const { return x_[i]; }
  int32_t& Y(int32_t i) const { return y_[i]; }
  int16_t& Heading(int32_t i) const { return heading_[i]; }
  int16_t& Steps(int32_t i) const { return steps_[i]; }
  int16_t& Frame(int32_t i) const { return frame_[i]; }
  int8_t& Cycle(int32_t i) const { return cycle_[i]; }
  int8_t& Convoy(int32_t i) const { return convoy_[i]; }
  int16_t& State(int32_t i) const { return state_[i]; }
  int16_t& Sprite(int32_t i) const { return sprite_[i]; }
  int8_t& Ride(int32_t i) const { return ride_[i]; }
  int8_t& Ramp(int32_t i) const { return ramp_[i]; }
  rt::Array<int16_t>& TrailX(int32_t i) const { return trailX_[i]; }
  rt::Array<int16_t>& TrailY(int32_t i) const { return trailY_[i]; }
  int8_t& Target(int32_t i) const { return target_[i]; }
  int8_t& Admission(int32_t i) const { return admission_[i]; }
  int8_t& Points(int32_t i) const { return points_[i]; }
  rt::Array<int32_t>& PathX(int32_t i) const { return pathX_[i]; }
  rt::Array<int32_t>& PathY(int32_t i) const { return pathY_[i]; }
  int16_t& PinX(int32_t i) const { return pinX_[i]; }
  int16_t& PinY(int32_t i) const { return pinY_[i]; }
  int8_t& ValueCount(int32_t i) const { return valueCount_[i]; }
  int8_t& PartyRole(int32_t i) const { return partyRole_[i]; }

  int32_t& SpriteX(int32_t s) const { return spriteX_[s]; }
  int32_t& SpriteY(int32_t s) const { return spriteY_[s]; }
  int16_t& SpriteWidth(int32_t s) const { return width_[s]; }
  int16_t& SpriteHeight(int32_t s) const { return height_[s]; }
  int16_t& SpriteDepth(int32_t s) const { return depth_[s]; }
  // A held sprite's entries (HoldsSprite(s)).
  int32_t& HeldSpriteX(int32_t s) const { return spriteX_.Data()[s]; }
  int32_t& HeldSpriteY(int32_t s) const { return spriteY_.Data()[s]; }
  int16_t& HeldSpriteWidth(int32_t s) const { return width_.Data()[s]; }
  int16_t& HeldSpriteHeight(int32_t s) const { return height_.Data()[s]; }

  int16_t& WalkA(int32_t k) const { return walkA_[k]; }
  int16_t& WalkB(int32_t k) const { return walkB_[k]; }
  int32_t& RideKind(int32_t r) const { return rideKind_[r]; }
  int32_t& RideSpeed(int32_t r) const { return rideSpeed_[r]; }
  int32_t& CycleFrame(int32_t k) const { return cycleFrame_[k]; }
  const PoolView<rt::Array<int16_t>>& ArcTan() const { return arcTan_; }

  rt::Array<int8_t>& Tiles(int32_t row) const { return tiles_[row]; }
  rt::Array<int16_t>& Objects(int32_t row) const { return objects_[row]; }
  const PoolView<rt::Array<int8_t>>& Heights() const { return heights_; }
  int8_t& CharacterRole(int32_t c) const { return characterRole_[c]; }
  int8_t& CharacterValue(int32_t c) const { return characterValue_[c]; }
  int32_t& RoleIdOf(int32_t r) const { return roleId_[r]; }
  int8_t& BuildingUsed(int32_t b) const { return buildingUsed_[b]; }
  int8_t& BuildingStateOf(int32_t b) const { return buildingState_[b]; }
  int32_t& RoleCount(int32_t r) const { return roleCounts_[r]; }
  // The length of slot 0's trail row, which every trail has; a missing row fails as its read would.
  int32_t TrailLength() const {
    if (trailLength_ < 0) rt::ThrowNullReference();
    return trailLength_;
  }

 private:
  // The store of a walker pool, the slots seen cut to its length (none for a missing pool).
  template <class T>
  T* Take(const rt::Array<T>& pool) {
    if (pool.IsNull()) {
      slots_ = 0;
      return nullptr;
    }
    slots_ = std::min(slots_, pool.Length());
    return pool.Data();
  }

  int32_t TrailLengthSeen() const { return slots_ > 0 && !trailX_[0].IsNull() ? trailX_[0].Length() : -1; }

  int32_t slots_ = INT32_MAX;
  int32_t* active_ = nullptr;
  int8_t* timer_ = nullptr;
  int32_t* wait_ = nullptr;
  int32_t* cooldown_ = nullptr;
  int16_t* tileRow_ = nullptr;
  int16_t* tileCol_ = nullptr;
  int16_t* home_ = nullptr;
  int16_t* destination_ = nullptr;
  int16_t* character_ = nullptr;
  int16_t* figure_ = nullptr;
  int32_t* x_ = nullptr;
  int32_t* y_ = nullptr;
  int16_t* heading_ = nullptr;
  int16_t* steps_ = nullptr;
  int16_t* frame_ = nullptr;
  int8_t* cycle_ = nullptr;
  int8_t* convoy_ = nullptr;
  int16_t* state_ = nullptr;
  int16_t* sprite_ = nullptr;
  int8_t* ride_ = nullptr;
  int8_t* ramp_ = nullptr;
  rt::Array<int16_t>* trailX_ = nullptr;
  rt::Array<int16_t>* trailY_ = nullptr;
  int8_t* target_ = nullptr;
  int8_t* admission_ = nullptr;
  int8_t* points_ = nullptr;
  rt::Array<int32_t>* pathX_ = nullptr;
  rt::Array<int32_t>* pathY_ = nullptr;
  int16_t* pinX_ = nullptr;
  int16_t* pinY_ = nullptr;
  int8_t* valueCount_ = nullptr;
  int8_t* partyRole_ = nullptr;
  PoolView<int32_t> spriteX_, spriteY_;
  PoolView<int16_t> width_, height_, depth_;
  PoolView<int16_t> walkA_, walkB_;
  PoolView<int32_t> rideKind_, rideSpeed_, cycleFrame_;
  PoolView<rt::Array<int16_t>> arcTan_;
  PoolView<rt::Array<int8_t>> tiles_;
  PoolView<rt::Array<int16_t>> objects_;
  PoolView<rt::Array<int8_t>> heights_;
  PoolView<int8_t> characterRole_, characterValue_;
  PoolView<int32_t> roleId_;
  PoolView<int8_t> buildingUsed_, buildingState_;
  PoolView<int32_t> roleCounts_;
  int32_t trailLength_;
  int32_t spriteSlots_;
};

// The pools seen by the last pass, kept for the next while each is still the live pool. The stores
// are held here, so none of them is freed while seen: a pool with the same store as before has its
// length and its elements where they were, and only a replaced pool (any writer of the field)
// makes the pools seen anew. What a pass renews either way is SeenWalkerPools::Renew's.
class LastSeenWalkerPools {
 public:
  using G = GameMain;
  // The pools seen for this pass: those of the last while it is live, renewed, else seen anew.
  const SeenWalkerPools& ForPass();

 private:
  bool Live() const;

  struct Held {
#define GAME_HELD_POOL(member, field) std::remove_cvref_t<decltype(G::field)> field;
    GAME_SEEN_SLOT_POOLS(GAME_HELD_POOL)
    GAME_SEEN_OTHER_POOLS(GAME_HELD_POOL)
#undef GAME_HELD_POOL
  };
  Held held_;
  std::optional<SeenWalkerPools> seen_;
};

// The pools seen for the pass as the sprite placement reads them, the entries of a held sprite
// (SeenWalkerPools::HoldsSprite) unchecked.
class HeldSpritePools {
 public:
  explicit HeldSpritePools(const SeenWalkerPools& pools) : p_(pools) {}
  int32_t& SpriteX(int32_t s) const { return p_.HeldSpriteX(s); }
  int32_t& SpriteY(int32_t s) const { return p_.HeldSpriteY(s); }
  int16_t& SpriteWidth(int32_t s) const { return p_.HeldSpriteWidth(s); }
  int16_t& SpriteHeight(int32_t s) const { return p_.HeldSpriteHeight(s); }

  int16_t& Sprite(int32_t i) const { return p_.Sprite(i); }
  int32_t TrailLength() const { return p_.TrailLength(); }
  rt::Array<int16_t>& TrailX(int32_t i) const { return p_.TrailX(i); }
  rt::Array<int16_t>& TrailY(int32_t i) const { return p_.TrailY(i); }
  int16_t& State(int32_t i) const { return p_.State(i); }
  int8_t& Ride(int32_t i) const { return p_.Ride(i); }
  int32_t& RideKind(int32_t r) const { return p_.RideKind(r); }
  int16_t& Heading(int32_t i) const { return p_.Heading(i); }
  int16_t& Frame(int32_t i) const { return p_.Frame(i); }
  int32_t& X(int32_t i) const { return p_.X(i); }
  int32_t& Y(int32_t i) const { return p_.Y(i); }
  int16_t& PinX(int32_t i) const { return p_.PinX(i); }
  int16_t& PinY(int32_t i) const { return p_.PinY(i); }
  const PoolView<rt::Array<int8_t>>& Heights() const { return p_.Heights(); }

 private:
  const SeenWalkerPools& p_;
};

// A walker's path following over the pools seen for the pass; the slot must be held.
void FollowSeenPath(const SeenWalkerPools& pools, int32_t i);
// A walker's flight across the screen over the pools seen for the pass; the slot must be held.
void FlySeen(const SeenWalkerPools& pools, int32_t i);

}  // namespace game
