// Achievement and leaderboard operations over the engine's social platform; the plugin's social
// entries are inert.
#include "engine/core/social_platform.h"
#include "framework/app/log.h"
#include "framework/platform/platform_bridge.h"
#include "framework/platform/platform_texts.h"
#include "native/native_entries.h"
#include "runtime/number.h"

namespace vmf {

namespace t = platform_texts;

// Passes achievement and leaderboard requests to the engine's social platform and logs how they
// end. Showing a screen and reporting progress go through Run, while reporting a score, loading
// and resetting call the engine on the caller's thread. Results arrive in callbacks that only
// write log lines, so callers learn nothing from the return. Work that captures nothing is kept in
// static objects built once. The account queries at the end ask the native entries instead.
void PlatformBridge::ShowLeaderboards() {
  vmf::Log::Print(t::kShowBoardsStart, nullptr);
  static const std::function<void()> work([] {
    engine::SocialPlatform::ShowLeaderboardUI();
    vmf::Log::Print(t::kShowBoardsShown, nullptr);
  });
  Run(work);
  vmf::Log::Print(t::kShowBoardsEnd, nullptr);
}

// The engine takes the score first and the board second, the reverse of this method's order.
void PlatformBridge::ReportScore(const rt::String& board, int64_t score) {
  static const std::function<void(bool)> done(
      [](bool ok) { vmf::Log::Print(ok ? t::kScoreReported : t::kScoreFailed, nullptr); });
  engine::SocialPlatform::ReportScore(score, board, done);
}

void PlatformBridge::ReportProgress(const rt::String& id, int32_t percent) {
  // Captured by value, so the work does not depend on the caller's variables.
  Run([id, percent] {
    // Limits the percent to 0 to 100: 130 becomes 100 and -5 becomes 0. The success line in the
    // log shows this limited value.
    const int32_t p = percent < 0 ? 0 : percent > 100 ? 100 : percent;
    engine::SocialPlatform::ReportProgress(id, static_cast<double>(p), [p](bool ok) {
      if (ok)
        vmf::Log::Print(t::kProgressReported + rt::ToText(p) + t::kProgressReportedEnd, nullptr);
      else
        vmf::Log::Print(t::kProgressFailed, nullptr);
    });
  });
}

void PlatformBridge::ShowAchievementsUI() {
  static const std::function<void()> work([] { engine::SocialPlatform::ShowAchievementsUI(); });
  Run(work);
}

void PlatformBridge::LoadAchievements() {
  static const std::function<void(const std::vector<engine::Achievement>&)> done(
      [](const std::vector<engine::Achievement>& list) {
        if (list.empty()) {
          vmf::Log::Print(t::kNoAchievements, nullptr);
          return;
        }
        vmf::Log::Print(t::kAchievementCount + rt::ToText(static_cast<int32_t>(list.size())) + t::kAchievementCountEnd,
                        nullptr);
        // The whole list is gathered in one text, so it reaches the log as a single entry.
        rt::String text = t::kAchievementListHead;
        for (const auto& a : list)
          text = text + t::kAchievementItem + a.id + t::kAchievementField + rt::ToText(a.percentCompleted) +
                 t::kAchievementField + (a.completed ? "True" : "False") + t::kAchievementField + a.lastReportedDate +
                 t::kAchievementLineEnd;
        vmf::Log::Print(text, nullptr);
      });
  engine::SocialPlatform::LoadAchievements(done);
}

void PlatformBridge::ResetAllAchievements() {
  static const std::function<void(bool)> done(
      [](bool ok) { vmf::Log::Print(ok ? t::kResetDone : t::kResetFailed, nullptr); });
  engine::SocialPlatform::ResetAllAchievements(done);
  // Says only that the request was handed over; the outcome is logged by the callback.
  vmf::Log::Print(t::kResetAsked, nullptr);
}

bool PlatformBridge::IsSocialAuthenticated() { return native::Entries().IsSocialAuthenticated(); }

// Null when nobody is signed in; the player text is not asked for then.
rt::String PlatformBridge::GetSocialText() {
  if (!IsSocialAuthenticated()) return rt::String();
  return native::TakeText(native::Entries().GetSocialPlayerText());
}

// The answer is 0 either way; being signed out only adds a log line.
int32_t PlatformBridge::GetSocialValue() {
  if (!IsSocialAuthenticated()) vmf::Log::Print(t::kNotSignedIn, nullptr);
  return 0;
}

void PlatformBridge::SocialCallStub(const rt::String& text) {
  // The converted text lives until the end of this statement, so the pointer is good only for the
  // duration of the call.
  native::Entries().SocialCallStub(text.IsNull() ? "" : text.ToUtf8().c_str());
}

int32_t PlatformBridge::GetSocialStateStub() { return native::Entries().GetSocialStateStub(); }

rt::String PlatformBridge::GetSocialTextStub() { return native::TakeText(native::Entries().GetSocialTextStub()); }

}  // namespace vmf
