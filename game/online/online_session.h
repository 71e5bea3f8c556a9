// The exchange of the stored web value with the game's server: the value travels in the request
// body, never in the address. Runs on its caller's thread (a scene's worker) and blocks it.
#pragma once

#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace game {

class OnlineSession : public rt::Object {
  RT_CLASS("game.OnlineSession")

 public:
  static constexpr const char* kPath = "/webvalue";
  static constexpr const char* kActionKey = "act";
  static constexpr const char* kSendAction = "send";
  static constexpr const char* kFetchAction = "fetch";
  static constexpr const char* kValueKey = "text";
  static constexpr const char* kNoData = "NONE";
  static constexpr const char* kSeparator = "\t";
  static constexpr int32_t kFetchParts = 3;

  static rt::Ref<OnlineSession> Instance();

  // False without a stored value (nothing is sent) or when the reply is empty or a failure.
  bool SendStored(const rt::String& value);
  // The server's three parts for the stored value; null without one, for the no-data reply,
  // another count of parts, or a failure (logged).
  rt::Array<rt::String> FetchStored();
};

}  // namespace game
