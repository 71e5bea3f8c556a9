// The service's set-up, its step runner and the built-in login: from a new object to a logged-in
// service, and back through Restart.
#include <climits>
#include <exception>
#include <vector>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/app/message_dialog.h"
#include "framework/app/scene_stack.h"
#include "framework/app/server_url_texts.h"
#include "framework/base/locale_id.h"
#include "framework/base/server_clock.h"
#include "framework/base/string_util.h"
#include "framework/input/input_recorder.h"
#include "framework/net/http_request_pool.h"
#include "framework/net/net_protocol.h"
#include "framework/net/on_main.h"
#include "framework/net/online_service_base.h"
#include "framework/net/usage_log.h"
#include "framework/platform/platform_bridge.h"
#include "framework/storage/prefs_store.h"
#include "framework/text/language.h"
#include "runtime/exceptions.h"
#include "runtime/number.h"
#include "runtime/regex.h"

namespace vmf {

namespace np = net_protocol;

namespace {

rt::String U(const char* s) { return rt::String::FromUtf8(s); }

rt::String Translated(const char* key, const char* plain) {
  return Language::IsPrimary() ? Language::Translate(U(key), false) : U(plain);
}

// Shows a question under the shared server-choice title and returns the dialog's answer code; type
// selects the kind of dialog.
int32_t Ask(int32_t type, const char* key, const char* plain) {
  auto dialog = rt::New<MessageDialog>(type, Translated(np::kServerChoiceTitleKey, np::kServerChoiceTitlePlain));
  dialog->SetPlainText(Translated(key, plain));
  return dialog->Show();
}

// A run with the input recorder in any mode but 0 counts as a debug run, even when the debug
// setting is off.
bool DebugRun() { return Config::DebugMode || InputRecorder::GetMode() != 0; }

bool NoNetwork() { return !OnlineServiceBase::IsReachable(); }

int32_t PrefInt(const char* key) {
  int32_t value = 0;
  // The lambda writes to a local by reference and the value is returned right after, so this
  // relies on OnMain finishing the call before it returns.
  net_internal::OnMain([&] { value = PrefsStore::GetInt(U(key), 0); });
  return value;
}

// Every scene finished and the core shut down; a failure while closing the scenes is logged.
void EndApplication() {
  net_internal::OnMain([] {
    const rt::Ref<AppCore> core = AppCore::get_Instance();
    try {
      // Without a core the current scene stack is closed instead. The catch keeps a failing scene
      // from preventing the core's shutdown below.
      if (SceneStack* stack = core ? core->GetSceneStack() : SceneStack::get_Current()) stack->FinishAll();
    } catch (const rt::Exception&) {
      Log::Print(U(np::kReachabilityFailedLog) + rt::DescribeException(std::current_exception()));
    }
    if (core) core->ShutdownOnce();
  });
}

rt::String BundleId() {
  const rt::Ref<AppCore> core = AppCore::get_Instance();
  return core ? core->GetBundleId() : rt::String(u"");
}

// A login code's value: its decimal value, else the hexadecimal digits after the prefix, else 0.
// Hexadecimal digits that do not parse raise.
int32_t CodeValue(const rt::String& code) {
  int32_t value = 0;
  // Decimal is tried first, so a code made only of digits is never read as hexadecimal.
  if (rt::TryParseInt32(code, value)) return value;
  const rt::String prefix = U(np::kLoginHexPrefix);
  if (!code.StartsWith(prefix)) return 0;
  const std::string digits = code.Substring(prefix.Length()).ToUtf8();
  // Eight hexadecimal digits fill 32 bits exactly, so the loop below cannot overflow.
  if (digits.empty() || digits.size() > 8) throw rt::FormatException(U("A login code is not hexadecimal: ") + code);
  uint32_t v = 0;
  for (char c : digits) {
    int d = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : -1;
    if (d < 0) throw rt::FormatException(U("A login code is not hexadecimal: ") + code);
    // Each digit shifts the value by four bits: 1F gives 1, then 1 * 16 + 15 = 31. The full eight
    // digits FFFFFFFF come out as -1 after the cast.
    v = v * 16 + static_cast<uint32_t>(d);
  }
  return static_cast<int32_t>(v);
}

// The reply's fields, all parsed before any is stored.
struct LoginReply {
  int32_t assigned = 0;
  int64_t serverTime = 0;
  rt::String loginId, userId;
  int32_t loginNumber = 0;
  bool hasFlag = false, flag = false, hasCodes = false;
  rt::Array<rt::String> codes;
  rt::Array<int32_t> values;
};

// Works on a local reply and raises on a bad field, so Login stores nothing from a reply that is
// only partly valid. Fields 0 to 4 are read without a further check, so kLoginFields must be at
// least 5.
LoginReply ParseLoginReply(const rt::Array<rt::String>& fields) {
  if (fields.IsNull() || fields.Length() < np::kLoginFields) throw rt::FormatException(U(np::kLoginShortReply));
  LoginReply r;
  r.assigned = rt::ParseInt32(fields[0]);
  r.serverTime = rt::ParseInt64(fields[1]);
  r.loginId = fields[2];
  r.userId = fields[3];
  r.loginNumber = rt::ParseInt32(fields[4]);
  // The sixth and seventh fields are optional. Their has-flags tell absent from zero or empty, and
  // Login keeps its earlier values when a field is absent.
  if (fields.Length() >= 6) {
    r.hasFlag = true;
    r.flag = rt::ParseInt32(fields[5]) == 1;
  }
  if (fields.Length() >= 7) {
    r.hasCodes = true;
    r.codes = StringUtil::Split(fields[6], U(np::kLoginCodeSeparator));
    // The values run parallel to the codes: the same index in both lists belongs to one code.
    r.values = rt::Array<int32_t>(r.codes.Length());
    for (int32_t i = 0; i < r.codes.Length(); ++i) r.values[i] = CodeValue(r.codes[i]);
  }
  return r;
}

}  // namespace

void OnlineServiceBase::AddStep(const rt::String& name, int32_t weight) {
  std::lock_guard<std::mutex> hold(stepLock_);
  steps_.emplace_back(name, weight);
}

int32_t OnlineServiceBase::GetStepCount() {
  std::lock_guard<std::mutex> hold(stepLock_);
  return static_cast<int32_t>(steps_.size());
}

int32_t OnlineServiceBase::LockedStep() {
  std::lock_guard<std::mutex> hold(stepLock_);
  return stepIndex.load();
}

// Returns a copy, so the caller can use the step after the lock is released. Unlike SetStepState,
// it raises on an index out of range.
OnlineStep OnlineServiceBase::GetStep(int32_t index) {
  std::lock_guard<std::mutex> hold(stepLock_);
  if (index < 0 || index >= static_cast<int32_t>(steps_.size())) throw rt::ArgumentOutOfRangeException(U("index"));
  return steps_[static_cast<size_t>(index)];
}

// Raises the first of the two progress counters, capped at 100, and never lowers it;
// AdvanceProgress does the same for the second. Going back to 0 takes the direct stores in Setup
// and RunSteps.
void OnlineServiceBase::SetProgress(int32_t value) {
  const int32_t want = value < 100 ? value : 100;
  int32_t now = progress[0].load();
  while (now < want && !progress[0].compare_exchange_weak(now, want)) {
  }
}

// Resets the service, builds the step list, loads the stored state, settles the server address and
// counts the launch. It does nothing on a service already set up, so Restart has to clear setUp
// before it calls this again.
void OnlineServiceBase::Setup(int32_t number, const rt::String& test, const rt::String& release,
                              const rt::ByteArray& stateBlob, int32_t level, bool flag) {
  if (setUp.load()) return;
  syncSuppressed.store(PrefInt(np::kSyncSuppressedKey) == 1);
  const bool reset = PrefInt(np::kStateResetKey) == 1;
  releaseUrlText = release;
  ResetSteps();
  serviceNumber.store(number);
  serverChoice.store(-1);
  checkLevel.store(level);
  setupFlag.store(flag);
  testUrl = test;
  releaseUrl = release;
  {
    std::lock_guard<std::mutex> hold(counterLock_);
    counters_[0].clear();
    counters_[1].clear();
  }
  progress[0].store(0);
  progress[1].store(0);
  stepIndex.store(0);
  {
    std::lock_guard<std::mutex> hold(stepLock_);
    steps_.clear();
    steps_.emplace_back(U(np::kLoginStep), 2);
    steps_.emplace_back(U(np::kTableStep), 1);
    steps_.emplace_back(U(np::kSessionStep), 1);
  }
  // Counting around the hook shows whether it added steps: 3 before and 5 after switches
  // GetProgress to the weighted form. The final step is added after the hook so that it comes last
  // in the list.
  const int32_t before = GetStepCount();
  OnAddSteps();
  if (GetStepCount() != before) customSteps.store(true);
  AddStep(U(np::kFinalStep));
  dataTable.Init();
  // This has to come before the choice is read below, because serverChoice was set to -1 above and
  // a stored choice comes back only with the state. A requested reset loads a null blob instead of
  // the caller's.
  LoadState(reset ? rt::ByteArray() : stateBlob);

  // The server: the build's kind decides unless a stored choice does.
  const bool debugRun = DebugRun();
  const ServerUrlTexts& roots = ServerUrlTexts::Development();
  const int32_t choice = serverChoice.load();
  // Choice 0 takes the test root and 1 the release root; any other value leaves it to debugRun.
  // The address below follows the same rule, so root and address belong to the same server.
  SetServerRoot(choice == 0   ? roots.onlineTestBase
                : choice == 1 ? roots.onlineReleaseBase
                : debugRun    ? roots.onlineTestBase
                              : roots.onlineReleaseBase);
  rt::String address = choice == 0 ? test : choice == 1 ? release : debugRun ? test : release;
  // A debug run about to use the release server has to confirm it. Yes twice keeps the release
  // server, No and then Yes switches to the test server, and a withdrawn second answer starts over
  // with the first question.
  if (!IsOffline() && choice == 1 && debugRun) {
    for (bool asking = true; asking;) {
      const int32_t answer = Ask(4, np::kServerQuestion1Key, np::kServerQuestion1Plain);
      if (answer == MessageDialog::kYes) {
        asking = Ask(3, np::kServerQuestion2Key, np::kServerQuestion2Plain) != MessageDialog::kYes;
      } else if (answer == MessageDialog::kNo) {
        if (Ask(3, np::kServerQuestion3Key, np::kServerQuestion3Plain) == MessageDialog::kYes) {
          SetServerRoot(roots.onlineTestBase);
          serverChoice.store(0);
          address = test;
          asking = false;
        }
      } else if (answer == MessageDialog::kCancel) {
        EndApplication();
        // Cancel leaves before the address is built and the launch is counted. With setUp stored,
        // another Setup call returns at once instead of asking again.
        setUp.store(true);
        return;
      } else if (answer == MessageDialog::kPending) {
        // No answer can come (in-game dialogs): asking again would never end.
        Log::PrintAndNotify(U(np::kServerChoiceUnansweredLog) + rt::ToText(serverChoice.load()));
        asking = false;
      }
    }
  } else if (!IsOffline() && choice == 0 && !debugRun) {
    Ask(0, np::kServerNoticeKey, np::kServerNoticePlain);
  }

  // The address gets a scheme if it does not begin with the base one and a closing separator if it
  // lacks one, so paths can be appended directly. The rewrite comes last because it needs the
  // complete address.
  if (address.IsNull()) address = rt::String(u"");
  if (!address.StartsWith(U(np::kBaseScheme))) address = U(np::kPlainScheme) + address;
  if (!address.EndsWith(U(np::kBaseSeparator))) address = address + U(np::kBaseSeparator);
  serverBase = HttpRequestPool::RewriteUrl(address);

  // A count of 0 marks the first launch, so this test must stay ahead of the increment below.
  if (launchCount.load() == 0) AddCount(0, U(np::kFirstLaunchCounter), 1, true);
  AddCount(0, U(np::kLaunchCounter), 1, true);
  int32_t launches = launchCount.load();
  // The count stops at INT32_MAX instead of wrapping round to a negative number. A failed exchange
  // reloads launches and the loop tries again.
  while (launches != INT32_MAX && !launchCount.compare_exchange_weak(launches, launches + 1)) {
  }
  setUp.store(true);
  SaveSettings();
  // The reset request is removed only after the fresh settings were saved, so a set-up that breaks
  // off earlier still resets the state next time.
  if (PrefInt(np::kStateResetKey) == 1)
    net_internal::OnMain([] {
      PrefsStore::DeleteKey(U(np::kStateResetKey));
      PrefsStore::Save();
    });
}

// Repeats the set-up with the remembered arguments but a null state blob. It has an effect only
// while setUp is false.
void OnlineServiceBase::RepeatSetup() {
  Setup(serviceNumber.load(), testUrl, releaseUrl, rt::ByteArray(), checkLevel.load(), setupFlag.load());
}

// Runs the steps from stepIndex to the end of the list and returns at once when they are already
// finished. A step that raises leaves the index where it is, so the next call begins with that
// same step.
void OnlineServiceBase::RunSteps() {
  if (!setUp.load()) throw rt::InvalidOperationException(U(np::kNotSetUpMessage));
  if (stepsFinished.load()) return;
  progress[0].store(0);
  progress[1].store(0);
  if (!IsOffline()) {
    // A check level of 0 starts without waiting for the network. From 1 on the wait runs on the
    // main thread, since it may show dialogs, and giving up ends the application.
    if (checkLevel.load() > 0) {
      bool reachable = true;
      net_internal::OnMain([&] { reachable = WaitForNetwork(); });
      if (!reachable) {
        EndApplication();
        return;
      }
    }
    static const rt::Regex releasePattern(U(np::kReleaseAddressPattern));
    const rt::String release = releaseUrlText;
    if (Config::DebugMode && !release.IsNull() && releasePattern.IsMatch(release))
      PlatformBridge::Log(U(np::kReleaseAddressWarning) + release);
  }
  // Index and count are read again on every round, so steps added while an earlier one runs are
  // still reached.
  for (int32_t at = stepIndex.load(); at < GetStepCount(); at = stepIndex.load()) {
    const rt::String name = GetStep(at).name;
    if (name == U(np::kLoginStep)) {
      const int32_t level = checkLevel.load();
      // Level 2 and above retries failed requests during login; level 1 does so only when the
      // network is unreachable. A login that returns false does not stop the run, and the progress
      // still goes to 50.
      Login(false, level >= 2 || (level == 1 && NoNetwork()));
      SetProgress(50);
    } else if (name == U(np::kTableStep)) {
      dataTable.RefreshDataTable(*this);
      SetProgress(100);
    } else if (name == U(np::kSessionStep)) {
      OnSessionStep();
    } else if (name == U(np::kFinalStep)) {
      // The table step brings the first counter to 100 and this store the second, so their mean
      // reaches 100 here.
      progress[1].store(100);
      stepsFinished.store(true);
      UsageLog::Flush();
    } else {
      OnStep(name);
    }
    stepIndex.store(at + 1);
  }
}

bool OnlineServiceBase::StartSteps() {
  // The exchange sets the busy flag and reads the old value in one operation, so of two
  // simultaneous calls only one starts a worker and the other gets false.
  if (stepRunnerBusy_.exchange(true)) return false;
  // The worker holds a reference of its own, so the service lives at least until the steps have
  // ended.
  const rt::Ref<OnlineServiceBase> self = Self().As<OnlineServiceBase>();
  auto worker = rt::New<WorkerThread>([self] {
    rt::Ref<ServiceSession> session;
    try {
      session = self->NewSession();
      self->RunSteps();
    } catch (...) {
      Log::Print(U(np::kStepRunnerFailedLog) + rt::DescribeException(std::current_exception()));
    }
    // This follows the catch, so the session is released after a failed run too. The busy flag is
    // cleared last, which keeps a new run from starting while the old session is still open.
    if (session) session->Dispose();
    self->stepRunnerBusy_.store(false);
  });
  worker->Start();
  return true;
}

// Returns true once logged in, and false when the request failed and the check level tolerates it.
// Offline, the request is skipped and the service still counts as logged in.
bool OnlineServiceBase::Login(bool strict, bool showBusy) {
  const int32_t at = stepIndex.load();
  // RequestCore can also call this outside the login step, and then no step state may change. The
  // range test comes first because GetStep raises past the end of the list.
  const bool atLoginStep = at < GetStepCount() && GetStep(at).name == U(np::kLoginStep);
  const rt::Ref<LocaleId> locale = LocaleId::Default();
  const rt::String country = locale ? locale->Country() : rt::String(u"");
  if (!IsOffline()) {
    // The retry setting belongs to the whole request pool, so it is put back on each way out of
    // the request: success, a runtime exception and any other failure.
    const bool saved = HttpRequestPool::GetRetryOnFailure();
    const rt::String loginBody = GetLoginBody();
    rt::ByteArray body;
    if (!loginBody.IsNull() && loginBody.Length() > 0) {
      const std::string utf8 = loginBody.ToUtf8();
      body = rt::ByteArray::FromVector(std::vector<uint8_t>(utf8.begin(), utf8.end()));
    }
    if (showBusy) HttpRequestPool::SetRetryOnFailure(true);
    rt::Array<rt::String> fields;
    try {
      fields = LoginRequest(loginId, country, BundleId(), U(np::kLoginPlatform), body);
    } catch (const rt::Exception&) {
      HttpRequestPool::SetRetryOnFailure(saved);
      const int32_t level = checkLevel.load();
      // With strict set or a level above 1 the failure is passed on. Level 1 passes it on only
      // when the network is unreachable, and level 0 returns false.
      if (strict || level > 1 || (level == 1 && NoNetwork())) throw;
      return false;
    } catch (...) {
      HttpRequestPool::SetRetryOnFailure(saved);
      throw;
    }
    HttpRequestPool::SetRetryOnFailure(saved);
    SetProgress(25);
    if (atLoginStep) SetStepState(at, 1);
    // Parsing is complete before the first store, so a malformed reply raises and leaves the
    // earlier identity in place.
    const LoginReply reply = ParseLoginReply(fields);
    assignedNumber.store(reply.assigned);
    loginId = reply.loginId;
    userId = reply.userId;
    loginNumber.store(reply.loginNumber);
    if (reply.hasFlag) serverFlag.store(reply.flag);
    if (reply.hasCodes) SetLoginCodes(reply.codes, reply.values);
    ServerClock::StartSync(reply.serverTime, np::kClockInterval);
  }
  if (regionSwitch_.load() == 0 && country == U(np::kLocaleCountry)) localeFlag.store(true);
  // A choice of -1 means none was stored. The first login fixes it from the kind of run, 1 for a
  // normal one and 0 for a debug one, and SaveSettings comes after so that the choice is kept.
  if (serverChoice.load() == -1) serverChoice.store(!Config::DebugMode && InputRecorder::GetMode() == 0 ? 1 : 0);
  SaveSettings();
  if (Config::LogEnabled && !syncSuppressed.load() && (serverFlag.load() || localeFlag.load()))
    Log::Print(U(np::kSyncWantedLog));
  // This must precede the request below: RequestCore logs in whenever the flag is unset and would
  // call this method again without end.
  loggedIn.store(true);
  // The null path sends nothing; it only makes RequestCore run its done hook now that the login
  // stands.
  if (!IsOffline()) RequestNoBody(rt::String());
  SetProgress(50);
  if (atLoginStep) SetStepState(at, 2);
  return true;
}

rt::Array<rt::String> OnlineServiceBase::LoginRequest(const rt::String& id, const rt::String& country,
                                                      const rt::String& bundleId, const rt::String& platformName,
                                                      const rt::ByteArray& bodyIn) {
  if (IsOffline()) return nullptr;
  // The stored id is the player's key to the account: it stays out of the log.
  Log::Print(U(np::kLoginLog) + country + U(np::kLoginLogBundle) + bundleId + U(np::kLoginLogPlatform) + platformName);
  rt::String address = U(np::kLoginPath) + BuildUrl(U(np::kLoginIdKey), id) +
                       BuildUrl(U(np::kLoginCountryKey), country) + BuildUrl(U(np::kLoginBundleKey), bundleId) +
                       BuildUrl(U(np::kLoginPlatformKey), platformName);
  rt::ByteArray body = bodyIn;
  // The request is built from address and body after this hook, so what it changes in them is part
  // of what goes out.
  OnBeforeLogin(address, body);
  // Sent directly and not through RequestCore, which would start another login first.
  const rt::ByteArray reply = SendFirst(RequestWithUser(address, body), body, true);
  OnAfterLogin(address, body, reply);
  const rt::String text =
      reply.IsNull() ? rt::String(u"") : rt::String::FromUtf8(std::string(reply.Data(), reply.Data() + reply.Length()));
  const rt::Array<rt::String> parts = StringUtil::Split(text, U(np::kLoginReplySeparator));
  // Blanks or line breaks around a field would otherwise end up in the stored ids.
  for (int32_t i = 0; i < parts.Length(); ++i) parts[i] = parts[i].Trim();
  return parts;
}

// Requests a state reset and then, if the service was set up before, sets it up again under the
// given login id and runs the steps on the calling thread.
void OnlineServiceBase::Restart(const rt::String& loginIdText) {
  StartInit();
  RequestStateReset();
  if (!setUp.load()) return;
  // Each of these flags would stop part of the restart: setUp makes Setup return early,
  // stepsFinished does the same to RunSteps, and loggedIn would let requests go out without a new
  // login.
  setUp.store(false);
  stepsFinished.store(false);
  loggedIn.store(false);
  loginId = loginIdText;
  userId = rt::String(u"");
  flags.store(0);
  net_internal::OnMain([this] { RepeatSetup(); });
  const rt::Ref<AppCore> core = AppCore::get_Instance();
  // The repeated set-up can end the application when the player cancels the server question, and
  // no step may run after that.
  if (core && core->get_IsShutDown()) return;
  RunSteps();
  SaveSettings();
}

}  // namespace vmf
