// The online service's base: one live instance per process, the player's server identity, the
// set-up progress, the named counters, the pending-request queue and the request sessions. The
// game derives its own service and overrides the virtual operations; the base calls them at fixed
// points. The instance is used from the main thread and from workers: numbers and flags are
// atomics, texts are replaced whole under their own lock, lists sit behind theirs.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "framework/base/input_stream_base.h"
#include "framework/base/stream_output.h"
#include "framework/base/worker_thread.h"
#include "framework/net/data_table.h"
#include "framework/net/http_request_context.h"
#include "framework/net/pending_queue.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class OnlineServiceBase;
class AccountRecord;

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

// A text that several threads read and replace: a read copies it under the lock.
class SharedText {
 public:
  SharedText() = default;
  SharedText(const rt::String& text) : text_(text) {}
  SharedText(const SharedText&) = delete;
  SharedText& operator=(const SharedText&) = delete;
  SharedText& operator=(const rt::String& text) {
    std::lock_guard<std::mutex> hold(lock_);
    text_ = text;
    return *this;
  }
  operator rt::String() const { return Get(); }
  rt::String Get() const {
    std::lock_guard<std::mutex> hold(lock_);
    return text_;
  }

 private:
  mutable std::mutex lock_;
  rt::String text_;
};

// A named count of one of the service's two counter lists.
class UsageCounter : public rt::Object {
  RT_CLASS("vmf.UsageCounter")

 public:
  UsageCounter() = default;
  UsageCounter(const rt::String& n, int64_t c) : name(n), count(c) {}
  // The name, the joint text unless the count is negative (its minus sign stands instead), the count.
  rt::String ToString() const override;

  rt::String name;
  int64_t count = 0;
};

// One queued set-up step.
struct OnlineStep {
  OnlineStep(const rt::String& n, int32_t t, int32_t w) : name(n), weight(w), total(t) {}
  OnlineStep(const rt::String& n, int32_t count) : name(n), weight(count), total(count) {}
  rt::String name;
  int32_t weight = 0;
  int32_t state = 0;  // 0 queued, 1 started, 2 done
  int32_t total = 0;
};

// A component of the scene object named net_protocol::kDataListenerName: told before the service
// loads its extra blob or resets its data.
class ServiceDataListener : public engine::Behaviour {
  RT_CLASS("vmf.ServiceDataListener")

 public:
  virtual void OnServiceData() {}
};

class OnlineServiceBase : public rt::Object {
  RT_CLASS("vmf.OnlineServiceBase")

 public:
  OnlineServiceBase();
  using RecordArray = rt::Array<rt::Ref<class RequestParams>>;

  // Instance access. The game's subclass registers itself when its own getter first makes it;
  // the registered service wins over the default one, which Instance makes (and gives Init) on
  // first need when nothing is registered. Registering null forgets both (tests).
  static bool Exists();
  static rt::Ref<OnlineServiceBase> Instance();
  static void Register(const rt::Ref<OnlineServiceBase>& service);
  // The data table's load; the base loads nothing (the game's service overrides it).
  virtual void Init() {}

  // The class's switches.
  static bool IsOffline() { return offline_.load(); }
  static void SetOffline(bool on) { offline_.store(on); }
  static bool IsTableDownloadEnabled() { return tableDownload_.load(); }
  static void SetTableDownloadEnabled(bool on) { tableDownload_.store(on); }
  static bool IsEntryFetchEnabled() { return entryFetch_.load(); }
  static void SetEntryFetchEnabled(bool on) { entryFetch_.store(on); }
  // Offline = a; table download and entry fetch = not a.
  static void SetOfflineMode(int32_t a);
  // The platform's reachability: the desktop has none to ask, so a switch the host or a test sets.
  static bool IsReachable() { return reachable_.load(); }
  static void SetReachable(bool on) { reachable_.store(on); }
  static bool PlatformQuery();
  // The usage report's daily total, carried in the state blob.
  static int64_t GetDailyTotalTime() { return dailyTotalTime_.load(); }
  static void SetDailyTotalTime(int64_t ms) { dailyTotalTime_.store(ms); }
  // The upload permission preference (default 1); read and written on the main thread.
  static bool IsUploadAllowed();
  static void SetUploadAllowed(int32_t value);
  // Asks for the service's state to be reset at the next start (a preference).
  static void RequestStateReset();
  static rt::String GetLoginBody();
  // The start-up's flush of the pending queue; a general failure is swallowed.
  static void StartInit();

