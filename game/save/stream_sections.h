// The record streams read piece by piece, for tools that show where each piece lies and where a
// damaged stream stops. Each reads into the record as the stream operations do; `done` is told
// each piece read whole, and a failure is raised from inside the piece it hit.
#pragma once

#include <cstdint>
#include <functional>

#include "framework/base/input_stream_base.h"

namespace game::save {

inline constexpr int32_t kGameSections = 14;
inline constexpr int32_t kSystemItems = 25;

// Section k (0 to 13) of the saved game.
const char* GameSectionName(int32_t k);
void ReadGameSections(const rt::Ref<vmf::InputStreamBase>& in, const std::function<void(int32_t)>& done);
// Items 1 to 25 of the system record; unlike ReadSystemData, a failure is raised.
void ReadSystemItems(const rt::Ref<vmf::InputStreamBase>& in, const std::function<void(int32_t)>& done);

}  // namespace game::save
