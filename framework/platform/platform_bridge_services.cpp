// Start-up movie, gates, the pixel blob of the desktop's image answers, and the operations whose
// answers are fixed on this platform.
#include "engine/core/screen.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/draw/draw_context.h"
#include "framework/media/pixel_image.h"
#include "framework/platform/platform_bridge.h"
#include "framework/platform/platform_texts.h"
#include "native/native_entries.h"
#include "runtime/exceptions.h"
#include "runtime/throw.h"

namespace vmf {

namespace {
// Drives the start-up movie, answers the gate questions, decodes pixel blobs and serves operations
// with fixed answers. Most fixed answers still travel as main-thread work, through PostedConstant,
// PostedText or PostedNothing, the same way as a query with something to compute. The gate
// questions skip that trip when the name is null or empty. A few operations near the end return a
// text directly or pass a native entry's answer on.
template <class T>
T PostedConstant(T value) {
  return PlatformBridge::Invoke<T>(MainThreadFunc([value] { return rt::BoxValue(value); }));
}
// A null text travels as a null object, while an empty one is boxed like other texts.
rt::String PostedText(const rt::String& value) {
  return PlatformBridge::Invoke<rt::String>(MainThreadFunc([value]() -> rt::Ref<rt::Object> {
    if (value.IsNull()) return nullptr;
    return rt::BoxValue(value);
  }));
}
void PostedNothing() { PlatformBridge::Run([] {}); }

// Highest byte first: 00 00 01 02 gives 258. Each byte is widened to unsigned before the shift, as
// a signed shift by 24 could run into the sign bit. A first byte of 128 or more gives a negative
// number.
int32_t ReadBig32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]});
}
}  // namespace

// The movie's answer also picks the screen orientation: 1 to 4 are used as they are, any other
// number means automatic rotation.
void PlatformBridge::ShowSplash() {
  const int32_t o = native::Entries().SplashShow();
  engine::Screen::SetOrientation(o >= 1 && o <= 4 ? static_cast<engine::ScreenOrientation>(o)
                                                  : engine::ScreenOrientation::AutoRotation);
}

bool PlatformBridge::IsSplashClosed() { return native::Entries().SplashIsClosed(); }

// An empty or null name needs no gate and counts as open at once; a named one is also open, but
// answered through the main thread.
bool PlatformBridge::IsGateOpen(const rt::String& name) {
  if (name.IsNull() || name.Length() == 0) return true;
  return PostedConstant(true);
}

bool PlatformBridge::ShouldExplainGate(const rt::String& name) {
  if (name.IsNull() || name.Length() == 0) return false;
  return PostedConstant(false);
}

void PlatformBridge::RequestGate(const rt::String& name) {
  if (name.IsNull() || name.Length() == 0) return;
  PostedNothing();
}

// Needs a core and throws without one, since the core carries out the whole request, including the
// callback.
void PlatformBridge::RunAfterGate(const rt::String& name, const rt::Delegate<bool(bool)>& callback) {
  auto core = MainExecutor();
  if (!core) rt::ThrowNullReference();
  core->RunAfterGate(name, rt::String(), false, callback);
}

// The blob is a width and a height of four bytes each, then four bytes per pixel. A 2 x 3 image
// thus needs 8 + 24 = 32 bytes; surplus bytes are ignored. Null or empty input gives a null image,
// a blob that is too short throws.
rt::Ref<PixelImage> PlatformBridge::DecodePixelBlob(const rt::ByteArray& bytes) {
  if (bytes.IsNull() || bytes.Length() == 0) return nullptr;
  const int32_t n = bytes.Length();
  if (n < 8) throw rt::EndOfStreamException();
  const int32_t w = ReadBig32(bytes.Data()), h = ReadBig32(bytes.Data() + 4);
  // A header with its top bit set reads as negative and is refused here too.
  if (w <= 0 || h <= 0) rt::ThrowFormat("The pixel blob has no size.");
  // Checked before anything is allocated: the header may announce more than the blob holds.
  if (static_cast<int64_t>(w) * h > (static_cast<int64_t>(n) - 8) / 4) throw rt::EndOfStreamException();
  // The product fits in 32 bits, because the check above bounds it by a quarter of the blob's
  // length.
  rt::Array<engine::Color> colors(w * h);
  const uint8_t* p = bytes.Data() + 8;
  // Rows are stored in reverse: with h = 3, the blob's first row goes to row 2 of colors and its
  // last to row 0.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x, p += 4) colors[(h - 1 - y) * w + x] = DrawContext::ArgbToColor(ReadBig32(p));
  auto image = PixelImage::CreateEmpty(w, h, 5, -1);
  image->SetPixelsRaw(0, 0, w, h, colors);
  image->Apply();
  return image;
}

