#include "framework/containers/growable_array.h"

#include <gtest/gtest.h>

#include "framework/containers/jagged_arrays.h"
#include "runtime/exceptions.h"

namespace vmf {
namespace {

class Val final : public rt::Object {
  RT_CLASS("test.Val")

 public:
  explicit Val(int v) : value(v) {}
  // Equal to any Val of the same value, but only from this side.
  bool Equals(const rt::Ref<rt::Object>& o) const override {
    auto* k = dynamic_cast<const Val*>(o.Get());
    return k && k->value == value;
  }
  int value;
};

TEST(GrowableArray, StepGrowth) {
  GrowableArray<int32_t> a;
  std::vector<int32_t> caps;
  for (int i = 0; i < 6; ++i) {
    a.Add(i);
    caps.push_back(a.Capacity());
  }
  EXPECT_EQ(caps, (std::vector<int32_t>{2, 2, 4, 4, 6, 6}));
  GrowableArray<int32_t> b(3, 5);
  for (int i = 0; i < 4; ++i) b.Add(i);
  EXPECT_EQ(b.Capacity(), 8);
  b.InsertAt(9, 0);
  EXPECT_EQ(b.First(), 9);
  EXPECT_EQ(b.Last(), 3);
  EXPECT_THROW(b.InsertAt(1, 6), rt::ArgumentOutOfRangeException);
  GrowableArray<int32_t> stuck(2, 0);
  stuck.Add(1);
  stuck.Add(2);
  EXPECT_THROW(stuck.Add(3), rt::IndexOutOfRangeException);
}

TEST(GrowableArray, IndexesAreCheckedAgainstTheStorageOnly) {
  GrowableArray<int32_t> none;
  EXPECT_THROW(none.ElementAt(0), rt::NullReferenceException);
  GrowableArray<int32_t> a(4);
  a.Add(1);
  EXPECT_EQ(a.ElementAt(3), 0);  // beyond Count, inside the storage
  EXPECT_THROW(a.ElementAt(4), rt::IndexOutOfRangeException);
  a.RemoveAt(2);  // inside the storage, beyond Count: removes nothing
  EXPECT_EQ(a.Count(), 1);
  EXPECT_THROW(a.RemoveAt(-1), rt::IndexOutOfRangeException);
}

TEST(GrowableArray, SetSizeAndTrim) {
  GrowableArray<int32_t> a(6);
  for (int i = 1; i <= 4; ++i) a.Add(i);
  a.RemoveAt(3);
  a.RemoveAt(2);
  a.SetSize(5);
  EXPECT_EQ(a.Count(), 5);
  EXPECT_EQ(a.Capacity(), 6);
  EXPECT_EQ((std::vector<int32_t>(a.begin(), a.end())), (std::vector<int32_t>{1, 2, 0, 0, 0}));
  a.SetSize(1);
  EXPECT_EQ(a.Capacity(), 1);
  a.SetSize(3);
  EXPECT_EQ(a.Capacity(), 3);
  EXPECT_THROW(a.SetSize(-1), rt::OverflowException);

  GrowableArray<int32_t> t(6);
  for (int i = 0; i < 3; ++i) t.Add(i);
  t.TrimToSize();
  EXPECT_EQ(t.Capacity(), 3);
  t.Clear();
  t.TrimToSize();
  EXPECT_EQ(t.Capacity(), 0);
  t.Add(1);
  t.Release();
  t.Add(2);
  EXPECT_EQ(t.Capacity(), 2);
}

TEST(GrowableArray, ValueEqualityAndSameness) {
  ObjectBuffer<Val> a;
  auto one = rt::New<Val>(1);
  a.Add(one);
  a.Add(rt::New<Val>(2));
  a.Add(nullptr);
  auto twin = rt::New<Val>(1);
  EXPECT_EQ(a.IndexOf(twin), 0);
  EXPECT_EQ(a.IndexOfSame(twin), -1);
  EXPECT_EQ(a.IndexOf(nullptr), 2);
  EXPECT_EQ(a.LastIndexOfFrom(rt::New<Val>(2), 0), -1);
  EXPECT_FALSE(a.RemoveSame(twin));
  EXPECT_TRUE(a.Remove(twin));
  EXPECT_EQ(a.Count(), 2);
  EXPECT_EQ(a.First()->value, 2);
}

TEST(GrowableArray, CopyIntoAndEnumerate) {
  GrowableArray<int32_t> a(6);
  for (int i = 1; i <= 3; ++i) a.Add(i);
  rt::Array<int32_t> small(2);
  EXPECT_THROW(a.CopyInto(small), rt::IndexOutOfRangeException);
  EXPECT_EQ(small[1], 2);
  EXPECT_THROW(a.CopyInto(nullptr), rt::NullReferenceException);
  int n = 0;
  for (auto e = a.Enumerate(); e.MoveNext();) n += e.Current();
  EXPECT_EQ(n, 6);
  GrowableArray<int32_t> empty;
  EXPECT_FALSE(empty.Enumerate().MoveNext());
}

TEST(GrowableArray, RemoveAllElementsEmptiesLikeClearNotRelease) {
  GrowableArray<int32_t> a(4);
  for (int i = 1; i <= 3; ++i) a.Add(i);
  a.RemoveAllElements();
  EXPECT_EQ(a.Count(), 0);
  EXPECT_EQ(a.Capacity(), 4);  // the storage stays, as with Clear
  EXPECT_EQ(a.ElementAt(2), 3);
  a.Add(9);
  EXPECT_EQ(a.ElementAt(0), 9);
  EXPECT_EQ(a.Capacity(), 4);
}

TEST(JaggedArrays, AllocatesEveryLevel) {
  auto grid = JaggedArrays::Create<rt::Array<rt::Array<int32_t>>>({2, 3});
  ASSERT_EQ(grid.Length(), 2);
  EXPECT_EQ(grid[1].Length(), 3);
  EXPECT_EQ(grid[1][2], 0);
  auto shallow = JaggedArrays::Create<rt::Array<rt::Array<int32_t>>>({3});
  EXPECT_TRUE(shallow[0].IsNull());
  EXPECT_TRUE((JaggedArrays::Create<rt::Array<int32_t>>(rt::Array<int32_t>(0)).IsNull()));
  EXPECT_THROW((JaggedArrays::Create<rt::Array<int32_t>>(nullptr)), rt::NullReferenceException);
}

// The last level's rows share one allocation yet behave as separate arrays: own identity and
// zeros, writes that stay in their row, bounds at their own length, life past the grid and rows.
TEST(JaggedArrays, RowsOfOneBlockAreSeparateArrays) {
  rt::Array<int16_t> kept;
  {
    auto grid = JaggedArrays::Create<rt::Array<rt::Array<int16_t>>>({3, 5});
    for (int32_t r = 0; r < 3; ++r) {
      ASSERT_EQ(grid[r].Length(), 5);
      for (int32_t c = 0; c < 5; ++c) EXPECT_EQ(grid[r][c], 0);
    }
    EXPECT_NE(grid[0], grid[1]);
    for (int32_t c = 0; c < 5; ++c) grid[1][c] = static_cast<int16_t>(-1);
    EXPECT_EQ(grid[0][4], 0);
    EXPECT_EQ(grid[2][0], 0);
    EXPECT_THROW((void)grid[1][5], rt::IndexOutOfRangeException);
    kept = grid[1];
    grid[0] = rt::Array<int16_t>(2);
  }
  EXPECT_EQ(kept.Length(), 5);
  EXPECT_EQ(kept[4], -1);
  auto cube = JaggedArrays::Create<rt::Array<rt::Array<rt::Array<int8_t>>>>({2, 2, 0});
  EXPECT_EQ(cube[1][1].Length(), 0);
  EXPECT_NE(cube[0][1], cube[1][1]);
  EXPECT_EQ((JaggedArrays::Create<rt::Array<rt::Array<int32_t>>>({0, -1})).Length(), 0);
  EXPECT_THROW((JaggedArrays::Create<rt::Array<rt::Array<int32_t>>>({2, -1})), rt::ArgumentOutOfRangeException);
}

}  // namespace
}  // namespace vmf
