// Shared set-up of the time tests: an application core whose main thread is the test's thread,
// a host zone that is neither of the zones under test, and zones of +9 h and -5 h.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/base/calendar_zone.h"

namespace vmf::testing {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      had_ = true;
      old_ = old;
    }
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
    tzset();
  }
  ~ScopedEnv() {
    if (had_)
      setenv(name_.c_str(), old_.c_str(), 1);
    else
      unsetenv(name_.c_str());
    tzset();
  }

 private:
  std::string name_;
  std::string old_;
  bool had_ = false;
};

class TimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core_ = rt::New<AppCore>();
    core_->Awake();
    AppCore::SetInstance(core_);
    Config::OffDevice = true;
  }
  void TearDown() override {
    Config::OffDevice = true;
    AppCore::SetInstance(nullptr);
  }

  // +9 h: the off-device zone.
  static rt::Ref<CalendarZone> Tokyo() { return rt::New<CalendarZone>("Asia/Tokyo"); }
  // -5 h all year, asked of the desktop's zone files.
  static rt::Ref<CalendarZone> MinusFive() {
    Config::OffDevice = false;
    auto z = rt::New<CalendarZone>("Etc/GMT+5");
    Config::OffDevice = true;
    return z;
  }

  rt::Ref<AppCore> core_;
  ScopedEnv hostZone_{"TZ", "Australia/Adelaide"};  // +9:30/+10:30, unlike either zone under test
};

}  // namespace vmf::testing
