// The online service's base: the calls the base layer and the scene loop need so far.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include <vector>

#include "framework/base/worker_thread.h"
#include "framework/net/data_table.h"
#include "framework/net/http_request_context.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class OnlineServiceBase;

// A request context (no retry) bound to the thread that made it: every request of that thread
// runs on it until it is disposed. The caller disposes it.
class ServiceSession : public HttpRequestContext {
  RT_CLASS("vmf.ServiceSession")

 public:
  ServiceSession() : HttpRequestContext(false) {}
  virtual void Dispose();

  rt::Ref<WorkerThread> boundThread;
  OnlineServiceBase* owner = nullptr;  // the service outlives its sessions
};

class OnlineServiceBase : public rt::Object {
  RT_CLASS("vmf.OnlineServiceBase")

 public:
  // Whether a service has been registered or made.
  static bool Exists();
  // The registered service, created with the default class on first use.
  static rt::Ref<OnlineServiceBase> Instance();
  static void Register(const rt::Ref<OnlineServiceBase>& service);

  virtual rt::Ref<ServiceSession> NewSession();
  // The first session bound to the calling thread; null when it has none.
  rt::Ref<ServiceSession> SessionOfThisThread();
  void RemoveSession(ServiceSession* session);
  // Sends a composed address on the calling thread's session, else through the pool.
  rt::Array<rt::ByteArray> SendBlobs(const rt::String& url, const rt::ByteArray& body, bool checkOk, bool multiBlob);
  rt::ByteArray SendFirst(const rt::String& url, const rt::ByteArray& body, bool checkOk);
  // The signed-in user's id text (set by the login, and by tests until it lands).
  virtual rt::String GetUserId() { return userId; }
  // A record value as the record endpoint's field rule encodes it. Until request composition
  // lands every field is sent as it is.
  static rt::ByteArray EncodeField(const rt::String& path, const rt::String& name, const rt::ByteArray& value) {
    (void)path;
    (void)name;
    return value;
  }
  // The first byte of the service's status: ready to talk to the server.
  virtual bool IsReady() { return ready; }
  // Posts a message to the server; the value text may be null.
  virtual bool PostText(const rt::String& target, const rt::String& message, const rt::String& value);
  // Around every main-thread step of the background runner.
  virtual void PreStepHook() {}
  virtual void PostStepHook() {}
  // Asks the server for its time and starts the server clock on it; a failed request raises.
  virtual void SyncClock();

  // The data table's rows: a flag set leaves out other languages' rows, or the rows the platform
  // has no value for (data_table.h).
  virtual rt::Array<DataTableRow> GetTableRows(int32_t languageFilter, int32_t platformFilter) {
    return dataTable.GetTableRows(languageFilter != 0, platformFilter != 0);
  }
  DataTable dataTable;
  // The content reply for a version text: byte blocks, or null when offline or nothing newer.
  virtual rt::Array<rt::ByteArray> FetchEntry(const rt::String& /*text*/) { return nullptr; }
  // A named file of the service: block 0 holds its bytes; null when absent or offline.
  virtual rt::Array<rt::ByteArray> FetchEntryUnchecked(const rt::String& /*name*/) { return nullptr; }

  // Scene-loop hooks. Asked once at the end of every pass.
  virtual bool get_LoopHooksEnabled() const { return loopHooksEnabled; }
  void SetNotifyEnabled(bool on) { notifyEnabled = on; }
  bool get_NotifyEnabled() const { return notifyEnabled; }
  // Pending refresh code = max(code, full ? 2 : 1).
  void RequestRefresh(bool full) {
    const int32_t code = full ? 2 : 1;
    if (code > pendingRefresh) pendingRefresh = code;
  }
  // Takes the pending refresh code (0 none, 1 refresh, 2 full refresh).
  int32_t TakePendingRefresh() {
    const int32_t c = pendingRefresh;
    pendingRefresh = 0;
    return c;
  }
  // Once per scene-loop tick before the top scene's updates; it may switch scenes.
  virtual void OnFrame() {}
  virtual void OnRefresh() {}
  virtual void OnFullRefresh() {}

  // Request addresses (request_address.cpp). The final address of a path (relative to the base
  // text, or absolute) with the standard parameters added and the plain query protected; the
  // empty text for a relative path without a base. A null path raises the argument-null failure.
  static rt::String ComposeUrlFor(OnlineServiceBase* service, int32_t serviceNumber, const rt::String& loginId,
                                  const rt::String& serverBase, const rt::String& path, const rt::ByteArray& body);
  rt::String RequestWithUser(const rt::String& path, const rt::ByteArray& body);
  virtual rt::String RewriteRequestUrl(const rt::String& url, const rt::String& /*path*/) { return url; }
  // Stores (a == -1 ? 200 : a*100) + (b == -1 ? 20 : b*10) + (c == -1 ? 3 : c) under the name.
  void SetEndpointCode(const rt::String& name, int32_t a, int32_t b, int32_t c);
  // The code sent for an endpoint: its stored one, 222 when it has none.
  int32_t GetEndpointCode(const rt::String& name);
  // "&name=value": the marks added unless the name has them, the value cleaned and percent-encoded
  // in the server's charset; empty for an empty or null value.
  static rt::String BuildUrl(const rt::String& name, const rt::String& value);
  static rt::String IntParam(const rt::String& name, int32_t value);
  rt::String GetLoginIdText() { return loginId; }
  rt::String GetItemRoot();
  // The key of the protected query (a setting; raises when the file is missing or damaged).
  static rt::ByteArray QueryKey();
  // Tests point the key at another file; empty goes back to the data folder's.
  static void SetQueryKeyPathForTests(const std::string& path);

  rt::String serverBase;
  int32_t serviceNumber = 0;
  rt::String loginId;
  int32_t serverChoice = -1;

  rt::String userId;
  bool loopHooksEnabled = true;
  bool ready = false;  // the status byte of IsReady
  bool notifyEnabled = false;
  int32_t pendingRefresh = 0;

 private:
  std::mutex endpointLock_;
  std::map<std::u16string, int32_t> endpointCodes_;
  std::mutex sessionLock_;
  std::vector<rt::Ref<ServiceSession>> sessions_;
};

}  // namespace vmf
