#include "framework/net/online_service_base.h"

#include <mutex>

#include "runtime/exceptions.h"

namespace vmf {

namespace {
std::mutex g_mu;
rt::Ref<OnlineServiceBase> g_instance;
}  // namespace

bool OnlineServiceBase::Exists() {
  std::lock_guard<std::mutex> lock(g_mu);
  return g_instance != nullptr;
}

rt::Ref<OnlineServiceBase> OnlineServiceBase::Instance() {
  std::lock_guard<std::mutex> lock(g_mu);
  if (!g_instance) g_instance = rt::New<OnlineServiceBase>();
  return g_instance;
}

void OnlineServiceBase::Register(const rt::Ref<OnlineServiceBase>& service) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_instance = service;
}

rt::Ref<ServiceSession> OnlineServiceBase::NewSession() { return rt::New<ServiceSession>(); }

bool OnlineServiceBase::PostText(const rt::String&, const rt::String&, const rt::String&) { return false; }

void OnlineServiceBase::SyncClock() { throw rt::IOException("No server is configured."); }

}  // namespace vmf
