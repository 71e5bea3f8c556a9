#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/containers/float_math.h"
#include "framework/containers/transform_matrix.h"
#include "runtime/exceptions.h"

using vmf::Float3;
using vmf::FloatMath;
using vmf::TransformMatrix;

namespace {
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

void ExpectVec(const rt::Ref<Float3>& v, float x, float y, float z, float tol = 1e-6f) {
  EXPECT_NEAR(v->X, x, tol);
  EXPECT_NEAR(v->Y, y, tol);
  EXPECT_NEAR(v->Z, z, tol);
}
}  // namespace

TEST(FloatMath, DegreeTrigonometryIsRoundedFromDouble) {
  EXPECT_EQ(FloatMath::SinDeg(30), static_cast<float>(std::sin(30 * M_PI / 180)));
  EXPECT_EQ(FloatMath::CosDeg(60), static_cast<float>(std::cos(60 * M_PI / 180)));
  EXPECT_NEAR(FloatMath::TanDeg(45), 1.0f, 1e-6f);
  EXPECT_EQ(FloatMath::TanDeg(kInf), 0.0f);
  EXPECT_EQ(FloatMath::TanDeg(kNaN), 0.0f);
  EXPECT_EQ(FloatMath::AsinDeg(1), 90.0f);
  EXPECT_TRUE(std::isnan(FloatMath::AcosDeg(2)));
  EXPECT_THROW(FloatMath::AsinDeg(1.0000001f), rt::ArithmeticException);
  EXPECT_THROW(FloatMath::AsinDeg(-1.5f), rt::ArithmeticException);
  try {
    FloatMath::AsinDeg(kNaN);
    FAIL();
  } catch (const rt::ArithmeticException&) {
    FAIL() << "NaN is an argument failure";
  } catch (const rt::ArgumentException&) {
  }
}

TEST(FloatMath, Atan2TakesXFirstAndFoldsNegativeY) {
  struct Case {
    float x, y, want;
  } cases[] = {{1, -1, 135}, {-1, -1, 45}, {-1, 1, 135}, {1, 1, 45}, {1, 0, 0}, {-1, -0.0f, -180}};
  for (auto c : cases) EXPECT_NEAR(FloatMath::Atan2Deg(c.x, c.y), c.want, 1e-5f) << c.x << "," << c.y;
}

TEST(FloatMath, ToFixed4096RangeAndNaN) {
  EXPECT_EQ(FloatMath::ToFixed4096(1.5f), 6144);
  EXPECT_EQ(FloatMath::ToFixed4096(-0.00001f), 0);
  EXPECT_EQ(FloatMath::ToFixed4096(524288.0f), 2147483647);
  EXPECT_EQ(FloatMath::ToFixed4096(-524288.0f), -2147483647 - 1);
  EXPECT_EQ(FloatMath::ToFixed4096(kNaN), 0);
  EXPECT_THROW(FloatMath::ToFixed4096(524288.5f), rt::ArgumentException);
  EXPECT_THROW(FloatMath::ToFixed4096(-kInf), rt::ArgumentException);
  EXPECT_EQ(FloatMath::FromFixed4096(6144), 1.5f);
}

TEST(Float3, NormalizeCrossAndAliasing) {
  auto v = rt::New<Float3>(3, 0, 4);
  v->Normalize();
  ExpectVec(v, 0.6f, 0, 0.8f);
  auto z = rt::New<Float3>();
  EXPECT_THROW(z->Normalize(), rt::ArithmeticException);
  ExpectVec(z, 0, 0, 0, 0);
  // this as one operand still gives the true product
  auto a = rt::New<Float3>(1, 0, 0);
  auto b = rt::New<Float3>(0, 1, 0);
  a->Cross(a, b);
  ExpectVec(a, 0, 0, 1, 0);
  auto c = rt::New<Float3>(0, 1, 0);
  c->CrossWith(rt::New<Float3>(0, 0, 1));
  ExpectVec(c, 1, 0, 0, 0);
}

