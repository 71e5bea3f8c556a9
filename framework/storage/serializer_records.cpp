// The value records in the stream format. Components are read into locals first: the order of
// reads is the order of the bytes.
#include "framework/containers/fixed100.h"
#include "framework/containers/float3.h"
#include "framework/containers/pair_records.h"
#include "framework/containers/quad_records.h"
#include "framework/containers/rect_records.h"
#include "framework/containers/vector_records.h"
#include "framework/storage/serializer.h"

namespace vmf {

Fixed100 Serializer::ReadFixed100(const In& in) { return Fixed100::FromRaw(ReadInt64(in)); }
void Serializer::WriteFixed100(const Out& out, const Fixed100& v) { WriteInt64(out, v.Raw); }

rt::Ref<Float3> Serializer::ReadVector3(const In& in) {
  const float x = ReadFloat32(in), y = ReadFloat32(in), z = ReadFloat32(in);
  return rt::New<Float3>(x, y, z);
}

void Serializer::WriteVector3(const Out& out, const rt::Ref<Float3>& v) {
  if (!v) rt::ThrowNullReference();
  WriteFloat32(out, v->X);
  WriteFloat32(out, v->Y);
  WriteFloat32(out, v->Z);
}

rt::Ref<Float3> Serializer::ReadVector3Fixed(const In& in) {
  const float x = ReadFixed(in), y = ReadFixed(in), z = ReadFixed(in);
  return rt::New<Float3>(x, y, z);
}

template <class R>
R Serializer::ReadInt3(const In& in) {
  const int32_t a = ReadInt32(in), b = ReadInt32(in), c = ReadInt32(in);
  return R(a, b, c);
}
template IntVec3 Serializer::ReadInt3<IntVec3>(const In&);
template IntTriple Serializer::ReadInt3<IntTriple>(const In&);

void Serializer::WriteInt3(const Out& out, const IntVec3& v) {
  WriteInt32(out, v.X);
  WriteInt32(out, v.Y);
  WriteInt32(out, v.Z);
}

void Serializer::WriteInt3(const Out& out, const IntTriple& v) {
  WriteInt32(out, v.A);
  WriteInt32(out, v.B);
  WriteInt32(out, v.C);
}

FloatVec3 Serializer::ReadFloat3(const In& in) {
  const float x = ReadFloat32(in), y = ReadFloat32(in), z = ReadFloat32(in);
  return FloatVec3(x, y, z);
}

void Serializer::WriteFloat3(const Out& out, const FloatVec3& v) {
  WriteFloat32(out, v.X);
  WriteFloat32(out, v.Y);
  WriteFloat32(out, v.Z);
}

IntQuad Serializer::ReadInt4(const In& in) {
  const int32_t x = ReadInt32(in), y = ReadInt32(in), z = ReadInt32(in), w = ReadInt32(in);
  return IntQuad(x, y, z, w);
}

void Serializer::WriteInt4(const Out& out, const IntQuad& v) {
  WriteInt3(out, v.Xyz);
  WriteInt32(out, v.W);
}

FloatQuad Serializer::ReadFloat4(const In& in) {
  const float x = ReadFloat32(in), y = ReadFloat32(in), z = ReadFloat32(in), w = ReadFloat32(in);
  return FloatQuad(x, y, z, w);
}

void Serializer::WriteFloat4(const Out& out, const FloatQuad& v) {
  WriteFloat3(out, v.Xyz);
  WriteFloat32(out, v.W);
}

IntQuint Serializer::ReadInt5(const In& in) {
  const int32_t x = ReadInt32(in), y = ReadInt32(in), z = ReadInt32(in), w = ReadInt32(in), q = ReadInt32(in);
  return IntQuint(x, y, z, w, q);
}

void Serializer::WriteInt5(const Out& out, const IntQuint& v) {
  WriteInt4(out, v.Quad);
  WriteInt32(out, v.V);
}

FloatQuint Serializer::ReadFloat5(const In& in) {
  const float x = ReadFloat32(in), y = ReadFloat32(in), z = ReadFloat32(in), w = ReadFloat32(in), q = ReadFloat32(in);
  return FloatQuint(x, y, z, w, q);
}

void Serializer::WriteFloat5(const Out& out, const FloatQuint& v) {
  WriteFloat4(out, v.Quad);
  WriteFloat32(out, v.V);
}

template <class R>
R Serializer::ReadIntRect(const In& in) {
  const int32_t x = ReadInt32(in), y = ReadInt32(in), w = ReadInt32(in), h = ReadInt32(in);
  return R(x, y, w, h);
}
template IntRect Serializer::ReadIntRect<IntRect>(const In&);
template IntBounds Serializer::ReadIntRect<IntBounds>(const In&);

void Serializer::WriteIntRect(const Out& out, const IntRect& v) {
  WriteInt32(out, v.X);
  WriteInt32(out, v.Y);
  WriteInt32(out, v.Width);
  WriteInt32(out, v.Height);
}

void Serializer::WriteIntRect(const Out& out, const IntBounds& v) {
  WriteInt32(out, v.X);
  WriteInt32(out, v.Y);
  WriteInt32(out, v.W);
  WriteInt32(out, v.H);
}

template <class R>
R Serializer::ReadFloatRect(const In& in) {
  const float x = ReadFloat32(in), y = ReadFloat32(in), w = ReadFloat32(in), h = ReadFloat32(in);
  return R(x, y, w, h);
}
template FloatRect Serializer::ReadFloatRect<FloatRect>(const In&);
template FloatBounds Serializer::ReadFloatRect<FloatBounds>(const In&);

void Serializer::WriteFloatRect(const Out& out, const FloatRect& v) {
  WriteFloat32(out, v.X);
  WriteFloat32(out, v.Y);
  WriteFloat32(out, v.Width);
  WriteFloat32(out, v.Height);
}

void Serializer::WriteFloatRect(const Out& out, const FloatBounds& v) {
  WriteFloat32(out, v.X);
  WriteFloat32(out, v.Y);
  WriteFloat32(out, v.W);
  WriteFloat32(out, v.H);
}

IntPair Serializer::ReadInt2(const In& in) {
  const int32_t x = ReadInt32(in), y = ReadInt32(in);
  return IntPair(x, y);
}

void Serializer::WriteInt2(const Out& out, const IntPair& v) {
  WriteInt32(out, v.X);
  WriteInt32(out, v.Y);
}

FloatPair Serializer::ReadFloat2(const In& in) {
  const float x = ReadFloat32(in), y = ReadFloat32(in);
  return FloatPair(x, y);
}

void Serializer::WriteFloat2(const Out& out, const FloatPair& v) {
  WriteFloat32(out, v.X);
  WriteFloat32(out, v.Y);
}

}  // namespace vmf
