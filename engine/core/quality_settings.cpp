#include "engine/core/quality_settings.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<int32_t> g_antiAliasing{0};
}

int32_t QualitySettings::AntiAliasing() { return g_antiAliasing.load(std::memory_order_relaxed); }

void QualitySettings::SetAntiAliasing(int32_t samples) {
  // Like the engine's own setting: anything but 2, 4 or 8 samples is off.
  g_antiAliasing.store(samples == 2 || samples == 4 || samples == 8 ? samples : 0, std::memory_order_relaxed);
}

}  // namespace engine
