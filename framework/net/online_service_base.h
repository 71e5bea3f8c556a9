// The online service's base: only the calls the base layer needs so far.
#pragma once

#include "runtime/object.h"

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
  // Asks the server for its time and starts the server clock on it; a failed request raises.
  virtual void SyncClock();
};

}  // namespace vmf
