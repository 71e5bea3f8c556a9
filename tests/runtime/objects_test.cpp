/*
 * Pins down the behaviour of the runtime's arrays, objects, exceptions, delegates, integer
 * helpers, type registry and clocks. Many checks concern failures: a bad index, a null reference,
 * a wrong cast or an oversized length must raise its own exception type. Animal and Bird give the
 * cast and registry tests a small class hierarchy, and Counting stands in for ranges too long to
 * allocate. The clock test replaces process-wide time sources and puts the real ones back before
 * its locals end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <thread>
#include <vector>

#include "runtime/runtime.h"

using namespace rt;

namespace {
// The RT_CLASS names are what GetClassName reports, and the registry test registers the types
// under the same strings.
class Animal : public Object {
  RT_CLASS("test.Animal")
 public:
  int legs = 4;
};
class Bird : public Animal {
  RT_CLASS("test.Bird")
};
}  // namespace

TEST(RuntimeArrays, IndexFailuresAreExceptions) {
  Array<int32_t> a(3);
  EXPECT_EQ(a[0], 0);  // zero-initialised
  a[2] = 7;
  EXPECT_THROW(a[3], IndexOutOfRangeException);
  EXPECT_THROW(a[-1], IndexOutOfRangeException);
  Array<int32_t> alias = a;  // shared by reference
  alias[0] = 5;
  EXPECT_EQ(a[0], 5);
  EXPECT_TRUE(alias == a);
  // Equality compares identity, not contents: a clone holds the same values but is a different
  // array.
  EXPECT_FALSE(a.Clone() == a);
  // A default-constructed array is null, not empty, so even asking for its length throws.
  Array<int32_t> null;
  EXPECT_THROW(null.Length(), NullReferenceException);
  EXPECT_THROW(null[0], NullReferenceException);
  EXPECT_THROW(Array<int32_t>(-1), OverflowException);
  // A guard that catches the index failure and goes on, as the frame loop does.
  int caught = 0;
  for (int i = 0; i < 5; ++i) {
    try {
      // With three elements, indices 3 and 4 throw before anything is written, which gives the two
      // caught failures.
      a[i] += 1;
    } catch (const IndexOutOfRangeException&) {
      ++caught;
    }
  }
  EXPECT_EQ(caught, 2);
}

namespace {
// Positions in a range of zero bytes as long as asked, with nothing behind them.
struct Counting {
  using iterator_category = std::random_access_iterator_tag;
  using difference_type = std::ptrdiff_t;
  using value_type = uint8_t;
  using pointer = const uint8_t*;
  using reference = uint8_t;
  // A range is described by its two positions alone, so a length of several GiB can be asked for
  // without memory behind it.
  int64_t at;
  uint8_t operator*() const { return 0; }
  Counting& operator++() {
    ++at;
    return *this;
  }
  // FromRange can learn the length from this difference without walking the range.
  difference_type operator-(const Counting& o) const { return at - o.at; }
  bool operator==(const Counting& o) const { return at == o.at; }
  bool operator!=(const Counting& o) const { return at != o.at; }
};
}  // namespace

// Counts of 2 GiB and more used to wrap through int32_t to a small or negative length.
TEST(RuntimeArrays, LengthsPastWhatAnArrayHoldsRaiseTheOverflowFailure) {
  EXPECT_THROW(ByteArray::FromRange(Counting{0}, Counting{int64_t{1} << 31}), OverflowException);
  // 2^32 + 3 cut to 32 bits would be 3, a believable length, so the check has to see the full
  // count before narrowing.
  EXPECT_THROW(ByteArray::FromRange(Counting{0}, Counting{(int64_t{1} << 32) + 3}), OverflowException);
  EXPECT_EQ(ByteArray::FromRange(Counting{0}, Counting{3}).Length(), 3);
  const int64_t counts[] = {int64_t{1} << 31, (int64_t{1} << 32) + 1, -1};
  for (int64_t n : counts) {
    SCOPED_TRACE(n);
    EXPECT_THROW(ByteArray::CheckedLength(n), OverflowException);
    if (n > 0) EXPECT_THROW(ByteArray::CheckedLength(static_cast<size_t>(n)), OverflowException);
  }
  // The largest length accepted; 2^31, one more, is refused above.
  EXPECT_EQ(ByteArray::CheckedLength(size_t{INT32_MAX}), INT32_MAX);
  EXPECT_EQ(ByteArray::FromVector(std::vector<uint8_t>{1, 2}).Length(), 2);
}

TEST(RuntimeArrays, JaggedAndStringElements) {
  Array<Array<int32_t>> jag(2);
  EXPECT_TRUE(jag[0].IsNull());
  jag[1] = Array<int32_t>{1, 2, 3};
  EXPECT_EQ(jag[1][2], 3);
  // The inner array is null until assigned, so the outer index succeeds and the inner one throws.
  EXPECT_THROW(jag[0][0], NullReferenceException);
  Array<String> texts(2);
  EXPECT_TRUE(texts[0].IsNull());
  Array<bool> flags(3);  // a real array of bools, not a bit vector
  flags[1] = true;
  // Binding a plain bool& compiles because the element is a real bool; a packed bit could not be
  // bound this way.
  bool& ref = flags[1];
  EXPECT_TRUE(ref);
}

TEST(RuntimeObjects, NullAccessAndCasts) {
  Ref<Animal> none;
  EXPECT_THROW(none->legs, NullReferenceException);
  Ref<Animal> bird = New<Bird>();
  EXPECT_EQ(bird->GetClassName(), String("test.Bird"));
  EXPECT_TRUE(bird.Is<Bird>());
  EXPECT_FALSE(New<Animal>().Is<Bird>());
  // As answers null on a mismatch, where Cast in the next check throws.
  EXPECT_TRUE(New<Animal>().As<Bird>().IsNull());
  EXPECT_THROW(New<Animal>().Cast<Bird>(), InvalidCastException);
  EXPECT_TRUE(none.Cast<Bird>().IsNull());  // null casts to null
  Ref<Object> boxed = BoxValue<int32_t>(5);
  EXPECT_EQ(boxed->GetClassName(), String("Int32"));
  EXPECT_EQ(Unbox<int32_t>(boxed), 5);
  // Unboxing needs the exact type: an Int32 is not widened to 64 bits.
  EXPECT_THROW(Unbox<int64_t>(boxed), InvalidCastException);
  EXPECT_THROW(Unbox<int32_t>(Ref<Object>()), NullReferenceException);
  // Compares type and value, so a separate box of the same 5 is equal while a 64-bit 5 below is
  // not.
  EXPECT_TRUE(ObjectEquals(BoxValue<int32_t>(5), boxed));
  EXPECT_FALSE(BoxValue<int32_t>(5).Get() == boxed.Get());  // a new object per boxing
  EXPECT_FALSE(ObjectEquals(BoxValue<int64_t>(5), boxed));
  EXPECT_EQ(BoxValue(String("x"))->ToString(), String("x"));
  EXPECT_EQ(BoxValue(true)->ToString(), String("True"));
}

TEST(RuntimeObjects, FailureMessagesAndHierarchy) {
  try {
    ThrowArgumentNull("key");
  } catch (const ArgumentException& e) {
    // Caught through the base type, the exception still reports its own class name.
    EXPECT_EQ(e.ClassName(), String("System.ArgumentNullException"));
    EXPECT_TRUE(e.Message().Contains("key"));
  }
  EndOfStreamException eos;
  const IOException& io = eos;
  EXPECT_EQ(io.Message(), String("Attempted to read past the end of the stream."));
  EXPECT_STREQ(OverflowException(String("big")).what(), "System.OverflowException: big");
  // A failure crosses threads as the same object.
  std::exception_ptr p;
  std::thread t([&] {
    try {
      throw InvalidOperationException(String("changed"));
    } catch (...) {
      p = std::current_exception();
    }
  });
  // Joining first makes the write to p complete before it is read here.
  t.join();
  EXPECT_THROW(std::rethrow_exception(p), InvalidOperationException);
}

TEST(RuntimeDelegates, MembersRunInOrderAndLastResultWins) {
  std::vector<int> order;
  Delegate<int64_t(int)> a = [&](int x) { order.push_back(1); return int64_t{x + 1}; };
  Delegate<int64_t(int)> b = [&](int x) { order.push_back(2); return int64_t{x + 2}; };
  auto both = a + b;
  // Both members receive 10; the first answers 11 and the second 12, and the last answer is
  // returned.
  EXPECT_EQ(both(10), 12);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  auto abab = both + both;
  EXPECT_EQ(abab.MemberCount(), 4);
  // Taking b from a, b, a, b leaves a, b, a, so the result for 0 is a's 1.
  auto aba = abab - b;  // removes the last occurrence
  order.clear();
  EXPECT_EQ(aba(0), 1);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 1}));
  // Removing the last member gives null rather than an empty delegate, and adding to a null one
  // works like a plain assignment.
  EXPECT_TRUE((a - a).IsNull());
  Delegate<int64_t(int)> none;
  EXPECT_THROW(none(1), NullReferenceException);
  EXPECT_EQ((none + a)(1), 2);
}

// Wrap results keep the low bits: INT64_MAX * 2 is 2^64 - 2, read as -2. INT32_MIN has no positive
// counterpart, so its negation and absolute value are itself, and Div by -1 throws while DivOrZero
// wraps. ModPos(-1, 60) is 59 where a remainder would be -1. SatToInt32 clamps and turns NaN into
// 0, whereas RawCast gives INT32_MIN for 1e20. A shift by 33 acts as a shift by 1.
TEST(RuntimeIntegers, WrappingAndDivision) {
  EXPECT_EQ(AddWrap(INT32_MAX, 1), INT32_MIN);
  EXPECT_EQ(MulWrap(65536, 65536), 0);
  EXPECT_EQ(NegWrap(INT32_MIN), INT32_MIN);
  EXPECT_EQ(AbsWrap(INT32_MIN), INT32_MIN);
  EXPECT_EQ(MulWrap(INT64_MAX, int64_t{2}), int64_t{-2});
  EXPECT_EQ(Div(-7, 2), -3);  // truncates toward zero
  EXPECT_EQ(Rem(-7, 2), -1);
  EXPECT_THROW(Div(1, 0), DivideByZeroException);
  EXPECT_THROW(Div(INT32_MIN, -1), OverflowException);
  EXPECT_EQ(DivOrZero(5, 0), 0);
  EXPECT_EQ(DivOrZero(INT32_MIN, -1), INT32_MIN);
  EXPECT_EQ(ModPos(-1, 60), 59);
  EXPECT_EQ(SatToInt32(std::nan("")), 0);
  EXPECT_EQ(SatToInt32(1e20), INT32_MAX);
  EXPECT_EQ(SatToInt32(-1e20), INT32_MIN);
  EXPECT_EQ(SatToInt32(-2.9), -2);
  EXPECT_EQ((RawCast<int32_t>(1e20)), INT32_MIN);
  EXPECT_EQ(Shl(1, 33), 2);  // shift counts wrap
}

TEST(RuntimeRegistry, TypesFieldsAndMethods) {
  auto& r = reflect::Registry::Instance();
  reflect::RegisterType<Animal>("test.Animal");
  reflect::RegisterType<Bird>("test.Bird", "test.Animal");
  // Static because the registry keeps its address, which must stay valid after this test returns.
  static int32_t speed = 3;
  reflect::RegisterStaticField<int32_t>("test.Bird", "Speed", &speed);
  const auto* t = r.FindType("test.Bird");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->factory()->GetClassName(), String("test.Bird"));
  EXPECT_TRUE(r.IsSubclassOf("test.Bird", "test.Animal"));
  EXPECT_FALSE(r.IsSubclassOf("test.Animal", "test.Bird"));
  const auto* f = r.FindField("test.Bird", "Speed");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->typeName, String("Int32"));
  // A static field needs no object, hence the null first argument; the boxed value must match the
  // field's type, as the String below shows.
  f->set(nullptr, BoxValue<int32_t>(9));
  EXPECT_EQ(speed, 9);
  EXPECT_THROW(f->set(nullptr, BoxValue(String("x"))), InvalidCastException);
  EXPECT_EQ(r.FindType("test.Fish"), nullptr);
}

TEST(RuntimeClock, InjectableSources) {
  int64_t now = 1000;
  // The source reads the local by reference, so changing now moves the clock.
  Clock::SetSource([&] { return now; });
  EXPECT_EQ(Clock::NowMillis(), 1000);
  now = 2500;
  EXPECT_EQ(Clock::NowMillis(), 2500);
  Clock::SetSource(nullptr);
  EXPECT_GT(Clock::NowMillis(), int64_t{1600000000000});
  int64_t ticks = 0;
  // The second argument is the tick rate per second: 250 ticks at 1000 are 250 ms.
  Stopwatch::SetSource([&] { return ticks; }, 1000);
  Stopwatch sw;
  sw.Start();
  ticks = 250;
  EXPECT_EQ(sw.ElapsedMilliseconds(), 250);
  // The source refers to a local, so the real one must return before the test ends.
  Stopwatch::SetSource(nullptr);
}
