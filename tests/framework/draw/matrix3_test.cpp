/*
 * Pins down a 3 x 3 float matrix that maps 2-D points: the order in which chained calls compose,
 * rejection of NaN, the exact bits of products, and the shared instances. Order checks go through
 * ExpectMaps with a tolerance. The product and base-transform tests compare raw bit patterns
 * instead, so a different order of float additions fails even where the mapped points look the
 * same.
 */
#include "framework/draw/matrix3.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "runtime/exceptions.h"

namespace vmf {
namespace {

// MapPoint writes its result over these by-value copies, so callers can pass literals. The
// tolerance absorbs the rounding of sine and cosine in the rotated cases.
void ExpectMaps(const Matrix3& m, float x, float y, float ex, float ey) {
  m.MapPoint(x, y);
  EXPECT_NEAR(x, ex, 1e-4);
  EXPECT_NEAR(y, ey, 1e-4);
}

TEST(Matrix3, CompositionOrderAndPivots) {
  Matrix3 m;
  ExpectMaps(m, 3, 4, 3, 4);
  EXPECT_TRUE(m.IsIdentity());
  EXPECT_FALSE(Matrix3().Translate(0, 0.5f).IsIdentity());

  // A plain call applies after what the matrix already does, a Pre call before it. Here x gives (1
  // + 10) * 2 = 22; with the scale first it gives 1 * 2 + 10 = 12.
  ExpectMaps(Matrix3().Translate(10, 20).ScaleAbout(2, 2), 1, 1, 22, 42);      // translate, then scale
  ExpectMaps(Matrix3().PreTranslate(10, 20).ScaleAbout(2, 2), 1, 1, 22, 42);   // same here
  ExpectMaps(Matrix3().ScaleAbout(2, 2).Translate(10, 20), 1, 1, 12, 22);      // scale, then translate
  ExpectMaps(Matrix3().ScaleAbout(2, 2).PreTranslate(10, 20), 1, 1, 22, 42);   // translate before the scale
  ExpectMaps(Matrix3().SetRotate(90), 1, 0, 0, 1);
  ExpectMaps(Matrix3().SetRotate(90, 5, 5), 5, 5, 5, 5);
  ExpectMaps(Matrix3().SetScale(2, 3, 10, 10), 10, 10, 10, 10);
  ExpectMaps(Matrix3().SetScale(2, 3, 10, 10), 11, 11, 12, 13);
  // The pivot turn takes (2, 0) to (1, 1), then the translation gives (2, 1).
  ExpectMaps(Matrix3().Translate(1, 0).PreRotate(90, 1, 0), 2, 0, 2, 1);       // turned about the pivot first
  ExpectMaps(Matrix3().PreScale(2, 2, 1, 1).Translate(5, 0), 2, 2, 8, 3);

  Matrix3 a, b, ab, ba;
  a.SetTranslate(5, 0);
  b.SetScale(2, 2);
  // Multiply(a, b) applies a first: (1 + 5) * 2 = 12, while b first gives 1 * 2 + 5 = 7.
  // PostConcat and PreConcat must agree with these two.
  ExpectMaps(ab.Multiply(a, b), 1, 0, 12, 0);
  ExpectMaps(ba.Multiply(b, a), 1, 0, 7, 0);
  ExpectMaps(Matrix3(a).PostConcat(b), 1, 0, 12, 0);
  ExpectMaps(Matrix3(a).PreConcat(b), 1, 0, 7, 0);
}

TEST(Matrix3, NaNRaisesBeforeAnyChange) {
  Matrix3 m;
  // Starting from a scale, not the identity, also shows up a failing call that resets the matrix.
  m.SetScale(2, 2);
  const auto before = m.values;
  const float nan = std::nanf("");
  EXPECT_THROW(m.Rotate(nan), rt::ArgumentException);
  EXPECT_THROW(m.Translate(nan, 0), rt::ArgumentException);
  EXPECT_THROW(m.ScaleAbout(nan, 1), rt::ArgumentException);
  EXPECT_THROW(m.Rotate(30, nan, 0), rt::ArgumentException);
  EXPECT_THROW(m.PreScale(1, nan), rt::ArgumentException);
  EXPECT_THROW(Matrix3::SharedTranslation(0, nan), rt::ArgumentException);
  EXPECT_EQ(m.values, before);
  rt::Array<float> shortValues(5);
  EXPECT_THROW(m.PostConcatValues(shortValues), rt::IndexOutOfRangeException);
  EXPECT_EQ(m.values, before);  // the product is copied back only when complete
}

// Float order is behaviour: each entry sums its three terms from zero, left to right (so a
// negative zero term gives +0 and large terms cancel before small ones are added).
TEST(Matrix3, ProductsSumTheirTermsFromZeroInOrder) {
  // Near 1e8 neighbouring floats lie 8 apart, so rounding shows: entry (0, 1) of x * y is -0 - 1e8
  // + 21, which becomes -99999976.
  const float x[9] = {-0.0f, 1e8f, 3, 0.1f, -0.0f, 1, 0, 2.5f, 1};
  const float y[9] = {1, 1, -0.0f, 1e-7f, -1, 0.3f, -1e8f, 7, 1};
  auto reference = [](const float* a, const float* b) {
    std::array<float, 9> r{};
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k)
        for (int t = 0; t < 3; ++t) r[static_cast<size_t>(3 * j + k)] += a[3 * j + t] * b[3 * t + k];
    return r;
  };
  // Compared as integers because == on floats treats -0 and +0 as equal.
  auto bits = [](const std::array<float, 9>& v) {
    std::array<uint32_t, 9> u{};
    std::memcpy(u.data(), v.data(), sizeof u);
    return u;
  };
  Matrix3 post, pre, self;
  post.values = pre.values = self.values = std::to_array(x);
  post.PostConcatValues(y, 9);
  pre.PreConcatValues(y, 9);
  // Operand and destination are the same object here, so writing entries before the product is
  // complete would spoil later terms.
  self.PostConcat(self);
  EXPECT_EQ(bits(post.values), bits(reference(x, y)));
  EXPECT_EQ(bits(pre.values), bits(reference(y, x)));
  EXPECT_EQ(bits(self.values), bits(reference(x, x)));
  Matrix3 zero;
  zero.values[0] = -0.0f;
  zero.PostConcat(Matrix3());
  EXPECT_FALSE(std::signbit(zero.values[0]));
}

// The one-pass base transform is the four steps it stands for, bit for bit, whether freshly made
// or answered again for the same inputs (signed zeros are different inputs); NaN still fails.
TEST(Matrix3, OffsetScaleOffsetIsItsFourSteps) {
  struct Case {
    float ox, oy, s, tx, ty;
  };
  // Rows one and two differ only in the sign of a zero, and the 12, 34 row comes twice running to
  // ask for a repeated answer. That row maps x to (x - 5.5) * 2.4 + 12, so 10.5 gives 24.
  const Case cases[] = {{0, 0, 1, 0, 0},          {0, 0, 1, -0.0f, 0},     {-0.0f, 0, 1, 0, -0.0f},
                        {12, 34, 2.4f, -5.5f, 7}, {12, 34, 2.4f, -5.5f, 7}, {0, 0, -0.0f, 3, -3},
                        {1e8f, 1, 0.01f, 1e-7f, 2}, {0, 0, 1, 0, 0}};
  auto bits = [](const Matrix3& m) {
    std::array<uint32_t, 9> u{};
    std::memcpy(u.data(), m.values.data(), sizeof u);
    return u;
  };
  for (int round = 0; round < 2; ++round)
    for (const Case& c : cases) {
      Matrix3 steps, one;
      steps.SetIdentity().PreTranslate(c.ox, c.oy).PreScale(c.s, c.s, 0, 0).PreTranslate(c.tx, c.ty);
      // Filled with another transform first, so any entry the call fails to overwrite shows up.
      one.SetTranslate(9, 9);
      one.SetOffsetScaleOffset(c.ox, c.oy, c.s, c.tx, c.ty);
      EXPECT_EQ(bits(one), bits(steps));
      EXPECT_EQ(one.kind, Matrix3::Kind::Other);
    }
  Matrix3 m;
  EXPECT_THROW(m.SetOffsetScaleOffset(0, 0, 1, std::nanf(""), 0), rt::ArgumentException);
  // Asked again so that inputs remembered from the failed call cannot be answered as if they were
  // valid.
  EXPECT_THROW(m.SetOffsetScaleOffset(0, 0, 1, std::nanf(""), 0), rt::ArgumentException);
}

TEST(Matrix3, MapPointsAndSharedMatrices) {
  Matrix3 m;
  m.SetTranslate(1, 2);
  rt::Array<float> pts(5);
  for (int i = 0; i < 5; ++i) pts[i] = static_cast<float>(i);
  // Whole pairs are mapped in place before the throw: (0, 1) becomes (1, 3) and (2, 3) becomes (3,
  // 5). A caller that catches this holds a partly mapped array.
  EXPECT_THROW(m.MapPointsInPlace(pts), rt::IndexOutOfRangeException);
  EXPECT_FLOAT_EQ(pts[0], 1);
  EXPECT_FLOAT_EQ(pts[3], 5);
  EXPECT_FLOAT_EQ(pts[4], 4);  // the odd element is left

  // Each kind has one shared instance that the next call of that kind overwrites, so s1 already
  // scales by 3 below. Copy the matrix to keep it.
  Matrix3& s1 = Matrix3::SharedScale(2, 2);
  Matrix3& s2 = Matrix3::SharedScale(3, 3);
  EXPECT_EQ(&s1, &s2);
  ExpectMaps(s1, 1, 1, 3, 3);
  EXPECT_NE(static_cast<void*>(&Matrix3::SharedRotation(0)), static_cast<void*>(&Matrix3::SharedTranslation(0, 0)));
  EXPECT_EQ(Matrix3::SharedScale(0.75f, 0.75f).Describe(), "scale 0.75,0.75");
  EXPECT_EQ(Matrix3::SharedRotation(30).Describe(), "rotate 30");

  auto copy = rt::New<Matrix3>(Matrix3::SharedTranslation(4, 5));
  auto same = rt::New<Matrix3>(*copy);
  EXPECT_TRUE(copy->Equals(same));
  same->Translate(1, 0);
  EXPECT_FALSE(copy->Equals(same));
}

}  // namespace
}  // namespace vmf