  // Identity and state (service_accessors.cpp).
  virtual rt::String GetUserId() { return userId; }
  int32_t GetServiceNumber() const { return serviceNumber.load(); }
  int32_t GetUserNumber() const;
  bool HasUser() const { return loginId.Get().Length() > 0; }
  int32_t GetLoginIdNumber() const;
  bool HasUserId() const { return userId.Get().Length() > 0; }
  int32_t GetUserIdNumber() const;
  int32_t GetLoginNumber() const { return loginNumber.load(); }
  int32_t GetLaunchCount() const { return launchCount.load(); }
  int32_t GetLoginCodeCount() const;
  rt::String GetLoginCode(int32_t index) const;
  int32_t GetLoginValue(int32_t index) const;
  void SetLoginCodes(const rt::Array<rt::String>& codes, const rt::Array<int32_t>& values);
  bool IsLoggedIn() const { return loggedIn.load(); }
  // The service's busy flag as the application core's resume reads it: signed in.
  bool IsBusy() const { return IsLoggedIn(); }
  // The next set-up step, read under the steps' lock: above 0 once set-up steps have run.
  int32_t LockedStep();
  // Resumes the pending set-up steps on the step runner (main thread).
  void ResumeSteps() { StartSteps(); }
  bool AreStepsFinished() const { return stepsFinished.load(); }
  bool IsSetUp() const { return setUp.load(); }
  void ClearSetUp() { setUp.store(false); }
  // The first byte of the service's status: ready to talk to the server.
  virtual bool IsReady() { return ready.load(); }
  // A change is stored and told to the account settings.
  void SetReady(bool on);
  bool NeedsSync() const { return HasServerFlag() || HasLocaleFlag(); }
  bool HasFlag(int32_t mask) const { return (flags.load() & mask) != 0; }
  void SetFlag(int32_t mask) { flags.fetch_or(mask); }
  void ClearFlag(int32_t mask) { flags.fetch_and(~mask); }
  // pendingSave = max(pendingSave, withGame ? 2 : 1).
  OnlineServiceBase* RequestSave(bool withGame);
  OnlineServiceBase* SetAutoSave(int32_t on) {
    autoSaveEnabled.store(on != 0);
    return this;
  }
  bool IsSyncSuppressed() const { return syncSuppressed.load(); }
  // Stores the switch and its preference (main thread).
  void SetSyncSuppressed(int32_t value);
  bool HasServerFlag() const { return !syncSuppressed.load() && serverFlag.load(); }
  bool HasLocaleFlag() const { return !syncSuppressed.load() && localeFlag.load(); }
  // Set-up progress in percent: the two halves, or the steps' weights once the subclass has its own.
  int32_t GetProgress();
  OnlineServiceBase* AdvanceProgress(int32_t a);
  void AddWeightedStep(const rt::String& name, int32_t total, int32_t weight);
  // The state of a queued step (0 queued, 1 started, 2 done); an index out of range is ignored.
  void SetStepState(int32_t index, int32_t state);
  // Main thread: true once the network is reachable, false when the player gives up.
  bool WaitForNetwork();

  // State blobs and counters (service_state.cpp). An empty state blob for a service not set up;
  // a blob cut short fails with the fields read before the cut kept.
  rt::ByteArray SaveState();
  void LoadState(const rt::ByteArray& bytes);
  rt::ByteArray SaveExtra();
  void LoadExtra(const rt::ByteArray& bytes);
  void ResetData(int32_t value);
  // Main thread lookup, posted from elsewhere; null when the object or its listener is missing.
  static rt::Ref<ServiceDataListener> FindDataListener();
  // list 0 or 1; a 256th name is refused (the blob keeps a byte count). save: SaveSettings after.
  void AddCount(int32_t list, const rt::String& name, int64_t amount, bool save);
  void Notify(int32_t list, const rt::String& name) { AddCount(list, name, 1, true); }
  void Notify(int32_t list, const rt::String& name, int64_t amount) { AddCount(list, name, amount, true); }
  std::vector<rt::Ref<UsageCounter>> CountersForTests(int32_t list);

