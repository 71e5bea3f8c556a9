// Research choice (34), unlock (39), campaigns (40), resources received (45) and delivery (46).
#include "tests/game/windows/menu_c_fixture.h"

namespace game_test {
namespace {

class Research : public MenuC {
 protected:
  void SetUp() override {
    MenuC::SetUp();
    // Position 2 of the quick menu holds item id 4, so the choice made here is remembered in
    // MenuField18[4] and not in slot 2.
    G::MenuItemIds[2] = 4;
    G::MenuField16 = 2;
    G::MenuState = 34;
  }
};

TEST_F(Research, TheChoiceIsStoredPerMenuItem) {
  G::ListCursor = 0;
  // There are two choices, so Up from 0 wraps to 1.
  Frame(U);
  EXPECT_EQ(G::ListCursor, 1);
  Frame(L);  // LEFT stores and closes, like the soft key
  EXPECT_EQ(G::MenuField18[4], 1);
  EXPECT_EQ(G::MenuState, 0);
  G::MenuState = 34;
  Frame(D);
  Frame(RS);
  EXPECT_EQ(G::MenuField18[4], 0);
  EXPECT_EQ(G::MenuState, 0);
}

TEST_F(Research, TheUnlockListNeedsBothConditionsAndExplainsItselfOnce) {
  // Takes every kind off the list first, so that the entries found later come only from the lines
  // below.
  for (int32_t k = 0; k < G::BuildingKindCount; ++k) {
    G::BuildingKindUnlockStage[k] = 3;
    G::BuildingKindTableField03[k] = 0;
  }
  G::ListCursor = 0;
  Frame(S);
  EXPECT_EQ(G::MenuState, 8);  // the empty list's notice
  EXPECT_EQ(G::UiTextField11, 0);
  // A kind is listed at stage 2 with BuildingKindTableField03 still 0. Kinds 1 and 4 meet both
  // conditions; kind 3 has the stage but its field is already set.
  G::BuildingKindUnlockStage[1] = 2;
  G::BuildingKindUnlockStage[3] = 2;
  G::BuildingKindTableField03[3] = 1;
  G::BuildingKindUnlockStage[4] = 2;
  G::MenuState = 34;
  G::InputBlocked = 1;
  Frame(R);
  EXPECT_EQ(G::InputBlocked, 0);
  ASSERT_EQ(G::MenuEntryCount, 2);
  EXPECT_EQ(G::MenuEntries[0], 1);
  EXPECT_EQ(G::MenuEntries[1], 4);
  EXPECT_EQ(G::MenuState, 8);  // the first-time notice, returning to the list
  EXPECT_EQ(G::UiTextField11, 12);
  EXPECT_EQ(G::EventShorts30[2], 1);
  // The explanation has been marked as shown, so choosing again goes straight to the list in state
  // 12.
  G::MenuState = 34;
  Frame(S);
  EXPECT_EQ(G::MenuState, 12);
}

TEST_F(Research, TheCampaignListIsRebuiltEachTime) {
  G::TableJCount = 4;
  // Rows at stage 2 are listed and row 1 is left out, which gives entries 0, 2 and 3. After row 0
  // is closed as well, the second opening must count two, so an old list would be noticed.
  for (int32_t j = 0; j < 4; ++j) G::TableJUnlock[j] = j == 1 ? 1 : 2;
  G::ListCursor = 1;
  Frame(S);
  EXPECT_EQ(G::MenuState, 8);
  EXPECT_EQ(G::UiTextField11, 40);
  EXPECT_EQ(G::MenuEntryCount, 3);
  EXPECT_EQ(G::MenuEntries[1], 2);
  EXPECT_EQ(G::EventsField07, 3);
  G::TableJUnlock[0] = 0;
  G::MenuState = 34;
  G::ListCursor = 1;
  Frame(S);
  EXPECT_EQ(G::MenuState, 40);
  EXPECT_EQ(G::MenuEntryCount, 2);
}

TEST_F(Research, UnlockPaysWithoutCheckingAgain) {
  const int32_t k = 1;
  G::ViewField18 = k;
  G::MenuState = 39;
  G::ListTop = 0;
  // With no resources in stock, the price is taken into the negative. This shows that confirming
  // in state 39 does not look at the stock.
  for (int32_t i = 0; i < 4; ++i) G::ProgressField41[i] = 0;
  const int32_t money = G::Money;
  int32_t price[5];
  // Prices are read before the key: indices 0 to 3 are the resources and 4 is the money.
  for (int32_t i = 0; i < 5; ++i) price[i] = G::GetLevelledValue(k, i);
  Frame(S);
  EXPECT_EQ(G::BuildingKindTableField03[k], 1);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(G::ProgressField41[i], -price[i]);
  EXPECT_EQ(G::Money, money - price[4]);
  EXPECT_EQ(G::MenuState, 0);
  // No, and the soft key, go back to the list.
  G::MenuState = 39;
  // ListTop holds the answer here: 0 is yes and 1 is no.
  Frame(L);
  EXPECT_EQ(G::ListTop, 1);
  Frame(S);
  EXPECT_EQ(G::MenuState, 12);
  G::MenuState = 39;
  Frame(RS);
  EXPECT_EQ(G::MenuState, 12);
}

class Campaigns : public MenuC {
 protected:
  // The cursor points at entry 1, which is table row 2. It costs 500 money and 2 of each resource
  // and could be paid from 1000 and 10, and no campaign is running (-1). Each test changes just
  // what it needs.
  void SetUp() override {
    MenuC::SetUp();
    G::TableJCount = 3;
    G::MenuEntryCount = 2;
    G::MenuEntries[0] = 0;
    G::MenuEntries[1] = 2;
    G::SelectedTableJRow = -1;
    for (int32_t k = 0; k < 4; ++k) {
      G::ProgressField41[k] = 10;
      G::TableJQuadA[2][k] = 2;
    }
    G::TableJCappedValue[2] = 500;
    G::TableJLevel[2] = 0;
    G::Money = 1000;
    G::Week = 20;
    G::MenuState = 40;
    G::ListTop = 1;
  }
};

TEST_F(Campaigns, RefusalsInOrder) {
  // A running campaign is refused first, before any price is looked at.
  G::SelectedTableJRow = 0;
  Frame(S);
  EXPECT_EQ(G::MenuState, 8);
  EXPECT_EQ(G::UiTextField11, 40);
  // Money and a resource short: only the money notice.
  G::SelectedTableJRow = -1;
  G::MenuState = 40;
  G::Money = 100;
  G::ProgressField41[1] = 0;
  Frame(S);
  EXPECT_EQ(G::CampaignCandidate, 2);
  const std::string money = Notice();
  G::MenuState = 40;
  G::Money = 1000;
  // Money now suffices and one resource is still missing, so a different notice appears. Nothing
  // has been paid and no campaign started after either refusal.
  Frame(S);
  EXPECT_EQ(G::MenuState, 8);
  EXPECT_NE(Notice(), money);
  EXPECT_EQ(G::SelectedTableJRow, -1);
  EXPECT_EQ(G::ProgressField41[0], 10);
}

TEST_F(Campaigns, APriceOfZeroIsNotRefusedAndTheStartTakesEffect) {
  G::TableJCappedValue[2] = 0;
  // Money below zero would fail a plain comparison with the price, but a price of 0 passes and
  // leaves it at -50. The resources are still paid: 10 - 2 = 8.
  G::Money = -50;
  G::TableJId[2] = 3;
  Frame(S);
  EXPECT_EQ(G::SelectedTableJRow, 2);
  EXPECT_EQ(G::Money, -50);
  EXPECT_EQ(G::ProgressField41[0], 8);
  // The start in week 20 stores 32, which is 12 weeks on.
  EXPECT_EQ(G::ProgressField24, 32);
  EXPECT_EQ(G::TableJLevel[2], 1);
  EXPECT_EQ(G::CampaignProgressMark, -1);
  EXPECT_EQ(G::LastCampaignRow, 2);
  EXPECT_EQ(G::MenuState, 29);
  // One at a time.
  G::MenuState = 40;
  // Row 2 is now the running campaign, so the same confirm ends in a refusal.
  Frame(S);
  EXPECT_EQ(G::MenuState, 8);
}

TEST_F(Campaigns, CampaignEightDrawsASecondTimeOnlyWhenTheFirstIsNotZero) {
  G::TableJId[2] = 8;
  G::ActorHighWater = 3;
  for (int32_t a = 0; a < 3; ++a) {
    G::ActorActive[a] = 1;
    G::ActorsField27[a] = static_cast<int16_t>(a + 10);
  }
  RecordingRand rand;
  // Five numbers serve three actors: the first takes one draw and the others two each. A different
  // number of draws for any actor would shift the numbers that follow.
  rand.Replay({0, 3, 7, 5, 8});
  Frame(S);
  // Actor 0: 0, a balloon of type 70; actor 1: 3 then 7, type 69; actor 2: 5 then 8, none.
  EXPECT_EQ(rand.Bounds(), (std::vector<int32_t>{10, 10, 10, 10, 10}));
  EXPECT_EQ(G::Money, 500);
}

class Resources : public MenuC {};

TEST_F(Resources, PendingIntoStockAndTheHintOnce) {
  for (int32_t k = 0; k < 4; ++k) {
    G::ProgressField41[k] = 1;
    G::ProgressField42[k] = 2;
    G::ProgressField43[k] = k + 1;
  }
  G::FreeActorSlot = 1;
  G::ActorActive[1] = 1;
  G::UiTextField01[5] = 9;
  G::MenuState = 45;
  G::MenuField15 = 0;
  // Without the ready flag the window ignores the key, and the pending amounts stay where they
  // are.
  Frame(S);
  EXPECT_EQ(G::MenuState, 45);
  G::MenuField15 = 1;
  Frame(Tap);
  // The pending amount is added to two counters and then cleared: for the last resource 1 + 4 = 5
  // and 2 + 4 = 6.
  EXPECT_EQ(G::ProgressField41[3], 5);
  EXPECT_EQ(G::ProgressField42[3], 6);
  EXPECT_EQ(G::ProgressField43[3], 0);
  EXPECT_EQ(G::MenuState, 8);
  EXPECT_EQ(G::UiTextField01[5], 0);
  EXPECT_EQ(G::EventShorts30[12], 1);
  G::MenuState = 45;
  G::MenuField15 = 1;
  // The hint is marked as shown by now, so the same confirm closes to state 0.
  Frame(S);
  EXPECT_EQ(G::MenuState, 0);
}

class Delivery : public MenuC {
 protected:
  // Capacity 12 against a stock of 3, 20, 0 and 7: one resource runs out early, one is missing
  // altogether and the total exceeds the capacity, so each limit can be met.
  void SetUp() override {
    MenuC::SetUp();
    G::MenuState = 46;
    G::ProgressField39 = 12;
    G::ProgressField40 = 0;
    const int32_t stock[4] = {3, 20, 0, 7};
    for (int32_t k = 0; k < 4; ++k) {
      G::ProgressField41[k] = stock[k];
      G::ProgressField38[k] = 0;
    }
  }
  std::vector<int32_t> Allocated() {
    return {G::ProgressField38[0], G::ProgressField38[1], G::ProgressField38[2], G::ProgressField38[3]};
  }
};

TEST_F(Delivery, AutomaticAllocationOneUnitPerResourcePerPass) {
  // After three passes the allocation is 3, 3, 0, 3. Resource 0 is then used up, so the fourth
  // pass gives 3, 4, 0, 4, and the twelfth unit goes to resource 1. The cursor moves to row 4,
  // ready to deliver.
  Frame(LS);
  EXPECT_EQ(Allocated(), (std::vector<int32_t>{3, 5, 0, 4}));
  EXPECT_EQ(G::ProgressField40, 12);
  EXPECT_EQ(G::ListCursor, 4);
}

TEST_F(Delivery, StepsAtTheCapacityAndStockLimits) {
  G::ListCursor = 1;
  Frame(R);
  Frame(R);
  EXPECT_EQ(G::ProgressField38[1], 10);
  Frame(R);  // 2 left of the capacity
  EXPECT_EQ(G::ProgressField38[1], 12);
  // A step is 5 units, or less where a limit is nearer. Going down from 12 therefore gives 7, not
  // the earlier 10.
  Frame(L);
  EXPECT_EQ(G::ProgressField38[1], 7);
  G::ListCursor = 0;
  Frame(R);  // stock 3
  EXPECT_EQ(G::ProgressField38[0], 3);
  Frame(L);  // takes 3, not 5
  EXPECT_EQ(G::ProgressField38[0], 0);
  EXPECT_EQ(G::ProgressField40, 7);
  // Row 4 is the deliver row below the four resources, and the cursor wraps between it and row 0.
  Frame(U);
  EXPECT_EQ(G::ListCursor, 4);
  Frame(D);
  EXPECT_EQ(G::ListCursor, 0);
}

TEST_F(Delivery, TheEmptyAllocationIsRefusedAndTheDeliveryPays) {
  G::ListCursor = 4;
  Frame(S);
  EXPECT_EQ(G::MenuState, 8);
  EXPECT_EQ(G::UiTextField11, 46);
  G::MenuState = 46;
  G::ListCursor = 0;
  Frame(R);
  // On a resource row the confirm just moves to the deliver row, so a second one is needed to
  // deliver.
  Frame(S);
  EXPECT_EQ(G::ListCursor, 4);
  const int32_t money = G::Money;
  // The score depends on the allocation, so it is read after allocating and before delivering; it
  // is exactly what is paid.
  const int32_t score = G::ComputeTotalScore();
  Frame(S);
  EXPECT_EQ(G::Money, money + score);
  EXPECT_EQ(G::ProgressField41[0], 0);
  EXPECT_EQ(G::ProgressField38[0], 3);  // the allocation stays
  EXPECT_EQ(G::MenuState, 8);
  EXPECT_EQ(G::UiTextField11, 0);
  EXPECT_EQ(G::EventShorts30[11], 1);
}

TEST_F(Delivery, TheSoftKeyAsksAndTheDebugKeyAllocatesThenDelivers) {
  Frame(RS);
  EXPECT_EQ(G::MenuState, 15);
  EXPECT_EQ(G::MenuField20, 154);
  EXPECT_EQ(G::MenuField21, 0);
  EXPECT_EQ(G::ReturnMenuState, 46);
  G::MenuState = 46;
  // The fixture turns the debug keys off in SetUp and restores them in TearDown, so they can be
  // switched on here without affecting other tests.
  vmf::Config::DebugKeys = true;
  FrameHoldingDigit6();
  EXPECT_EQ(G::ProgressField40, 12);
  EXPECT_EQ(G::ListCursor, 4);
  // The same key acts by state: with nothing allocated it fills the allocation, and now it
  // delivers. Resource 1 gave 5 units, so 20 becomes 15.
  FrameHoldingDigit6();
  EXPECT_EQ(G::MenuState, 8);
  EXPECT_EQ(G::ProgressField41[1], 15);
}

}  // namespace
}  // namespace game_test
