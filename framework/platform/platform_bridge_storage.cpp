/*
 * Holds in memory the state behind the bridge's native calls: files by name, answers to queries,
 * and a record of what was posted. The methods reach one shared NativeSide through Native() and
 * take its lock before touching it. Arrays are cloned on the way in and out, so no caller shares
 * storage with a kept file.
 */
#include <utility>

#include "framework/app/config.h"
#include "framework/platform/platform_bridge.h"

namespace vmf {

// Built on first use, which C++ makes thread-safe. The reference comes back unlocked; the caller
// must take its lock.
PlatformBridge::NativeSide& PlatformBridge::Native() {
  static NativeSide side;
  return side;
}

void PlatformBridge::ResetNativeForTests() {
  NativeSide& n = Native();
  std::lock_guard<std::mutex> guard(n.lock);
  n.files.clear();
  n.intSlot40 = 0;
  n.deviceValue = nullptr;
  n.pendingText = nullptr;
  n.posts.clear();
  n.panels.clear();
  n.states.clear();
  n.reports.clear();
}

void PlatformBridge::WriteNativeFile(const rt::String& name, const rt::ByteArray& bytes) {
  NativeSide& n = Native();
  std::lock_guard<std::mutex> guard(n.lock);
  // Null bytes are kept as an empty file, because ReadNativeFile answers null for a name that does
  // not exist. An existing file is replaced.
  n.files[name] = bytes.IsNull() ? rt::ByteArray(0) : bytes.Clone();
}

rt::ByteArray PlatformBridge::ReadNativeFile(const rt::String& name) {
  NativeSide& n = Native();
  std::lock_guard<std::mutex> guard(n.lock);
  auto it = n.files.find(name);
  return it == n.files.end() ? rt::ByteArray() : it->second.Clone();
}

void PlatformBridge::DeleteNativeFile(const rt::String& name) {
  NativeSide& n = Native();
  std::lock_guard<std::mutex> guard(n.lock);
  n.files.erase(name);
}

rt::Array<rt::String> PlatformBridge::ListNativeFiles() {
  NativeSide& n = Native();
  std::lock_guard<std::mutex> guard(n.lock);
  // With a prefix, the names that begin with it; without one, the names that name no folder.
  const rt::String prefix = Config::NativeFilePrefix;
  std::vector<rt::String> names;
  // The whole name is returned, prefix included. With prefix "a/", "a/x" is listed and "x" is not;
  // without a prefix it is the other way round.
  for (const auto& entry : n.files)
    if (prefix.IsNull() || prefix.Length() == 0 ? entry.first.IndexOf(u'/') < 0 : entry.first.StartsWith(prefix))
      names.push_back(entry.first);
  return rt::Array<rt::String>::FromVector(names);
}

int32_t PlatformBridge::QueryIntSlot40() {
  NativeSide& n = Native();
  std::lock_guard<std::mutex> guard(n.lock);
  return n.intSlot40;
}

rt::String PlatformBridge::QueryTextSlot33() {
  NativeSide& n = Native();
  std::lock_guard<std::mutex> guard(n.lock);
  return n.deviceValue;
}

void PlatformBridge::PostSlot39(int32_t value) {
  NativeSide& n = Native();
  std::lock_guard<std::mutex> guard(n.lock);
  n.states.push_back(value);
}

void PlatformBridge::PostSlot32(const rt::String& packed, int32_t kind, int32_t value) {
  NativeSide& n = Native();
  std::lock_guard<std::mutex> guard(n.lock);
  n.reports.emplace_back(packed, kind, value);
}

void PlatformBridge::PostTextClosure(int32_t a, int32_t b, const rt::String& text) {
  NativeSide& n = Native();
  std::lock_guard<std::mutex> guard(n.lock);
  // The text goes last, so commas inside it cannot be mistaken for the first two: 3, 7 and "x,y"
  // give "3,7,x,y".
  n.posts.push_back(rt::String::FromUtf8(std::to_string(a) + "," + std::to_string(b) + ",") + text);
}

void PlatformBridge::ShowPanel(int32_t kind, bool flag) {
  // An even kind is recorded only with the flag set, an odd one either way: 2 without the flag
  // leaves no trace, 3 does.
  if (kind % 2 == 0 && !flag) return;
  NativeSide& n = Native();
  std::lock_guard<std::mutex> guard(n.lock);
  n.panels.push_back(kind);
}

rt::Array<rt::String> PlatformBridge::TakePendingTextA() {
  NativeSide& n = Native();
  std::lock_guard<std::mutex> guard(n.lock);
  // Reading leaves the pending text in place, so a second call gives the same parts until
  // ClearPendingText runs.
  if (n.pendingText.IsNull()) return rt::Array<rt::String>(0);
  rt::Array<rt::String> parts = n.pendingText.Split(kPendingTextSeparator);
  return parts;
}

void PlatformBridge::ClearPendingText() {
  NativeSide& n = Native();
  std::lock_guard<std::mutex> guard(n.lock);
  n.pendingText = nullptr;
}

}  // namespace vmf
