// What the online-service tests start from: an awake application core, through which the
// service's main-thread calls run, and the query key of the data folder.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/net/online_service_base.h"
#include "framework/text/language.h"

namespace test_support {

class ServiceCoreTest : public ::testing::Test {
 protected:
  void StartCore() {
    vmf::OnlineServiceBase::SetQueryKeyPathForTests(std::string(VMF_SOURCE_DIR) +
                                                    "/data/settings/request_query_key.txt");
    core_ = rt::New<vmf::AppCore>();
    core_->Awake();
    vmf::AppCore::SetInstance(core_.Get());
  }
  // The settings the hand-built addresses are worked out for: the base language, version 25,
  // platform 3, no debug mode.
  static void UseAddressSettings() {
    vmf::Language::ForcedIndex = 0;
    vmf::Config::VersionCode = 25;
    vmf::Config::PlatformCode = 3;
    vmf::Config::DebugMode = false;
  }
  // Requests go to the loopback server at once: no log, in parallel, the network on.
  static void UseServerSettings() {
    vmf::Config::LogEnabled = false;
    vmf::Config::SerialisedRequests = false;
    vmf::Config::NetworkEnabled = true;
  }
  // Signed in as the tests' user of service 7.
  static void SignIn(vmf::OnlineServiceBase& service) {
    service.serviceNumber = 7;
    service.loginId = rt::String(u"u1");
    service.loggedIn = true;
  }
  void StopCore() {
    vmf::AppCore::SetInstance(nullptr);
    vmf::OnlineServiceBase::SetQueryKeyPathForTests("");
  }

  rt::Ref<vmf::AppCore> core_;
};

}  // namespace test_support
