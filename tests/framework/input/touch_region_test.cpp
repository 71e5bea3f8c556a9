/*
 * Checks the value types behind touch input: the packed type-and-id key, the region with its
 * optional spec, the spec pool, region events, raw touch samples and input results. Specs come
 * from one static pool that outlives each test, so the tests that create them end with
 * ReleaseUnheld, which frees every spec whose HoldCount is zero. Pool checks therefore allow for
 * specs that earlier tests have already added.
 */
#include "framework/input/touch_region.h"

#include <gtest/gtest.h>

namespace vmf {
namespace {

TEST(TouchKeyTest, HalvesKeepTheirSigns) {
  struct Case {
    int32_t type, id;
  } cases[] = {{1, -1}, {-1, 0}, {0, 7}, {-5, -9}, {2147483647, -2147483647 - 1}};
  for (const auto& c : cases) {
    // The type fills the upper 32 bits and the id the lower 32. Make(1, -1) must give 0x1FFFFFFFF:
    // a sign-extended id would fill the upper half with ones, and the type would read back as -1.
    const int64_t key = TouchKey::Make(c.type, c.id);
    EXPECT_EQ(TouchKey::GetType(key), c.type);
    EXPECT_EQ(TouchKey::GetId(key), c.id);
  }
  EXPECT_EQ(TouchKey::Make(1, -1) & 0xFFFFFFFF, 0xFFFFFFFF);  // the id is taken unsigned
  EXPECT_LT(TouchKey::Make(-1, 0), 0);
}

// Bit 8 gives priority 3, bit 4 gives 2 and bit 2 gives 0, tested in that order: 14 holds all
// three and yields 3. Without those bits a held region gets -10, any other 1. Flags outrank the
// hold, so flags 2 with hold 1 stays at 0. With flags 4 and mask 4, HasFlag(4) is false yet the
// priority is still 2.
TEST(TouchRegionTest, PriorityReadsFlagsWhileHasFlagHonoursTheMask) {
  struct Case {
    bool withDescriptor;
    int32_t flags, mask, hold, priority;
    bool has4;
  } cases[] = {
      {false, 0, 0, 0, 1, false}, {false, 0, 0, 1, -10, false}, {true, 14, 0, 0, 3, true},
      {true, 6, 0, 0, 2, true},   {true, 2, 0, 0, 0, false},    {true, 0, 0, 2, -10, false},
      {true, 4, 4, 0, 2, false},  {true, 16, 0, 0, 1, false},   {true, 2, 0, 1, 0, false},
  };
  for (const auto& c : cases) {
    auto r = rt::New<TouchRegion>();
    if (c.withDescriptor) r->Spec = TouchRegionSpec::Create(c.flags)->SetMask(c.mask);
    r->HoldCount = c.hold;
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(r->GetPriority(), c.priority);
    EXPECT_EQ(r->HasFlag(4), c.has4);
  }
  TouchRegionSpec::ReleaseUnheld();
}

TEST(TouchRegionTest, CopiesHaveTheirOwnSpecOutsideThePool) {
  auto r = rt::New<TouchRegion>();
  r->Type = 3;
  r->Id = 9;
  r->HoldCount = 2;
  r->SetTriple(4, 5, 6);
  r->Spec = TouchRegionSpec::CreateGrid(0, 0, 100, 40, 4, 2, 1)->SetValue(7)->SetRect(1, 2, 3, 4);
  const int32_t pooled = TouchRegionSpec::get_Pool()->Count();
  TouchRegion copy(*r);
  EXPECT_EQ(TouchRegionSpec::get_Pool()->Count(), pooled);
  EXPECT_EQ(copy.get_Key(), r->get_Key());
  EXPECT_EQ(copy.AnchorExtra, 6);
  EXPECT_EQ(copy.InUse, 1);
  EXPECT_EQ(copy.HoldCount, 0);
  // Fatal on purpose: with a shared spec the edit of Grid[4] below would show in both regions.
  ASSERT_NE(copy.Spec, r->Spec);
  r->Spec->Grid[4] = 99;  // deep copies: the original's arrays change alone
  EXPECT_EQ(copy.Spec->Grid[4], 4);
  EXPECT_EQ(copy.Spec->Values[0], 7);
  EXPECT_EQ(copy.Spec->Rect[3], 4);
  EXPECT_EQ(copy.Spec->Flags, 1);
  copy.Reset();
  EXPECT_EQ(copy.Type, -1);
  EXPECT_EQ(copy.AnchorX, TouchRegion::kAnchorUnset);
  EXPECT_FALSE(copy.Spec);
  TouchRegionSpec::ReleaseUnheld();
}

TEST(TouchRegionSpecTest, PoolReusesTheFirstFreeSpecKeepingItsValueCell) {
  TouchRegionSpec::ReleaseUnheld();
  const auto& pool = TouchRegionSpec::get_Pool();
  const int32_t before = pool->Count();
  auto a = TouchRegionSpec::Acquire();
  auto b = TouchRegionSpec::Acquire();
  auto c = TouchRegionSpec::Acquire();
  // Count and capacity are known only when the pool began empty; otherwise Acquire may reuse
  // specs.
  if (before == 0) {
    EXPECT_EQ(pool->Count(), 3);
    EXPECT_EQ(pool->Capacity(), 4);
  }
  EXPECT_NE(a, b);
  a->SetFlags(5)->SetAltValue(7)->SetValue(3)->AddBits(16);
  auto cell = a->ValueCell;
  // The hold must be set before the release, or b would be freed along with the others.
  b->HoldCount = 1;
  TouchRegionSpec::ReleaseUnheld();
  auto again = TouchRegionSpec::Acquire();
  EXPECT_EQ(again, pool->ElementAt(0));
  EXPECT_EQ(again->Flags, 0);
  EXPECT_TRUE(again->Values.IsNull());
  EXPECT_TRUE(again->AltValues.IsNull());
  EXPECT_EQ(again->ExtraBits, 0);
  // Element 0 is a only if a took the first slot. Its cell then still holds the 7 from
  // SetAltValue, although AltValues itself is null again.
  if (again == a) {
    EXPECT_EQ(again->ValueCell, cell);
    EXPECT_EQ(again->ValueCell[0], 7);
  }
  EXPECT_EQ(b->InUse, 1);  // held specs stay taken
  // Dropping the hold first lets the last release free b for later tests.
  b->HoldCount = 0;
  TouchRegionSpec::ReleaseUnheld();
  (void)c;
}

TEST(TouchRegionSpecTest, FactoriesAndLinks) {
  auto s = TouchRegionSpec::CreateSteps(10, 0, 8);
  EXPECT_EQ(s->StepX, 10.0f);
  EXPECT_EQ(s->StepY, 0.0f);
  EXPECT_EQ(s->Flags, 8);
  s->SetExtra([](const rt::Ref<TouchRegionEvent>&) {})->SetData(rt::Array<int32_t>{1});
  s->ClearLinks();
  EXPECT_FALSE(s->Callback);
  EXPECT_TRUE(s->Data.IsNull());
  EXPECT_EQ(TouchRegionSpec::Create6(1, 2, 3, 4, 5, 6)->Grid.Length(), 6);
  TouchRegionSpec::ReleaseUnheld();
}

TEST(TouchRegionEventTest, PresenceTypesAndReset) {
  // The loop starts and ends outside the named types, so -1 and 14 must answer false as well.
  for (int32_t t = -1; t <= 14; ++t) {
    const bool presence = t == 0 || t == 2 || t == 4 || t == 7 || t == 8 || t == 9;
    EXPECT_EQ(TouchRegionEvent::IsPresenceType(t), presence) << t;
  }
  auto e = rt::New<TouchRegionEvent>(7, rt::New<TouchRegion>());
  e->StartPoints = rt::Array<int32_t>{1, 2, 3, 4};
  e->DX = 5;
  EXPECT_TRUE(e->IsPresence());
  EXPECT_NE(e->ToString().ToUtf8().find("drag"), std::string::npos);
  e->Type = 12;
  EXPECT_NE(e->ToString().ToUtf8().find("12"), std::string::npos);
  e->Reset();
  EXPECT_EQ(e->Type, 0);
  EXPECT_EQ(e->DX, 0);
  EXPECT_FALSE(e->Region);
  // Reset zeroes the start points but keeps their length of four.
  EXPECT_EQ(e->StartPoints.Length(), 4);
  EXPECT_EQ(e->StartPoints[3], 0);
}

TEST(TouchEventTest, ExtrasAnswerZeroWhenAbsentAndIndexesAreChecked) {
  auto mouse = rt::New<TouchEvent>(0, rt::Array<int32_t>{0}, rt::Array<float>{3.5f, 4.0f}, nullptr, true);
  EXPECT_EQ(mouse->get_X(), 3.5f);
  EXPECT_EQ(mouse->get_DeltaTime(), 0.0f);
  EXPECT_TRUE(mouse->get_IsMouse());
  EXPECT_EQ(mouse->get_Count(), 1);
  EXPECT_THROW(mouse->GetX(1), rt::IndexOutOfRangeException);
  // Extras come in threes per pointer: x delta, y delta, then time, here 0.5, -1 and 16. The mouse
  // sample above passes null instead and reads 0.
  auto touch = rt::New<TouchEvent>(2, rt::Array<int32_t>{4}, rt::Array<float>{1, 2},
                                   rt::Array<float>{0.5f, -1, 16}, false);
  EXPECT_EQ(touch->get_DeltaY(), -1.0f);
  EXPECT_EQ(touch->GetDeltaTime(0), 16.0f);
  EXPECT_EQ(touch->GetId(0), 4);
}

TEST(InputResultTest, Forms) {
  EXPECT_EQ(InputResult::FromValue(5).Flag, 1);
  EXPECT_EQ(InputResult::FromFlag(0).Value, 0);
  EXPECT_TRUE(InputResult().IsFlagClear());
  EXPECT_EQ(InputResult(-3).ToString().ToUtf8(), "-3");
}

}  // namespace
}  // namespace vmf
