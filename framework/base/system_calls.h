// The device's millisecond clock, array copies, process exit and device properties.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"
#include "runtime/throw.h"

namespace vmf {

namespace array_copy_detail {
// Element conversions a managed array copy allows: identity, reference up-casts and the lossless
// widenings of primitive numbers.
template <class S, class D>
constexpr bool IsWidening() {
  if constexpr (std::is_same_v<S, bool> || std::is_same_v<D, bool>) {
    return false;
  } else if constexpr (std::is_integral_v<S> && std::is_integral_v<D>) {
    return sizeof(D) > sizeof(S) && (std::is_signed_v<D> || !std::is_signed_v<S>);
  } else if constexpr (std::is_arithmetic_v<S> && std::is_floating_point_v<D>) {
    return sizeof(D) >= sizeof(S) || std::is_integral_v<S>;
  } else {
    return false;
  }
}
template <class S, class D>
constexpr bool IsAssignable() {
  if constexpr (std::is_same_v<S, D>) return true;
  if constexpr (std::is_arithmetic_v<S> || std::is_arithmetic_v<D>) return IsWidening<S, D>();
  return std::is_convertible_v<S, D>;
}
template <class S, class D>
void CheckCopyRange(const rt::Array<S>& src, int32_t si, const rt::Array<D>& dst, int32_t di, int32_t count) {
  if (src.IsNull()) rt::ThrowArgumentNull("sourceArray");
  if (dst.IsNull()) rt::ThrowArgumentNull("destinationArray");
  if (si < 0) rt::ThrowArgumentOutOfRange("sourceIndex");
  if (di < 0) rt::ThrowArgumentOutOfRange("destinationIndex");
  if (count < 0) rt::ThrowArgumentOutOfRange("length");
  if (static_cast<int64_t>(si) + count > src.Length()) rt::ThrowArgument("Source array was not long enough.");
  if (static_cast<int64_t>(di) + count > dst.Length()) rt::ThrowArgument("Destination array was not long enough.");
}
}  // namespace array_copy_detail

class SystemCalls {
 public:
  // Keys answered by GetProperty; Config and the application core ask with them.
  static constexpr const char* kDeviceProfileKey = "vmf.device.profile";
  static constexpr const char* kDeviceLabelKey = "vmf.device.label";

  // Milliseconds since 1970-01-01 UTC from the runtime's (injectable) clock.
  static int64_t NowMillis();

  // Copies count elements; overlapping ranges of one array copy as if through a temporary. A
  // missing array, a negative index or count, or a range beyond either array raises the argument
  // failure before anything is copied.
  template <class S, class D>
  static void ArrayCopy(const rt::Array<S>& src, int32_t srcIndex, const rt::Array<D>& dst, int32_t dstIndex,
                        int32_t count) {
    static_assert(array_copy_detail::IsAssignable<S, D>(), "element types are not assignment-compatible");
    array_copy_detail::CheckCopyRange(src, srcIndex, dst, dstIndex, count);
    if (count == 0) return;
    const S* from = src.Data() + srcIndex;
    D* to = dst.Data() + dstIndex;
    if constexpr (std::is_same_v<S, D> && std::is_trivially_copyable_v<S>) {
      std::memmove(to, from, sizeof(S) * static_cast<size_t>(count));
    } else if constexpr (std::is_same_v<S, D>) {
      std::vector<S> tmp(from, from + count);
      for (int32_t i = 0; i < count; ++i) to[i] = tmp[static_cast<size_t>(i)];
    } else {
      for (int32_t i = 0; i < count; ++i) to[i] = static_cast<D>(from[i]);
    }
  }

  // Copies between arrays holding the same numbers in different forms (for example bytes and
  // signed bytes), element by element in ascending order: an index outside either array raises the
  // index failure when reached, after the earlier elements were copied.
  template <class S, class D>
  static void ArrayCopyElements(const rt::Array<S>& src, int32_t srcIndex, const rt::Array<D>& dst, int32_t dstIndex,
                                int32_t count) {
    for (int32_t i = 0; i < count; ++i) dst[dstIndex + i] = static_cast<D>(src[srcIndex + i]);
  }

  // Untyped form over boxed arrays: anything else but null raises the invalid-cast failure first.
  static void ArrayCopy(const rt::Ref<rt::Object>& src, int32_t srcIndex, const rt::Ref<rt::Object>& dst,
                        int32_t dstIndex, int32_t count);

  [[noreturn]] static void Exit(int32_t code);
  static void CollectGarbage();
  // The device's name on the phone platform, its model elsewhere, for either key; null otherwise.
  static rt::String GetProperty(const rt::String& key);
};

}  // namespace vmf
