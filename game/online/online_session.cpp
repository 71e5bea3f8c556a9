/*
 * Sends and fetches the stored web value through blocking requests to the online server. Both
 * operations read the value from WebIdentity first and make no request when it is empty. The
 * action, and for sending also the caller's text, go into the address, while the stored value is
 * the body. Framework failures are logged and turned into false or null, so callers cannot tell
 * them from an empty reply.
 */
#include "game/online/online_session.h"

#include <mutex>

#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/string_factory.h"
#include "framework/base/string_ops.h"
#include "framework/base/string_util.h"
#include "framework/net/online_service_base.h"
#include "game/online/web_identity.h"
#include "runtime/exceptions.h"

namespace game {

namespace {

using Service = vmf::OnlineServiceBase;

rt::String Address(const char* action, const rt::String& value) {
  rt::String address = vmf::Config::OnlineBaseUrl + OnlineSession::kPath +
                       Service::BuildUrl(OnlineSession::kActionKey, action);
  // A null value leaves the parameter out, as fetching does; an empty one keeps it with no text,
  // which is why SendStored turns null into empty.
  if (!value.IsNull()) address = address + Service::BuildUrl(OnlineSession::kValueKey, value);
  return address;
}

void LogFailure(const rt::Exception& e) {
  // The failure's text names the address at most; the stored value went in the body.
  if (vmf::Config::LogEnabled) vmf::Log::Print(rt::String(e.what()));
}

}  // namespace

rt::Ref<OnlineSession> OnlineSession::Instance() {
  static std::once_flag once;
  static rt::Ref<OnlineSession> instance;
  std::call_once(once, [] { instance = rt::New<OnlineSession>(); });
  return instance;
}

bool OnlineSession::SendStored(const rt::String& value) {
  const rt::String stored = WebIdentity::GetStoredValue();
  if (stored.IsEmpty()) return false;
  try {
    const rt::ByteArray reply =
        Service::Request(Address(kSendAction, value.IsNull() ? rt::String::Empty() : value), vmf::StringOps::ToUtf8(stored));
    // Any non-empty reply counts as success; its content is not looked at.
    return !reply.IsNull() && reply.Length() > 0;
  } catch (const rt::Exception& e) {
    LogFailure(e);
    return false;
  }
}

rt::Array<rt::String> OnlineSession::FetchStored() {
  const rt::String stored = WebIdentity::GetStoredValue();
  if (stored.IsEmpty()) return nullptr;
  try {
    const rt::ByteArray reply = Service::Request(Address(kFetchAction, nullptr), vmf::StringOps::ToUtf8(stored));
    if (reply.IsNull() || reply.Length() == 0) return nullptr;
    const rt::String text = vmf::StringFactory::FromUtf8(reply);
    // Tested before the split so that the no-data answer is recognised as a whole text.
    if (text == rt::String(kNoData)) return nullptr;
    const rt::Array<rt::String> parts = vmf::StringUtil::Split(text, kSeparator);
    // Exactly three parts are accepted, so callers can index 0 to 2 after a null check.
    return parts.Length() == kFetchParts ? parts : rt::Array<rt::String>(nullptr);
  } catch (const rt::Exception& e) {
    LogFailure(e);
    return nullptr;
  }
}

}  // namespace game
