/*
 * Checks strings held as UTF-16 units and the conversions built on them: UTF-8, number formatting
 * and parsing, Base64 and regular expressions. Larger sets of cases sit in tables whose loops
 * print the failing input. The locale test changes process-wide state, the C locale and LOCPATH,
 * and puts it back at its end.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/runtime.h"

using namespace rt;

TEST(RuntimeText, NullIsDistinctFromEmpty) {
  String null;
  String empty = "";
  EXPECT_TRUE(null.IsNull());
  EXPECT_FALSE(empty.IsNull());
  EXPECT_NE(null, empty);
  EXPECT_EQ(null, String(nullptr));
  EXPECT_EQ(empty.Length(), 0);
  EXPECT_THROW(null.Length(), NullReferenceException);
  EXPECT_TRUE(String::IsNullOrEmpty(null));
  EXPECT_TRUE(String::IsNullOrEmpty(empty));
  // Concatenation treats null as empty, as the managed runtime does.
  EXPECT_EQ(null + "a", String("a"));
  EXPECT_FALSE((null + null).IsNull());
}

TEST(RuntimeText, LengthsCountUtf16Units) {
  String s = "a\u00e9\u65e5\U0001F600";  // a, é, 日, an emoji outside the BMP
  EXPECT_EQ(s.Length(), 5);
  // U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give 0xD83D and its lower ten,
  // 0x200, give 0xDE00. Indexing returns these halves singly.
  EXPECT_EQ(s[3], 0xD83D);
  EXPECT_EQ(s[4], 0xDE00);
  EXPECT_EQ(s.ToUtf8(), "a\u00e9\u65e5\U0001F600");
  EXPECT_THROW(s[5], IndexOutOfRangeException);
  EXPECT_THROW(s[-1], IndexOutOfRangeException);
}

// A prefix that could still have become a character is replaced as a whole, so E6 97 gives one
// U+FFFD. F5 can't begin a sequence, as it would pass U+10FFFF, so the 80 after it is a stray byte
// and gets its own.
TEST(RuntimeText, InvalidUtf8GivesOneReplacementPerMaximalSubpart) {
  struct Case {
    const char* bytes;
    std::u16string expected;
  } cases[] = {
      {"\x80", u"\uFFFD"},
      {"a\xC3", u"a\uFFFD"},                    // truncated two-byte sequence
      {"\xE6\x97", u"\uFFFD"},                  // truncated three-byte sequence: one subpart
      {"\xE6\x97\x41", u"\uFFFD" u"A"},         // the failing byte starts over
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate: each byte invalid
      {"\xF0\x9F\x98", u"\uFFFD"},
      {"\xC0\xAF", u"\uFFFD\uFFFD"},  // overlong
      {"\xF5\x80", u"\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToUtf16(c.bytes), c.expected) << c.bytes;
  // Lone surrogates encode as U+FFFD.
  EXPECT_EQ(Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");
}

TEST(RuntimeText, OrdinalOperations) {
  String s = "Hello, World";
  EXPECT_EQ(s.IndexOf(u'o'), 4);
  EXPECT_EQ(s.IndexOf("World"), 7);
  EXPECT_EQ(s.LastIndexOf(u'o'), 8);
  EXPECT_EQ(s.Substring(7), String("World"));
  EXPECT_EQ(s.Substring(0, 5), String("Hello"));
  EXPECT_THROW(s.Substring(13), ArgumentOutOfRangeException);
  EXPECT_THROW(s.Substring(3, 20), ArgumentOutOfRangeException);
  EXPECT_EQ(s.Replace("l", "L"), String("HeLLo, WorLd"));
  EXPECT_THROW(s.Replace("", "x"), ArgumentException);
  EXPECT_EQ(String("  x \t").Trim(), String("x"));
  EXPECT_EQ(String("abc\u00e9").ToUpperInvariant(), String("ABC\u00c9"));
  EXPECT_TRUE(String::EqualsIgnoreCase("abc", "ABC"));
  EXPECT_LT(String::CompareOrdinal(nullptr, ""), 0);
  EXPECT_LT(String::CompareOrdinal("B", "a"), 0);  // ordinal: upper case first
  // Split keeps the empty piece between adjacent separators, which is what lets Join give back
  // both dashes.
  auto parts = String("a,,b").Split(u',');
  ASSERT_EQ(parts.Length(), 3);
  EXPECT_EQ(parts[1], String(""));
  EXPECT_EQ(String::Join("-", parts), String("a--b"));
}

// Plain text carries up to 15 significant digits for a double and 7 for a float, as the thirds
// show. Exponent form is used for 1E+15 and 0.00001 but not yet for 0.0001, with at least two
// exponent digits. Negative zero loses its sign.
TEST(RuntimeText, NumberTextInvariant) {
  struct Case {
    double v;
    bool isFloat;
    const char* text;
  } cases[] = {
      {0.0, false, "0"},          {-0.0, false, "0"},           {1.5, false, "1.5"},
      {0.1, true, "0.1"},         {1e15, false, "1E+15"},       {123456789012345.0, false, "123456789012345"},
      {0.0001, false, "0.0001"},  {0.00001, false, "1E-05"},    {-2.5e-7, false, "-2.5E-07"},
      {1.0 / 3, false, "0.333333333333333"}, {1.0f / 3, true, "0.3333333"},
  };
  for (const auto& c : cases) {
    String t = c.isFloat ? ToText(static_cast<float>(c.v)) : ToText(c.v);
    EXPECT_EQ(t, String(c.text)) << c.text;
  }
  EXPECT_EQ(ToText(std::nan("")), String("NaN"));
  EXPECT_EQ(ToText(-INFINITY), String("-Infinity"));
  // The sum differs from 0.3 only in the 17th significant digit, which the 15 digits of ToText
  // would round away.
  EXPECT_EQ(FormatRoundTrip(0.1 + 0.2), String("0.30000000000000004"));
  EXPECT_EQ(ToText(INT32_MIN), String("-2147483648"));
  EXPECT_EQ(ToHex(0xFFFFFFFFu), String("ffffffff"));
}

// 0.125 and 2.5 are exact in binary, so they are true ties, and rounding half to even would give
// 0.12 and 2. 1.005 is stored slightly below its decimal value, so it is no tie and gives 1.00.
TEST(RuntimeText, NumberTextRoundsTiesAwayFromZero) {
  struct Case {
    double v;
    int digits;  // decimals for the fixed form, significant digits for the general one
    const char* fixed;
    const char* general;
  } cases[] = {
      {0.125, 2, "0.13", "0.13"},    {-0.125, 2, "-0.13", "-0.13"}, {2.5, 0, "3", "3"},
      {0.5, 0, "1", "0.5"},          {-2.5, 0, "-3", "-3"},       {1234.5, 4, "1234.5000", "1235"},
      {1.005, 2, "1.00", "1"},       {999.995, 2, "1000.00", "1E+03"}, {9.5, 0, "10", "1E+01"},
      {-0.001, 2, "0.00", "-0.001"}, {0.375, 1, "0.4", "0.4"},      {1e21, 1, "1000000000000000000000.0", "1E+21"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatFixed(c.v, c.digits), String(c.fixed)) << c.v;
    // The general form counts significant digits, so a row's 0 is passed as 1. Notation is picked
    // after rounding: 9.5 at one digit turns into 10, whose exponent 1 reaches the precision,
    // hence 1E+01.
    EXPECT_EQ(FormatGeneral(c.v, c.digits == 0 ? 1 : c.digits), String(c.general)) << c.v;
  }
}

// A process locale with a decimal comma changes nothing: the text is the invariant one.
TEST(RuntimeText, NumberTextIgnoresTheProcessLocale) {
  const std::string dir = ::testing::TempDir() + "/vmf_locale_" + std::to_string(::getpid());
  const std::string build = "localedef -i de_DE -f UTF-8 " + dir + "/de_DE.UTF-8 >/dev/null 2>&1";
  if (std::system(("mkdir -p " + dir).c_str()) != 0 || std::system(build.c_str()) != 0)
    GTEST_SKIP() << "no locale definitions to build a decimal-comma locale from";
  // LOCPATH has to be set before setlocale, which looks there for the freshly built locale.
  setenv("LOCPATH", dir.c_str(), 1);
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  EXPECT_STREQ(probe, "1,5");  // the locale is in force for the C library
  EXPECT_EQ(ToText(1.5), String("1.5"));
  EXPECT_EQ(ToText(1.5f), String("1.5"));
  EXPECT_EQ(ToText(-2.5e-7), String("-2.5E-07"));
  EXPECT_EQ(FormatFixed(2.25, 1), String("2.3"));
  EXPECT_EQ(FormatRoundTrip(0.1 + 0.2), String("0.30000000000000004"));
  EXPECT_EQ(ParseDouble("1.25"), 1.25);
  // Both settings belong to the whole process, so tests that run after this one in it would
  // otherwise inherit them.
  std::setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
  std::system(("rm -rf " + dir).c_str());
}

TEST(RuntimeText, ParsingFailuresAreTyped) {
  int32_t v = 0;
  EXPECT_TRUE(TryParseInt32(" -42 ", v));
  EXPECT_EQ(v, -42);
  EXPECT_TRUE(TryParseInt32("-2147483648", v));
  EXPECT_EQ(v, INT32_MIN);
  // One above INT32_MAX: out of range is a plain false here, while ParseInt32 below throws
  // OverflowException for such values.
  EXPECT_FALSE(TryParseInt32("2147483648", v));
  EXPECT_FALSE(TryParseInt32("1e3", v));
  EXPECT_FALSE(TryParseInt32(nullptr, v));
  EXPECT_THROW(ParseInt32("x"), FormatException);
  EXPECT_THROW(ParseInt32("99999999999"), OverflowException);
  EXPECT_THROW(ParseInt32(nullptr), ArgumentNullException);
  EXPECT_EQ(ParseDouble("1.25e2"), 125.0);
  EXPECT_EQ(ParseDouble(".5"), 0.5);
  EXPECT_TRUE(std::isnan(ParseDouble("NaN")));
  EXPECT_THROW(ParseDouble("1,5"), FormatException);
  EXPECT_THROW(ParseDouble("1e"), FormatException);
}

TEST(RuntimeText, Base64RoundTripAndErrors) {
  // Lengths 0 to 7 cover the empty array and every remainder modulo 3, so endings with no, one and
  // two padding signs are all tried. The byte cast wraps: i = 4 gives 311, stored as 55.
  for (int n = 0; n < 8; ++n) {
    ByteArray a(n);
    for (int i = 0; i < n; ++i) a[i] = static_cast<uint8_t>(i * 77 + 3);
    ByteArray b = FromBase64(ToBase64(a));
    ASSERT_EQ(b.Length(), n);
    for (int i = 0; i < n; ++i) EXPECT_EQ(b[i], a[i]);
  }
  EXPECT_EQ(ToBase64(ByteArray{'f', 'o', 'o', 'b'}), String("Zm9vYg=="));
  EXPECT_THROW(FromBase64("Zm9v!"), FormatException);
  EXPECT_THROW(FromBase64("Zm9vY"), FormatException);
  ByteArray out;
  EXPECT_FALSE(TryFromBase64("Zg=a", out));
}

TEST(RuntimeText, RegexOnUtf16) {
  Regex r("(\\w+)=(\\d+)", Regex::None);
  auto m = r.Match("key \u65e5=42");
  ASSERT_TRUE(m.success);
  EXPECT_EQ(m.Group(1), String("\u65e5"));
  EXPECT_EQ(m.Group(2), String("42"));
  EXPECT_EQ(m.index, 4);
  EXPECT_EQ(Regex::Replace("a1b22", "\\d+", "<$0>"), String("a<1>b<22>"));
  Regex ml("^x$", Regex::Multiline);
  // Multiline lets ^ and $ match at line breaks too, so the first and third lines match.
  EXPECT_EQ(ml.Matches("x\ny\nx").Length(), 2);
  EXPECT_TRUE(Regex::IsMatch("ABC", "abc", Regex::IgnoreCase));
  EXPECT_TRUE(Regex::IsMatch("a.b*c", Regex::Escape("a.b*c")));
  EXPECT_FALSE(Regex::IsMatch("axbc", Regex::Escape("a.b*c")));
  EXPECT_THROW(Regex("("), ArgumentException);
}

// A lone surrogate is one unit of its own: it never pairs with the unit after it.
TEST(RuntimeText, RegexOverLoneSurrogates) {
  // The literal is split because a hex escape takes every hex digit that follows, and b is one.
  const String highThenB(std::u16string(u"a\xD800" u"b"));
  auto m = Regex("a.b").Match(highThenB);
  ASSERT_TRUE(m.success);
  EXPECT_EQ(m.length, 3);
  EXPECT_TRUE(Regex("^a\\W b$", Regex::None).IsMatch(String(std::u16string(u"a\xDC00 b"))));
  // Unicode classes still apply beside the lone unit, and a start inside a pair is honoured.
  auto w = Regex("\\w+").Matches(String(std::u16string(u"\xDBFFx\u65e5\xDC00")));
  ASSERT_EQ(w.Length(), 1);
  EXPECT_EQ(w[0].value, String("x\u65e5"));
  const String pair(std::u16string(u"\xD83D\xDE00z"));
  // The start 1 falls between the two halves of the pair, and the index still counts from the
  // start of the string.
  EXPECT_EQ(Regex("z").Match(pair, 1).index, 2);
  // A pattern with a lone surrogate matches it.
  EXPECT_TRUE(Regex(String(std::u16string(u"x\xD800"))).IsMatch(String(std::u16string(u"yx\xD800"))));
}