  // Pending requests (pending_queue.cpp): composed now, sent in order by FlushPending.
  static void EnqueueRequest(const rt::String& path, const rt::ByteArray& body, int32_t attemptLimit,
                             int32_t ageLimitDays);
  static void EnqueueRequestDefault(const rt::String& path, const rt::ByteArray& body) {
    EnqueueRequest(path, body, 2, 1);
  }
  int32_t GetPendingCount() { return pendingQueue_.Count(); }
  // Sends the queue in order while logged in; one failure ends it. A flush already running on
  // another thread makes this one return at once. Failures never escape.
  void FlushPending();
  void ClearPending() { pendingQueue_.Clear(); }
  PendingQueue& PendingQueueForTests() { return pendingQueue_; }

  // Virtual operations, in the order the base calls them.
  virtual void OnAddSteps() {}
  virtual void OnSessionStep() {}
  virtual void OnStep(const rt::String& /*name*/) {}
  virtual void OnLoadState(const rt::Ref<InputStreamBase>& /*in*/) {}
  virtual void OnSaveState(const rt::Ref<StreamOutput>& /*out*/) {}
  virtual void OnResetData(int32_t /*value*/) {}
  virtual void OnLoadExtra(const rt::Ref<InputStreamBase>& /*in*/) {}
  virtual void OnSaveExtra(const rt::Ref<StreamOutput>& /*out*/) {}
  virtual void ResetSteps() { stepsFinished.store(false); }
  // The application core's online start-up ran StartInit on its worker; this runs after it on the
  // main thread.
  virtual void OnInitComplete() {}
  // The built-in login (service_setup.cpp): the login request, then the identity fields of its
  // reply. A failed request answers false unless strict or the reachability policy asks for the
  // failure; a reply that does not parse raises and changes no identity field.
  virtual bool Login(bool strict, bool showBusy);
  // Sends and empties the counter lists while logged in and online.
  virtual void FlushCounters();
  virtual void OnRequestDone(const rt::String& /*path*/, const rt::ByteArray& /*body*/, bool /*multiBlob*/) {}
  // Once per scene-loop tick before the top scene's updates; it may switch scenes. The base
  // checks whether the periodic report is due; an override calls UpdateTimer.
  virtual void OnFrame() { UpdateTimer(); }
  // The scene loop calls these for pendingSave 1 and 2 while autoSaveEnabled is set.
  virtual void SaveSettings() {}
  virtual void SaveGame() {}
  // Around every main-thread step of the background runner.
  virtual void OnBackgroundBegin() {}
  virtual void OnBackgroundEnd() {}
  virtual void OnBeforeLogin(rt::String& /*url*/, rt::ByteArray& /*body*/) {}
  virtual void OnAfterLogin(const rt::String& /*url*/, const rt::ByteArray& /*body*/, const rt::ByteArray& /*reply*/) {}

  // Set-up, steps and login (service_setup.cpp). Setup records the addresses and policies,
  // queues the steps, loads the data table and the state blob, settles the server (asking when a
  // stored choice contradicts the build) and fixes the base address; a second call does nothing.
  void Setup(int32_t number, const rt::String& test, const rt::String& release, const rt::ByteArray& stateBlob,
             int32_t level, bool flag);
  // Setup again with the stored arguments and no state blob.
  void RepeatSetup();
  // Runs the queued steps from stepIndex; steps queued meanwhile run too. Raises before Setup.
  void RunSteps();
  // The step runner: RunSteps on a worker of its own with a session bound to it. False while a
  // run is going on. A failure ends only the run (logged).
  bool StartSteps();
  bool IsStepRunnerBusy() const { return stepRunnerBusy_.load(); }
  void AddStep(const rt::String& name, int32_t weight = 1);
  int32_t GetStepCount();
  // A copy of a queued step; an index out of range raises.
  OnlineStep GetStep(int32_t index);
  // progress[0] = max(progress[0], min(value, 100)).
  void SetProgress(int32_t value);
  // The login request's reply fields (trimmed, empty ones kept); null offline.
  rt::Array<rt::String> LoginRequest(const rt::String& id, const rt::String& country, const rt::String& bundleId,
                                     const rt::String& platformName, const rt::ByteArray& body);
  // Back to the state before Setup with a new login id, then set up and run again.
  void Restart(const rt::String& loginIdText);
  void Start() { Restart(rt::String(u"")); }
  // 0 lets the device country set the locale flag at login; other values switch that off.
  static int32_t GetRegionSwitch() { return regionSwitch_.load(); }
  static void SetRegionSwitch(int32_t value) { regionSwitch_.store(value); }

