// Text parts joined and handed, with an id, to the usage log.
#pragma once

#include <cstdint>

#include "runtime/array.h"
#include "runtime/string.h"

namespace game {

class LogText {
 public:
  // Joins the parts with PageBreakText between two; a null array raises the null failure.
  static void Send(int32_t id, const rt::String& name, const rt::Array<rt::String>& parts);
  static void SendDefault(int32_t id, const rt::Array<rt::String>& parts);
  static void EmptyHook() {}
};

}  // namespace game
