#include "framework/platform/social_services.h"

#include "framework/app/log.h"
#include "framework/platform/native_plugin.h"
#include "runtime/number.h"

namespace vmf {

void SocialServices::Record(const std::string& call) {
  if (Recorder) Recorder(call);
}

rt::String SocialServices::DescribeScore(int32_t board) {
  if (Leaderboards.IsNull() || board < 0 || board >= Leaderboards.Length()) return rt::String::Empty();
  return Leaderboards[board];
}

rt::String SocialServices::GetAchievementTitle(int32_t index) {
  if (Achievements.IsNull() || index < 0 || index >= Achievements.Length()) {
    Log::Print("achievement index out of range: " + rt::ToText(index), nullptr);
    return rt::String::Empty();
  }
  return Achievements[index];
}

void SocialServices::ReportScore(int32_t board, int64_t score) {
  Record("report score " + std::to_string(board) + " " + std::to_string(score));
}
void SocialServices::ReportAchievement(int32_t index, int32_t percent, bool onlyOnce) {
  Record("report achievement " + std::to_string(index) + " " + std::to_string(percent) + (onlyOnce ? " once" : ""));
}
void SocialServices::ShowLeaderboards() { Record("show leaderboards"); }
void SocialServices::LoadAchievements() { Record("load achievements"); }
void SocialServices::ShowAchievements() { Record("show achievements"); }
void SocialServices::ResetAchievements() { Record("reset achievements"); }

void SocialServices::CallStub() {
  Record("request scores");
  NativePlugin::Current()->SocialCallStub(rt::String::Empty());
}
int32_t SocialServices::GetStubState() { return NativePlugin::Current()->GetSocialStateStub(); }
rt::String SocialServices::GetStubText() { return NativePlugin::Current()->GetSocialTextStub(); }

}  // namespace vmf
