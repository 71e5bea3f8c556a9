// Primitives to and from byte arrays in big- or little-endian order. Reading a big-endian value
// from an array of exactly the value's width reverses that array in place (callers rely on it).
#pragma once

#include <cstdint>

#include "runtime/array.h"

namespace vmf {

class EndianBytes {
 public:
  static rt::ByteArray FromDouble(double v, bool bigEndian);
  static rt::ByteArray FromFloat(float v, bool bigEndian);
  static rt::ByteArray FromInt64(int64_t v, bool bigEndian);
  static rt::ByteArray FromUInt64(uint64_t v, bool bigEndian);
  static rt::ByteArray FromInt32(int32_t v, bool bigEndian);
  static rt::ByteArray FromUInt32(uint32_t v, bool bigEndian);
  static rt::ByteArray FromInt16(int16_t v, bool bigEndian);
  static rt::ByteArray FromUInt16(uint16_t v, bool bigEndian);

  // The bytes go to target[0 .. width-1]; a shorter target fails after the bytes that fit.
  static rt::ByteArray PutDouble(double v, const rt::ByteArray& target, bool bigEndian);
  static rt::ByteArray PutFloat(float v, const rt::ByteArray& target, bool bigEndian);
  static rt::ByteArray PutInt64(int64_t v, const rt::ByteArray& target, bool bigEndian);
  static rt::ByteArray PutUInt64(uint64_t v, const rt::ByteArray& target, bool bigEndian);
  static rt::ByteArray PutInt32(int32_t v, const rt::ByteArray& target, bool bigEndian);
  static rt::ByteArray PutUInt32(uint32_t v, const rt::ByteArray& target, bool bigEndian);
  static rt::ByteArray PutInt16(int16_t v, const rt::ByteArray& target, bool bigEndian);
  static rt::ByteArray PutUInt16(uint16_t v, const rt::ByteArray& target, bool bigEndian);

  // Read from bytes[0 .. width-1].
  static double ToDouble(const rt::ByteArray& bytes, bool bigEndian);
  static float ToFloat(const rt::ByteArray& bytes, bool bigEndian);
  static int64_t ToInt64(const rt::ByteArray& bytes, bool bigEndian);
  static uint64_t ToUInt64(const rt::ByteArray& bytes, bool bigEndian);
  static int32_t ToInt32(const rt::ByteArray& bytes, bool bigEndian);
  static uint32_t ToUInt32(const rt::ByteArray& bytes, bool bigEndian);
  static int16_t ToInt16(const rt::ByteArray& bytes, bool bigEndian);
  static uint16_t ToUInt16(const rt::ByteArray& bytes, bool bigEndian);

  // On a little-endian host: an array of exactly `width` bytes is reversed in place and returned;
  // any other array gives a reversed copy of its first `width` bytes.
  static rt::ByteArray Reverse(const rt::ByteArray& bytes, int32_t width);
};

}  // namespace vmf
