// The installation's identity towards the account-link server (not the game server): a persisted
// install id, the account token the link server issues for it, and the link flow that asks for a
// link code and opens the link page in the browser. Both calls are web fetches of the application
// core run by frame coroutines on it. The id goes to the link server in the formats it reads (the
// token form, the page address) and is never logged; nor is the token.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/core/coroutine.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class WebFetch;

class OnlinePrefs {
 public:
  static constexpr const char* kInstallIdKey = "vmf.link.install";
  static constexpr const char* kTokenKey = "vmf.link.token";
  // Below Config::WebBaseUrl, the link server's base.
  static constexpr const char* kTokenPath = "/link/token";
  static constexpr const char* kCodePath = "/link/code";
  static constexpr const char* kPagePath = "/link/page";
  static constexpr const char* kCodeParameter = "?code=";
  static constexpr const char* kIdParameter = "&id=";
  static constexpr const char* kPlatformName = "ios";
  static constexpr int32_t kInstallIdLength = 12;
  static constexpr int32_t kPollMillis = 100;
  static constexpr const char* kMainThreadMessage = "The account token is fetched from a worker thread only.";
  // The translated text, then the template filled with the link server's base.
  static constexpr const char* kLinkFailedKey = "アカウント連携を開始できませんでした。";
  static constexpr const char* kLinkFailedTemplate = " ({0})";

  static bool IsBusy() { return busy_.load(); }
  static void SetBusy(bool on) { busy_.store(on); }
  // Not 0: the application core's resume resumes the online service's pending steps.
  static int32_t GetValue() { return value_.load(); }
  static void SetValue(int32_t value) { value_.store(value); }
  // The stored id; a new one is made and stored (not saved) when there is none. Main thread.
  static rt::String GetInstallId();
  // The cached token, else the stored one (the empty text when none), read on the main thread.
  static rt::String GetToken();
  static bool HasToken() { return !GetToken().IsEmpty(); }
  // Worker threads only: starts the token job on the main thread and waits for it; true when a
  // token is held afterwards. On the main thread it raises at once.
  static bool FetchTokenBlocking();
  // Starts the link job on the application core (any thread).
  static void StartLink();
  // The core calls it when the application comes back to the front while busy.
  static void ResumeLink() { StartLink(); }

  // Twelve hexadecimal digits of a new random GUID.
  static rt::String NewInstallId();
  // No cached token, no pending failure, not busy (tests).
  static void ResetForTests();

 private:
  friend class LinkJob;
  friend class TokenJob;
  static void SetToken(const rt::String& token);
  static void SetPendingError(const rt::String& message);
  static inline std::atomic<bool> busy_{false};
  static inline std::atomic<int32_t> value_{0};
};

// Fetches the token for the install id; stores and caches a reply that is not empty.
class TokenJob : public engine::Coroutine {
  RT_CLASS("vmf.TokenJob")

 public:
  bool MoveNext() override;
  rt::Ref<rt::Object> Current() const override { return current_; }

 private:
  int32_t state_ = 0;
  rt::Ref<rt::Object> current_;
};

// Fetches a link code and opens the link page with it and the install id.
class LinkJob : public engine::Coroutine {
  RT_CLASS("vmf.LinkJob")

 public:
  bool MoveNext() override;
  rt::Ref<rt::Object> Current() const override { return current_; }

 private:
  int32_t state_ = 0;
  rt::String id_;
  rt::Ref<rt::Object> current_;
};

}  // namespace vmf