  // Sessions and dispatch.
  virtual rt::Ref<ServiceSession> NewSession();
  // The first session bound to the calling thread; null when it has none.
  rt::Ref<ServiceSession> SessionOfThisThread();
  void RemoveSession(ServiceSession* session);
  // Sends a composed address on the calling thread's session, else through the pool.
  rt::Array<rt::ByteArray> SendBlobs(const rt::String& url, const rt::ByteArray& body, bool checkOk, bool multiBlob);
  rt::ByteArray SendFirst(const rt::String& url, const rt::ByteArray& body, bool checkOk);
  // Posts a message to the server; the value text may be null.
  virtual bool PostText(const rt::String& target, const rt::String& message, const rt::String& value);
  // Asks the server for its time and starts the server clock on it; a failed request raises.
  virtual void SyncClock();

  // The data table's rows: a flag set leaves out other languages' rows, or the rows the platform
  // has no value for (data_table.h).
  virtual rt::Array<DataTableRow> GetTableRows(int32_t languageFilter, int32_t platformFilter) {
    return dataTable.GetTableRows(languageFilter != 0, platformFilter != 0);
  }
  DataTable dataTable;
  // The content reply for a version text: byte blocks, or null when offline or nothing newer.
  virtual rt::Array<rt::ByteArray> FetchEntry(const rt::String& text);
  // A named file of the service: block 0 holds its bytes; null when absent or offline.
  virtual rt::Array<rt::ByteArray> FetchEntryUnchecked(const rt::String& name);

