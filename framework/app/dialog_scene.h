// Stand-in until the framework's dialog scene lands: the three calls the message dialog makes.
// Show marks the scene as on top with the open result; tests close it by setting the result and
// clearing OnTop.
#pragma once

#include <cstdint>

#include "runtime/string.h"

namespace vmf {

class DialogScene {
 public:
  static constexpr int32_t kOpen = -99;

  static void Show(int32_t type, const rt::String& title, const rt::String& message, const rt::String& labels) {
    LastType = type;
    LastTitle = title;
    LastMessage = message;
    LastLabels = labels;
    Result = kOpen;
    OnTop = true;
  }
  static bool IsTopOther() { return !OnTop; }
  static int32_t get_Result() { return Result; }

  static inline int32_t Result = kOpen;
  static inline bool OnTop = false;
  static inline int32_t LastType = 0;
  static inline rt::String LastTitle, LastMessage, LastLabels;
};

}  // namespace vmf
