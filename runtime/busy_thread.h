// The program's own threads that are running, for a fake clock's host thread: it lets real time
// pass for them on its sleeps only while one of them still runs. A thread counts from its
// BusyThread until that ends, except while inside a RestingThread: blocked until another thread
// does something for it. A sleep is not a rest (the sleeper waits for time to pass).
#pragma once

#include <atomic>
#include <functional>

namespace rt {

class BusyThread {
 public:
  BusyThread();
  ~BusyThread();
  BusyThread(const BusyThread&) = delete;
  BusyThread& operator=(const BusyThread&) = delete;
};

// Counts only on a thread inside a BusyThread. The thread that ends the rest (the one that did what
// it waited for) calls Woken before it lets the resting one go: that one runs again from then,
// not from when it is next scheduled, so a host never takes it for at rest meanwhile.
class RestingThread {
 public:
  RestingThread();
  ~RestingThread();
  RestingThread(const RestingThread&) = delete;
  RestingThread& operator=(const RestingThread&) = delete;
  void Woken();

 private:
  std::atomic<bool> resting_{false};
};

bool AnyThreadBusy();
// Called, on the thread that came to rest or ended, each time the last running thread stops.
void SetAllRestingHook(std::function<void()> hook);

}  // namespace rt
