// The library's binary stream format: big-endian primitives, length-prefixed blocks and texts
// (length -1 for null), value records, an optional version header, and a typed layer for values
// and arrays whose type both sides know. The format carries no tags; it is a storage and wire
// format and its bytes must not change.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/base/input_stream_base.h"
#include "framework/base/io_failure.h"
#include "framework/base/stream_output.h"
#include "framework/base/version_scope.h"
#include "framework/storage/stream_serializable.h"
#include "runtime/array.h"
#include "runtime/delegate.h"
#include "runtime/exceptions.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class Fixed100;
class Float3;
struct IntVec3;
struct IntTriple;
struct FloatVec3;
struct IntQuad;
struct FloatQuad;
struct IntQuint;
struct FloatQuint;
struct IntRect;
struct IntBounds;
struct FloatRect;
struct FloatBounds;
struct IntPair;
struct FloatPair;

class Serializer {
 public:
  using In = rt::Ref<InputStreamBase>;
  using Out = rt::Ref<StreamOutput>;

  // The three ASCII bytes that open a version header.
  static const rt::ByteArray& VersionMarker();

  // Exactly n bytes; n = -1 gives null without reading. End of data raises IOFailure naming the
  // wanted and the read counts. The buffer grows with the bytes that arrive, so a length taken
  // from damaged data cannot allocate more than the data holds.
  static rt::ByteArray ReadExactly(const In& in, int32_t n);
  // Fills the first n bytes of buffer; n = -1 gives null, other n < 1 leave the buffer untouched.
  static rt::ByteArray ReadExactlyInto(const In& in, const rt::ByteArray& buffer, int32_t n);
  // Every byte up to the end of data, possibly none.
  static rt::ByteArray ReadToEnd(const In& in);
  static rt::ByteArray ReadBytes(const In& in, bool withLength);
  static void WriteBytes(const Out& out, const rt::ByteArray& bytes, bool withLength);
  static void WriteBytesRaw(const Out& out, const rt::ByteArray& bytes) { WriteBytes(out, bytes, false); }

  // True only for the byte 1.
  static bool ReadBoolean(const In& in);
  static void WriteBoolean(const Out& out, bool v);
  static int8_t ReadInt8(const In& in);
  static void WriteInt8(const Out& out, int32_t v);  // low 8 bits
  static uint8_t ReadUInt8(const In& in);
  static void WriteUInt8(const Out& out, int32_t v);  // low 8 bits
  static int16_t ReadInt16(const In& in);
  static int16_t ReadInt16LE(const In& in);
  static void WriteInt16(const Out& out, int16_t v);
  static uint16_t ReadUInt16(const In& in);
  static void WriteUInt16(const Out& out, uint16_t v);
  static int32_t ReadInt32(const In& in);
  static int32_t ReadInt32LE(const In& in);
  static void WriteInt32(const Out& out, int32_t v);
  static uint32_t ReadUInt32(const In& in);
  static void WriteUInt32(const Out& out, uint32_t v);
  static int64_t ReadInt64(const In& in);
  static int64_t ReadInt64LE(const In& in);
  static void WriteInt64(const Out& out, int64_t v);
  static uint64_t ReadUInt64(const In& in);
  static void WriteUInt64(const Out& out, uint64_t v);
  static float ReadFloat32(const In& in);
  static void WriteFloat32(const Out& out, float v);
  static double ReadFloat64(const In& in);
  static void WriteFloat64(const Out& out, double v);
  // int32 ten-thousandths, divided in single precision.
  static float ReadFixed(const In& in);

  // int64 hundredths.
  static Fixed100 ReadFixed100(const In& in);
  static void WriteFixed100(const Out& out, const Fixed100& v);

  // Value records: their components in declared order, nothing else. Writers ignore the empty
  // flag; readers return records whose flag is clear. The int and float forms of the triples,
  // rectangles and bounds share one layout: pick the record with the template argument.
  static rt::Ref<Float3> ReadVector3(const In& in);
  static void WriteVector3(const Out& out, const rt::Ref<Float3>& v);  // v must not be null
  static rt::Ref<Float3> ReadVector3Fixed(const In& in);
  template <class R = IntVec3>  // IntVec3 or IntTriple
  static R ReadInt3(const In& in);
  static void WriteInt3(const Out& out, const IntVec3& v);
  static void WriteInt3(const Out& out, const IntTriple& v);
  static FloatVec3 ReadFloat3(const In& in);
  static void WriteFloat3(const Out& out, const FloatVec3& v);
  static IntQuad ReadInt4(const In& in);
  static void WriteInt4(const Out& out, const IntQuad& v);
  static FloatQuad ReadFloat4(const In& in);
  static void WriteFloat4(const Out& out, const FloatQuad& v);
  static IntQuint ReadInt5(const In& in);
  static void WriteInt5(const Out& out, const IntQuint& v);
  static FloatQuint ReadFloat5(const In& in);
  static void WriteFloat5(const Out& out, const FloatQuint& v);
  template <class R = IntRect>  // IntRect or IntBounds
  static R ReadIntRect(const In& in);
  static void WriteIntRect(const Out& out, const IntRect& v);
  static void WriteIntRect(const Out& out, const IntBounds& v);
  template <class R = FloatRect>  // FloatRect or FloatBounds
  static R ReadFloatRect(const In& in);
  static void WriteFloatRect(const Out& out, const FloatRect& v);
  static void WriteFloatRect(const Out& out, const FloatBounds& v);
  static IntPair ReadInt2(const In& in);
  static void WriteInt2(const Out& out, const IntPair& v);
  static FloatPair ReadFloat2(const In& in);
  static void WriteFloat2(const Out& out, const FloatPair& v);

