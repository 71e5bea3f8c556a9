// The online service's base: the calls the base layer and the scene loop need so far.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

// A session bound to the service; the caller disposes it.
class ServiceSession : public rt::Object {
  RT_CLASS("vmf.ServiceSession")

 public:
  virtual void Dispose() {}
};

// One row of the service's data table: its identifier and its text fields by number.
class TableRow : public rt::Object {
  RT_CLASS("vmf.TableRow")

 public:
  static constexpr int32_t kFieldCount = 8;
  TableRow() = default;
  TableRow(int32_t id, std::initializer_list<std::pair<int32_t, const char*>> fields);
  // Null for a field that is not set or out of range.
  rt::String GetField(int32_t index) const;
  void SetField(int32_t index, const rt::String& text);

  int32_t Id = 0;

 private:
  std::array<rt::String, kFieldCount> fields_;
};

class OnlineServiceBase : public rt::Object {
  RT_CLASS("vmf.OnlineServiceBase")

 public:
  // Whether a service has been registered or made.
  static bool Exists();
  // The registered service, created with the default class on first use.
  static rt::Ref<OnlineServiceBase> Instance();
  static void Register(const rt::Ref<OnlineServiceBase>& service);

  virtual rt::Ref<ServiceSession> NewSession();
  // The data table's rows filtered by the two flags (none here: every row); built when absent.
  std::vector<rt::Ref<TableRow>> GetTableRows(int32_t flagA, int32_t flagB);
  // The table the service starts with; the base has a placeholder of page rows.
  virtual std::vector<rt::Ref<TableRow>> BuildTable();
  void SetTable(std::vector<rt::Ref<TableRow>> rows) {
    table_ = std::move(rows);
    tableBuilt_ = true;
  }
  // The first byte of the service's status: ready to talk to the server.
  virtual bool IsReady() { return ready; }
  // Posts a message to the server; the value text may be null.
  virtual bool PostText(const rt::String& target, const rt::String& message, const rt::String& value);
  // Around every main-thread step of the background runner.
  virtual void PreStepHook() {}
  virtual void PostStepHook() {}
  // Asks the server for its time and starts the server clock on it; a failed request raises.
  virtual void SyncClock();

  // Scene-loop hooks. Asked once at the end of every pass.
  virtual bool get_LoopHooksEnabled() const { return loopHooksEnabled; }
  void SetNotifyEnabled(bool on) { notifyEnabled = on; }
  bool get_NotifyEnabled() const { return notifyEnabled; }
  // Pending refresh code = max(code, full ? 2 : 1).
  void RequestRefresh(bool full) {
    const int32_t code = full ? 2 : 1;
    if (code > pendingRefresh) pendingRefresh = code;
  }
  // Takes the pending refresh code (0 none, 1 refresh, 2 full refresh).
  int32_t TakePendingRefresh() {
    const int32_t c = pendingRefresh;
    pendingRefresh = 0;
    return c;
  }
  // Once per scene-loop tick before the top scene's updates; it may switch scenes.
  virtual void OnFrame() {}
  virtual void OnRefresh() {}
  virtual void OnFullRefresh() {}

  bool loopHooksEnabled = true;
  bool ready = false;  // the status byte of IsReady
  bool notifyEnabled = false;
  int32_t pendingRefresh = 0;

 private:
  std::vector<rt::Ref<TableRow>> table_;
  bool tableBuilt_ = false;
};

}  // namespace vmf
