// The pool of touch feedback items: reuse, ageing on the low 32 bits of the clock, motion, removal
// by owner, and painting that survives one item's failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/app/config.h"
#include "framework/draw/draw_context.h"
#include "framework/input/touch_layer.h"
#include "framework/media/pixel_image.h"
#include "game/app/item_pool.h"
#include "runtime/clock.h"

namespace game {
namespace {

// Runs each test on a clock that stands still until the test assigns now, so ages are exact. The
// pool is shared static state, which is why it is reset both before and after a test.
class Pool : public ::testing::Test {
 protected:
  void SetUp() override {
    ItemPool::ResetForTests();
    rt::Clock::SetSource([this] { return now; });
    layer->SetSize(240, 300);
  }
  void TearDown() override {
    // Drops the lambda that captured this fixture; left in place, it would read now from a
    // destroyed object.
    rt::Clock::SetSource(nullptr);
    ItemPool::ResetForTests();
  }
  rt::Ref<PoolItem> Spawn(int32_t type = 4, const rt::Ref<vmf::TouchLayer>& owner = nullptr) {
    return ItemPool::Instance()->SpawnPlain(owner ? owner : layer, type, nullptr, 0, 0);
  }
  int64_t now = 1000;
  rt::Ref<vmf::TouchLayer> layer = rt::New<vmf::TouchLayer>();
};

TEST_F(Pool, ASpawnReusesTheFirstInactiveItemInCreationOrder) {
  auto pool = ItemPool::Instance();
  std::vector<rt::Ref<PoolItem>> items;
  for (int i = 0; i < 10; ++i) items.push_back(Spawn());
  pool->Remove(items[6]);
  pool->Remove(items[3]);
  EXPECT_EQ(8, pool->Active->Count());
  // Item 6 was removed first, yet item 3 comes back first: reuse follows the order of creation,
  // not of removal.
  EXPECT_EQ(items[3].Get(), Spawn().Get());
  EXPECT_EQ(items[6].Get(), Spawn().Get());
  EXPECT_EQ(11, Spawn() ? pool->All->Count() : 0);  // none free: a new one
  // The reused item is at the end of the active list and starts afresh.
  EXPECT_EQ(items[6].Get(), pool->Active->ElementAt(9).Get());
}

TEST_F(Pool, ItemsAgeOnTheLowHalfOfTheClockAndExpireAfter400Ms) {
  // The second start has 0xFFFFFF00 as its low half, so that half wraps to zero after 256 ms, in
  // the middle of the item's 400 ms life. Ages must come out the same as from 1000.
  for (int64_t start : {int64_t{1000}, int64_t{0x1FFFFFF00}}) {
    SCOPED_TRACE(start);
    ItemPool::ResetForTests();
    now = start;
    auto item = Spawn();
    std::vector<int32_t> steps;
    // Samples at ages 0, 50 up to 350 ms give steps 0 to 7, one step for each 50 ms; the removal
    // pass in between must not take the item early.
    for (now = start; now < start + 400; now += 50) {
      steps.push_back(item->GetStep());
      ItemPool::Instance()->RemoveExpired();
    }
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}), steps);
    now = start + 399;
    ItemPool::Instance()->RemoveExpired();
    EXPECT_TRUE(ItemPool::Instance()->Contains(item));
    now = start + 400;
    EXPECT_EQ(8, item->GetStep());  // a late frame
    ItemPool::Instance()->RemoveExpired();
    EXPECT_FALSE(ItemPool::Instance()->Contains(item));
    // Expiry takes the item off the active list only; All still holds it for reuse.
    EXPECT_EQ(1, ItemPool::Instance()->All->Count());
  }
}

