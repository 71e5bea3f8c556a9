/*
 * Pins down how the boxed number, bool and char types read text, write text, compare and classify
 * characters. Parsing keeps three failures apart: malformed text, a value out of range and a
 * default-made string each have their own exception. Hexadecimal text is taken as a bit pattern of
 * the type's width, decimal text as a signed value. Equality needs both the same boxed type and
 * the same value.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "framework/base/boxed_char.h"
#include "framework/base/boxed_float.h"
#include "framework/base/boxed_int.h"
#include "runtime/exceptions.h"

using namespace vmf;

TEST(BoxedNumbers, ParseTable) {
  // Only radix 16 changes how digits are read: "101" with radix 2 and "17" with radix 8 come out
  // as the decimal 101 and 17. FFFFFFFF fills all 32 bits and so is -1.
  struct Case {
    const char* text;
    int32_t radix;
    int32_t value;
  } ok[] = {
      {"ff", 16, 255}, {"FFFFFFFF", 16, -1}, {"80000000", 16, INT32_MIN}, {"0000000ff", 16, 255},
      {"101", 2, 101}, {"17", 8, 17},        {" -42 ", 10, -42},          {"+7", 10, 7},
  };
  for (const Case& c : ok) EXPECT_EQ(BoxedInt::ParseRadix(c.text, c.radix), c.value) << c.text;
  EXPECT_EQ(BoxedInt::Parse(" -42 "), -42);

  // Hexadecimal text may hold digits only, with no prefix, sign or space. Decimal text may have
  // outer spaces and a sign, but no grouping, fraction or exponent.
  struct Bad {
    const char* text;
    int32_t radix;
  } format[] = {{"0x10", 16}, {"-1", 16}, {" ff", 16}, {"", 16}, {"1,000", 10}, {"1.5", 10}, {"1e3", 10}, {"", 10}};
  for (const Bad& b : format) EXPECT_THROW(BoxedInt::ParseRadix(b.text, b.radix), rt::FormatException) << b.text;
  EXPECT_THROW(BoxedInt::Parse("2147483648"), rt::OverflowException);
  // Nine digits with a leading 1 need 33 bits; "0000000ff" above also has nine but fits, as
  // leading zeros do not count.
  EXPECT_THROW(BoxedInt::ParseRadix("100000000", 16), rt::OverflowException);
  // A default-made string gives an argument error, while the empty text in the table above gives a
  // format error.
  EXPECT_THROW(BoxedInt::Parse(rt::String()), rt::ArgumentException);
  EXPECT_THROW(BoxedInt::ParseRadix(rt::String(), 16), rt::ArgumentException);

  // The byte is signed, so the pattern ff is -1 while decimal text is limited to -128 through 127.
  EXPECT_EQ(BoxedByte::ParseRadix("ff", 16), -1);
  EXPECT_THROW(BoxedByte::Parse("128"), rt::OverflowException);
  EXPECT_EQ(BoxedByte::Parse("-128"), -128);
  EXPECT_EQ(BoxedShort::ParseRadix("8000", 16), -32768);
  EXPECT_THROW(BoxedShort::Parse("32768"), rt::OverflowException);
  EXPECT_EQ(BoxedLong::ParseRadix("ffffffffffffffff", 16), -1);
  EXPECT_EQ(BoxedLong::Parse("-9223372036854775808"), INT64_MIN);
  EXPECT_THROW(BoxedLong::Parse("9223372036854775808"), rt::OverflowException);
}

TEST(BoxedNumbers, FloatParse) {
  // Unlike the integer parsers, this one accepts group separators.
  EXPECT_EQ(BoxedDouble::Parse(" 1,000.5 "), 1000.5);
  EXPECT_EQ(BoxedDouble::Parse("-1.5e3"), -1500.0);
  EXPECT_TRUE(std::isnan(BoxedDouble::Parse("NaN")));
  EXPECT_EQ(BoxedDouble::Parse("-Infinity"), -std::numeric_limits<double>::infinity());
  EXPECT_THROW(BoxedDouble::Parse("1.2.3"), rt::FormatException);
  EXPECT_THROW(BoxedDouble::Parse(rt::String()), rt::ArgumentException);
  EXPECT_EQ(BoxedFloat::Parse("0.5"), 0.5f);
  // Above the largest float, about 3.4e38, the parser throws instead of returning infinity;
  // infinity has to be spelled out, as in the next check.
  EXPECT_THROW(BoxedFloat::Parse("1e39"), rt::OverflowException);
  EXPECT_EQ(BoxedFloat::Parse("Infinity"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(BoxedFloat(rt::String("2.5")).Value(), 2.5f);
}

TEST(BoxedNumbers, TextForms) {
  EXPECT_EQ(BoxedInt::ToHexText(255), rt::String("ff"));
  EXPECT_EQ(BoxedInt::ToHexText(-1), rt::String("ffffffff"));
  EXPECT_EQ(BoxedInt::ToBinaryText(5), rt::String("101"));
  EXPECT_EQ(BoxedInt::ToBinaryText(-1), rt::String(std::u16string(32, u'1')));
  EXPECT_EQ(BoxedInt::ToOctalText(8), rt::String("10"));
  // 32 bits in groups of three leave two bits for the first digit, hence a 3 followed by ten 7s.
  EXPECT_EQ(BoxedInt::ToOctalText(-1), rt::String("37777777777"));
  EXPECT_EQ(BoxedInt::ToHexText(0), rt::String("0"));
  EXPECT_EQ(BoxedInt::ToFormattedText(1234567), rt::String("1,234,567"));
  EXPECT_EQ(BoxedInt::ToFormattedText(999), rt::String("999"));
  // The smallest value has no positive counterpart in 32 bits, so formatting must not simply
  // negate it.
  EXPECT_EQ(BoxedInt::ToFormattedText(INT32_MIN), rt::String("-2,147,483,648"));
  EXPECT_EQ(BoxedLong::ToFormattedText(INT64_MIN), rt::String("-9,223,372,036,854,775,808"));
  // The constructor keeps the low bits: 200 - 256 = -56, and 0x18000 below keeps 0x8000, which is
  // -32768.
  EXPECT_EQ(BoxedByte(200).ToString(), rt::String("-56"));
  EXPECT_EQ(BoxedShort(0x18000).ToString(), rt::String("-32768"));
  EXPECT_EQ(BoxedBool(true).ToString(), rt::String("True"));
  EXPECT_EQ(BoxedChar(u'x').ToString(), rt::String("x"));
  EXPECT_EQ(BoxedFloat(0.1f).ToString(), rt::String("0.1"));
  EXPECT_EQ(BoxedDouble(1e20).ToString(), rt::String("1E+20"));
}

TEST(BoxedNumbers, EqualityIsByTypeAndValue) {
  auto three = BoxedInt::ValueOf(3);
  EXPECT_NE(three.Get(), BoxedInt::ValueOf(3).Get());  // a new object per boxing
  EXPECT_TRUE(three->Equals(BoxedInt::ValueOf(3)));
  EXPECT_FALSE(three->Equals(BoxedLong::ValueOf(3)));
  EXPECT_FALSE(three->Equals(rt::BoxValue(int32_t{3})));
  EXPECT_FALSE(three->Equals(nullptr));
  // Comparison follows floating-point rules, not bits: NaN differs even from itself, and 0.0
  // equals -0.0 below. The hash does use the bits.
  auto nan = BoxedFloat::ValueOf(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FALSE(nan->Equals(nan));
  EXPECT_EQ(nan->GetHashCode(), std::bit_cast<int32_t>(std::numeric_limits<float>::quiet_NaN()));
  EXPECT_TRUE(BoxedDouble::ValueOf(0.0)->Equals(BoxedDouble::ValueOf(-0.0)));
  EXPECT_TRUE(rt::New<BoxedBool>(true)->Equals(rt::New<BoxedBool>(true)));
  // Both halves enter the hash: the high word 1 and the low word 2 combine to 3.
  EXPECT_EQ(BoxedLong(0x100000002LL).GetHashCode(), 3);
  EXPECT_EQ(BoxedByte(-1).GetHashCode(), -1);
  EXPECT_EQ(BoxedByte::ValueOf(BoxedByte::ParseRadix("ff", 16))->Value(), -1);
  EXPECT_THROW(BoxedInt::ValueStrict(nullptr), rt::NullReferenceException);
}

TEST(BoxedNumbers, CharTests) {
  EXPECT_TRUE(BoxedChar::IsDigit(u'7'));
  // A full-width seven counts too, so the digit test goes beyond ASCII.
  EXPECT_TRUE(BoxedChar::IsDigit(u'\uFF17'));
  EXPECT_FALSE(BoxedChar::IsDigit(u'a'));
  EXPECT_TRUE(BoxedChar::IsLowerCase(u'\u00e9'));
  EXPECT_TRUE(BoxedChar::IsUpperCase(u'A'));
  EXPECT_EQ(BoxedChar::ToUpperCase(u'\u00e9'), u'\u00c9');
  EXPECT_EQ(BoxedChar::ToLowerCase(u'Z'), u'z');
  EXPECT_TRUE(BoxedFloat::IsInfinite(-std::numeric_limits<float>::infinity()));
  EXPECT_TRUE(BoxedDouble(std::nan("")).IsNaN());
}
