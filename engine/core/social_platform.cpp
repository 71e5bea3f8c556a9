/*
 * Answers every request at once from values held in memory. A call is first recorded as a line of
 * text, then its callback, if there is one, runs on the caller's thread before the method returns.
 * One mutex guards the lines and the answers; it is released before a callback runs, so a callback
 * may use this class again without deadlock.
 */
#include "engine/core/social_platform.h"

#include <mutex>
#include <sstream>

namespace engine {

namespace {
std::mutex g_mu;
std::vector<std::string> g_calls;
bool g_success = false;
std::vector<Achievement> g_achievements;

void Record(const std::string& call) {
  std::lock_guard<std::mutex> l(g_mu);
  g_calls.push_back(call);
}
bool Success() {
  std::lock_guard<std::mutex> l(g_mu);
  return g_success;
}
}  // namespace

void SocialPlatform::ShowLeaderboardUI() { Record("show-leaderboards"); }
void SocialPlatform::ShowAchievementsUI() { Record("show-achievements"); }

void SocialPlatform::ReportScore(int64_t score, const rt::String& board, const std::function<void(bool)>& done) {
  Record("report-score " + board.ToUtf8() + " " + std::to_string(score));
  if (done) done(Success());
}

void SocialPlatform::ReportProgress(const rt::String& id, double percent, const std::function<void(bool)>& done) {
  std::ostringstream s;
  // The stream's default format keeps six significant digits: 50.0 is recorded as "50" and
  // 33.33333333 as "33.3333".
  s << "report-progress " << id.ToUtf8() << " " << percent;
  Record(s.str());
  if (done) done(Success());
}

void SocialPlatform::LoadAchievements(const std::function<void(const std::vector<Achievement>&)>& done) {
  Record("load-achievements");
  // The callback gets its own copy, which a SetAnswers call made meanwhile cannot change.
  std::vector<Achievement> list;
  {
    std::lock_guard<std::mutex> l(g_mu);
    list = g_achievements;
  }
  if (done) done(list);
}

void SocialPlatform::ResetAllAchievements(const std::function<void(bool)>& done) {
  Record("reset-achievements");
  if (done) done(Success());
}

std::vector<std::string> SocialPlatform::Calls() {
  std::lock_guard<std::mutex> l(g_mu);
  return g_calls;
}

// Also restores the default answers, failure and an empty list, besides clearing the recorded
// calls.
void SocialPlatform::ResetForTests() {
  std::lock_guard<std::mutex> l(g_mu);
  g_calls.clear();
  g_success = false;
  g_achievements.clear();
}

void SocialPlatform::SetAnswers(bool success, std::vector<Achievement> achievements) {
  std::lock_guard<std::mutex> l(g_mu);
  g_success = success;
  g_achievements = std::move(achievements);
}

}  // namespace engine
