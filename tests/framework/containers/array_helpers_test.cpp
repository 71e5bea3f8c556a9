/*
 * Checks the static sorting, searching and copying helpers on arrays and lists, and the state
 * changes of TimedStatus. Sort and QuickSort take an optional comparison and an optional exchange
 * callback; with a callback, moving the elements is left entirely to it, which lets the tests
 * count or log the exchanges. Absent arrays (default-constructed ones) are passed along with empty
 * ones because the helpers treat the two differently. The range stack and the sleep hook are
 * shared state, so tests that touch them put them back before they end.
 */
#include "framework/containers/array_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>

#include "framework/containers/timed_status.h"
#include "runtime/clock.h"

namespace vmf {
namespace {

using Pair = std::pair<int32_t, int32_t>;  // (key, original position)

// Compares keys alone, so that pairs with equal keys reveal whether their order survived. Widening
// to 64 bits before subtracting keeps distant keys from overflowing.
Callback2<Pair> ByKey() {
  return [](Pair a, Pair b) { return static_cast<int64_t>(a.first) - b.first; };
}

TEST(ArrayHelpers, StableSortKeepsEqualKeysInOrder) {
  std::vector<Pair> v{{3, 0}, {1, 1}, {3, 2}, {2, 3}, {1, 4}};
  ArrayHelpers::Sort(v, ByKey());
  EXPECT_EQ(v, (std::vector<Pair>{{1, 1}, {1, 4}, {2, 3}, {3, 0}, {3, 2}}));
}

TEST(ArrayHelpers, SwapCallbackDoesTheExchangesWithAdjacentPositions) {
  rt::Array<int32_t> keys{3, 1, 2};
  std::vector<const char*> names{"c", "a", "b"};
  std::vector<std::pair<int32_t, int32_t>> swaps;
  // The null comparison selects the default order. The callback moves keys and names together,
  // which is how parallel arrays are sorted by one of them.
  ArrayHelpers::Sort(keys, nullptr, IntPairCallback([&](int32_t a, int32_t b) {
                       swaps.emplace_back(a, b);
                       std::swap(keys[a], keys[b]);
                       std::swap(names[a], names[b]);
                     }));
  EXPECT_EQ(keys.ToVector(), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(names, (std::vector<const char*>{"a", "b", "c"}));
  // Exchanging neighbours only is what keeps equal elements in order. Here 3,1,2 can be sorted by
  // (0,1), giving 1,3,2, and then (1,2).
  for (auto [a, b] : swaps) EXPECT_EQ(b, a + 1);

  rt::Array<int32_t> untouched{2, 1};
  // A callback that moves nothing leaves the array as it was, which shows that Sort makes no
  // exchanges of its own beside it.
  ArrayHelpers::Sort(untouched, nullptr, IntPairCallback([](int32_t, int32_t) {}));
  EXPECT_EQ(untouched.ToVector(), (std::vector<int32_t>{2, 1}));
}

TEST(ArrayHelpers, RangesWithCountMinusOneAndZero) {
  rt::Array<int32_t> a{9, 8, 3, 2, 1};
  ArrayHelpers::SortRange(a, 2, 0);
  EXPECT_EQ(a.ToVector(), (std::vector<int32_t>{9, 8, 3, 2, 1}));
  // A count of -1 means up to the end: from index 2 the part 3,2,1 becomes 1,2,3, while 9,8 in
  // front stay put.
  ArrayHelpers::SortRange(a, 2, -1);
  EXPECT_EQ(a.ToVector(), (std::vector<int32_t>{9, 8, 1, 2, 3}));
  ArrayHelpers::QuickSortRange(a, 0, -1);
  EXPECT_EQ(a.ToVector(), (std::vector<int32_t>{1, 2, 3, 8, 9}));
  ArrayHelpers::Sort(rt::Array<int32_t>());  // absent: nothing
  // The result is an index into the whole array, not an offset from the start of the range. The
  // value 1 sits at index 0, before the range, so the next search misses it.
  EXPECT_EQ(ArrayHelpers::IndexOfRange(a, 8, 1, -1), 3);
  EXPECT_EQ(ArrayHelpers::IndexOfRange(a, 1, 1, -1), -1);
}

TEST(ArrayHelpers, QuickSortAgreesWithAReferenceSort) {
  // The fixed seed makes a failing round repeatable.
  std::mt19937 rng(12345);
  for (int round = 0; round < 50; ++round) {
    // Lengths run from 0 to 199, so empty and one-element arrays can occur.
    const int n = static_cast<int>(rng() % 200);
    std::vector<int32_t> v(static_cast<size_t>(n));
    // The cast comes before the subtraction, since an unsigned remainder below 10 would otherwise
    // wrap. Values run from -10 to 9.
    for (auto& x : v) x = static_cast<int32_t>(rng() % 20) - 10;  // many equal keys
    std::vector<int32_t> want = v;
    std::sort(want.begin(), want.end());
    ArrayHelpers::QuickSort(v);
    ASSERT_EQ(v, want) << "round " << round;
  }
}

TEST(ArrayHelpers, QuickSortExchangesOnlyWhatItMust) {
  int exchanges = 0;
  // Counts requests without carrying them out, so arrays sorted with it keep their order.
  IntPairCallback count([&](int32_t, int32_t) { ++exchanges; });
  rt::Array<int32_t> same{4, 4, 4, 4};
  ArrayHelpers::QuickSort(same, nullptr, count);
  // Equal elements must not be exchanged, nor may an element be exchanged with itself, or a
  // callback with side effects would run needlessly.
  EXPECT_EQ(exchanges, 0);
  rt::Array<int32_t> two{2, 1};
  ArrayHelpers::QuickSort(two);
  EXPECT_EQ(two.ToVector(), (std::vector<int32_t>{1, 2}));
  ArrayHelpers::QuickSort(rt::Array<int32_t>{2, 1}, nullptr, count);
  EXPECT_EQ(exchanges, 1);
}

TEST(ArrayHelpers, QuickSortOnTwoThreadsAtOnce) {
  // Results go back through a flag per thread, and generator and vectors are local, so the sort's
  // own working state is the one thing the two threads could disturb in each other.
  auto sortMany = [](uint32_t seed, bool* ok) {
    std::mt19937 rng(seed);
    *ok = true;
    for (int round = 0; round < 200; ++round) {
      std::vector<int32_t> v(300);
      for (auto& x : v) x = static_cast<int32_t>(rng() % 1000);
      std::vector<int32_t> want = v;
      std::sort(want.begin(), want.end());
      ArrayHelpers::QuickSort(v);
      *ok = *ok && v == want;
    }
  };
  bool ok1 = false, ok2 = false;
  std::thread t1(sortMany, 1u, &ok1), t2(sortMany, 2u, &ok2);
  // The flags are plain bools on this stack frame: both joins must come before they are read or go
  // out of scope.
  t1.join();
  t2.join();
  EXPECT_TRUE(ok1);
  EXPECT_TRUE(ok2);
}

TEST(ArrayHelpers, PushRangeReusesEntries) {
  ArrayHelpers::ResetRangeStackForTests();
  rt::Array<int32_t> e0 = ArrayHelpers::PushRange(0, 1);
  ArrayHelpers::PushRange(2, 3);
  ArrayHelpers::PushRange(4, 5);
  const size_t entries = ArrayHelpers::RangeStackEntriesForTests();
  ArrayHelpers::ResetRangeStackForTests();
  // A reset rewinds the stack but keeps its entries, so the first push returns the very array
  // handed out before, now overwritten. Whoever keeps a returned range across a reset sees its
  // numbers change.
  EXPECT_EQ(ArrayHelpers::PushRange(7, 8), e0);
  EXPECT_EQ(e0[0], 7);
  ArrayHelpers::PushRange(0, 0);
  ArrayHelpers::PushRange(0, 0);
  EXPECT_EQ(ArrayHelpers::RangeStackEntriesForTests(), entries);
  ArrayHelpers::PushRange(0, 0);
  // Three pushes fit into the entries already made. The fourth adds one only if earlier use left
  // exactly three, hence the maximum.
  EXPECT_EQ(ArrayHelpers::RangeStackEntriesForTests(), std::max<size_t>(entries, 4));
  ArrayHelpers::ResetRangeStackForTests();
}

// Has no ordering of its own, so default comparisons must refuse it.
class Plain : public rt::Object {
  RT_CLASS("test.Plain")
};

TEST(ArrayHelpers, DefaultComparisons) {
  rt::Array<rt::String> texts{"b", "a", nullptr};
  ArrayHelpers::Sort(texts);
  // Null sorts before any text, which leaves "a" at 1 and "b" at 2.
  EXPECT_TRUE(texts[0].IsNull());
  EXPECT_EQ(texts[1], rt::String("a"));
  EXPECT_EQ(ArrayHelpers::IndexOf(texts, rt::String("b")), 2);

  CastList<Plain> plain;
  EXPECT_EQ(ArrayHelpers::IndexOf(plain, rt::Ref<Plain>()), -1);  // empty: no default is asked for
  EXPECT_THROW(ArrayHelpers::DefaultComparison(plain), rt::InvalidOperationException);
  plain.Add(rt::New<Plain>());
  EXPECT_THROW(ArrayHelpers::DefaultComparison(plain), rt::InvalidOperationException);

  ObjectList boxed;
  boxed.Add(rt::BoxValue(int32_t{3}));
  boxed.Add(rt::BoxValue(int32_t{1}));
  ArrayHelpers::Sort(boxed);
  EXPECT_EQ(rt::Unbox<int32_t>(boxed.ElementAt(0)), 1);

  const auto& cmp = DefaultComparer<rt::Ref<rt::Object>>::Instance();
  auto x = rt::BoxValue(int32_t{1});
  EXPECT_EQ(cmp.Compare(nullptr, nullptr), 0);
  EXPECT_EQ(cmp.Compare(nullptr, x), -1);
  EXPECT_EQ(cmp.Compare(x, nullptr), 1);
  // Compare() settles nulls first; CompareNonNull() skips that step and therefore fails on them.
  EXPECT_THROW(cmp.CompareNonNull(nullptr, x), rt::NullReferenceException);
  EXPECT_THROW(cmp.Compare(rt::New<Plain>(), x), rt::InvalidCastException);
  // Even two equal pairs throw: an unordered type is refused before equality could give 0.
  EXPECT_THROW(DefaultComparer<Pair>::Instance().Compare({1, 1}, {1, 1}), rt::InvalidCastException);
}

TEST(ArrayHelpers, MatchSearchAndSequenceEquality) {
  rt::Array<int32_t> a{5, 6, 7};
  // The predicate gets the element first and the searched key second: 5 > 5 fails, 6 > 5 holds, so
  // the answer is index 1.
  MatchPredicate<int32_t, int32_t> above([](int32_t e, int32_t k) { return e > k; });
  EXPECT_EQ(ArrayHelpers::IndexOfMatch(a, 5, above), 1);
  EXPECT_EQ(ArrayHelpers::IndexOfMatch(rt::Array<int32_t>(), 5, above), -1);
  EXPECT_THROW(ArrayHelpers::IndexOfMatch(a, 5, MatchPredicate<int32_t, int32_t>()), rt::NullReferenceException);

  EXPECT_TRUE(ArrayHelpers::SequenceEquals(a, rt::Array<int32_t>{5, 6, 7}));
  EXPECT_FALSE(ArrayHelpers::SequenceEquals(a, rt::Array<int32_t>{5, 6, 8}));
  EXPECT_FALSE(ArrayHelpers::SequenceEquals(a, rt::Array<int32_t>{5, 6}));
  // An absent array differs from a present one, yet two absent arrays are equal.
  EXPECT_FALSE(ArrayHelpers::SequenceEquals(a, rt::Array<int32_t>()));
  EXPECT_TRUE(ArrayHelpers::SequenceEquals(rt::Array<int32_t>(), rt::Array<int32_t>()));
  rt::Array<rt::Ref<rt::Object>> boxes{rt::BoxValue(1)}, others{rt::BoxValue(1)};
  // Two separate boxes of 1 match, so elements are compared by value and not by identity.
  EXPECT_TRUE(ArrayHelpers::SequenceEquals(boxes, others));
  // A null in the first array throws instead of counting as a difference.
  boxes[0] = nullptr;
  EXPECT_THROW(ArrayHelpers::SequenceEquals(boxes, others), rt::NullReferenceException);
}

TEST(ArrayHelpers, NewArrayCopies) {
  rt::Array<int32_t> a{1, 2, 3};
  EXPECT_EQ(ArrayHelpers::CopyOf(a, 5).ToVector(), (std::vector<int32_t>{1, 2, 3, 0, 0}));
  EXPECT_EQ(ArrayHelpers::CopyOf(a, 0).Length(), 0);
  EXPECT_THROW(ArrayHelpers::CopyOf(rt::Array<int32_t>(), 1), rt::NullReferenceException);
  EXPECT_EQ(ArrayHelpers::InsertAt(a, 1, 9).ToVector(), (std::vector<int32_t>{1, 9, 2, 3}));
  EXPECT_EQ(ArrayHelpers::Append(a, 4).ToVector(), (std::vector<int32_t>{1, 2, 3, 4}));
  // Append passes an absent array through, while CopyOf throws for one.
  EXPECT_TRUE(ArrayHelpers::Append(rt::Array<int32_t>(), 4).IsNull());
  EXPECT_EQ(ArrayHelpers::RemoveAt(a, 0).ToVector(), (std::vector<int32_t>{2, 3}));
  // With three elements, 4 lies one past the append position, and 3 below lies one past the last
  // element that could be removed.
  EXPECT_THROW(ArrayHelpers::InsertAt(a, 4, 0), rt::ArgumentException);
  EXPECT_THROW(ArrayHelpers::RemoveAt(a, 3), rt::ArgumentException);
  // Comparing two rt::Array values tests identity, so a clone with the same contents is unequal;
  // ToVector() is used wherever contents matter.
  EXPECT_NE(ArrayHelpers::Clone(a), a);
  EXPECT_EQ(ArrayHelpers::NotFoundStub(a), -1);
}

TEST(ArrayHelpers, SwapsOfEachListKind) {
  CastList<Plain> list;
  auto p = rt::New<Plain>(), q = rt::New<Plain>();
  list.Add(p);
  list.Add(q);
  ArrayHelpers::Swap(list, 0, 1);
  EXPECT_EQ(list.First().Get(), q.Get());
  GrowableArray<int32_t> g(4);
  g.Add(1);
  ArrayHelpers::Swap(g, 0, 3);  // bounded by the storage, not the count
  EXPECT_EQ(g.ElementAt(3), 1);
  EXPECT_THROW(ArrayHelpers::Swap(g, 0, 4), rt::IndexOutOfRangeException);
}

TEST(TimedStatus, PendingDuringTheWaitThenFinished) {
  TimedStatus s;
  EXPECT_EQ(s.State(), 0);
  EXPECT_EQ(s.Code(), 2);
  EXPECT_EQ(s.Limit(), 0);
  EXPECT_TRUE(s.Payload().IsNull());
  std::vector<int32_t> waits;
  // The hook runs in the middle of Run(), the one moment when the pending state can be seen
  // together with the raised limit.
  rt::SetSleepHook([&](int32_t ms) {
    waits.push_back(ms);
    EXPECT_EQ(s.State(), 0);
    EXPECT_EQ(s.Code(), 2);
    EXPECT_EQ(s.Limit(), 2147483647);
  });
  s.Run();
  EXPECT_EQ(s.State(), 1);
  EXPECT_EQ(s.Code(), 1);
  // The hook's checks apply again, so a second Run() has to return to state 0 and code 2 before it
  // waits.
  s.Run();
  // The hook refers to locals of this test and must be gone before they are.
  rt::SetSleepHook(nullptr);
  EXPECT_EQ(waits, (std::vector<int32_t>{200, 200}));
}

}  // namespace
}  // namespace vmf
