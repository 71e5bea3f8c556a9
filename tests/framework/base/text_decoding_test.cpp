/*
 * Checks how bytes become text and back, how a charset is detected, how numbers are written and
 * how the string index functions treat their limits. Most expectations are literal tables; the
 * Shift_JIS tables are instead compared with the system's CP932 converter over the whole 16-bit
 * code range. Detection tries UTF-8 and Shift_JIS first and goes on to other signs only when both
 * fail, and automatic decoding builds on that result. Malformed input mostly turns into U+FFFD,
 * whereas null arguments and bad indices raise exceptions.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "framework/base/shift_jis_tables.h"
#include "framework/base/string_factory.h"
#include "framework/base/string_ops.h"
#include "framework/base/string_util.h"
#include "runtime/exceptions.h"

using namespace vmf;

namespace {

rt::ByteArray Bytes(std::vector<uint8_t> v) { return rt::ByteArray::FromVector(v); }
// The view is measured up to the first zero byte, so input with embedded zeros has to go through
// Bytes.
rt::ByteArray Utf8Bytes(const char* s) {
  std::string_view v(s);
  return rt::ByteArray::FromRange(v.begin(), v.end());
}

// The unit CP932 gives for one code, or -1 when it gives none or several.
int32_t Cp932(iconv_t cd, int32_t code) {
  char in[2];
  size_t n = 0;
  // A two-byte code is sent lead byte first: 0x82A0 becomes 82 A0, while 0x41 is sent as one byte.
  if (code > 0xFF) in[n++] = static_cast<char>(code >> 8);
  in[n++] = static_cast<char>(code & 0xFF);
  char out[8];
  char* ip = in;
  char* op = out;
  size_t il = n, ol = sizeof out;
  // The descriptor is shared by the whole sweep; this call resets its conversion state, so that
  // one code cannot affect the next.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || op - out != 2) return -1;
  // The output is little-endian: bytes 42 30 give 0x3042. The unsigned casts stop bytes from 0x80
  // up from being sign-extended.
  return static_cast<unsigned char>(out[0]) | static_cast<unsigned char>(out[1]) << 8;
}

// Tells which codes the tables are expected to hold; for the others the lookup must give 0 even if
// the system converter knows them. 0x82A0 is covered, while 0x8540 is not, because lead bytes 0x85
// and 0x86 are left out. Code 0 is excluded too, as a result of 0 already means no mapping.
bool CoveredCode(int32_t code) {
  if (code <= 0xFF) return (code >= 0x01 && code <= 0x7F) || (code >= 0xA1 && code <= 0xDF);
  int lead = code >> 8, trail = code & 0xFF;
  bool leadOk = (lead >= 0x81 && lead <= 0x84) || (lead >= 0x87 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEA) ||
                lead == 0xED || lead == 0xEE || (lead >= 0xFA && lead <= 0xFC);
  return leadOk && trail >= 0x40 && trail <= 0xFC && trail != 0x7F;
}

}  // namespace

TEST(TextDecoding, Utf8SkipsAByteOrderMarkOfThreeBytesOnly) {
  // In the surrogate row ED may only be followed by 80..9F, so A0 does not continue it and each of
  // the three bytes is replaced separately. EF BB is a valid start cut short and gives a single
  // replacement.
  struct Case {
    std::vector<uint8_t> bytes;
    std::u16string text;
  } cases[] = {
      {{0xEF, 0xBB, 0xBF, 'A'}, u"A"},
      {{0xEF, 0xBB, 0xBF}, u""},
      {{0xEF, 0xBB}, u"\uFFFD"},  // one maximal invalid subpart
      {{'a', 0xC3, 0xA9}, u"a\u00e9"},
      {{0xE3, 0x81, 0x82, 0xFF, 'b'}, u"\u3042\uFFFDb"},
      {{0xF0, 0x9F, 0x98, 0x80}, u"\U0001F600"},
      {{0xED, 0xA0, 0x80}, u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate is invalid
  };
  for (const Case& c : cases) EXPECT_EQ(StringFactory::FromUtf8(Bytes(c.bytes)), rt::String(c.text));
  // The range form keeps the mark.
  EXPECT_EQ(StringFactory::FromUtf8Range(Bytes({'x', 0xEF, 0xBB, 0xBF, 'A'}), 1, 4), rt::String(u"\uFEFFA"));
  EXPECT_THROW(StringFactory::FromUtf8(rt::ByteArray()), rt::NullReferenceException);
}

TEST(TextDecoding, FromBytesByCharsetName) {
  EXPECT_EQ(StringFactory::FromBytes(Bytes({0x82, 0xA0}), "shift_jis"), rt::String(u"\u3042"));
  // The bytes are read low byte first: 41 00 is A.
  EXPECT_EQ(StringFactory::FromBytes(Bytes({'A', 0, 'B', 0}), StringFactory::kUtf16Name), rt::String("AB"));
  EXPECT_EQ(StringFactory::FromBytes(Bytes({0xEF, 0xBB, 0xBF, 'A', 0}), StringFactory::kUtf16Name),
            rt::String("A"));  // the UTF-8 mark is skipped whatever the charset
  // ESC $ B switches to two-byte characters, 24 22 is the character, and ESC ( B switches back to
  // ASCII; the escapes themselves leave no text.
  EXPECT_EQ(StringFactory::FromBytes(Bytes({0x1B, '$', 'B', 0x24, 0x22, 0x1B, '(', 'B'}), StringFactory::kJisName),
            rt::String(u"\u3042"));
  EXPECT_EQ(StringFactory::FromBytes(Bytes({'h', 'i', 0x80}), StringFactory::kAsciiName), rt::String(u"hi\uFFFD"));
  // The arguments are start and length: two bytes from index 1, which leaves out the letters on
  // both sides.
  EXPECT_EQ(StringFactory::FromBytesRange(Bytes({'a', 0x82, 0xA0, 'b'}), 1, 2, StringFactory::kShiftJisName),
            rt::String(u"\u3042"));
  // An unknown charset name and a null one fail with different exceptions.
  EXPECT_THROW(StringFactory::FromBytes(Bytes({1}), "no-such-charset"), rt::ArgumentException);
  EXPECT_THROW(StringFactory::FromBytes(Bytes({1}), rt::String()), rt::NullReferenceException);
}

TEST(TextDecoding, ShiftJisTablesMatchTheSystemConverter) {
  iconv_t cd = iconv_open("UTF-16LE", "CP932");
  // iconv_open reports failure as -1 and not as null. The sweep needs a valid descriptor, so the
  // test stops here without one.
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  int32_t doubleByteCodes = 0;
  for (int32_t code = 0; code <= 0xFFFF; code++) {
    int32_t expected = CoveredCode(code) ? Cp932(cd, code) : -1;
    if (expected >= 0 && code > 0xFF) doubleByteCodes++;
    ASSERT_EQ(StringFactory::ShiftJisLookup(code), expected < 0 ? 0 : expected) << std::hex << code;
  }
  iconv_close(cd);
  // The total guards the sweep itself: a converter that rejected valid pairs would lower this
  // count.
  EXPECT_EQ(doubleByteCodes, 7724);
  EXPECT_EQ(sjis::kTableCount, 104);
  // Entry 0 of each table must lie above entry 1 of the table before it, which keeps the tables in
  // ascending order without overlap.
  for (int32_t t = 1; t < sjis::kTableCount; t++) EXPECT_GT(sjis::kTables[t][0], sjis::kTables[t - 1][1]);
}

TEST(TextDecoding, ShiftJisDecoderTakesOnlyItsLeadBytes) {
  EXPECT_EQ(StringFactory::DecodeShiftJis(Bytes({0x82, 0xA0})), rt::String(u"\u3042"));
  EXPECT_EQ(StringFactory::DecodeShiftJis(Bytes({0x41})), rt::String("A"));
  EXPECT_EQ(StringFactory::DecodeShiftJis(Bytes({0xB1, 0x88, 0x9F})), rt::String(u"\uFF71\u4E9C"));
  // The decoder does not take 0xED as a lead byte, although the lookup covers such codes. ED alone
  // gives a zero unit and 40 is then read as @. The explicit length keeps the zero unit in the
  // expected string.
  EXPECT_EQ(StringFactory::DecodeShiftJis(Bytes({0xED, 0x40})), rt::String(u"\u0000@", 2));
  // 0x85 does count as a lead byte, so both bytes are consumed and give one zero unit.
  EXPECT_EQ(StringFactory::DecodeShiftJis(Bytes({0x85, 0x40})), rt::String(u"\u0000", 1));  // unassigned row
  // A lead byte as the last byte makes the decoder read past the end, which raises an exception
  // instead of giving a replacement character.
  EXPECT_THROW(StringFactory::DecodeShiftJis(Bytes({'a', 0x81})), rt::IndexOutOfRangeException);
}

TEST(TextDecoding, DetectCharset) {
  const rt::String utf8 = StringFactory::kUtf8Name, sjis = StringFactory::kShiftJisName;
  const rt::String utf16 = StringFactory::kUtf16Name, jis = StringFactory::kJisName;
  // A null charset means undecided. Many rows end in 0x81, which is invalid there in UTF-8 and an
  // unfinished pair in Shift_JIS, so both trials fail and the later steps are reached.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    rt::String charset;
  } cases[] = {
      {"empty", {}, utf8},
      {"UTF-8 Japanese", {0xE6, 0x97, 0xA5, 0xE6, 0x9C, 0xAC}, utf8},
      {"its Shift_JIS bytes", {0x93, 0xFA, 0x96, 0x7B}, sjis},
      {"ASCII", {'a', 'b', 'c'}, utf8},
      {"ISO-2022-JP escapes are valid UTF-8", {0x1B, '$', 'B', 0x24, 0x22, 0x1B, '(', 'B'}, utf8},
      {"a mark alone", {0xEF, 0xBB, 0xBF}, sjis},
      // Both trials fail (invalid UTF-8, a Shift_JIS lead byte at the end): the later steps decide.
      {"Latin-1 ending in a lead byte", {'c', 'a', 'f', 0xE9}, rt::String()},
      {"binary", {0xFF, 0x00, 0x81}, rt::String()},
      {"control bytes", {0x05, 'a', 0x81}, rt::String()},
      {"UTF-16 text", {'A', 0, 'B', 0, 0x81}, utf16},
      {"ASCII with a stray high byte", {'a', 0x0A, 0x81}, rt::String()},
      {"JIS escape with high bytes", {0x1B, '$', 'B', 0x30, 0x21, 0x81}, jis},
      {"JIS X 0212 escape", {0x1B, '$', '(', 'D', 0x81}, jis},
      {"Shift_JIS pairs", {0x82, 0xA0, 0x82, 0xA2, 0x81}, rt::String()},
  };
  for (const Case& c : cases) EXPECT_EQ(StringUtil::DetectCharset(Bytes(c.bytes)), c.charset) << c.what;
}

TEST(TextDecoding, DecodeAutoFallsBackToUtf8) {
  EXPECT_EQ(StringUtil::DecodeAuto(Utf8Bytes("\u65e5\u672c\u8a9e")), rt::String(u"\u65e5\u672c\u8a9e"));
  EXPECT_EQ(StringUtil::DecodeAuto(Bytes({0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA})), rt::String(u"\u65e5\u672c\u8a9e"));
  // Used to raise the index failure from the Shift_JIS trial.
  EXPECT_EQ(StringUtil::DecodeAuto(Bytes({'c', 'a', 'f', 0xE9})), rt::String(u"caf\uFFFD"));
  // Detected as UTF-16; the odd byte left after the two pairs becomes U+FFFD.
  EXPECT_EQ(StringUtil::DecodeAuto(Bytes({'A', 0, 'B', 0, 0x81})), rt::String(u"AB\uFFFD"));
}

TEST(TextDecoding, TextsWrittenAsUtf8DecodeAsWritten) {
  // The fixed seed repeats the same texts on each run, so a failure can be reproduced.
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> len(0, 12), pick(0, 3);
  for (int n = 0; n < 2000; n++) {
    std::u16string s;
    int l = len(rng);
    for (int i = 0; i < l; i++) {
      char16_t c;
      // The branches cover the encoded lengths: 0x20..0x7E takes one byte, 0x80..0x7FF two,
      // 0x3000..0x8FFF three, and the default gives control characters including zero. None of
      // them reaches the surrogates, so no unpaired one is made.
      switch (pick(rng)) {
        case 0:
          c = static_cast<char16_t>(0x20 + rng() % 0x5F);
          break;
        case 1:
          c = static_cast<char16_t>(0x80 + rng() % 0x780);
          break;
        case 2:
          c = static_cast<char16_t>(0x3000 + rng() % 0x6000);
          break;
        default:
          c = static_cast<char16_t>(rng() % 0x20);
          break;
      }
      s += c;
    }
    // Adds a surrogate pair, the four-byte case, to about one text in eight.
    if (rng() % 8 == 0) s += u"\U0001F600";
    rt::String text(s);
    EXPECT_EQ(StringUtil::DecodeAuto(StringOps::ToUtf8(text)), text);
  }
}

TEST(TextDecoding, NumberText) {
  // Doubles keep at most 15 significant digits and floats 7, so 12345678 as a float becomes
  // 1.234568E+07. The exponent has a sign and at least two digits, and negative zero loses its
  // sign.
  struct Case {
    double value;
    bool isFloat;
    const char* text;
  } cases[] = {
      {0.0001, false, "0.0001"},
      {0.00001, false, "0.00001"},  // exponent -5 is still fixed
      {0.000012345, false, "0.000012345"},
      {-0.00001, false, "-0.00001"},
      {0.000001, false, "1E-06"},
      {1e-7, true, "1E-07"},
      {123456789012345.0, false, "123456789012345"},
      {1234567890123456.0, false, "1.23456789012346E+15"},
      {1e20, false, "1E+20"},
      {1234567.0, true, "1234567"},
      {12345678.0, true, "1.234568E+07"},
      {0.1, true, "0.1"},
      {-0.0, false, "0"},
      {1.5, false, "1.5"},
      {std::numeric_limits<double>::quiet_NaN(), false, "NaN"},
      {std::numeric_limits<double>::infinity(), true, "Infinity"},
      {-std::numeric_limits<double>::infinity(), false, "-Infinity"},
  };
  for (const Case& c : cases) {
    // Float rows are narrowed first: 0.1f is not exactly 0.1, yet it must print as 0.1 and not
    // show the digits of the wider value.
    rt::String got =
        c.isFloat ? StringFactory::FromFloat(static_cast<float>(c.value)) : StringFactory::FromDouble(c.value);
    EXPECT_EQ(got, rt::String(c.text)) << c.text;
  }
  EXPECT_EQ(StringFactory::FromInt(INT32_MIN), rt::String("-2147483648"));
  EXPECT_EQ(StringFactory::FromLong(INT64_MIN), rt::String("-9223372036854775808"));
  EXPECT_EQ(StringFactory::FromBool(true), rt::String("True"));
  // A null object gives a fixed text instead of an exception.
  EXPECT_EQ(StringFactory::FromObject(nullptr), rt::String(StringFactory::kNullText));
}

TEST(StringOpsTest, IndexSemantics) {
  // The second index is the end and is not included: 2 to 4 gives two characters.
  EXPECT_EQ(StringOps::Slice("abcdef", 2, 4), rt::String("cd"));
  // A start equal to the length is allowed and gives an empty text; one further fails. IndexOf
  // draws the same line, with -1 at the length.
  EXPECT_EQ(StringOps::Tail("abc", 3), rt::String(""));
  EXPECT_THROW(StringOps::Slice("abc", -1, 2), rt::ArgumentException);
  EXPECT_THROW(StringOps::Slice("abc", 2, 1), rt::ArgumentException);
  EXPECT_THROW(StringOps::Slice("abc", 0, 4), rt::ArgumentException);
  EXPECT_THROW(StringOps::Tail("abc", 4), rt::ArgumentException);
  EXPECT_THROW(StringOps::CharAt("abc", 3), rt::IndexOutOfRangeException);
  EXPECT_EQ(StringOps::IndexOf("abcabc", u'b', 2), 4);
  EXPECT_EQ(StringOps::IndexOf("abc", u'b', 3), -1);
  EXPECT_THROW(StringOps::IndexOf("abc", u'b', 4), rt::ArgumentException);
  EXPECT_EQ(StringOps::LastIndexOf("abcabc", u'b'), 4);
  // The search runs backwards from index 3, so it misses the b at 4 and finds the one at 1.
  EXPECT_EQ(StringOps::LastIndexOf("abcabc", u'b', 3), 1);
  EXPECT_TRUE(StringOps::StartsWithAt("abcdef", "cd", 2));
  EXPECT_FALSE(StringOps::StartsWithAt("abc", "cd", 2));
  // An empty prefix matches at any position, even far past the end, whereas a null prefix fails.
  EXPECT_TRUE(StringOps::StartsWithAt("abc", "", 99));
  EXPECT_THROW(StringOps::StartsWithAt("abc", rt::String(), 0), rt::NullReferenceException);
  // Null is accepted on either side here: two nulls are equal, and null differs from a text.
  EXPECT_TRUE(StringOps::EqualsIgnoreCase(rt::String(), rt::String()));
  EXPECT_FALSE(StringOps::EqualsIgnoreCase("a", rt::String()));
  EXPECT_TRUE(StringOps::EqualsIgnoreCase("Ab", "aB"));
  EXPECT_EQ(StringOps::ToBytes(u"\u3042", StringFactory::kShiftJisName).ToVector(), (std::vector<uint8_t>{0x82, 0xA0}));
  EXPECT_EQ(StringOps::ToUtf8(u"\u00e9").ToVector(), (std::vector<uint8_t>{0xC3, 0xA9}));
}
