// A test seam of GameMain::Rand: records every draw's bound and result, and can answer draws from
// a scripted sequence (then the random source is not drawn from).
#pragma once

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "game/state/game_main.h"

namespace game_test {

class RecordingRand : public game::GameMain::RandTap {
 public:
  RecordingRand() { game::GameMain::RandHook = this; }
  ~RecordingRand() override { game::GameMain::RandHook = nullptr; }
  RecordingRand(const RecordingRand&) = delete;
  RecordingRand& operator=(const RecordingRand&) = delete;

  // Results the next draws answer with, in order; once used up the random source answers again.
  void Replay(std::vector<int32_t> results) { replay_.assign(results.begin(), results.end()); }

  bool Answer(int32_t, int32_t& result) override {
    if (replay_.empty()) return false;
    result = replay_.front();
    replay_.pop_front();
    return true;
  }
  void Seen(int32_t n, int32_t result) override { draws.emplace_back(n, result); }

  std::vector<int32_t> Bounds() const {
    std::vector<int32_t> out;
    for (const auto& d : draws) out.push_back(d.first);
    return out;
  }

  std::vector<std::pair<int32_t, int32_t>> draws;  // (bound, result)

 private:
  std::deque<int32_t> replay_;
};

}  // namespace game_test
