// The service's identity, flags, save request, progress, persisted switches and the network wait.
#include <algorithm>

#include "framework/app/config.h"
#include "framework/app/message_dialog.h"
#include "framework/base/string_util.h"
#include "framework/base/worker_thread.h"
#include "framework/net/net_protocol.h"
#include "framework/net/on_main.h"
#include "framework/net/online_service_base.h"
#include "framework/storage/prefs_store.h"
#include "framework/text/language.h"
#include "runtime/number.h"

namespace vmf {

namespace np = net_protocol;

namespace {

// Only the primary language goes through the translation table; every other language gets the
// plain text.
rt::String Translated(const char* key, const char* plain) {
  return Language::IsPrimary() ? Language::Translate(key, false) : rt::String::FromUtf8(plain);
}

// Empty text gives -1, meaning no number yet, while other text that is not a number raises.
int32_t NumberOf(const rt::String& text) { return text.Length() == 0 ? -1 : rt::ParseInt32(text); }

}  // namespace

// The number the server assigned at login wins over the one given to Setup; 0 stands for none
// assigned.
int32_t OnlineServiceBase::GetUserNumber() const {
  const int32_t assigned = assignedNumber.load();
  return assigned != 0 ? assigned : serviceNumber.load();
}

int32_t OnlineServiceBase::GetLoginIdNumber() const { return NumberOf(loginId.Get()); }

int32_t OnlineServiceBase::GetUserIdNumber() const { return NumberOf(userId.Get()); }

int32_t OnlineServiceBase::GetLoginCodeCount() const {
  std::lock_guard<std::mutex> hold(identityLock_);
  return static_cast<int32_t>(loginCodes_.size());
}

// The range check and the read happen under one lock, so SetLoginCodes cannot shrink the list
// between them. An index out of range gives empty text, as it gives 0 in GetLoginValue.
rt::String OnlineServiceBase::GetLoginCode(int32_t index) const {
  std::lock_guard<std::mutex> hold(identityLock_);
  if (index < 0 || index >= static_cast<int32_t>(loginCodes_.size())) return rt::String(u"");
  return loginCodes_[static_cast<size_t>(index)];
}

int32_t OnlineServiceBase::GetLoginValue(int32_t index) const {
  std::lock_guard<std::mutex> hold(identityLock_);
  if (index < 0 || index >= static_cast<int32_t>(loginValues_.size())) return 0;
  return loginValues_[static_cast<size_t>(index)];
}

// Both lists change under one lock, and a null array leaves its list empty instead of keeping the
// old values.
void OnlineServiceBase::SetLoginCodes(const rt::Array<rt::String>& codes, const rt::Array<int32_t>& values) {
  std::lock_guard<std::mutex> hold(identityLock_);
  loginCodes_.clear();
  loginValues_.clear();
  if (!codes.IsNull())
    for (int32_t i = 0; i < codes.Length(); ++i) loginCodes_.push_back(codes[i]);
  if (!values.IsNull())
    for (int32_t i = 0; i < values.Length(); ++i) loginValues_.push_back(values[i]);
}

// The pending request only rises: 1 is a save without the game, 2 one with it, and asking for 1
// while 2 is pending changes nothing. A failed exchange reloads now, so the loop checks again
// against the latest value.
OnlineServiceBase* OnlineServiceBase::RequestSave(bool withGame) {
  const int32_t want = withGame ? 2 : 1;
  int32_t now = pendingSave.load();
  while (now < want && !pendingSave.compare_exchange_weak(now, want)) {
  }
  return this;
}

// The flag in memory changes first and on the calling thread; storing the value is handed to the
// main thread.
void OnlineServiceBase::SetSyncSuppressed(int32_t value) {
  syncSuppressed.store(value != 0);
  net_internal::OnMain([&] {
    PrefsStore::SetInt(rt::String::FromUtf8(np::kSyncSuppressedKey), value);
    PrefsStore::Save();
  });
}

// Without custom steps this is the mean of the two counters, so 100 and 50 give 75. With them,
// passed steps count in full and the current one by its share: for weights 2, 1, 1 and a first
// step at state 1 of 2, the sum is 1 * 2 / 2 = 1 and the result 100 / 4 = 25.
int32_t OnlineServiceBase::GetProgress() {
  if (!customSteps.load()) return (progress[0].load() + progress[1].load()) / 2;
  std::lock_guard<std::mutex> hold(stepLock_);
  int64_t total = 0;
  for (const OnlineStep& s : steps_) total += s.weight;
  if (total == 0) return 0;
  const int32_t at = stepIndex.load();
  int64_t sum = 0;
  for (int32_t k = 0; k <= at && k < static_cast<int32_t>(steps_.size()); ++k) {
    const OnlineStep& s = steps_[static_cast<size_t>(k)];
    if (k < at)
      sum += s.weight;
    else if (s.total != 0)
      sum += static_cast<int64_t>(s.state) * s.weight / s.total;
  }
  return static_cast<int32_t>(sum * 100 / total);
}

OnlineServiceBase* OnlineServiceBase::AdvanceProgress(int32_t a) {
  // Values above 100 are capped, and the exchange only raises the counter, so a late smaller value
  // cannot move the bar back.
  const int32_t want = std::min(a, 100);
  int32_t now = progress[1].load();
  while (now < want && !progress[1].compare_exchange_weak(now, want)) {
  }
  return this;
}

void OnlineServiceBase::AddWeightedStep(const rt::String& name, int32_t total, int32_t weight) {
  std::lock_guard<std::mutex> hold(stepLock_);
  steps_.emplace_back(name, total, weight);
}

void OnlineServiceBase::SetStepState(int32_t index, int32_t state) {
  std::lock_guard<std::mutex> hold(stepLock_);
  if (index >= 0 && index < static_cast<int32_t>(steps_.size())) steps_[static_cast<size_t>(index)].state = state;
}

// Returns true once the network is reachable, and false when the player declines or when in-game
// dialogs are on. A failure in here counts as true, since RunSteps ends the application on false.
bool OnlineServiceBase::WaitForNetwork() {
  try {
    for (int32_t i = 0;; ++i) {
      if (IsReachable()) return true;
      const rt::String title = Translated(np::kNetworkWaitTitleKey, np::kNetworkWaitTitlePlain);
      const rt::String message = Translated(np::kNetworkWaitMessageKey, np::kNetworkWaitMessagePlain);
      const rt::String buttons = Translated(np::kNetworkWaitButtonsKey, np::kNetworkWaitButtonsPlain);
      // The pause starts with the second round, so the first dialog shows at once and a repeated
      // one comes after a short wait.
      if (i > 0) WorkerThread::Sleep(np::kNetworkWaitPauseMillis);
      // With in-game dialogs the message is only shown and no answer is awaited, so there is
      // nothing to base another try on.
      if (Config::InGameDialogs) {
        auto dialog = rt::New<MessageDialog>(2, title);
        dialog->SetText(message);
        dialog->Show();
        return false;
      }
      auto dialog = rt::New<MessageDialog>(3, title);
      dialog->SetText(message);
      dialog->SetButtons(StringUtil::Split(buttons, rt::String(u",")));
      if (dialog->Show() != MessageDialog::kYes) return false;
    }
  } catch (...) {
    return true;
  }
}

}  // namespace vmf
