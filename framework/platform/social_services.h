// The social layer: tables mapping small indexes to the platform's achievement and leaderboard
// identifiers, with the range and state checks, progress clamping and completion stamps in
// front of the platform facade's social operations. Nothing in the system fills the tables, so
// every report only logs that its index is unusable unless a caller runs Init.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class AchievementEntry : public rt::Object {
  RT_CLASS("vmf.AchievementEntry")

 public:
  int32_t number = 0;
  rt::String id = rt::String::Empty();
  int64_t completionTime = -1;  // framework clock milliseconds of the first 100 %; -1 none
  // Columns: number, id. A missing id column raises the index failure after the number is kept.
  void Parse(const rt::String& line);
};

class LeaderboardEntry : public rt::Object {
  RT_CLASS("vmf.LeaderboardEntry")

 public:
  int32_t number = 0;
  rt::String id = rt::String::Empty();
  rt::String label = rt::String::Empty();
  bool enabled = true;
  // Columns: number, id, enabled (0 disables, optional), label (optional).
  void Parse(const rt::String& line);
};

class AchievementService {
 public:
  // Null: nothing. A bad line raises out of Init and leaves the table filled up to it; indexes
  // past it have no entry and answer the empty id with a log line.
  static void Init(const rt::Array<rt::String>& lines);
  static rt::Array<rt::Ref<AchievementEntry>> GetEntries();
  static bool IsAuthenticated();
  static void Show();
  static void Load();
  static void ResetAll();
  static void ReportProgress(int32_t index, int32_t percent, bool onlyOnce);
  // The empty text (and a log line) for an unusable index.
  static rt::String GetId(int32_t index);
};

class LeaderboardService {
 public:
  static void Init(const rt::Array<rt::String>& lines);
  static rt::Array<rt::Ref<LeaderboardEntry>> GetEntries();
  static bool IsAuthenticated();
  static void Show();
  static void ReportScore(int32_t index, int64_t score);
  // The empty text (and a log line) for an unusable index or a disabled board.
  static rt::String GetBoardId(int32_t index);
  static rt::String JoinIds();
  static bool RequestScores();
  // -1 pending, -3 to -5 failures, above 0 a result in GetRequestText.
  static int32_t GetRequestState();
  static rt::String GetRequestText();
};

// The framework's social test scene's calls, forwarded to the two services, whose tables are the
// scene's lists (index and identifier per line) whenever the lists change. Every call is also
// reported to Recorder, so tests and harnesses can see it.
class SocialServices {
 public:
  // Identifiers of the boards and achievements the scene lists; null when there are none.
  static inline rt::Array<rt::String> Leaderboards;
  static inline rt::Array<rt::String> Achievements;
  static inline std::function<void(const std::string&)> Recorder;

  static rt::String DescribeScore(int32_t board);
  static rt::String GetAchievementTitle(int32_t index);
  static void ReportScore(int32_t board, int64_t score);
  static void ReportAchievement(int32_t index, int32_t percent, bool onlyOnce);
  static void ShowLeaderboards();
  static void LoadAchievements();
  static void ShowAchievements();
  static void ResetAchievements();
  static void CallStub();
  static int32_t GetStubState() { return LeaderboardService::GetRequestState(); }
  static rt::String GetStubText() { return LeaderboardService::GetRequestText(); }

 private:
  static void Record(const std::string& call);
  static void SyncTables();
};

}  // namespace vmf
