// The service's two state blobs, its reset, the scene's data listener and the named counters.
#include <string>

#include "engine/core/game_object.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "framework/net/net_protocol.h"
#include "framework/net/on_main.h"
#include "framework/net/online_service_base.h"
#include "framework/storage/serializer.h"
#include "runtime/exceptions.h"

namespace vmf {

namespace np = net_protocol;

namespace {

constexpr int32_t kStateVersion = 1;
constexpr size_t kMaxCounters = 255;  // the blob keeps a byte count

rt::String U(const char* s) { return rt::String::FromUtf8(s); }

// Runs the read, closes the reader on every path.
template <class F>
void ReadClosing(const rt::Ref<InputStreamBase>& in, F read) {
  try {
    read();
  } catch (...) {
    in->Close();
    throw;
  }
  in->Close();
}

void NotifyListener() {
  const rt::Ref<ServiceDataListener> listener = OnlineServiceBase::FindDataListener();
  if (listener) net_internal::OnMain([&] { listener->OnServiceData(); });
}

void WriteCounters(const rt::Ref<StreamOutput>& out, const std::vector<rt::Ref<UsageCounter>>& list) {
  Serializer::WriteUInt8(out, static_cast<int32_t>(list.size()));
  for (const auto& c : list) {
    Serializer::WriteString(out, c->name);
    Serializer::WriteInt64(out, c->count);
  }
}

std::vector<rt::Ref<UsageCounter>> ReadCounters(const rt::Ref<InputStreamBase>& in) {
  const int32_t n = Serializer::ReadUInt8(in);
  std::vector<rt::Ref<UsageCounter>> list;
  for (int32_t i = 0; i < n; ++i) {
    const rt::String name = Serializer::ReadString(in);
    list.push_back(rt::New<UsageCounter>(name, Serializer::ReadInt64(in)));
  }
  return list;
}

rt::Ref<UsageCounter> Find(std::vector<rt::Ref<UsageCounter>>& list, const rt::String& name) {
  for (const auto& c : list)
    if (c->name == name) return c;
  return nullptr;
}

rt::String BundleId() {
  auto core = AppCore::get_Instance();
  return core ? core->GetBundleId() : rt::String(u"");
}

}  // namespace

rt::String UsageCounter::ToString() const {
  const rt::String number = rt::String::FromUtf8(std::to_string(count));
  return (name.IsNull() ? rt::String(u"") : name) + (count >= 0 ? U(np::kCounterJoint) + number : number);
}

rt::ByteArray OnlineServiceBase::SaveState() {
  if (!setUp.load()) return rt::ByteArray(0);
  auto bytes = rt::New<ByteArrayOutput>();
  const rt::Ref<StreamOutput> out = bytes;
  Serializer::WriteUInt8(out, kStateVersion);
  Serializer::WriteString(out, loginId.Get());
  Serializer::WriteString(out, userId.Get());
  Serializer::WriteUInt8(out, serverChoice.load());
  Serializer::WriteInt32(out, launchCount.load());
  Serializer::WriteInt64(out, 0);
  Serializer::WriteInt32(out, flags.load() & 0xFFFF);
  Serializer::WriteInt64(out, dailyTotalTime_.load());
  {
    std::lock_guard<std::mutex> hold(counterLock_);
    WriteCounters(out, counters_[0]);
    WriteCounters(out, counters_[1]);
  }
  pendingQueue_.Write(out);
  OnSaveState(out);
  return bytes->ToArray();
}

void OnlineServiceBase::LoadState(const rt::ByteArray& bytes) {
  if (bytes.IsNull() || bytes.Length() == 0) return;
  const rt::Ref<InputStreamBase> in = rt::New<ByteArrayInput>(bytes);
  ReadClosing(in, [&] {
    const int32_t version = Serializer::ReadUInt8(in);
    loginId = Serializer::ReadString(in);
    userId = Serializer::ReadString(in);
    serverChoice.store(Serializer::ReadInt8(in));
    launchCount.store(Serializer::ReadInt32(in));
    Serializer::ReadInt64(in);
    flags.store(Serializer::ReadInt32(in));
    if (version > 0) dailyTotalTime_.store(Serializer::ReadInt64(in));
    for (auto& list : counters_) {
      std::vector<rt::Ref<UsageCounter>> read = ReadCounters(in);
      std::lock_guard<std::mutex> hold(counterLock_);
      list = std::move(read);
    }
    pendingQueue_.Replace(PendingQueue::Read(in));
    OnLoadState(in);
  });
}

rt::ByteArray OnlineServiceBase::SaveExtra() {
  auto bytes = rt::New<ByteArrayOutput>();
  const rt::Ref<StreamOutput> out = bytes;
  Serializer::WriteInt32(out, static_cast<int32_t>(static_cast<uint32_t>(flags.load()) & 0xFFFF0000u));
  OnSaveExtra(out);
  return bytes->ToArray();
}

void OnlineServiceBase::LoadExtra(const rt::ByteArray& bytes) {
  NotifyListener();
  if (!bytes.IsNull() && bytes.Length() > 0) {
    const rt::Ref<InputStreamBase> in = rt::New<ByteArrayInput>(bytes);
    ReadClosing(in, [&] {
      const int32_t v = Serializer::ReadInt32(in);
      flags.store((flags.load() & 0xFFFF) | v);
      OnLoadExtra(in);
    });
  }
  Instance()->SetReady(true);
}

void OnlineServiceBase::ResetData(int32_t value) {
  NotifyListener();
  flags.fetch_and(0xFFFF);
  OnResetData(value);
  Instance()->SetReady(true);
}

rt::Ref<ServiceDataListener> OnlineServiceBase::FindDataListener() {
  rt::Ref<ServiceDataListener> found;
  net_internal::OnMain([&] {
    const rt::Ref<engine::GameObject> object = engine::GameObject::Find(U(np::kDataListenerName));
    if (object) found = object->GetComponent<ServiceDataListener>();
  });
  return found;
}

void OnlineServiceBase::AddCount(int32_t list, const rt::String& name, int64_t amount, bool save) {
  if (list != 0 && list != 1) throw rt::ArgumentOutOfRangeException(U("list"));
  {
    std::lock_guard<std::mutex> hold(counterLock_);
    std::vector<rt::Ref<UsageCounter>>& counters = counters_[list];
    rt::Ref<UsageCounter> counter = Find(counters, name);
    if (!counter) {
      if (counters.size() >= kMaxCounters) {
        Log::Print(U(np::kCounterRefusedLog) + name);
        return;
      }
      counter = rt::New<UsageCounter>(name, 0);
      counters.push_back(counter);
    }
    counter->count += amount;
  }
  if (!save) return;
  try {
    SaveSettings();
  } catch (const rt::Exception&) {
  }
}

std::vector<rt::Ref<UsageCounter>> OnlineServiceBase::CountersForTests(int32_t list) {
  std::lock_guard<std::mutex> hold(counterLock_);
  std::vector<rt::Ref<UsageCounter>> copy;
  for (const auto& c : counters_[list]) copy.push_back(rt::New<UsageCounter>(c->name, c->count));
  return copy;
}

void OnlineServiceBase::FlushCounters() {
  if (!loggedIn.load() || IsOffline()) return;
  for (int32_t list = 0; list < 2; ++list) {
    std::vector<rt::Ref<UsageCounter>> taken;
    {
      std::lock_guard<std::mutex> hold(counterLock_);
      taken.swap(counters_[list]);
    }
    if (taken.empty()) continue;
    rt::String text(u"");
    for (const auto& c : taken) text = text + c->ToString();
    rt::String address = U(list == 0 ? np::kCounterPath0 : np::kCounterPath1) + BuildUrl(U(np::kCounterKey), text);
    if (list == 0) address = address + BuildUrl(U(np::kBundleParam), BundleId());
    try {
      SendFirst(RequestWithUser(address, rt::ByteArray()), rt::ByteArray(), true);
    } catch (...) {
      // The taken counts go back in front; counts added meanwhile are merged into them.
      std::lock_guard<std::mutex> hold(counterLock_);
      for (const auto& added : counters_[list]) {
        if (const rt::Ref<UsageCounter> same = Find(taken, added->name)) {
          same->count += added->count;
        } else if (taken.size() < kMaxCounters) {
          taken.push_back(added);
        } else {
          Log::Print(U(np::kCounterRefusedLog) + added->name);
        }
      }
      counters_[list] = std::move(taken);
      throw;
    }
    // Sent: a failing save must not put the counts back, or the server would count them twice.
    SaveSettings();
  }
}

}  // namespace vmf
