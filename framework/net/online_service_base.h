// The online service's base: only the calls the base layer needs so far.
#pragma once

#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

// A session bound to the service; the caller disposes it.
class ServiceSession : public rt::Object {
  RT_CLASS("vmf.ServiceSession")

 public:
  virtual void Dispose() {}
};

class OnlineServiceBase : public rt::Object {
  RT_CLASS("vmf.OnlineServiceBase")

 public:
  // The registered service, created with the default class on first use.
  static rt::Ref<OnlineServiceBase> Instance();
  static void Register(const rt::Ref<OnlineServiceBase>& service);

  virtual rt::Ref<ServiceSession> NewSession();
  // The first byte of the service's status: ready to talk to the server.
  virtual bool IsReady() { return false; }
  // Posts a message to the server; the value text may be null.
  virtual bool PostText(const rt::String& target, const rt::String& message, const rt::String& value);
  // Around every main-thread step of the background runner.
  virtual void PreStepHook() {}
  virtual void PostStepHook() {}
  // Asks the server for its time and starts the server clock on it; a failed request raises.
  virtual void SyncClock();
};

}  // namespace vmf