  // Text: a block of UTF-8 bytes; null is the length -1. Reading detects UTF-8 or Shift_JIS.
  static rt::String ReadString(const In& in);
  static void WriteString(const Out& out, const rt::String& text);
  // The text form of a non-null object.
  static void WriteObjectString(const Out& out, const rt::Ref<rt::Object>& obj);
  // The stored-text substitution applied to texts read while Config::CheckStreamTexts is set:
  // an eligible text found in the shipped table comes back as the table's text.
  static rt::String SubstituteText(const rt::String& text);
  // Loads the table once (a failed load leaves it empty for the run); runs on the main thread.
  static void LoadSubstitutionTable();
  // Whether the table was loaded; texts read before that load it on first use.
  static bool SubstitutionTableLoaded();
  // The table's text for a stored text's key, or null; the reverse table by shown text.
  static rt::String LookupSubstitution(const rt::String& key);
  static rt::String LookupReverseSubstitution(const rt::String& shown);
  // The stored text as a table key (escapes applied), and the test of eligibility.
  static rt::String SubstitutionKey(const rt::String& text);
  static bool IsSubstitutionEligible(const rt::String& text);
  // Off the device, with the text switch set: an eligible written text whose key is in neither
  // table joins both as mapping to itself and the table file is written anew. Never changes what
  // is written.
  static void CollectEditorText(const rt::String& text);
  // Forgets the loaded table (tests).
  static void ResetSubstitutionForTests();
  static std::atomic<bool> TextSubstitutionEnabled;

  // Version header: the marker, then an int32 version 0..1000. Reading without a header (or with
  // a version out of range) consumes nothing and pushes 0.
  static rt::Ref<VersionScope> BeginVersionedWrite(const Out& out, int32_t version);
  static rt::Ref<VersionScope> BeginVersionedRead(const In& in);

  // The failure of a fixed-size read that met the end of data.
  [[noreturn]] static void ThrowEndOfData(int64_t wanted, int64_t read);

  // --- typed values and arrays ---

  using DeferredAction = rt::Delegate<void()>;

  // Presence byte, then the object's own body.
  static void WriteSerializable(const Out& out, IStreamSerializable* obj);
  template <class C>
  static void WriteSerializable(const Out& out, const rt::Ref<C>& obj) {
    WriteSerializable(out, static_cast<IStreamSerializable*>(obj.Get()));
  }
  // With no data left, the given object comes back untouched; a presence byte other than 1 gives null.
  template <class C>
  static rt::Ref<C> ReadSerializable(const In& in, const rt::Ref<C>& obj);

  // False, with nothing written, when T is of no supported kind.
  template <class T>
  static bool WriteValue(const Out& out, const T& value);
  // An unsupported T raises the argument failure.
  template <class T>
  static T ReadValue(const In& in);

  // Count in the given width (1, 2, 8; anything else is 4), or -1 for null, then the elements.
  template <class E>
  static void WriteArray(const Out& out, const rt::Array<E>& array, int32_t width);
  // With no data left, returns `existing`. Otherwise reads a new array; with an existing array
  // its first elements are replaced by those read and it is returned instead.
  template <class E>
  static rt::Array<E> ReadArray(const In& in, const rt::Array<E>& existing, int32_t width);
  template <class E>
  static rt::Array<E> ReadArray(const In& in) {
    return ReadArray<E>(in, rt::Array<E>(), 4);
  }
  template <class E>
  static rt::Array<E> ReadArrayInto(const In& in, const rt::Array<E>& array) {
    return ReadArray<E>(in, array, 4);
  }
  // A = rt::Array<E>: ReadArray with width 4 and no existing array.
  template <class A>
  static A ReadTyped(const In& in);
  // Presence flag, then a new C that reads itself.
  template <class C>
  static rt::Ref<C> ReadOptional(const In& in);
  // An int32 id that the application core's event sink resolves; -1 is null.
  template <class T>
  static rt::Ref<T> ReadReference(const In& in);
  // The event sink's id of the value, or -1 for null, as int32.
  template <class T>
  static void WriteReference(const Out& out, const rt::Ref<T>& value);

  // One byte 1 for null; else 0, the row count and every row as length and values (int32).
  static void WriteJaggedInts(const Out& out, const rt::Array<rt::Array<int32_t>>& table);

  // The sink's side of references: a resolved object (null without a sink) and an object's id.
  static rt::Ref<rt::Object> ResolveReference(int32_t id, const rt::String& typeName);
  static int32_t ReferenceId(const rt::Ref<rt::Object>& value);

  static void AddDeferred(const DeferredAction& action);
  static void RunDeferred();
  static void ClearDeferred();
  static void PushDeferredScope();
  static void PopDeferredScope();

  // --- internals of the typed layer ---
  [[noreturn]] static void ThrowUnsupportedValue(const rt::String& typeName);
  [[noreturn]] static void ThrowUnsupportedElement(const rt::String& typeName);
  [[noreturn]] static void ThrowTooLong(int64_t count, int64_t limit);
  static void WriteCount(const Out& out, int32_t count, int32_t width);
  static int32_t ReadCount(const In& in, int32_t width);
};

}  // namespace vmf

#include "framework/storage/serializer_typed.h"
