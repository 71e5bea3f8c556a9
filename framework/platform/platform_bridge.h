// The framework's facade over the native plugin: only the calls the base layer needs so far.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "runtime/array.h"
#include "runtime/string.h"

namespace vmf {

class PlatformBridge {
 public:
  // The bridge's start-up; marks the device locale ready.
  static void Initialize();
  // Whether the platform keeps the server time itself (asked on the main thread); never here.
  static bool QueryFlagSlot17();
  // The platform's current time in milliseconds since 1970.
  static int64_t GetTimeMillis();

  // --- native file store, account texts and panels (the desktop has no native side: the file
  // store starts empty, queries give their constant answers, posts only record themselves) ---
  static void NotifyFileWritten(const rt::String& name, const rt::ByteArray& bytes);
  static void WriteNativeFile(const rt::String& name, const rt::ByteArray& bytes);
  static rt::ByteArray ReadNativeFile(const rt::String& name);  // null when absent
  static void DeleteNativeFile(const rt::String& name);
  static rt::Array<rt::String> ListNativeFiles();
  static int32_t QueryIntSlot40();
  static rt::String QueryTextSlot33();  // the device value; null here
  static void PostSlot39(int32_t value);
  static void PostTextClosure(int32_t a, int32_t b, const rt::String& text);
  static void ShowPanel(int32_t kind, bool flag);
  static rt::Array<rt::String> TakePendingTextA();
  static void ClearPendingText();

  // What the desktop's native side holds and what was posted to it; tests fill and read it.
  struct NativeSide {
    std::mutex lock;
    std::map<rt::String, rt::ByteArray> files;
    int32_t intSlot40 = 0;
    rt::String deviceValue;
    rt::String pendingText;  // texts joined by the pending-text separator; null = none
    std::vector<rt::String> posts;
    std::vector<int32_t> panels;
    std::vector<int32_t> states;
  };
  static constexpr char16_t kPendingTextSeparator = u'\x1e';
  static NativeSide& Native();
  static void ResetNativeForTests();
};

}  // namespace vmf
