// Native-data receivers and file notes.
#include <mutex>

#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/string_util.h"
#include "framework/platform/platform_bridge.h"
#include "framework/platform/platform_texts.h"
#include "framework/storage/file_storage.h"
#include "native/native_entries.h"
#include "runtime/exceptions.h"
#include "runtime/scope_exit.h"

namespace vmf {

namespace {
// Keeps a list of named receivers that the native side fills later. RegisterReceiver adds an entry
// and then requests its data; the answer comes in through OnNativeDataCallback, which hands it to
// OnNativeData to be stored and marked done. FlushReceivers writes the filled entries to file
// storage and empties the list. The mutex guards the list, and the flushing flag keeps
// NotifyFileWritten quiet during that writing.
std::mutex g_mu;
std::vector<rt::Ref<NativeReceiver>> g_receivers;
std::atomic<bool> g_flushing{false};

std::string Channel() {
  return (rt::String(PlatformBridge::kChannelPrefix) + PlatformBridge::GetBundleIdentifier()).ToUtf8();
}
}  // namespace

void PlatformBridge::RegisterReceiver(const rt::String& name) {
  // Worked out before the lock is taken, since asking for the bundle identifier may wait for the
  // main thread.
  const std::string channel = Channel();
  const rt::String full = rt::String(kReceiverPrefix) + name;
  vmf::Log::Print(platform_texts::kReceiverRegistered + full + platform_texts::kReceiverRegisteredEnd, nullptr);
  {
    // The entry is in the list before the request, so even an immediate answer finds it. The lock
    // ends before the request because the callback takes the same mutex, which cannot be locked
    // twice by one thread.
    std::lock_guard<std::mutex> lock(g_mu);
    g_receivers.push_back(rt::New<NativeReceiver>(full));
  }
  native::Entries().RequestReceiverData(channel.c_str(), full.ToUtf8().c_str(), &PlatformBridge::OnNativeDataCallback);
}

void PlatformBridge::OnNativeData(const rt::String& name, const uint8_t* data, int32_t length) {
  std::lock_guard<std::mutex> lock(g_mu);
  for (auto& r : g_receivers) {
    if (r->name != name) continue;
    // Set for an empty answer too: such an entry has null data, no longer counts as pending and is
    // skipped by the flush.
    r->done = true;
    if (length <= 0 || !data) {
      r->data = nullptr;
    } else {
      // The bytes are copied, so the native buffer is not needed after the call.
      r->data = rt::ByteArray(length);
      std::copy(data, data + length, r->data.Data());
    }
    return;
  }
}

void PlatformBridge::OnNativeDataCallback(const char* name, uint8_t** dataAddress, int32_t count) {
  // The address is followed only for a positive count; otherwise null goes on as an empty answer.
  const uint8_t* data = count > 0 && dataAddress ? *dataAddress : nullptr;
  OnNativeData(name ? rt::String::FromUtf8(name) : rt::String(), data, count);
}

int32_t PlatformBridge::CountPendingReceivers() {
  std::lock_guard<std::mutex> lock(g_mu);
  int32_t n = 0;
  for (auto& r : g_receivers)
    if (!r->done) ++n;
  return n;
}

void PlatformBridge::FlushReceivers() {
  std::vector<rt::Ref<NativeReceiver>> list;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    // Working on a copy lets the files be written without holding the lock.
    list = g_receivers;
  }
  g_flushing = true;
  // Runs on a throw as well, so a failed write still empties the list and clears the flag.
  rt::OnExit done([] {
    std::lock_guard<std::mutex> lock(g_mu);
    g_receivers.clear();
    g_flushing = false;
  });
  for (auto& r : list) {
    if (r->data.IsNull()) continue;
    // Takes the prefix added at registration off again, leaving the caller's name as the file
    // name.
    const rt::String file = StringUtil::ReplaceAll(r->name, kReceiverPrefix, rt::String::Empty());
    try {
      FileStorage::Open(4, true, rt::String::Empty())->WriteAllBytes(file, r->data);
    } catch (const rt::Exception& e) {
      if (Config::LogEnabled) vmf::Log::Print(platform_texts::kReceiverWriteFailed + e.ToString(), nullptr);
      // Ends the loop, so the entries after the failed one are not written.
      throw;
    }
  }
}

std::vector<rt::Ref<NativeReceiver>> PlatformBridge::ReceiversForTests() {
  std::lock_guard<std::mutex> lock(g_mu);
  return g_receivers;
}

void PlatformBridge::NotifyFileWritten(const rt::String& name, const rt::ByteArray& bytes) {
  if (g_flushing) return;
  const std::string channel = Channel();
  const rt::String full = rt::String(kReceiverPrefix) + name;
  native::Entries().StubFileNote(channel.c_str(), full.ToUtf8().c_str(), bytes.IsNull() ? nullptr : bytes.Data(),
                                 bytes.IsNull() ? 0 : bytes.Length());
}

bool PlatformBridge::QueryNativeFlag() {
  const std::string channel = Channel();
  vmf::Log::Print(platform_texts::kNativeFlagAsking, nullptr);
  const bool f = native::Entries().StubFlag(channel.c_str());
  vmf::Log::Print(rt::String(platform_texts::kNativeFlagAnswer) + (f ? "True" : "False"), nullptr);
  return f;
}

}  // namespace vmf