TEST_F(Pool, MotionFollowsVelocityAndStopsWhereTheAccelerationWouldTurnIt) {
  auto item = Spawn();
  item->VelocityX = 10;
  auto turned = Spawn();
  turned->VelocityY = 10;
  turned->AccelerationY = -100;
  for (now = 1000; now <= 1399; now += 57) ItemPool::Instance()->RemoveExpired();
  // The last pass of the loop was already at 1000 + 7 * 57 = 1399, but the loop left now at 1456.
  // Setting it back makes the next call a frame in which no time passes.
  now = 1399;
  ItemPool::Instance()->RemoveExpired();
  // 10 units a second over 0.399 s is 3.99.
  EXPECT_NEAR(3.99f, item->X, 1e-3);
  EXPECT_EQ(0.0f, item->Y);
  // 10 - 100 t crosses zero after 0.1 s: the item stops there instead of coming back.
  EXPECT_EQ(0.0f, turned->VelocityY);
  EXPECT_GT(turned->Y, 0.0f);
  EXPECT_LT(turned->Y, 1.0f);
}

TEST_F(Pool, RemovalsScanFromTheEndAndMatchOwnerKeyAndType) {
  auto other = rt::New<vmf::TouchLayer>();
  auto pool = ItemPool::Instance();
  auto region = rt::New<vmf::TouchRegion>();
  region->Type = 5;
  region->Id = 9;
  auto a = Spawn(0);
  auto b = Spawn(1, other);
  auto c = pool->SpawnPlain(layer, 2, region, 0, 0);
  auto d = Spawn(0, other);
  ItemPool::RemoveOwner(other);
  EXPECT_EQ(2, pool->Active->Count());
  EXPECT_TRUE(pool->Contains(a) && pool->Contains(c));
  EXPECT_EQ(vmf::TouchKey::Make(5, 9), c->Key);
  pool->RemoveOwnerKeyType(layer, 5);
  EXPECT_FALSE(pool->Contains(c));
  // Activate puts the same item back with the key it got at its spawn, so the removal by key can
  // be checked on it too.
  pool->Activate(c);
  pool->RemoveOwnerKey(layer, vmf::TouchKey::Make(5, 9));
  EXPECT_FALSE(pool->Contains(c));
  pool->Activate(b);
  // Active now holds a (type 0) and b (type 1), so only b is left.
  pool->RemoveType(0);
  EXPECT_EQ(1, pool->Active->Count());
  pool->Clear();
  EXPECT_EQ(0, pool->Active->Count());
  EXPECT_EQ(4, pool->All->Count());
}

TEST_F(Pool, OnePaintFailureDoesNotStopTheOthers) {
  // The switch is static, so its value is kept here and put back at the end for the tests that
  // follow.
  const bool logging = vmf::Config::LogEnabled;
  vmf::Config::LogEnabled = false;
  auto pool = ItemPool::Instance();
  auto piece = [&] {
    auto data = rt::New<PieceData>();
    data->Image = vmf::PixelImage::CreateEmpty(16, 16, 5, 0);
    const float rect[6] = {12, 12, 0, 0, 16, 16};
    std::copy(rect, rect + 6, data->Rect);
    return data;
  };
  pool->Spawn(layer, 0, nullptr, piece(), 10, 10);
  pool->Spawn(layer, 2, nullptr, rt::New<IntData>(rt::Array<int32_t>{0, 0, 99999}), 0, 0);  // no such sprite
  pool->Spawn(layer, 0, nullptr, nullptr, 0, 0);                                             // no data
  pool->Spawn(layer, 0, nullptr, piece(), 50, 10);
  auto g = rt::New<vmf::DrawContext>(240, 300);
  g->Recording = true;
  now = 1100;  // step 2: the piece is 5 units larger and fades
  pool->PaintAll(g);
  std::vector<std::string> drawn;
  for (const auto& c : g->Calls)
    if (c.rfind("DrawRegionScaled", 0) == 0) drawn.push_back(c);
  ASSERT_EQ(2u, drawn.size());
  // The width 12 grows by 5 to 17 around the unchanged centre 10 + 12 / 2 = 16, so the left edge
  // is 16 - 8.5 = 7.5. For the piece at 50 it is 56 - 8.5 = 47.5.
  EXPECT_NE(std::string::npos, drawn[0].find(" 7.5 7.5 17 17")) << drawn[0];
  EXPECT_NE(std::string::npos, drawn[1].find(" 47.5 7.5 17 17")) << drawn[1];
  vmf::Config::LogEnabled = logging;
}

}  // namespace
}  // namespace game
