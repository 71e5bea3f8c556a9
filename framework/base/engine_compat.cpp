/*
 * Each version-dependent operation asks AtLeast first, then reaches the engine's settings, flags
 * or input members by name through ReflectionUtil, in the newer or the older form. AtLeast also
 * registers those members, so the version test has to come before the lookup. The last three
 * methods call the engine directly and only unbox their arguments and box their results.
 */
#include "framework/base/engine_compat.h"

#include "engine/core/application.h"
#include "engine/core/compat_members.h"
#include "engine/gfx/image_codec_texture.h"
#include "engine/gfx/screenshot.h"
#include "runtime/number.h"
#include "framework/base/reflection_util.h"
#include "runtime/regex.h"

namespace vmf {

namespace {

// Takes the first run of dotted numbers and splits it, dropping any suffix: "5.6.1f1" matches as
// "5.6.1" and gives 5, 6 and 1.
rt::Array<rt::String> VersionParts(const rt::String& text) {
  static const rt::Regex pattern("[0-9]+(?:\\.[0-9]+)*");
  const rt::RegexMatch m = pattern.Match(text.Trim());
  return (m.success ? m.value : rt::String::Empty()).Split(u'.');
}

using Members = engine::CompatMembers;
using Args = rt::Array<rt::Ref<rt::Object>>;

// The engine's members are registered on first use.
bool AtLeast(const char* threshold) {
  // Called on each version test, so an accessor that branches without AtLeast would not have made
  // sure of the registration.
  Members::Register();
  return EngineCompat::VersionAtLeast(threshold);
}

// Turns a plain number into a value of the engine's mode enumeration, the form in which the
// by-name calls take it.
rt::Ref<rt::Object> Mode(int32_t n) { return ReflectionUtil::ToEnum(Members::kMode, n); }

void Call(const char* method, const Args& args) { ReflectionUtil::InvokeStatic(Members::kSettings, method, args); }

}  // namespace

rt::Ref<rt::Object> EngineCompat::GetStaticA() {
  return ReflectionUtil::GetStaticRef<rt::Ref<rt::Object>>(Members::kSettings,
                                                           AtLeast(VersionA) ? "ObjectA" : "LegacyObjectA");
}

void EngineCompat::SetStaticA(const rt::Ref<rt::Object>& value) {
  ReflectionUtil::SetStatic(Members::kSettings, AtLeast(VersionA) ? "ObjectA" : "LegacyObjectA", value);
}

bool EngineCompat::GetFlagB() {
  // The two forms differ in the owning type as well as in the name, so both must be switched
  // together.
  if (AtLeast(VersionA)) return ReflectionUtil::GetStaticValue<bool>(Members::kFlags, "FlagB");
  return ReflectionUtil::GetStaticValue<bool>(Members::kSettings, "LegacyFlagB");
}

void EngineCompat::SetFlagB(bool on) {
  if (AtLeast(VersionA))
    ReflectionUtil::SetStatic(Members::kFlags, "FlagB", rt::BoxValue(on));
  else
    ReflectionUtil::SetStatic(Members::kSettings, "LegacyFlagB", rt::BoxValue(on));
}

void EngineCompat::SetModeC(int32_t value) {
  if (AtLeast(VersionA))
    Call("SetMode", Args{Mode(4), rt::BoxValue(value)});
  else
    ReflectionUtil::SetStatic(Members::kSettings, "ModeC", rt::BoxValue(value));
}

rt::Ref<rt::Object> EngineCompat::GetModeC() {
  if (AtLeast(VersionA)) return ReflectionUtil::InvokeStatic(Members::kSettings, "GetMode", Args{Mode(7)});
  return ReflectionUtil::GetStaticRef<rt::Ref<rt::Object>>(Members::kSettings, "ModeC");
}

void EngineCompat::CallD(int32_t a, int32_t b) {
  if (AtLeast(VersionA))
    Call("CallD", Args{Mode(a), ReflectionUtil::ToEnum(Members::kValue, b)});
  else
    Call("LegacyCallD", Args{rt::BoxValue(rt::String(kFixedTextD)), rt::BoxValue(b), Mode(a)});
}

void EngineCompat::SetEnumE(int32_t a) {
  if (AtLeast(VersionB)) ReflectionUtil::SetStatic(Members::kInput, "EnumE", Mode(a));
}

void EngineCompat::CallF(char16_t character) {
  if (!AtLeast(VersionA)) {
    Call("LegacyCallF", Args{rt::BoxValue(character)});
    return;
  }
  // Only these three characters have a mode of their own. The rest pass -1, and the call relies on
  // the character argument to tell them apart.
  const int32_t mode = character == u'&' ? 27 : character == u'\r' ? 7 : character == u'\t' ? 4 : -1;
  Call("CallF", Args{Mode(mode), ReflectionUtil::ToEnum(Members::kChar, character)});
}

void EngineCompat::SetG(int32_t a) {
  if (AtLeast(VersionA))
    ReflectionUtil::SetStatic(Members::kSettings, "TextG", rt::BoxValue(rt::String(a == 24 ? kTextG24 : kTextGOther)));
  else
    ReflectionUtil::SetStatic(Members::kSettings, "EnumG", Mode(a));
}

bool EngineCompat::CallH(int32_t a, int32_t value) {
  // False tells the caller that nothing was called, so it can act otherwise on an older engine.
  if (!AtLeast(VersionA)) return false;
  Call("CallH", Args{Mode(a), rt::BoxValue(value)});
  return true;
}

bool EngineCompat::VersionAtLeast(const rt::String& version) {
  const rt::Array<rt::String> have = VersionParts(engine::Application::Facts().engineVersion);
  const rt::Array<rt::String> want = VersionParts(version);
  // Parts are compared as numbers, so 5.10 is above 5.6 because 10 > 6, and 2017.1 is above 5.6 at
  // the first part.
  for (int32_t i = 0; i < have.Length() && i < want.Length(); ++i) {
    const int32_t a = rt::ParseInt32(have[i]);
    const int32_t b = rt::ParseInt32(want[i]);
    if (a > b) return true;
    if (a < b) return false;
  }
  // Reached when all the shared parts are equal: 5.6.1 against 5.6 passes, and so does 5 against
  // 5.6.
  return true;
}

void EngineCompat::InvokeVersioned(const rt::Ref<rt::Object>& fileName) {
  engine::Screenshot::SaveScreen(rt::Unbox<rt::String>(fileName).ToUtf8());
}

rt::Ref<rt::Object> EngineCompat::GetVersioned(const rt::Ref<rt::Object>& texture) {
  const std::vector<uint8_t> png = engine::EncodeToPng(*texture.Cast<engine::Texture2D>());
  return rt::BoxValue(rt::ByteArray::FromVector(png));
}

bool EngineCompat::TestVersioned(const rt::Ref<rt::Object>& texture, const rt::Ref<rt::Object>& bytes) {
  // This handle keeps the array alive while the span below points into its memory without copying
  // it.
  const rt::ByteArray data = rt::Unbox<rt::ByteArray>(bytes);
  return engine::LoadImage(*texture.Cast<engine::Texture2D>(),
                           std::span<const uint8_t>(data.Data(), static_cast<size_t>(data.Length())));
}

}  // namespace vmf
