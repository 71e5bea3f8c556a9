/*
 * Pins a seeded number generator and a percent encoder to fixed expectations. The generator cases
 * mostly build several RandomSource objects and compare their draws in lockstep, so each object
 * must be advanced equally often. The clock source and FixedSeed are process-wide, so the test
 * that changes them restores them before it ends. The encoder cases compare exact text, run two
 * charsets in both directions and finish with the exception type for each kind of bad input.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/base/percent_encoding.h"
#include "framework/base/random_source.h"
#include "runtime/clock.h"
#include "runtime/exceptions.h"

using namespace vmf;

TEST(RandomSourceTest, SequencesMatchTheReferenceScript) {
  std::ifstream in(std::string(VMF_SOURCE_DIR) + "/tests/framework/base/fixtures/random_source_expected.txt");
  ASSERT_TRUE(in.good());
  std::string line;
  int rows = 0;
  // Each row holds a seed followed by the draws expected from it, in order.
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    int64_t seed;
    fields >> seed;
    RandomSource r(static_cast<int32_t>(seed));
    int64_t expected;
    int i = 0;
    while (fields >> expected) EXPECT_EQ(r.Next(), expected) << "seed " << seed << " draw " << i++;
    rows++;
  }
  // An empty fixture would compare nothing and pass, so a minimum number of rows is required.
  EXPECT_GE(rows, 5);
}

TEST(RandomSourceTest, SeedsAndDraws) {
  // The sign of the seed does not matter: both generators must give the same sequence.
  RandomSource a(12345), b(-12345);
  for (int i = 0; i < 100; i++) {
    int32_t x = a.Next();
    EXPECT_EQ(x, b.Next());
    EXPECT_GE(x, 0);
    EXPECT_LE(x, 2147483646);
  }
  // All four share a seed and draw once per round, which keeps them in step. A negative bound acts
  // like its absolute value: if the raw draw is 27, NextBelow(-10) gives 7.
  RandomSource one(7), raw(7), wide(7), neg(7);
  for (int i = 0; i < 50; i++) {
    EXPECT_EQ(one.NextBelow(1), 0);
    int32_t d = raw.Next();
    EXPECT_EQ(wide.NextWide(), d);
    EXPECT_EQ(neg.NextBelow(-10), d % 10);
  }
  RandomSource zero(9), ref(9);
  // A bound of zero returns the raw draw instead of dividing by it.
  EXPECT_EQ(zero.NextBelow(0), ref.Next());

  RandomSource reseeded(1);
  reseeded.Next();
  reseeded.SetSeed(5);
  RandomSource five(5);
  EXPECT_EQ(reseeded.Next(), five.Next());
}

TEST(RandomSourceTest, FixedSeedAndClockSeed) {
  rt::Clock::SetSource([] { return int64_t{0x100000000LL + 77}; });  // truncated to int32: 77
  RandomSource fromClock, seventySeven(77);
  EXPECT_EQ(fromClock.Next(), seventySeven.Next());

  RandomSource before(3);
  RandomSource::FixedSeed = true;
  // With the switch on, an explicit seed and the clock are both ignored and seed 0 is used. The
  // switch takes effect at construction, so the draws can be compared after it is off again.
  RandomSource fixed(99), clocked, seedZero(0);
  RandomSource::FixedSeed = false;
  RandomSource zero(0), three(3);
  int32_t z = zero.Next();
  EXPECT_EQ(fixed.Next(), z);
  EXPECT_EQ(clocked.Next(), z);
  EXPECT_EQ(seedZero.Next(), z);
  EXPECT_EQ(before.Next(), three.Next());  // made before the switch: unchanged
  rt::Clock::SetSource(nullptr);
}

TEST(PercentEncodingTest, EncodeTable) {
  struct Case {
    const char* text;
    const char* charset;
    const char* encoded;
  } cases[] = {
      {"a b", "US-ASCII", "%61+%62"},
      {"\u00e9", "UTF-8", "%C3%A9"},
      {"-._*", "UTF-8", "-._*"},
      {"A1", "UTF-8", "%41%31"},
      {"\u3042", "Shift_JIS", "%82%A0"},
      {"\U0001F600", "UTF-8", "%F0%9F%98%80"},  // a surrogate pair is one character
      {"", "UTF-8", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PercentEncoding::EncodeWithCharset(c.text, c.charset), rt::String(c.encoded));
  // Characters outside the basic plane survive the round trip; a lone surrogate is the replacement.
  EXPECT_EQ(PercentEncoding::DecodeWithCharset(PercentEncoding::EncodeWithCharset("\U0001F600 ok", "UTF-8"), "UTF-8"),
            rt::String("\U0001F600 ok"));
  const char16_t lone[] = {u'a', 0xD83D, u'b'};
  // A high surrogate with no low half encodes as U+FFFD, whose UTF-8 bytes are EF BF BD.
  EXPECT_EQ(PercentEncoding::EncodeWithCharset(rt::String(std::u16string_view(lone, 3)), "UTF-8"),
            rt::String("%61%EF%BF%BD%62"));
  EXPECT_EQ(PercentEncoding::Encode("a b"), rt::String("%61+%62"));
}

TEST(PercentEncodingTest, RoundTripsAndDecodeForms) {
  const char* texts[] = {"a b", "Hello, world! 100%", "\u65e5\u672c\u8a9e \u30c6\u30b9\u30c8", "x*y_z-1.0", ""};
  for (const char* charset : {"UTF-8", "Shift_JIS"})
    for (const char* t : texts)
      EXPECT_EQ(PercentEncoding::DecodeWithCharset(PercentEncoding::EncodeWithCharset(t, charset), charset),
                rt::String(t))
          << t << " " << charset;
  EXPECT_EQ(PercentEncoding::Decode("%c3%A9"), rt::String(u"\u00e9"));
  // A space in the first digit place counts as nothing, so "% A" is 0x0A, a newline.
  EXPECT_EQ(PercentEncoding::Decode("% A"), rt::String("\n"));
  EXPECT_EQ(PercentEncoding::Decode("ab+c"), rt::String("ab c"));
  // An unescaped character passes through decoding unchanged, even outside ASCII.
  EXPECT_EQ(PercentEncoding::DecodeWithCharset(u"\u3042", "Shift_JIS"), rt::String(u"\u3042"));
}

TEST(PercentEncodingTest, Failures) {
  EXPECT_THROW(PercentEncoding::EncodeWithCharset("a", "no-such"), rt::ArgumentException);
  EXPECT_THROW(PercentEncoding::DecodeWithCharset("a", "no-such"), rt::ArgumentException);
  // An escape cut off by the end of the text is a range error, while two characters that are not
  // hex digits are a format error.
  EXPECT_THROW(PercentEncoding::Decode("%4"), rt::ArgumentOutOfRangeException);
  EXPECT_THROW(PercentEncoding::Decode("ab%"), rt::ArgumentOutOfRangeException);
  EXPECT_THROW(PercentEncoding::Decode("%zz"), rt::FormatException);
  EXPECT_THROW(PercentEncoding::Encode(rt::String()), rt::NullReferenceException);
  EXPECT_THROW(PercentEncoding::Decode(rt::String()), rt::NullReferenceException);
}
