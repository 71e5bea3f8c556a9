#include "framework/net/online_service_base.h"

#include <mutex>

#include "framework/net/http_request_pool.h"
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

rt::Ref<ServiceSession> OnlineServiceBase::NewSession() {
  auto session = rt::New<ServiceSession>();
  std::lock_guard<std::mutex> hold(sessionLock_);
  session->owner = this;
  session->boundThread = WorkerThread::Current();
  sessions_.push_back(session);
  return session;
}

void ServiceSession::Dispose() {
  if (owner) owner->RemoveSession(this);
}

void OnlineServiceBase::RemoveSession(ServiceSession* session) {
  std::lock_guard<std::mutex> hold(sessionLock_);
  for (auto it = sessions_.begin(); it != sessions_.end(); ++it)
    if (it->Get() == session) {
      sessions_.erase(it);
      return;
    }
}

rt::Ref<ServiceSession> OnlineServiceBase::SessionOfThisThread() {
  std::lock_guard<std::mutex> hold(sessionLock_);
  for (const auto& s : sessions_)
    if (s->boundThread && s->boundThread->IsCurrent()) return s;
  return nullptr;
}

bool OnlineServiceBase::PostText(const rt::String&, const rt::String&, const rt::String&) { return false; }

void OnlineServiceBase::SyncClock() { throw rt::IOException("No server is configured."); }

}  // namespace vmf
