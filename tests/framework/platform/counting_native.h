// A native entry table for tests: the desktop plugin's entries, with the ones the facade tests
// watch replaced by counting fakes whose answers the test sets. Installed for its lifetime.
#pragma once

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "native/native_entries.h"

namespace vmf::testing {

// The fakes capture nothing and reach their answers and counters through static functions, so all
// instances share one state. Keep one instance alive at a time: the destructor of any of them
// removes the installed table.
class CountingNative {
 public:
  // The numbers and flags are atomic because the code under test may call from a worker. The two
  // strings are not, so set them while no other thread can call in.
  struct Answers {
    std::atomic<int32_t> statusBarPx{0}, safeArea{0}, batteryStatus{1}, batteryLevel{0}, splash{0};
    std::atomic<bool> landscapeLeft{false}, landscapeRight{false}, stubFlag{false};
    std::atomic<int64_t> networkTime{-1};
    std::string bundleId = "test.bundle";
    std::string pendingText;  // empty: none
    // This flag alone decides whether there is a pending text. When it is set and the text is
    // empty, the caller gets an empty string and not null.
    std::atomic<bool> hasPending{false};
  };
  struct Counts {
    std::atomic<int32_t> bundleId{0}, statusBar{0}, safeArea{0}, battery{0}, networkTime{0}, enableBattery{0},
        requestReceiver{0}, fileNote{0}, stubFlag{0}, clearPending{0}, identityPair{0}, splashShow{0};
  };

  CountingNative() {
    // Starting from the desktop entries keeps each entry that is not replaced below working as
    // usual.
    NativeEntries t = native::DesktopEntries();
    t.GetBundleIdentifier = [] {
      ++C().bundleId;
      // The caller gets its own malloc'd block, and nothing here keeps a pointer to it.
      return Copy(A().bundleId);
    };
    t.GetStatusBarHeightPx = [] {
      ++C().statusBar;
      return A().statusBarPx.load();
    };
    t.GetSafeAreaInsetsPacked = [](bool) {
      ++C().safeArea;
      return A().safeArea.load();
    };
    t.IsLandscapeLeft = [] { return A().landscapeLeft.load(); };
    t.IsLandscapeRight = [] { return A().landscapeRight.load(); };
    t.GetBatteryStatus = [] {
      ++C().battery;
      return A().batteryStatus.load();
    };
    t.GetBatteryLevel = [] { return A().batteryLevel.load(); };
    t.GetNetworkTime = [](const char*) {
      ++C().networkTime;
      return A().networkTime.load();
    };
    t.EnableBatteryMonitoring = [](int32_t, bool, const char*) { ++C().enableBattery; };
    t.RequestReceiverData = [](const char*, const char*, NativeReceiverCallback) { ++C().requestReceiver; };
    t.StubFileNote = [](const char*, const char*, const uint8_t*, int32_t) { ++C().fileNote; };
    t.StubFlag = [](const char*) {
      ++C().stubFlag;
      return A().stubFlag.load();
    };
    t.GetPendingText = []() -> char* { return A().hasPending ? Copy(A().pendingText) : nullptr; };
    // Only the flag is dropped; the text itself stays in the answers.
    t.ClearPendingText = [] {
      ++C().clearPending;
      A().hasPending = false;
    };
    t.StubIdentityPair = [](bool a, bool) {
      ++C().identityPair;
      return a;
    };
    t.SplashShow = [] {
      ++C().splashShow;
      return A().splash.load();
    };
    t.Log = [](const char* text) {
      std::lock_guard<std::mutex> l(LogMu());
      LogLines().push_back(text);
    };
    // The table is filled and the shared state reset before Install, so the first call through it
    // already meets the defaults.
    table_ = t;
    Reset();
    native::Install(&table_);
  }
  // The installed pointer refers to a member, so it has to be withdrawn before the object goes.
  ~CountingNative() { native::Install(nullptr); }

  static Answers& A() {
    static Answers a;
    return a;
  }
  static Counts& C() {
    static Counts c;
    return c;
  }
  static std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> l(LogMu());
    return LogLines();
  }
  // These values repeat the initialisers in Answers, so change both together.
  static void Reset() {
    auto& a = A();
    a.statusBarPx = 0, a.safeArea = 0, a.batteryStatus = 1, a.batteryLevel = 0, a.splash = 0;
    a.landscapeLeft = a.landscapeRight = a.stubFlag = a.hasPending = false;
    a.networkTime = -1;
    a.bundleId = "test.bundle";
    auto& c = C();
    // A new counter has to be added to this list, or its count carries over into the next test.
    for (auto* n : {&c.bundleId, &c.statusBar, &c.safeArea, &c.battery, &c.networkTime, &c.enableBattery,
                    &c.requestReceiver, &c.fileNote, &c.stubFlag, &c.clearPending, &c.identityPair, &c.splashShow})
      *n = 0;
    std::lock_guard<std::mutex> l(LogMu());
    LogLines().clear();
  }

 private:
  // The extra byte is the closing zero: "abc" takes 4 bytes.
  static char* Copy(const std::string& s) {
    char* p = static_cast<char*>(std::malloc(s.size() + 1));
    std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
  }
  static std::mutex& LogMu() {
    static std::mutex m;
    return m;
  }
  static std::vector<std::string>& LogLines() {
    static std::vector<std::string> v;
    return v;
  }
  NativeEntries table_{};
};

}  // namespace vmf::testing
