/*
 * Fixes a wait's end time at construction and compares the clock with it.
 */
#include "engine/core/coroutine.h"

#include "engine/core/time.h"

namespace engine {

WaitForSeconds::WaitForSeconds(float seconds) : until_(Time::TimeSinceStart() + seconds) {}
bool WaitForSeconds::KeepWaiting() const { return Time::TimeSinceStart() < until_; }

}  // namespace engine
