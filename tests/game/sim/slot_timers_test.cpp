#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "game/state/game_main.h"
#include "runtime/exceptions.h"
#include "tests/game/support/small_map.h"

namespace game {
namespace {

class SlotTimers : public game_test::SmallMap {
 protected:
  void SetUp() override {
    SmallMap::SetUp();
    // Sprite 0 belongs to walker 0, bound to building 0 of kind row 2 (ledger category 3).
    G::MapSpriteInUse[0] = 1;
    G::MapSpriteHighWater = 1;
    G::MapSpritesField03[0] = 0;
    G::ActorsField28[0] = 7;
    G::ActorsField20[0] = 100;
    G::ActorsField14[0] = 0;
    G::BuildingKind[0] = 2;
    G::BuildingKindUpkeepCategory[2] = 3;
    G::ActorCharacter[0] = 5;
    G::CharacterFlag[5] = 4;
  }
  static void Pass(int32_t n) {
    for (int32_t i = 0; i < n; ++i) G::UpdateSlotTimers();
  }
};

TEST_F(SlotTimers, PaymentAndIncomeCompleteOnlyAtTick50OfAWalkerSprite) {
  struct Case {
    int32_t type, duration, spriteType;
    int32_t money, purse, payments, incomes;
    bool slot4;
  };
  for (const Case c : {Case{2, 60, 0, 3007, 93, 1, 0, true}, Case{2, 49, 0, 3007, 93, 1, 0, true},
                       Case{2, 48, 0, 3000, 100, 0, 0, false}, Case{2, 60, 5, 3000, 100, 0, 0, false},
                       Case{3, 60, 0, 3000, 107, 0, 1, true}, Case{9, 60, 0, 3000, 100, 0, 0, false}}) {
    Reset();
    SetUp();
    G::MapSpritesField04[0] = static_cast<int8_t>(c.spriteType);
    G::SetSlotStatus(3, c.type, 0, c.duration, 0);
    Pass(49);  // the timer reaches 50 on the 49th pass
    EXPECT_EQ(G::Money, c.money) << c.type << "/" << c.duration;
    EXPECT_EQ(G::Ledger[3][0][2], c.type == 2 && c.money != 3000 ? 7 : 0);
    EXPECT_EQ(G::ActorsField20[0], c.purse);
    EXPECT_EQ(G::ActorsField37[0][0], c.payments);
    EXPECT_EQ(G::ActorsField37[0][1], c.incomes);
    // Slot 4 is visited after slot 3 in the same pass: its new status has run once already.
    EXPECT_EQ(G::MapSpritesField17[0][4], c.slot4 ? 2 : 0) << c.type << "/" << c.duration;
    if (c.slot4) {
      EXPECT_EQ(G::MapSpritesField16[0][4], c.type);
      EXPECT_EQ(G::MapSpritesField20[0][4], 7);
    }
    // Slot 3 ends once its timer passes the duration.
    EXPECT_EQ(G::MapSpritesField17[0][3], c.duration >= 50 ? 50 : 0);
    Pass(20);
    EXPECT_EQ(G::Money, c.money);  // booked once only
    EXPECT_EQ(G::MapSpritesField17[0][3], 0);
  }
}

TEST_F(SlotTimers, CountersHoldAtTheirCapAndThePurseWraps) {
  G::ActorsField37[0][0] = 30000;
  G::ActorsField37[0][1] = 29999;
  G::ActorsField20[0] = 32765;
  for (int32_t type : {2, 3, 3}) {
    G::SetSlotStatus(3, type, 0, 50, 0);
    Pass(49);
  }
  EXPECT_EQ(G::ActorsField37[0][0], 30000);
  EXPECT_EQ(G::ActorsField37[0][1], 30000);
  EXPECT_EQ(G::ActorsField20[0], static_cast<int16_t>(32765 - 7 + 14));
}

TEST_F(SlotTimers, TrainingEndsAtItsDurationCappedAt100) {
  struct Case {
    int32_t level, value, expected;
    bool recorded;
  };
  // 90 + 100 would wrap a signed byte to -66: the sum is capped before it is stored.
  for (const Case c : {Case{95, 15, 100, true}, Case{95, 3, 98, false}, Case{100, 5, 100, false},
                       Case{90, 100, 100, true}, Case{40, -10, 30, false}}) {
    Reset();
    SetUp();
    G::RoleTableField10[4] = -1;
    G::RoleTableField07[4] = 0;
    G::SetSlotStatus(3, 4, 0, 30, 0);
    G::RoleTableField07[4] = static_cast<int8_t>(c.level);  // another training ran meanwhile
    G::MapSpritesField20[0][3] = c.value;
    Pass(28);
    EXPECT_EQ(G::RoleTableField07[4], c.level) << "not before the duration";
    Pass(1);
    EXPECT_EQ(G::RoleTableField07[4], c.expected) << c.level << "+" << c.value;
    EXPECT_EQ(G::RoleTableField10[4], c.recorded ? 0 : -1);
    EXPECT_EQ(G::MapSpritesField17[0][3], 30);
    Pass(1);
    EXPECT_EQ(G::MapSpritesField17[0][3], 0);
    EXPECT_EQ(G::RoleTableField07[4], c.expected);
  }
}

TEST_F(SlotTimers, IdleSlotsZeroDurationsAndFreeSpritesAndAResetWalker) {
  G::MapSpritesField18[0][1] = 5;  // idle: timer 0
  G::SetSlotStatus(0, 9, 0, 0, 0);
  Pass(1);
  EXPECT_EQ(G::MapSpritesField17[0][0], 0);  // ran one tick, 1 to 2, and ended
  EXPECT_EQ(G::MapSpritesField17[0][1], 0);
  G::SetSlotStatus(2, 9, 0, 10, 0);
  G::MapSpriteInUse[0] = 0;
  Pass(3);
  EXPECT_EQ(G::MapSpritesField17[0][2], 1);
  // A walker reset meanwhile has no building: the payment's category lookup fails.
  G::MapSpriteInUse[0] = 1;
  G::ActorsField14[0] = -1;
  G::SetSlotStatus(3, 2, 0, 60, 0);
  Pass(48);
  EXPECT_THROW(G::UpdateSlotTimers(), rt::IndexOutOfRangeException);
  EXPECT_EQ(G::Money, 3000);
}

TEST_F(SlotTimers, OnlyTimersAboveZeroRunWhateverTheOtherSlotsHold) {
  G::MapSpritesField04[0] = 1;  // no walker: slot 3 completes nothing
  for (int32_t k = 0; k < 6; ++k) G::MapSpritesField18[0][k] = 200;
  for (int32_t k = 0; k < 6; ++k) {
    for (int32_t v : {-32768, -1, 0, 1, 100, 32767}) {
      for (int32_t i = 0; i < 6; ++i) G::MapSpritesField17[0][i] = static_cast<int16_t>(i == k ? v : -1 - i);
      Pass(1);
      // A timer past its duration ends; one at the top of its range wraps below zero and rests.
      const int16_t next = static_cast<int16_t>(v + 1);
      const int32_t expected = v < 1 ? v : next > 200 ? 0 : next;
      EXPECT_EQ(G::MapSpritesField17[0][k], expected) << k << ":" << v;
      for (int32_t i = 0; i < 6; ++i)
        if (i != k) EXPECT_EQ(G::MapSpritesField17[0][i], -1 - i);
    }
  }
}

TEST_F(SlotTimers, ARunningTimerAmongManyIdleSpritesRunsWhereverItStands) {
  // Sprite 5 is out of use with a timer set; sprite 9's row holds a seventh timer, which runs.
  for (int32_t running = 0; running < 13; ++running) {
    Reset();
    SetUp();
    G::MapSpriteHighWater = 13;
    G::MapSpritesField17[9] = rt::Array<int16_t>(7);
    G::MapSpritesField18[9] = rt::Array<int16_t>(7);
    for (int32_t s = 0; s < 13; ++s) {
      G::MapSpriteInUse[s] = s == 5 ? 0 : 1;
      G::MapSpritesField04[s] = 1;
      for (int32_t k = 0; k < G::MapSpritesField18[s].Length(); ++k) G::MapSpritesField18[s][k] = 100;
    }
    G::MapSpritesField17[5][2] = 7;
    G::MapSpritesField17[9][6] = 1;
    const bool set = running != 5 && running != 9;
    if (set) G::MapSpritesField17[running][running % 6] = 1;
    Pass(1);
    for (int32_t s = 0; s < 13; ++s)
      for (int32_t k = 0; k < G::MapSpritesField17[s].Length(); ++k) {
        const bool runs = (set && s == running && k == running % 6) || (s == 9 && k == 6);
        const int32_t expected = s == 5 && k == 2 ? 7 : runs ? 2 : 0;
        EXPECT_EQ(G::MapSpritesField17[s][k], expected) << running << ": " << s << "/" << k;
      }
  }
}

TEST_F(SlotTimers, TheClockAdvancesThemOnlyWithNoMenuOpen) {
  rt::Ref<GameMain> scene = rt::New<GameMain>();
  G::GameRunning = 1;
  G::SetSlotStatus(1, 9, 0, 100, 0);
  G::MenuState = 3;
  for (int32_t i = 0; i < 5; ++i) G::StepSimulation(*scene, 0);
  EXPECT_EQ(G::MapSpritesField17[0][1], 1);
  G::MenuState = 0;
  G::SimMode = 1;  // the calendar stops, the timers do not
  for (int32_t i = 0; i < 5; ++i) G::StepSimulation(*scene, 0);
  EXPECT_EQ(G::MapSpritesField17[0][1], 6);
}

TEST_F(SlotTimers, ASpritePastTheEndOfAPoolEndsThePassWithItsFailureOnceTheOnesBeforeHaveRun) {
  struct Case {
    int32_t inUseLength, rowsLength;  // -1: the pool is missing
    bool thirdInUse;
    int failure;  // 0 none, 1 index, 2 missing pool
  };
  for (const Case c : {Case{2, 6, true, 1}, Case{2, 6, false, 1}, Case{6, 2, true, 1}, Case{6, 2, false, 0},
                       Case{-1, 6, true, 2}, Case{6, -1, false, 2}}) {
    Reset();
    SetUp();
    G::MapSpriteInUse[2] = c.thirdInUse ? 1 : 0;
    G::MapSpriteHighWater = 3;
    G::SetSlotStatus(1, 9, 0, 100, 0);
    G::SetSlotStatus(1, 9, 0, 100, 2);
    const rt::Array<int16_t> first = G::MapSpritesField17[0];
    const auto shorten = [](auto& pool, int32_t length) {
      using Pool = std::remove_reference_t<decltype(pool)>;
      if (length < 0) {
        pool = Pool();
        return;
      }
      Pool shorter(length);
      for (int32_t k = 0; k < length; ++k) shorter[k] = pool[k];
      pool = shorter;
    };
    shorten(G::MapSpriteInUse, c.inUseLength);
    shorten(G::MapSpritesField17, c.rowsLength);
    const std::string label = std::to_string(c.inUseLength) + "/" + std::to_string(c.rowsLength);
    if (c.failure == 1) {
      EXPECT_THROW(G::UpdateSlotTimers(), rt::IndexOutOfRangeException) << label;
    } else if (c.failure == 2) {
      EXPECT_THROW(G::UpdateSlotTimers(), rt::NullReferenceException) << label;
    } else {
      EXPECT_NO_THROW(G::UpdateSlotTimers()) << label;
    }
    // Sprite 0 runs before the end is met, unless a pool is missing from the start.
    EXPECT_EQ(first[1], c.failure == 2 ? 1 : 2) << label;
  }
}

}  // namespace
}  // namespace game
