/*
 * Checks a 2D transform whose 2 x 3 integer matrix is in fixed point, with 4096 standing for 1,
 * together with two small types, a key event record and a library exception. The last computed
 * angle sits in a cache shared by the instances, while the matrix array belongs to one instance,
 * so a Compute on one object changes the cache but not another object's matrix.
 */
#include "framework/media/fixed_transform_2d.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/containers/float_math.h"
#include "framework/media/key_event_record.h"
#include "framework/media/library_exception.h"

namespace vmf {
namespace {

TEST(FixedTransform2DTest, TheFirstComputationFillsTheSharedCacheEvenForAngleZero) {
  // The cache outlives a test, so it is emptied first. NaN equals no angle, which is why even
  // angle 0 counts as new and fills it.
  FixedTransform2D::ResetCacheForTests();
  EXPECT_TRUE(std::isnan(FixedTransform2D::CachedAngle()));
  FixedTransform2D t;
  const auto& m = t.Compute();
  EXPECT_EQ(0.0f, FixedTransform2D::CachedAngle());
  EXPECT_EQ((std::vector<int32_t>{4096, 0, 0, 0, 4096, 0}), std::vector<int32_t>(m.Data(), m.Data() + 6));
  FixedTransform2D other;  // the cache is shared: another instance's angle replaces it
  other.SetAngle(30.0f);
  other.Compute();
  EXPECT_EQ(30.0f, FixedTransform2D::CachedAngle());
  EXPECT_EQ(&m, &t.Compute());  // the same array every time
}

TEST(FixedTransform2DTest, PointsAroundAnAnchorTruncatingTowardZero) {
  // In the 90 degree case the offset (10, 0) turns into (0, 10) and is added to (10, 10), giving
  // (10, 20).
  struct Case {
    int32_t x, y, ox, oy;
    float sx, sy, angle;
    int32_t px, py;
  } cases[] = {
      {100, 50, 10, 0, 1, 1, 0, 110, 50},
      {0, 0, 3, -5, 2, 2, 0, 6, -10},
      {0, 0, -1, 0, 1.5f, 1.5f, 0, -1, 0},  // m2 = -6144: -1.5 truncates to -1, not -2
      {10, 10, 10, 0, 1, 1, 90, 10, 20},
      {0, 0, 0, 7, 1, 3, 180, 0, -21},
  };
  for (const Case& c : cases) {
    const auto& p = FixedTransform2D::TransformPoint(c.x, c.y, c.ox, c.oy, c.sx, c.sy, c.angle);
    EXPECT_EQ(c.px, p[0]) << c.ox << "," << c.oy << " @" << c.angle;
    EXPECT_EQ(c.py, p[1]) << c.ox << "," << c.oy << " @" << c.angle;
  }
  FixedTransform2D t;
  t.Set(0, 0, -1, 0, 1.5f, 1.5f, 0);
  EXPECT_EQ(-6144, t.Compute()[2]);
}

TEST(FixedTransform2DTest, LinearPartFollowsBothScalesAndTranslationOnlyLeavesIt) {
  FixedTransform2D t;
  t.Set(1, 2, 3, 4, 5, 6, 2.0f, 0.5f, 30.0f, 1.5f, 3.0f);
  const float s = FloatMath::SinDeg(30.0f), c = FloatMath::CosDeg(30.0f);
  const auto& m = t.Compute();
  EXPECT_EQ(static_cast<int32_t>(c * 2.0f * 1.5f * 4096.0f), m[0]);
  EXPECT_EQ(static_cast<int32_t>(0.5f * s * 3.0f * -4096.0f), m[1]);
  EXPECT_EQ(static_cast<int32_t>(s * 2.0f * 1.5f * 4096.0f), m[3]);
  EXPECT_EQ(static_cast<int32_t>(c * 0.5f * 3.0f * 4096.0f), m[4]);
  // The order of these additions matters, since floats rounded in another order could change the
  // truncated integer. The second scales, 1.5 and 3, take no part in the translation.
  float tx = (c * 2.0f) * 5.0f;
  tx = tx + (0.5f * -s) * 6.0f;
  tx = tx + (c * 2.0f) * 3.0f;
  tx = tx + (0.5f * -s) * 4.0f;
  tx = tx + 1.0f;
  EXPECT_EQ(static_cast<int32_t>(tx * 4096.0f), m[2]);
  const int32_t m0 = m[0];
  t.SetScale(9.0f);
  // True limits the work to the translation, so the scale of 9 does not reach m[0].
  t.Compute(true);
  EXPECT_EQ(m0, m[0]);  // the linear part is left as it was
  FixedTransform2D copy;
  copy.CopyFrom(t);
  EXPECT_EQ(9.0f, copy.scaleY);
  EXPECT_EQ(6, copy.offset2Y);
  // The copy takes the settings but not the computed matrix, which stays zero until its own
  // Compute.
  EXPECT_EQ(0, copy.matrix[0]);
  copy.Reset();
  EXPECT_EQ(1.0f, copy.scale2X);
  EXPECT_EQ(0, copy.offsetX);
  // A huge translation saturates instead of wrapping.
  copy.SetPosition(2000000000, 0);
  EXPECT_EQ(INT32_MAX, copy.Compute()[2]);
}

TEST(KeyEventRecordTest, KindsAndNeverConsumed) {
  const KeyEventRecord down(KeyEventRecord::kPress, 13), up(KeyEventRecord::kRelease, 13);
  EXPECT_EQ(0, down.GetKind());
  EXPECT_EQ(1, up.GetKind());
  EXPECT_EQ(13, up.GetKeyCode());
  EXPECT_FALSE(down.IsConsumed());
  EXPECT_FALSE(up.IsConsumed());
}

TEST(LibraryExceptionTest, ExtraWithTheDefaultMessage) {
  const LibraryException e(rt::String("detail"));
  // The extra text sits in its own field and leaves the default message as it is.
  EXPECT_EQ("detail", e.Extra.ToUtf8());
  EXPECT_EQ("Exception of type 'vmf.LibraryException' was thrown.", e.Message().ToUtf8());
  EXPECT_FALSE(e.Inner());
}

}  // namespace
}  // namespace vmf
