#include "framework/storage/account_settings.h"

#include <algorithm>

#include "engine/core/player_prefs.h"
#include "framework/app/log.h"
#include "framework/net/online_service_base.h"
#include "framework/platform/platform_bridge.h"
#include "runtime/exceptions.h"
#include "runtime/regex.h"

namespace vmf {

namespace {

void LogFailure(std::exception_ptr e) { Log::PrintObject(rt::BoxValue(rt::DescribeException(e))); }

bool HasTag(const rt::String& text) {
  static const rt::Regex pattern(AccountSettings::kTagPattern);
  return pattern.IsMatch(text);
}

rt::String Decimal(int32_t v) { return rt::String::FromUtf8(std::to_string(v)); }

}  // namespace

rt::Ref<AccountSettings> AccountSettings::Instance;

AccountSettings::AccountSettings() {
  const rt::String stored = engine::PlayerPrefs::GetString(kItemsKey, rt::String::Empty());
  for (const rt::String& piece : stored.Split(u'\n'))
    if (!piece.IsEmpty()) items_.push_back(piece);
  state_ = PlatformBridge::QueryIntSlot40();
}

rt::String AccountSettings::GetItem(int32_t position) const {
  if (position < 0 || position >= Count()) return nullptr;
  return items_[static_cast<size_t>(position)];
}

void AccountSettings::RemoveItems(const rt::Array<int32_t>& positions) {
  std::vector<bool> marked(items_.size(), false);
  for (int32_t p : positions)
    if (p >= 0 && p < Count()) marked[static_cast<size_t>(p)] = true;
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (marked[static_cast<size_t>(i)]) items_.erase(items_.begin() + i);
  Save();
}

void AccountSettings::Clear() {
  items_.clear();
  Save();
}

void AccountSettings::Save() {
  try {
    engine::PlayerPrefs::SetString(kItemsKey, rt::String::Join("\n", rt::Array<rt::String>::FromVector(items_)));
  } catch (...) {
    LogFailure(std::current_exception());
  }
}

void AccountSettings::Refresh() {
  if (!OnlineServiceBase::Instance()) return;
  try {
    const rt::Array<rt::String> texts = PlatformBridge::TakePendingTextA();
    if (texts.IsNull() || texts.Length() == 0) return;
    for (const rt::String& text : texts) items_.push_back(text);
    Save();
    PlatformBridge::ClearPendingText();
    OnItemsAdded();
  } catch (...) {
    LogFailure(std::current_exception());
  }
}

void AccountSettings::Suspend() {
  auto service = OnlineServiceBase::Instance();
  if (!service || !service->IsReady()) return;
  PlatformBridge::ShowPanel(0, true);
  OnLeave();
}

void AccountSettings::Resume() {
  auto service = OnlineServiceBase::Instance();
  PlatformBridge::ShowPanel(1, service && service->IsReady());
}

void AccountSettings::SetState(int32_t value) {
  state_ = value;
  PlatformBridge::PostSlot39(value);
}

void AccountSettings::PostToPlatform(int32_t value, int32_t a, int32_t b, const rt::String& text) {
  const rt::String tagged = HasTag(text) ? text : rt::String(kP1) + text;
  PlatformBridge::PostTextClosure(a, b, kL1 + Decimal(value) + kS + tagged);
}

void AccountSettings::PostWrappedToPlatform(int32_t value, int32_t a, int32_t b, const rt::String& text) {
  PostToPlatform(0, a, b, kL1 + Decimal(value) + kL2 + text);
}

bool AccountSettings::PostToService(int32_t value, const rt::String& target, const rt::String& kind,
                                    const rt::String& text) {
  const rt::String tagged = HasTag(text) ? text : rt::String(kP2) + text;
  auto service = OnlineServiceBase::Instance();
  if (!service) return false;
  const rt::String message = kL1 + Decimal(value) + kL3 + kind + kS + tagged;
  return service->PostText(target, message, value == -1 ? rt::String() : Decimal(value));
}

bool AccountSettings::PostWrappedToService(int32_t value, const rt::String& target, const rt::String& kind,
                                           const rt::String& text) {
  return PostToService(100, target, kind, kL1 + Decimal(value) + kL2 + text);
}

}  // namespace vmf
