// One request read whole, answered in process: the address decoded, the route run (or the fault
// played that replaces it), and the request's log line. Needs no socket, so a harness can drive
// every route over a Store in memory.
#pragma once

#include <httplib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "apps/game_server/faults.h"
#include "apps/game_server/routes.h"
#include "apps/game_server/store.h"

namespace game_server {

class Dispatcher {
 public:
  Dispatcher(Store& store, FaultTable& faults, std::vector<uint8_t> queryKey);
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  // Fills res from the request and its body; returns the log line.
  std::string Answer(const httplib::Request& hreq, std::string body, httplib::Response& res);

 private:
  RouteTable routes_;
  Services services_;
  std::vector<uint8_t> queryKey_;
};

// Waits up to ms, or until StopHolds: the hold fault's wait, which a stopping server ends early;
// after StopHolds every hold ends at once.
void HoldFor(int64_t ms);
void StopHolds();

// A logged value with control characters escaped (so a line stays one line), cut at 400 bytes.
std::string Printable(const std::string& text);

}  // namespace game_server
