/*
 * Passes clock, exit, collection and device queries on to the runtime and the engine, and copies
 * between boxed arrays. The untyped ArrayCopy finds the element type by trying CopyIf for one type
 * after another; the match unboxes both arrays and hands them to the typed ArrayCopy, which checks
 * the ranges.
 */
#include "framework/base/system_calls.h"

#include "engine/core/application.h"
#include "framework/base/runtime_info.h"
#include "runtime/clock.h"
#include "runtime/exceptions.h"

namespace vmf {

namespace {

bool IsBoxedArray(const rt::Ref<rt::Object>& o) { return o && o->GetClassName() == "Array"; }

// False means only that the source holds another element type, so the caller tries the next one.
// Once the source matches, the destination must hold the same type: int32_t into int64_t is
// refused here, although the typed template would widen it.
template <class T>
bool CopyIf(const rt::Ref<rt::Object>& src, int32_t si, const rt::Ref<rt::Object>& dst, int32_t di, int32_t count) {
  if (!rt::IsBoxed<rt::Array<T>>(src)) return false;
  if (!rt::IsBoxed<rt::Array<T>>(dst))
    rt::ThrowArgument("Source array type cannot be assigned to destination array type.");
  SystemCalls::ArrayCopy(rt::Unbox<rt::Array<T>>(src), si, rt::Unbox<rt::Array<T>>(dst), di, count);
  return true;
}

}  // namespace

int64_t SystemCalls::NowMillis() { return rt::Clock::NowMillis(); }

void SystemCalls::ArrayCopy(const rt::Ref<rt::Object>& src, int32_t si, const rt::Ref<rt::Object>& dst, int32_t di,
                            int32_t count) {
  // The type checks come before the null checks, so a null source with a destination that is no
  // array raises the cast failure, not the null one.
  if (src && !IsBoxedArray(src)) throw rt::InvalidCastException("The source of an array copy is not an array.");
  if (dst && !IsBoxedArray(dst)) throw rt::InvalidCastException("The destination of an array copy is not an array.");
  if (!src) rt::ThrowArgumentNull("sourceArray");
  if (!dst) rt::ThrowArgumentNull("destinationArray");
  if (CopyIf<uint8_t>(src, si, dst, di, count) || CopyIf<int8_t>(src, si, dst, di, count) ||
      CopyIf<int16_t>(src, si, dst, di, count) || CopyIf<uint16_t>(src, si, dst, di, count) ||
      CopyIf<int32_t>(src, si, dst, di, count) || CopyIf<uint32_t>(src, si, dst, di, count) ||
      CopyIf<int64_t>(src, si, dst, di, count) || CopyIf<uint64_t>(src, si, dst, di, count) ||
      CopyIf<float>(src, si, dst, di, count) || CopyIf<double>(src, si, dst, di, count) ||
      CopyIf<bool>(src, si, dst, di, count) || CopyIf<char16_t>(src, si, dst, di, count) ||
      CopyIf<rt::String>(src, si, dst, di, count) || CopyIf<rt::Ref<rt::Object>>(src, si, dst, di, count))
    return;
  throw rt::NotSupportedException("Array copies of this element type are not supported.");
}

// Declared noreturn, so the call to RuntimeInfo must not come back.
void SystemCalls::Exit(int32_t code) { RuntimeInfo::Instance()->Exit(code); }

void SystemCalls::CollectGarbage() { RuntimeInfo::Instance()->Collect(); }

rt::String SystemCalls::GetProperty(const rt::String& key) {
  if (key != kDeviceProfileKey && key != kDeviceLabelKey) return nullptr;
  const engine::ApplicationFacts& facts = engine::Application::Facts();
  return engine::Application::Platform() == engine::RuntimePlatform::IPhonePlayer ? facts.deviceName
                                                                                  : facts.deviceModel;
}

}  // namespace vmf
