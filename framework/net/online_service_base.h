// The online service's base: the calls the base layer and the scene loop need so far.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include <vector>

#include "framework/base/worker_thread.h"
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

// One row of the service's data table: its identifier, then its text fields.
class ServiceTableRow : public rt::Object {
  RT_CLASS("vmf.ServiceTableRow")

 public:
  ServiceTableRow(int32_t id, const rt::Array<rt::String>& texts) : Id(id), Texts(texts) {}
  int32_t Id;
  rt::Array<rt::String> Texts;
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
  // The first byte of the service's status: ready to talk to the server.
  virtual bool IsReady() { return ready; }
  // Posts a message to the server; the value text may be null.
  virtual bool PostText(const rt::String& target, const rt::String& message, const rt::String& value);
  // Around every main-thread step of the background runner.
  virtual void PreStepHook() {}
  virtual void PostStepHook() {}
  // Asks the server for its time and starts the server clock on it; a failed request raises.
  virtual void SyncClock();

  // The data table's rows for the two service flags. Until the service lands: none.
  virtual rt::Array<rt::Ref<ServiceTableRow>> GetTableRows(int32_t /*a*/, int32_t /*b*/) {
    return rt::Array<rt::Ref<ServiceTableRow>>(0);
  }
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

  // Request composition and record requests (request_compose.cpp, record_requests.cpp).
  using RecordArray = rt::Array<rt::Ref<class RequestParams>>;
  // A record value as the field mode of (path, name) sends it: binary with a flag byte (1: Huffman
  // compressed), text quoted in the server charset, the rest as it is.
  static rt::ByteArray EncodeField(const rt::String& path, const rt::String& name, const rt::ByteArray& value);
  // Logs in first while not logged in (hooks on), sends the composed address, then the done hook.
  // Null without a path.
  static rt::Array<rt::ByteArray> RequestCore(const rt::String& path, const rt::ByteArray& body, bool multiBlob,
                                              bool hooks);
  static rt::ByteArray Request(const rt::String& path, const rt::ByteArray& body);
  static rt::ByteArray RequestNoBody(const rt::String& path);
  static rt::Array<rt::ByteArray> RequestBlobs(const rt::String& path, bool multiBlob);
  rt::String CallPath(const rt::String& path);
  // The server's lines for a text; none offline.
  rt::Array<rt::String> GetLines(const rt::String& text);
  // Sends the records to the record endpoint and answers copies with their asked entries filled,
  // in the caller's order; offline, empty or nothing to send: the caller's own array.
  RecordArray SendTableRecords(const rt::String& tableName, const RecordArray& records);
  RecordArray SendRecords(const RecordArray& records);
  rt::Ref<RequestParams> SendRecord(const rt::Ref<RequestParams>& record);
  rt::Ref<RequestParams> SendRecord(const rt::String& tableName, const rt::Ref<RequestParams>& record);

  // Dispatch, field modes and roots (request_address.cpp).
  // -1 no field of a record path, 0 plain, 1 text, 2 binary.
  static int32_t GetFieldMode(const rt::String& path, const rt::String& name);
  // Undoes EncodeField on a reply value; a charset problem gives the bytes back as they are.
  static rt::ByteArray DecodeBody(const rt::String& path, const rt::String& name, const rt::ByteArray& value);
  // The test or release root, chosen once.
  rt::String GetServerRoot();
  static rt::String GetUrlPrefix();
  // A request that needs no service state: service number 100, no login id. None without a path.
  static rt::ByteArray StaticRequest(const rt::String& base, const rt::String& path, const rt::ByteArray& body);
  rt::ByteArray TakePrefetchedFirst(const rt::String& address, const rt::ByteArray& body, bool checkOk);

  // The prefetch batch (prefetch_batch.cpp): requests of a run that match a pattern are recorded and
  // saved; the next run fetches them in one batch and serves each kept reply once. One batch per
  // process, started and ended from one thread while no other request is in flight.
  void StartPrefetch(const rt::Array<rt::String>& extraLines);
  rt::Array<rt::ByteArray> SendPrefetchBatch(const rt::ByteArray& body);
  rt::Array<rt::ByteArray> TakePrefetched(const rt::String& address, const rt::ByteArray& body, bool checkOk,
                                          bool multiBlob);
  // The address with its protected query undone, decoded, repeated and ignored parameters left out.
  static rt::String PrefetchKey(const rt::String& address);
  void EndPrefetch();
  static bool IsPrefetchActive();

  // What the request core asks of the service: the offline switch every online operation tests
  // first, the login before a request (none yet: the base answers false) and the hook after it.
  static bool IsOffline();
  static void SetOffline(bool offline);
  virtual bool Login(bool strict, bool showBusy);
  virtual void OnRequestDone(const rt::String& /*path*/, const rt::ByteArray& /*body*/, bool /*multiBlob*/) {}
  std::atomic<bool> loggedIn{false};

 private:
  std::mutex serverRootLock_;
  rt::String serverRoot_;

 public:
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
