// Byte forms of the value records: components in declared order, each a big-endian int32 or
// float32 through the serializer; no tag, length or flag byte. Read assigns each component as
// soon as it is read, so an early end leaves the later ones as they were.
#include <tuple>

#include "framework/containers/argb_color.h"
#include "framework/containers/fixed100.h"
#include "framework/containers/float3.h"
#include "framework/containers/quad_records.h"
#include "framework/containers/rect_records.h"
#include "framework/storage/serializer.h"
#include "runtime/exceptions.h"

namespace vmf {

namespace {

void WriteOne(const rt::Ref<StreamOutput>& s, int32_t v) { Serializer::WriteInt32(s, v); }
void WriteOne(const rt::Ref<StreamOutput>& s, float v) { Serializer::WriteFloat32(s, v); }
void ReadOne(const rt::Ref<InputStreamBase>& s, int32_t& v) { v = Serializer::ReadInt32(s); }
void ReadOne(const rt::Ref<InputStreamBase>& s, float& v) { v = Serializer::ReadFloat32(s); }

template <class R>
void WriteRecord(const R& r, const rt::Ref<StreamOutput>& s) {
  // An empty record stands for no value and has no byte form.
  if (r.IsEmpty) throw rt::NullReferenceException();
  std::apply([&](const auto&... c) { (WriteOne(s, c), ...); }, r.Components());
}

template <class R>
void ReadRecord(R& r, const rt::Ref<InputStreamBase>& s) {
  std::apply([&](auto&... c) { (ReadOne(s, c), ...); }, r.Components());
}

}  // namespace

#define VMF_RECORD_IO(T)                                                         \
  void T::Write(const rt::Ref<StreamOutput>& s) const { WriteRecord(*this, s); } \
  void T::Read(const rt::Ref<InputStreamBase>& s) { ReadRecord(*this, s); }

VMF_RECORD_IO(IntPair)
VMF_RECORD_IO(FloatPair)
VMF_RECORD_IO(IntTriple)
VMF_RECORD_IO(IntVec3)
VMF_RECORD_IO(FloatVec3)
VMF_RECORD_IO(IntQuad)
VMF_RECORD_IO(FloatQuad)
VMF_RECORD_IO(IntQuint)
VMF_RECORD_IO(FloatQuint)
VMF_RECORD_IO(IntRect)
VMF_RECORD_IO(FloatRect)
VMF_RECORD_IO(IntBounds)
VMF_RECORD_IO(FloatBounds)
#undef VMF_RECORD_IO

void Fixed100::Write(const rt::Ref<StreamOutput>& s) const { Serializer::WriteInt64(s, Raw); }
void Fixed100::Read(const rt::Ref<InputStreamBase>& s) { Raw = Serializer::ReadInt64(s); }

void ArgbColor::Write(const rt::Ref<StreamOutput>& s) const { Serializer::WriteInt32(s, static_cast<int32_t>(Value)); }
void ArgbColor::Read(const rt::Ref<InputStreamBase>& s) { Value = static_cast<uint32_t>(Serializer::ReadInt32(s)); }

void Float3::Write(const rt::Ref<StreamOutput>& s) const {
  Serializer::WriteFloat32(s, X);
  Serializer::WriteFloat32(s, Y);
  Serializer::WriteFloat32(s, Z);
}
void Float3::Read(const rt::Ref<InputStreamBase>& s) {
  X = Serializer::ReadFloat32(s);
  Y = Serializer::ReadFloat32(s);
  Z = Serializer::ReadFloat32(s);
}

}  // namespace vmf
