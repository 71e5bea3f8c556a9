/*
 * Pins down how NumberText turns numbers into text by cutting digits off instead of rounding, and
 * how it sizes an enum from its registered values.
 */
#include "framework/storage/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/exceptions.h"
#include "runtime/registry.h"

using vmf::NumberText;

TEST(NumberText, FormatDecimalTruncates) {
  struct Case {
    int32_t width, decimals;
    double value;
    const char* want;
  };
  // The width pads only the whole part: 12.5 at width 3 gives " 12.50", and 1234 is not shortened.
  // 1.005 gives 1.004 because the nearest double lies just below it. NaN is written as zero, and
  // 1e30 stops at the largest int64.
  const Case cases[] = {
      {3, 2, 12.5, " 12.50"},
      {3, 2, 1234.5, "1234.50"},
      {3, 0, 7.9, "  7"},
      {1, 2, 0.999, "0.99"},
      {1, 1, 2.05, "2.0"},
      {1, 3, 1.005, "1.004"},
      {1, 2, 0.0, "0.00"},
      {1, 2, -2.75, "-2.75"},
      {1, 1, -0.5, "-0.5"},
      {1, 2, std::nan(""), "0.00"},
      {1, 0, 1e30, "9223372036854775807"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NumberText::FormatDecimal(c.width, c.decimals, c.value), rt::String(c.want))
        << c.width << " " << c.decimals << " " << c.value;
  EXPECT_EQ(NumberText::FormatDecimal(4, 1, 2.5f), rt::String("   2.5"));
  EXPECT_THROW(NumberText::FormatDecimal(1, 10, 1.0), rt::ArgumentOutOfRangeException);
}

TEST(NumberText, Fraction) {
  EXPECT_DOUBLE_EQ(NumberText::Fraction(2.75), 0.75);
  EXPECT_DOUBLE_EQ(NumberText::Fraction(-2.75), -0.75);
  EXPECT_FLOAT_EQ(NumberText::Fraction(-2.75f), -0.75f);
}

TEST(NumberText, CountEnumValues) {
  auto& reg = rt::reflect::Registry::Instance();
  reg.AddEnum({"test.Sparse", {{"A", 0}, {"B", 1}, {"C", 5}}});
  reg.AddEnum({"test.Negative", {{"A", -3}, {"B", -1}}});
  reg.AddEnum({"test.None", {}});
  // The result is the highest value plus one, not the number of names: 5 + 1 = 6 here, and -1 + 1
  // = 0 for the negative enum.
  EXPECT_EQ(NumberText::CountEnumValues("test.Sparse"), 6);
  EXPECT_EQ(NumberText::CountEnumValues("test.Negative"), 0);
  EXPECT_EQ(NumberText::CountEnumValues("test.None"), 0);
  EXPECT_THROW(NumberText::CountEnumValues("test.Missing"), rt::ArgumentException);
}