  // Typed requests (typed_requests.cpp), run on a worker. Offline the id family answers null or -1.
  rt::String GetText(const rt::ByteArray& body);
  rt::ByteArray GetBlob(const rt::String& id);
  int32_t GetInt(const rt::String& id);
  int32_t GetIntB(const rt::String& id);
  int32_t GetIntC(const rt::String& id);
  // -1 offline, for a text that is no number and for a value of 0 or less.
  int64_t GetLong(const rt::String& id, int32_t n);
  bool SendScore(const rt::String& key, int32_t a, int32_t b);
  rt::ByteArray SendScoreWithBlob(const rt::String& key, int32_t a, int32_t b, const rt::String& text);
  rt::Array<rt::ByteArray> FetchLocaleBlobs();
  rt::Array<rt::ByteArray> FetchLocaleBlobsFor(const rt::String& x, const rt::String& y);
  static rt::Array<int32_t> GetIntList(const rt::String& key);
  static rt::ByteArray StaticQueryA(const rt::String& a, const rt::String& b, const rt::String& c,
                                    const rt::String& d);
  static rt::ByteArray StaticQueryB(const rt::String& a);
  static rt::ByteArray StaticQueryC(const rt::String& a, const rt::String& b, const rt::String& c);
  // Bytes after the "ZIP" mark unpacked (damaged data raises); anything else as it is.
  static rt::ByteArray UnpackZipReply(const rt::ByteArray& bytes);
  void SendDeviceValue(const rt::String& value);
  // Opens the message page in the browser and answers whether it opened; nothing is sent.
  bool SendMessage(const rt::String& message, const rt::String& name);
  // 1 sent, queued or offline; 0 without a login id.
  int32_t SendStatus(const rt::ByteArray& body, bool queued);
  // (time ms, amount) pairs, summed per day; offline nothing is sent and the last-sent time stays.
  void SendDailyTotals(const std::vector<std::pair<int64_t, int64_t>>& entries, bool queued);
  rt::String GetServerTimeText();
  rt::String GetAssignedNumberText();
  int32_t FetchAssignedNumber();
  // The periodic hook: a changed device value, then the counters and the pending queue.
  void CheckDeviceValue();
  // Table queries and item lines (table_queries.cpp). The long form: a record per reply blob;
  // center = INT64_MIN asks for the middle of low and high (modes 1 and 2).
  RecordArray QueryMany(const rt::String& source, const rt::String& columns, const rt::String& conditions,
                        const rt::String& extra, const rt::String& order, int64_t center, int64_t low, int64_t high,
                        const rt::String& tail, int32_t mode);
  RecordArray QueryMany(const rt::String& columns, const rt::String& conditions, const rt::String& extra,
                        const rt::String& tail, int32_t mode);
  RecordArray QueryMany(const rt::String& source, const rt::String& columns, const rt::String& conditions,
                        const rt::String& extra, const rt::String& tail, int32_t mode);
  RecordArray QueryMany(const rt::String& columns, const rt::String& conditions, const rt::String& extra,
                        const rt::String& order, int64_t center, int64_t low, int64_t high, const rt::String& tail,
                        int32_t mode);
  // Two record arrays (the reply's at most two blobs); two empty ones offline.
  rt::Array<RecordArray> QueryManyShort(const rt::String& key, const rt::String& columns,
                                        const rt::String& conditions, const rt::String& selector,
                                        const rt::String& option, int32_t flag, const rt::String& extra);
  static rt::String JoinTrimmed(const rt::String& list);
  // Text values of text fields quoted as the record path sends them; other items unchanged.
  rt::String EncodeConditions(const rt::String& list);
  // 1 a text reply kept, a 4-byte reply's value, 0 queued, -1 failure or nothing to send.
  int32_t SendItems(int32_t kind, const std::vector<rt::Ref<AccountRecord>>& records, bool queued);
  int32_t SendItem(const rt::String& first, const rt::String& second, const rt::String& third, int32_t a, int32_t b,
                   bool queued);
  int32_t SendKind3Item(int32_t a, int32_t b, const std::vector<rt::Ref<AccountRecord>>* list, bool queued);
  int32_t SendKind3Items(const std::vector<rt::Ref<AccountRecord>>& list, bool queued) {
    return SendKind3Item(0, 0, &list, queued);
  }
  int32_t SendKind3Values(int32_t a, int32_t b) { return SendKind3Item(a, b, nullptr, false); }
  int32_t SendKind1Item();
  static rt::String SendRecordLine(const rt::String& k, const rt::String& p, const rt::String& t, bool flag);
  // The text replies of item sends, oldest first.
  std::vector<rt::String> ItemReplies();
  static void SetItemRootBase(const rt::String& base);

  // The periodic report and bulk transfers (report_upload.cpp). The due check and the provider
  // run from the main thread; the report thread posts its preference accesses there.
  using ReportDataProvider = std::function<rt::ByteArray()>;
  struct ReportPart {
    rt::String name;
    rt::ByteArray data;
    int32_t index = 0;
  };
  void SetReportProvider(ReportDataProvider provider);
  void SetReportProviderInterval(ReportDataProvider provider, int64_t intervalMs);
  int64_t GetReportInterval() const { return reportInterval_.load(); }
  void UpdateTimer() { CheckReportDue(); }
  void CheckReportDue();
  bool RunReport();
  void UploadReport(const rt::ByteArray& data);
  static rt::ByteArray PackReport(const rt::ByteArray& bytes, bool verify);
  rt::String GetReportTarget();
  static void MarkReportDue();
  static int64_t GetLastReportTime();
  bool IsReportRunning() const { return reportRunning_.load(); }
  int32_t GetReportFailures() const { return reportFailures_.load(); }
  // Waits for the report thread to end (tests and shut-down).
  void JoinReportThread();
  // progress (may be null) gets 0 first, then the percentage done.
  void UploadDiagnostics(std::atomic<int32_t>* progress, const rt::ByteArray& data, const rt::String& text,
                         const rt::String& extra, std::exception_ptr failure);
  static std::vector<ReportPart> BuildDiagnosticsParts(const rt::ByteArray& data, const rt::String& text,
                                                       std::exception_ptr failure);
  rt::ByteArray DownloadBulk(std::atomic<int32_t>* progress, const rt::String& name);
  static rt::String ScrambleToNumbers(const rt::String& text);
  static rt::String UnscrambleNumbers(const rt::Array<int32_t>& values);
  static void SetNumberListKeyPathForTests(const std::string& path);

