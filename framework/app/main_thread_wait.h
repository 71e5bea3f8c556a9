// A main thread that waits for another thread's progress, woken as soon as there is some: a task
// posted to it (AppCore.RunOnMainThread, AppCore.InvokeOnMainThread) or a WakeMainThreadWait.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace vmf {

// Returns once `ready` answers true, a task waits in the queue (posted before the call too),
// WakeMainThreadWait was called or the timeout passed (in real time), whichever is first; `ready`
// is asked under the wait's lock.
void WaitForMainThreadWork(const std::function<bool()>& ready, std::chrono::milliseconds timeout);
// For a thread that has just made what `ready` reads true.
void WakeMainThreadWait();
// A core that goes with tasks still queued: they no longer end a wait.
void ForgetMainThreadTasks(int64_t count);

}  // namespace vmf
