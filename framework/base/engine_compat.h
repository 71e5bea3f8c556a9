// Engine operations whose form depends on the engine version, chosen by comparing the running
// engine's version with fixed thresholds.
#pragma once

#include <cstdint>

#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class EngineCompat {
 public:
  static constexpr const char* VersionA = "5.6";
  static constexpr const char* VersionB = "2017.1";

  // True when the engine's version is at least `version`, comparing dot-separated numbers from the
  // left; a list that runs out first counts as equal. A part that is not a decimal number raises
  // the format failure.
  static bool VersionAtLeast(const rt::String& version);
  // The engine calls below had a static form from VersionB on and an instance form before; this
  // engine has one form of each, called directly.
  // Writes the screen to the file named by a boxed text.
  static void InvokeVersioned(const rt::Ref<rt::Object>& fileName);
  // A texture's encoded PNG bytes, boxed.
  static rt::Ref<rt::Object> GetVersioned(const rt::Ref<rt::Object>& texture);
  // Decodes boxed encoded bytes into a texture; false when they do not decode.
  static bool TestVersioned(const rt::Ref<rt::Object>& texture, const rt::Ref<rt::Object>& bytes);
  // The calls below reach the engine's members by name (engine::CompatMembers), in the form of
  // the running engine's version: at or above the threshold named, the newer form.
  // A: the first-named static of the settings type, else the second-named.
  static rt::Ref<rt::Object> GetStaticA();
  static void SetStaticA(const rt::Ref<rt::Object>& value);
  // A: the flag of the flags type, else the settings type's other flag.
  static bool GetFlagB();
  static void SetFlagB(bool on);
  // A: the mode call with mode 4 and the value, else the mode member set.
  static void SetModeC(int32_t value);
  // A: the mode query with mode 7, else the mode member.
  static rt::Ref<rt::Object> GetModeC();
  // A: the call with (mode a, value b); else the older call with (a fixed text, b, mode a).
  static void CallD(int32_t a, int32_t b);
  // B: the input type's member set to mode a; else nothing.
  static void SetEnumE(int32_t a);
  // A: the call with the character's mode (27 '&', 7 carriage return, 4 tab, else -1) and the
  // character as a value; else the older call with the character alone.
  static void CallF(char16_t character);
  // A: the text member set to the first text when a is 24, else to the second; else the
  // enumeration member set to mode a.
  static void SetG(int32_t a);
  // A: the call with (mode a, value), then true; else nothing and false.
  static bool CallH(int32_t a, int32_t value);
  static constexpr const char* kFixedTextD = "default";
  static constexpr const char* kTextG24 = "portrait";
  static constexpr const char* kTextGOther = "landscape";

  // Memory figures of the engine; this platform reports none.
  static int64_t TotalMemory() { return 0; }
  static int64_t FreeMemory() { return 0; }
};

}  // namespace vmf
