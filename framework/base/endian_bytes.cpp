/*
 * Three templates do the work for all the typed methods: From makes a new array, Put copies such
 * an array into the caller's, and To reads a value back. They copy the value's bytes in host order
 * and leave the change to big-endian order to Reverse, which works in place or on a copy depending
 * on the array's length.
 */
#include "framework/base/endian_bytes.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "runtime/exceptions.h"

namespace vmf {

namespace {

constexpr bool kLittleHost = std::endian::native == std::endian::little;

// On a little-endian host the int32 0x01020304 is copied as 04 03 02 01 and, for big-endian
// output, reversed to 01 02 03 04.
template <class T>
rt::ByteArray From(T v, bool bigEndian) {
  rt::ByteArray out(static_cast<int32_t>(sizeof(T)));
  std::memcpy(out.Data(), &v, sizeof(T));
  // The result of Reverse can be dropped only because out is exactly sizeof(T) long, which makes
  // the reversal happen in place.
  if (bigEndian && kLittleHost) EndianBytes::Reverse(out, sizeof(T));
  return out;
}

template <class T>
rt::ByteArray Put(T v, const rt::ByteArray& target, bool bigEndian) {
  rt::ByteArray bytes = From(v, bigEndian);
  if (target.IsNull()) rt::ThrowNullReference();
  // Bytes beyond the value's width are left as they were in a longer target.
  for (int32_t i = 0; i < bytes.Length(); i++) target[i] = bytes[i];
  return target;
}

template <class T>
T To(const rt::ByteArray& bytes, bool bigEndian) {
  if (bytes.IsNull()) rt::ThrowNullReference();
  // An exact-width array changes under the caller here: 00 00 00 01 reads as the int32 1 and is
  // left as 01 00 00 00, so a second big-endian read gives 16777216. A longer array is left
  // untouched.
  rt::ByteArray src = bigEndian && kLittleHost ? EndianBytes::Reverse(bytes, sizeof(T)) : bytes;
  // memcpy checks no bounds, so the length must be tested before it. On the reversing path Reverse
  // has already made the same test.
  if (src.Length() < static_cast<int32_t>(sizeof(T))) rt::ThrowIndexOutOfRange();
  T v;
  std::memcpy(&v, src.Data(), sizeof(T));
  return v;
}

}  // namespace

rt::ByteArray EndianBytes::Reverse(const rt::ByteArray& bytes, int32_t width) {
  if (bytes.IsNull()) rt::ThrowNullReference();
  if (!kLittleHost) return bytes;
  rt::ByteArray target = bytes;
  if (bytes.Length() != width) {
    // Tested before the allocation and the copy, which would otherwise read past the end of a
    // short array.
    if (bytes.Length() < width) rt::ThrowIndexOutOfRange();
    target = rt::ByteArray(width);
    std::memcpy(target.Data(), bytes.Data(), static_cast<size_t>(width));
  }
  // Target is either the caller's own array or the fresh copy, and in both cases exactly width
  // bytes long.
  std::reverse(target.begin(), target.begin() + width);
  return target;
}

rt::ByteArray EndianBytes::FromDouble(double v, bool b) { return From(v, b); }
rt::ByteArray EndianBytes::FromFloat(float v, bool b) { return From(v, b); }
rt::ByteArray EndianBytes::FromInt64(int64_t v, bool b) { return From(v, b); }
rt::ByteArray EndianBytes::FromUInt64(uint64_t v, bool b) { return From(v, b); }
rt::ByteArray EndianBytes::FromInt32(int32_t v, bool b) { return From(v, b); }
rt::ByteArray EndianBytes::FromUInt32(uint32_t v, bool b) { return From(v, b); }
rt::ByteArray EndianBytes::FromInt16(int16_t v, bool b) { return From(v, b); }
rt::ByteArray EndianBytes::FromUInt16(uint16_t v, bool b) { return From(v, b); }

rt::ByteArray EndianBytes::PutDouble(double v, const rt::ByteArray& t, bool b) { return Put(v, t, b); }
rt::ByteArray EndianBytes::PutFloat(float v, const rt::ByteArray& t, bool b) { return Put(v, t, b); }
rt::ByteArray EndianBytes::PutInt64(int64_t v, const rt::ByteArray& t, bool b) { return Put(v, t, b); }
rt::ByteArray EndianBytes::PutUInt64(uint64_t v, const rt::ByteArray& t, bool b) { return Put(v, t, b); }
rt::ByteArray EndianBytes::PutInt32(int32_t v, const rt::ByteArray& t, bool b) { return Put(v, t, b); }
rt::ByteArray EndianBytes::PutUInt32(uint32_t v, const rt::ByteArray& t, bool b) { return Put(v, t, b); }
rt::ByteArray EndianBytes::PutInt16(int16_t v, const rt::ByteArray& t, bool b) { return Put(v, t, b); }
rt::ByteArray EndianBytes::PutUInt16(uint16_t v, const rt::ByteArray& t, bool b) { return Put(v, t, b); }

double EndianBytes::ToDouble(const rt::ByteArray& bytes, bool b) { return To<double>(bytes, b); }
float EndianBytes::ToFloat(const rt::ByteArray& bytes, bool b) { return To<float>(bytes, b); }
int64_t EndianBytes::ToInt64(const rt::ByteArray& bytes, bool b) { return To<int64_t>(bytes, b); }
uint64_t EndianBytes::ToUInt64(const rt::ByteArray& bytes, bool b) { return To<uint64_t>(bytes, b); }
int32_t EndianBytes::ToInt32(const rt::ByteArray& bytes, bool b) { return To<int32_t>(bytes, b); }
uint32_t EndianBytes::ToUInt32(const rt::ByteArray& bytes, bool b) { return To<uint32_t>(bytes, b); }
int16_t EndianBytes::ToInt16(const rt::ByteArray& bytes, bool b) { return To<int16_t>(bytes, b); }
uint16_t EndianBytes::ToUInt16(const rt::ByteArray& bytes, bool b) { return To<uint16_t>(bytes, b); }

}  // namespace vmf