TEST(TransformMatrix, OrderOfOperations) {
  auto m = rt::New<TransformMatrix>();
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m->Get(i), i % 5 == 0 ? 1.0f : 0.0f);
  m->Translate(1, 2, 3);
  float x = 0, y = 0, z = 0;
  m->TransformInPlace(x, y, z);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
  EXPECT_EQ(z, 3);
  // Translate then Scale: the point is scaled first, then moved.
  m->Scale(2, 3, 4);
  x = y = z = 1;
  m->TransformInPlace(x, y, z);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 5);
  EXPECT_EQ(z, 7);

  auto s = rt::New<TransformMatrix>();
  s->Scale(2, 3, 4);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(s->Get(i), i == 0 ? 2 : i == 5 ? 3 : i == 10 ? 4 : i == 15 ? 1 : 0);

  auto r = rt::New<TransformMatrix>();
  r->Rotate(0, 0, 2, 90);
  auto p = rt::New<Float3>(1, 0, 0);
  auto q = rt::New<Float3>();
  r->TransformPoint(p, q);
  ExpectVec(q, 0, 1, 0);

  // Multiply post-multiplies: M x T
  auto t = rt::New<TransformMatrix>();
  t->Translate(5, 0, 0);
  auto sc = rt::New<TransformMatrix>();
  sc->Scale(2, 2, 2);
  sc->Multiply(t);
  x = 1, y = 0, z = 0;
  sc->TransformInPlace(x, y, z);
  EXPECT_EQ(x, 12);
  auto tr = sc->GetTransposed();
  EXPECT_EQ(tr[12], sc->Get(3));
}

TEST(TransformMatrix, LookAtNormalisesUpAndTranslates) {
  auto m = rt::New<TransformMatrix>();
  auto up = rt::New<Float3>(0, 5, 0);
  m->LookAt(rt::New<Float3>(0, 0, -10), rt::New<Float3>(0, 0, 0), up);
  ExpectVec(up, 0, 1, 0, 0);
  // the target lands 10 units ahead on +z; +y of the world points to -y of the view
  float x = 0, y = 1, z = 0;
  m->TransformInPlace(x, y, z);
  EXPECT_NEAR(x, 0, 1e-6f);
  EXPECT_NEAR(y, -1, 1e-6f);
  EXPECT_NEAR(z, 10, 1e-6f);
}

TEST(TransformMatrix, FailuresLeaveMUnchanged) {
  auto m = rt::New<TransformMatrix>();
  m->Translate(1, 2, 3);
  auto before = m->M.Clone();
  auto same = [&] {
    for (int i = 0; i < 16; ++i)
      if (m->M[i] != before[i]) return false;
    return true;
  };
  EXPECT_THROW(m->Translate(kInf, 0, 0), rt::ArgumentException);
  EXPECT_THROW(m->Scale(0, -kInf, 0), rt::ArgumentException);
  EXPECT_THROW(m->Rotate(0, 0, 0, 5), rt::ArgumentException);
  EXPECT_THROW(m->Rotate(0, 0, 0, 0), rt::ArithmeticException);
  EXPECT_THROW(m->Rotate(1, 0, 0, kInf), rt::ArgumentException);
  EXPECT_THROW(m->Multiply(nullptr), rt::NullReferenceException);
  EXPECT_THROW(m->Set(rt::Array<float>(17)), rt::ArgumentException);
  EXPECT_THROW(m->Get(16), rt::IndexOutOfRangeException);
  EXPECT_THROW(m->SetAt(-1, 0), rt::IndexOutOfRangeException);
  EXPECT_TRUE(same());
  rt::Array<float> part{9, 9};
  m->Set(part);
  EXPECT_EQ(m->Get(0), 9);
  EXPECT_EQ(m->Get(3), 1);  // later values stay
}
