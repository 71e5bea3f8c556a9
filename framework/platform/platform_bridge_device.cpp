// Device, screen and system queries of the facade.
#include <climits>
#include <mutex>
#include <optional>

#include "engine/core/application.h"
#include "engine/core/screen.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/base/entry_form.h"
#include "framework/platform/platform_bridge.h"
#include "framework/platform/platform_texts.h"
#include "native/native_entries.h"
#include "runtime/clock.h"
#include "runtime/exceptions.h"
#include "runtime/number.h"
#include "runtime/registry.h"

namespace vmf {

namespace {

// Integer caches are atomic and text caches filled once under a lock: two threads may both ask,
// and either answer is the same.
constexpr int32_t kUnset = INT32_MAX;
// In this field, as in the flag and the two display sizes, -1 stands for not yet asked. The fields
// that start at kUnset can therefore hold -1 as a real answer.
std::atomic<int32_t> g_osLevel{-1};
std::atomic<int32_t> g_flagAnswer{-1};
std::atomic<int32_t> g_nativeIntA{kUnset};
std::atomic<int32_t> g_statusBarHeight{kUnset};
std::atomic<int32_t> g_engineVersion{kUnset};
std::atomic<int32_t> g_levelTestedInt{kUnset};
std::atomic<int32_t> g_displayWidth{-1};
std::atomic<int32_t> g_displayHeight{-1};

// The optional keeps "not yet asked" apart from a stored null or empty text, so such an answer is
// cached like the others instead of being asked for again.
struct TextCache {
  std::mutex mu;
  std::optional<rt::String> value;  // empty: not yet asked (null is an answer)
  void Reset() {
    std::lock_guard<std::mutex> l(mu);
    value.reset();
  }
};
TextCache g_osVersionText, g_platformText, g_bundleIdentifier;

// The scale memo. Its lock is never held while the percent is computed on the main thread.
struct ScaleMemo {
  // Guards all the fields below: percent is valid only for the two sizes and the frame stored
  // beside it.
  std::mutex mu;
  float percent = 0;
  int32_t baseWidth = 0, baseHeight = 0, displayWidth = 0, displayHeight = 0, frame = 0;
  // The chosen base size times 100 divided by the last percent. It is 0 until a percent has been
  // computed, which GetScalePercent tests before dividing by it.
  float heldBase = 0;
} g_scale;

// False when there is no executor, so Ask needs CoreLess as a second test for running the work in
// place.
bool OnMainThread() {
  auto core = PlatformBridge::MainExecutor();
  return core && core->IsMainThread();
}

// A run without any application core (the simulator, core-less tests) has no main thread to post
// to; its device queries are answered on the caller's thread, as the lenient operations are.
bool CoreLess() { return !PlatformBridge::MainExecutor() && !AppCore::get_Instance(); }

// Runs compute in place on the main thread or without a core; otherwise it boxes the answer and
// sends the work through Invoke. Compute is captured by copy, so the posted work does not refer to
// this frame.
template <class T, class F>
T Ask(F compute) {
  if (OnMainThread() || CoreLess()) return compute();
  return PlatformBridge::Invoke<T>(MainThreadFunc([compute] { return rt::BoxValue(compute()); }));
}

// The marker is the field's "not asked" value and must be the one the field was initialised and
// reset with. If compute returned the marker itself, nothing would count as cached and each call
// would ask again. The release store pairs with the acquire load above it.
template <class F>
int32_t CachedInt(std::atomic<int32_t>& field, int32_t marker, F compute) {
  const int32_t v = field.load(std::memory_order_acquire);
  if (v != marker) return v;
  const int32_t answer = Ask<int32_t>(compute);
  field.store(answer, std::memory_order_release);
  return answer;
}

// The lock is dropped while compute runs, because compute may wait for the main thread. If the
// main thread asked for the same text meanwhile, a held lock would leave both waiting.
template <class F>
rt::String CachedText(TextCache& cache, F compute) {
  {
    std::lock_guard<std::mutex> l(cache.mu);
    if (cache.value) return *cache.value;
  }
  const rt::String answer = compute();
  std::lock_guard<std::mutex> l(cache.mu);
  // Another thread may have stored its answer since the first look. The first stored one wins, so
  // callers get the same text from then on.
  if (!cache.value) cache.value = answer;
  return *cache.value;
}

// 0 off the device.
int32_t Scaled(int32_t v) {
  if (Config::OffDevice) return 0;
  // Without a core there is no user scale to ask for, so 100 percent leaves the value unchanged.
  auto core = PlatformBridge::MainExecutor();
  return PlatformBridge::ScaleNativeValue(core ? core->get_UserScalePercent() : 100.0f, v);
}

// GetOsApiLevel answers 21 in this build, so the test against 25 fails whatever the platform code
// is, and the callers go on past their early 0.
bool LevelRuleHolds() { return Config::PlatformCode == 2 && PlatformBridge::GetOsApiLevel() > 25; }

}  // namespace

// The cast cuts the fraction off, and the added 0.01 lifts products that float arithmetic leaves
// just under a whole number. 150 percent of 44 gives 66.01 and so 66; 150 percent of 33 gives
// 49.51 and so 49.
int32_t PlatformBridge::ScaleNativeValue(float userScalePercent, int32_t v) {
  return static_cast<int32_t>(userScalePercent * static_cast<float>(v) / 100.0f + 0.01f);
}

void PlatformBridge::ResetCachesForTests() {
  // Each group gets its own marker back. A -1 stored in a kUnset field would be read as a finished
  // answer.
  for (auto* f : {&g_osLevel, &g_flagAnswer, &g_displayWidth, &g_displayHeight}) f->store(-1);
  for (auto* f : {&g_nativeIntA, &g_statusBarHeight, &g_engineVersion, &g_levelTestedInt}) f->store(kUnset);
  g_osVersionText.Reset();
  g_platformText.Reset();
  g_bundleIdentifier.Reset();
  {
    std::lock_guard<std::mutex> l(g_scale.mu);
    g_scale.percent = g_scale.heldBase = 0;
    g_scale.baseWidth = g_scale.baseHeight = g_scale.displayWidth = g_scale.displayHeight = g_scale.frame = 0;
  }
  NotchSide = 1;
}

// The level is a constant, yet the first call from another thread still goes through Invoke,
// because CachedInt computes by way of Ask.
int32_t PlatformBridge::GetOsApiLevel() {
  return CachedInt(g_osLevel, -1, [] { return int32_t{21}; });
}

rt::String PlatformBridge::GetOsVersionTextRaw() {
  return CachedText(g_osVersionText, [] { return Ask<rt::String>([] { return rt::String(platform_texts::kOsVersionRaw); }); });
}

// Keeps only the leading run of digits and dots. Walking from the end, each other character cuts
// the text just before itself: "14.2 beta" ends as "14.2", while "v9" ends empty and gives the
// unknown text. Null is treated as empty.
rt::String PlatformBridge::OsVersionTextOf(const rt::String& raw) {
  rt::String text = raw.IsNull() ? rt::String::Empty() : raw;
  for (int32_t n = text.Length() - 1; n >= 0; --n) {
    const char16_t c = text[n];
    if ((c >= u'0' && c <= u'9') || c == u'.') continue;
    // After a cut at n the length is n, so the next index, n - 1, is still inside the text.
    text = text.Substring(0, n);
  }
  return text.Length() == 0 ? rt::String(platform_texts::kOsVersionUnknown) : text;
}

rt::String PlatformBridge::GetOsVersionText() { return OsVersionTextOf(GetOsVersionTextRaw()); }

rt::String PlatformBridge::GetCachedPlatformText() {
  return CachedText(g_platformText, [] { return Ask<rt::String>([] { return rt::String::Empty(); }); });
}

bool PlatformBridge::QueryFlagSlot7() {
  return CachedInt(g_flagAnswer, -1, [] { return int32_t{0}; }) == 1;
}

// The value is cached after scaling, so a later change of the user scale percent shows only once
// the caches are reset.
int32_t PlatformBridge::QueryNativeIntA() {
  return CachedInt(g_nativeIntA, kUnset, [] { return Scaled(native::Entries().StubIntA()); });
}

// Asked again on each call, unlike QueryNativeIntA, so a changed height or scale percent shows in
// the next answer.
int32_t PlatformBridge::GetStatusBarHeightPx() {
  if (LevelRuleHolds()) return 0;
  const int32_t v = Ask<int32_t>([] { return Scaled(native::Entries().GetStatusBarHeightPx()); });
  g_statusBarHeight.store(v);
  return v;
}

int32_t PlatformBridge::QueryIntAfterLevelCheck() {
  if (LevelRuleHolds()) return 0;
  return CachedInt(g_levelTestedInt, kUnset, [] { return int32_t{0}; });
}

// Dots are skipped and the first other non-digit ends the number, so "2019.4.31f1" becomes
// 2019431. The parts are joined without padding.
int32_t PlatformBridge::EngineVersionNumberOf(const rt::String& version) {
  std::string digits;
  for (int32_t i = 0; i < version.Length(); ++i) {
    const char16_t c = version[i];
    if (c == u'.') continue;
    if (c < u'0' || c > u'9') break;
    digits += static_cast<char>(c);
  }
  return rt::ParseInt32(rt::String::FromUtf8(digits));
}

// Reads the application facts on the caller's thread, without Ask.
int32_t PlatformBridge::GetEngineVersionNumber() {
  const int32_t v = g_engineVersion.load(std::memory_order_acquire);
  if (v != kUnset) return v;
  const int32_t answer = EngineVersionNumberOf(engine::Application::Facts().engineVersion);
  g_engineVersion.store(answer, std::memory_order_release);
  return answer;
}

// Goes through Invoke on each call and keeps nothing; GetDisplayWidth is the cached counterpart.
int32_t PlatformBridge::GetScreenWidth() {
  return Invoke<int32_t>(MainThreadFunc([] { return rt::BoxValue(engine::Screen::Width()); }));
}

int32_t PlatformBridge::GetScreenHeight() {
  return Invoke<int32_t>(MainThreadFunc([] { return rt::BoxValue(engine::Screen::Height()); }));
}

// On the device the display size is kept; off it the window may be resized, so it is asked.
int32_t PlatformBridge::GetDisplayWidth() {
  const int32_t v = g_displayWidth.load();
  if (v != -1 && !Config::OffDevice) return v;
  const int32_t w = Ask<int32_t>([] { return engine::Screen::Width(); });
  // Stored off the device too, so that SyncDisplayOrientation has a size to compare with.
  g_displayWidth.store(w);
  return w;
}

int32_t PlatformBridge::GetDisplayHeight() {
  const int32_t v = g_displayHeight.load();
  if (v != -1 && !Config::OffDevice) return v;
  const int32_t h = Ask<int32_t>([] { return engine::Screen::Height(); });
  g_displayHeight.store(h);
  return h;
}

// Swaps the kept sizes when the screen has turned, without asking for new ones. With 1080 x 1920
// kept and a screen of 1920 x 1080, the two comparisons differ and the kept pair becomes 1920 x
// 1080. A square counts as not upright.
void PlatformBridge::SyncDisplayOrientation() {
  const int32_t w = g_displayWidth.load(), h = g_displayHeight.load();
  // With either side not yet asked, a swap would only move the -1 marker to the other side.
  if (w == -1 || h == -1) return;
  if ((engine::Screen::Width() < engine::Screen::Height()) != (w < h)) {
    g_displayWidth.store(h);
    g_displayHeight.store(w);
  }
}

// The markers must go in first: on the device the getters would otherwise return the old sizes
// without asking.
void PlatformBridge::ResetDisplaySize() {
  g_displayWidth.store(-1);
  g_displayHeight.store(-1);
  GetDisplayWidth();
  GetDisplayHeight();
}

// Only forgets the sizes, leaving the asking to the next getter call, where ResetDisplaySize asks
// at once.
void PlatformBridge::ResetDisplayCache() {
  g_displayWidth.store(-1);
  g_displayHeight.store(-1);
  g_statusBarHeight.store(kUnset);
}

// Gives the percent at which the whole base area fits the display, the smaller of the two ratios.
// A 1080 x 1920 display with a 720 x 960 base gives 150 for the width and 200 for the height, so
// 150.
float PlatformBridge::GetScalePercent(int32_t baseWidth, int32_t baseHeight) {
  const int32_t frame = AppCore::GetFrameCount();
  const int32_t base = Config::HeightBasedScale ? baseHeight : baseWidth;
  // Asked before the memo is locked: asking may wait for the main thread.
  const int32_t displayWidth = GetDisplayWidth(), displayHeight = GetDisplayHeight();
  {
    std::lock_guard<std::mutex> l(g_scale.mu);
    // The frame is part of the key, so a percent is reused only within one frame.
    if (baseWidth == g_scale.baseWidth && baseHeight == g_scale.baseHeight && g_scale.displayWidth == displayWidth &&
        g_scale.displayHeight == displayHeight && g_scale.frame == frame)
      return g_scale.percent;
    g_scale.frame = frame;
    // While a text-entry form is shown (the keyboard may resize the view) the answer stays
    // proportional to the last computed one.
    if (EntryForm::get_Current() && g_scale.heldBase > 0) return static_cast<float>(base) * 100.0f / g_scale.heldBase;
    // The branch for the entry form returns before this point, so the stored sizes go on
    // describing the last computed percent.
    g_scale.baseWidth = baseWidth;
    g_scale.baseHeight = baseHeight;
    g_scale.displayWidth = displayWidth;
    g_scale.displayHeight = displayHeight;
  }
  const float percent = Ask<float>([baseWidth, baseHeight] {
    const float w = static_cast<float>(GetDisplayWidth()) * 100.0f / static_cast<float>(baseWidth);
    const float h = static_cast<float>(GetDisplayHeight()) * 100.0f / static_cast<float>(baseHeight);
    return h <= w ? h : w;
  });
  std::lock_guard<std::mutex> l(g_scale.mu);
  g_scale.percent = percent;
  // With base 1080 and percent 50 this holds 2160; while a form is shown, base 1080 then gives
  // 108000 / 2160 = 50 again.
  g_scale.heldBase = static_cast<float>(base) * 100.0f / percent;
  return percent;
}

// On the device the native side answers; off it, a field of the host type is read through the
// registry. A missing type or field gives an empty text, a null field value gives null, and the
// cache keeps either one.
rt::String PlatformBridge::GetBundleIdentifier() {
  return CachedText(g_bundleIdentifier, [] {
    return Ask<rt::String>([]() -> rt::String {
      if (!Config::OffDevice) return native::TakeText(native::Entries().GetBundleIdentifier());
      const auto& registry = rt::reflect::Registry::Instance();
      // The qualified name is tried first, the short one only if that finds nothing.
      const rt::reflect::TypeInfo* type = registry.FindType(kHostTypeQualified);
      if (!type) type = registry.FindType(kHostType);
      if (!type) return rt::String::Empty();
      const rt::reflect::FieldInfo* field = registry.FindField(type->fullName, kHostBundleField);
      if (!field || !field->get) return rt::String::Empty();
      const rt::Ref<rt::Object> value = field->get(nullptr);
      if (!value) return rt::String();
      return rt::Unbox<rt::String>(value);
    });
  });
}

float PlatformBridge::GetSystemVersionNumber() { return native::Entries().GetSystemVersionFloat(); }

rt::String PlatformBridge::GetSystemVersionText() { return native::TakeText(native::Entries().GetSystemVersion()); }

// The order is status, then level. The work captures nothing, so one static object serves each
// call.
rt::Array<int32_t> PlatformBridge::GetBatteryInfo() {
  static const MainThreadFunc work([] {
    if (Config::OffDevice) return rt::BoxValue(rt::Array<int32_t>({0, 0}));
    const NativeEntries& n = native::Entries();
    return rt::BoxValue(rt::Array<int32_t>({n.GetBatteryStatus(), n.GetBatteryLevel()}));
  });
  return Invoke<rt::Array<int32_t>>(work);
}

// The address is copied into the work, which therefore does not depend on the caller's string.
// Null is carried as a separate flag, because the native entry gets nullptr for null but "" for an
// empty text.
int64_t PlatformBridge::GetNetworkTimeMillis(const rt::String& url) {
  const std::string address = url.IsNull() ? std::string() : url.ToUtf8();
  const bool fallback = url.IsNull();
  return Invoke<int64_t>(MainThreadFunc([address, fallback] {
    return rt::BoxValue(native::Entries().GetNetworkTime(fallback ? nullptr : address.c_str()) * 1000);
  }));
}

int64_t PlatformBridge::GetNetworkTimeMillis() { return GetNetworkTimeMillis(rt::String()); }

// Generations below 39 are answered without a native call; from there on, a nonzero packed inset
// means a notch.
bool PlatformBridge::HasNotch() {
  if (engine::Application::Facts().deviceGeneration < 39) return false;
  return native::Entries().GetSafeAreaInsetsPacked(false) != 0;
}

// Four insets are packed in one number, one byte each, and come out from the highest byte down:
// 0x2C000022 gives 44, 0, 0, 34. Each inset is therefore between 0 and 255.
rt::Array<int32_t> PlatformBridge::GetSafeAreaInsets(bool byOrientation) {
  if (!HasNotch()) return rt::Array<int32_t>();
  const uint32_t v = static_cast<uint32_t>(native::Entries().GetSafeAreaInsetsPacked(byOrientation));
  return rt::Array<int32_t>({static_cast<int32_t>(v >> 24 & 255), static_cast<int32_t>(v >> 16 & 255),
                             static_cast<int32_t>(v >> 8 & 255), static_cast<int32_t>(v & 255)});
}

// On the device the answer is 3 for landscape left, 1 for landscape right and 0 otherwise. Off it,
// an upright or square screen gives 2 and a wide one the value set in NotchSide.
int32_t PlatformBridge::GetNotchSide() {
  if (!HasNotch()) return 0;
  if (Config::OffDevice) return engine::Screen::Height() >= engine::Screen::Width() ? 2 : NotchSide.load();
  const NativeEntries& n = native::Entries();
  if (n.IsLandscapeLeft()) return 3;
  if (n.IsLandscapeRight()) return 1;
  return 0;
}

}  // namespace vmf