int64_t PlatformBridge::QueryLongSlot51() { return PostedConstant(int64_t{0}); }
int32_t PlatformBridge::QueryIntSlot2() { return PostedConstant(int32_t{0}); }
int32_t PlatformBridge::QueryIntSlot3() { return PostedConstant(int32_t{0}); }
// The work hands back a null object, not an empty array.
rt::Array<rt::String> PlatformBridge::QueryStringsSlot31() {
  return Invoke<rt::Array<rt::String>>(MainThreadFunc([] { return rt::Ref<rt::Object>(); }));
}
rt::Array<rt::String> PlatformBridge::QueryStringsSlot31(const rt::String&, int32_t) { return QueryStringsSlot31(); }
rt::String PlatformBridge::QueryTextA(const rt::String&) { return PostedText(rt::String()); }
int32_t PlatformBridge::QueryIntSlot53() { return PostedConstant(int32_t{0}); }
rt::String PlatformBridge::QueryTextSlot54() { return PostedText(rt::String::Empty()); }
rt::String PlatformBridge::QueryTextSlot56() { return PostedText(rt::String::Empty()); }

// The work is posted off the device as well, but does nothing there; PostSlot42 makes its native
// call in both cases.
void PlatformBridge::PostSlot1() {
  Run([] {
    if (!Config::OffDevice) native::Entries().StubIdentityB(0);
  });
}
void PlatformBridge::PostSlot41(int32_t, int32_t) { PostedNothing(); }
void PlatformBridge::PostSlot52() { PostedNothing(); }
void PlatformBridge::PostSlot57() { PostedNothing(); }
void PlatformBridge::PostSlot70(const rt::String&, const rt::String&) { PostedNothing(); }
void PlatformBridge::QueryTextSlot30() { PostedText(rt::String()); }
void PlatformBridge::PostSlot34() { PostedNothing(); }
void PlatformBridge::PostSlot42() {
  Run([] { native::Entries().StubIdentityG(0); });
}
bool PlatformBridge::QueryFlagSlot35() { return PostedConstant(false); }
bool PlatformBridge::QueryFlagSlot49() { return PostedConstant(false); }
bool PlatformBridge::QueryFlagSlot55() { return PostedConstant(false); }
bool PlatformBridge::QueryFlagSlot58() { return PostedConstant(false); }
// The flag it asks for is fixed at false, so the answer is a null text, reached after two trips
// through Invoke.
rt::String PlatformBridge::QueryTextSlot59() {
  return PostedText(QueryFlagSlot58() ? rt::String::Empty() : rt::String());
}
// Off the device the answer is true without a native call.
bool PlatformBridge::IsStubIntB() { return Config::OffDevice ? true : native::Entries().StubIntB(); }
bool PlatformBridge::IsStubIntC() { return native::Entries().StubIntC(); }
int32_t PlatformBridge::StubIdentityE(int32_t v) { return native::Entries().StubIdentityE(v); }
rt::String PlatformBridge::GetEditorText() {
  return Config::OffDevice ? platform_texts::kEditorText : platform_texts::kDeviceText;
}
rt::Array<rt::String> PlatformBridge::GetTextPairFixed() {
  return rt::Array<rt::String>({platform_texts::kTextPair[0], platform_texts::kTextPair[1]});
}
rt::String PlatformBridge::GetFirstFixedText() { return platform_texts::kFixedTexts[0]; }

}  // namespace vmf
