// The engine's social platform (leaderboards and achievements). The desktop has no social
// service: the screens are not shown, reports and resets call back with failure and loading
// calls back with an empty list. Every call is recorded for tests and harnesses.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/string.h"

namespace engine {

struct Achievement {
  rt::String id;
  double percentCompleted = 0;
  bool completed = false;
  rt::String lastReportedDate;
};

class SocialPlatform {
 public:
  static void ShowLeaderboardUI();
  static void ShowAchievementsUI();
  static void ReportScore(int64_t score, const rt::String& board, const std::function<void(bool)>& done);
  static void ReportProgress(const rt::String& id, double percent, const std::function<void(bool)>& done);
  static void LoadAchievements(const std::function<void(const std::vector<Achievement>&)>& done);
  static void ResetAllAchievements(const std::function<void(bool)>& done);

  // What was asked ("report-progress <id> <percent>", ...); tests read and clear it.
  static std::vector<std::string> Calls();
  static void ResetForTests();
  // Replaces the answers (tests): the success flag of reports and resets, the loaded list.
  static void SetAnswers(bool success, std::vector<Achievement> achievements);
};

}  // namespace engine
