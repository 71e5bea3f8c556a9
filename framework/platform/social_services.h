// Stand-in of the platform's social layer (leaderboards and achievements) until it lands: the
// lists, descriptions and forwarded calls the framework's social test scene uses. Every call is
// reported to Recorder, so tests and harnesses can see it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "runtime/array.h"
#include "runtime/string.h"

namespace vmf {

class SocialServices {
 public:
  // Identifiers of the loaded boards and achievements; null before they are loaded.
  static inline rt::Array<rt::String> Leaderboards;
  static inline rt::Array<rt::String> Achievements;
  static inline std::function<void(const std::string&)> Recorder;

  static rt::String DescribeScore(int32_t board);
  // The empty text (and a log line) for an index out of range.
  static rt::String GetAchievementTitle(int32_t index);
  static void ReportScore(int32_t board, int64_t score);
  static void ReportAchievement(int32_t index, int32_t percent, bool onlyOnce);
  static void ShowLeaderboards();
  static void LoadAchievements();
  static void ShowAchievements();
  static void ResetAchievements();
  // The scores request: -1 while pending, -3 to -5 failures, above 0 a result text.
  static void CallStub();
  static int32_t GetStubState();
  static rt::String GetStubText();

 private:
  static void Record(const std::string& call);
};

}  // namespace vmf
