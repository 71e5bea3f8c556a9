// An application event for the scene stack and its scenes: 0 paused, 2 a URL is about to be
// opened (argument: the URL), 3 quitting, 4 resumed.
#pragma once

#include <cstdint>

#include "runtime/array.h"
#include "runtime/object.h"

namespace vmf {

class AppEvent : public rt::Object {
  RT_CLASS("vmf.AppEvent")

 public:
  static constexpr int32_t kPaused = 0;
  static constexpr int32_t kOpenUrl = 2;
  static constexpr int32_t kQuit = 3;
  static constexpr int32_t kResumed = 4;

  // A null argument array becomes an empty one.
  AppEvent(int32_t kind, rt::Array<rt::Ref<rt::Object>> args)
      : Kind(kind), Args(args.IsNull() ? rt::Array<rt::Ref<rt::Object>>(0) : std::move(args)) {}

  int32_t Kind;
  rt::Array<rt::Ref<rt::Object>> Args;
};

}  // namespace vmf
