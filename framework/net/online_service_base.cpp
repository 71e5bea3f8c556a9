#include "framework/net/online_service_base.h"

#include <mutex>

#include "runtime/exceptions.h"

namespace vmf {

namespace {
std::mutex g_mu;
rt::Ref<OnlineServiceBase> g_instance;
}  // namespace

TableRow::TableRow(int32_t id, std::initializer_list<std::pair<int32_t, const char*>> fields) : Id(id) {
  for (const auto& [index, text] : fields) SetField(index, rt::String::FromUtf8(text));
}

rt::String TableRow::GetField(int32_t index) const {
  if (index < 0 || index >= kFieldCount) return nullptr;
  return fields_[static_cast<size_t>(index)];
}

void TableRow::SetField(int32_t index, const rt::String& text) {
  if (index < 0 || index >= kFieldCount) return;
  fields_[static_cast<size_t>(index)] = text;
}

bool OnlineServiceBase::Exists() {
  std::lock_guard<std::mutex> lock(g_mu);
  return g_instance != nullptr;
}

std::vector<rt::Ref<TableRow>> OnlineServiceBase::GetTableRows(int32_t /*flagA*/, int32_t /*flagB*/) {
  if (!tableBuilt_) SetTable(BuildTable());
  return table_;
}

std::vector<rt::Ref<TableRow>> OnlineServiceBase::BuildTable() {
  // Fields: 1 language mark, 3 and 5 page keys, 6 the page's path.
  return {
      rt::New<TableRow>(1, std::initializer_list<std::pair<int32_t, const char*>>{
                               {1, "main"}, {3, "help"}, {5, "guide"}, {6, "help/index"}}),
      rt::New<TableRow>(2, std::initializer_list<std::pair<int32_t, const char*>>{
                               {1, "other"}, {3, "help"}, {5, "guide"}, {6, "help/world"}}),
      rt::New<TableRow>(3, std::initializer_list<std::pair<int32_t, const char*>>{
                               {1, "main"}, {3, "news"}, {5, "updates"}, {6, "news/latest"}}),
  };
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