  // Points the typed requests' root and the bulk transfers' prefix elsewhere (the loopback
  // server); null goes back to the fixed ones.
  void SetServerRoot(const rt::String& root);
  static void SetUrlPrefixBase(const rt::String& base);

  // A scene's notification switch, set by the scene stack when the scene becomes the top.
  void SetNotifyEnabled(bool on) { notifyEnabled = on; }
  bool get_NotifyEnabled() const { return notifyEnabled; }

  // Request composition and record requests (request_compose.cpp, record_requests.cpp).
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

  // Fields, in the order of the service's declaration.
  std::atomic<int32_t> pendingSave{0};  // 0 none, 1 SaveSettings wanted, 2 SaveGame wanted
  std::atomic<bool> autoSaveEnabled{true};
  SharedText serverBase;
  SharedText releaseUrlText;
  std::atomic<int32_t> serviceNumber{0};
  std::atomic<int32_t> assignedNumber{0};
  SharedText loginId{rt::String(u"")};
  SharedText userId{rt::String(u"")};
  std::atomic<int32_t> loginNumber{-1};
  std::atomic<int32_t> checkLevel{0};
  std::atomic<bool> setupFlag{false};
  std::atomic<bool> loggedIn{false};
  std::atomic<int32_t> launchCount{0};
  std::atomic<int32_t> flags{0};  // low half in the state blob, high half in the extra blob
  std::atomic<bool> setUp{false};
  std::atomic<bool> stepsFinished{false};
  std::atomic<int32_t> serverChoice{-1};  // -1 automatic, 0 test, 1 release
  std::atomic<bool> serverFlag{false};
  std::atomic<bool> localeFlag{false};
  SharedText lastDeviceValue;
  std::atomic<bool> ready{false};
  std::atomic<bool> syncSuppressed{false};
  SharedText releaseUrl;
  SharedText testUrl;
  std::atomic<int32_t> progress[2];   // [0] set-up 0..100, [1] 100 once the final step ran
  std::atomic<int32_t> stepIndex{0};  // the next set-up step
  std::atomic<bool> customSteps{false};
  std::atomic<bool> notifyEnabled{false};

 private:
  static inline std::atomic<bool> offline_{false};
  static inline std::atomic<bool> tableDownload_{true};
  static inline std::atomic<bool> entryFetch_{true};
  static inline std::atomic<bool> reachable_{true};
  static inline std::atomic<int64_t> dailyTotalTime_{0};
  static inline std::atomic<int32_t> regionSwitch_{0};
  std::atomic<bool> stepRunnerBusy_{false};

  mutable std::mutex identityLock_;  // login codes and values
  std::vector<rt::String> loginCodes_;
  std::vector<int32_t> loginValues_;
  std::mutex counterLock_;
  std::vector<rt::Ref<UsageCounter>> counters_[2];
  std::mutex endpointLock_;
  std::map<std::u16string, int32_t> endpointCodes_;
  PendingQueue pendingQueue_;
  std::mutex stepLock_;
  std::vector<OnlineStep> steps_;
  std::mutex sessionLock_;
  std::vector<rt::Ref<ServiceSession>> sessions_;
  std::atomic<int64_t> reportInterval_{0};
  std::atomic<int32_t> reportFailures_{0};
  std::atomic<bool> reportRunning_{false};  // set by the due check, cleared by the thread last
  std::mutex reportLock_;                   // the provider and the thread object
  ReportDataProvider reportProvider_;
  rt::Ref<WorkerThread> reportThread_;
  std::mutex itemLock_;  // the last single item's list and the item replies
  std::vector<rt::Ref<AccountRecord>> itemList_;
  std::vector<rt::String> itemReplies_;
};

// The service Instance makes when the game registered none: it sends nothing.
class DefaultOnlineService : public OnlineServiceBase {
  RT_CLASS("vmf.DefaultOnlineService")

 public:
  bool Login(bool, bool) override { return false; }
  void FlushCounters() override {}
  void OnFrame() override {}
  void OnSessionStep() override {}
};

}  // namespace vmf
