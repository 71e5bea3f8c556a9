/*
 * Turns small indexes into platform identifiers and passes the calls on to PlatformBridge. Two
 * tables, one for achievements and one for leaderboards, are replaced by Init and read through
 * Table and EntryAt; an empty identifier means the index cannot be used and ends a report before
 * the bridge. SocialServices sits on top: its operations first bring the tables in line with its
 * public lists, then, for actions, tell the Recorder, then call the service.
 */
#include "framework/platform/social_services.h"

#include "framework/app/log.h"
#include "framework/base/string_util.h"
#include "framework/platform/platform_bridge.h"
#include "framework/platform/platform_texts.h"
#include "runtime/clock.h"
#include "runtime/number.h"

namespace vmf {

namespace t = platform_texts;

namespace {
// Guards the two table handles only. Entries are read and changed outside it.
std::mutex g_mu;
rt::Array<rt::Ref<AchievementEntry>> g_achievements;
rt::Array<rt::Ref<LeaderboardEntry>> g_boards;

rt::Array<rt::String> Columns(const rt::String& line) { return StringUtil::Split(line, t::kColumnSeparator); }

// The table is installed before its lines are parsed, so a bad line leaves the entries before it.
template <class Entry>
void Fill(rt::Array<rt::Ref<Entry>>& table, const rt::Array<rt::String>& lines) {
  // Null keeps the present table, while an empty array installs an empty one.
  if (lines.IsNull()) return;
  rt::Array<rt::Ref<Entry>> fresh(lines.Length());
  {
    std::lock_guard<std::mutex> l(g_mu);
    table = fresh;
  }
  for (int32_t i = 0; i < lines.Length(); ++i) {
    auto entry = rt::New<Entry>();
    // Stored before parsing, so a line that throws still leaves its own entry with the columns
    // read so far: "7" alone leaves number 7 and an empty id.
    fresh[i] = entry;
    entry->Parse(lines[i]);
  }
}

template <class Entry>
rt::Array<rt::Ref<Entry>> Table(const rt::Array<rt::Ref<Entry>>& table) {
  // The lock covers taking the handle. A caller goes on with the array it got even if Init
  // installs another meanwhile.
  std::lock_guard<std::mutex> l(g_mu);
  return table;
}

// The entry at index, or null with its log line.
template <class Entry>
rt::Ref<Entry> EntryAt(const rt::Array<rt::Ref<Entry>>& table, int32_t index) {
  if (table.IsNull()) {
    Log::Print(t::kNoTable + rt::ToText(index), nullptr);
    return nullptr;
  }
  if (index < 0 || index >= table.Length() || !table[index]) {
    Log::Print(t::kIndexOutOfRange + rt::ToText(index) + " (" + rt::ToText(index) + "/" + rt::ToText(table.Length()) +
                   ")",
               nullptr);
    return nullptr;
  }
  return table[index];
}
}  // namespace

void AchievementEntry::Parse(const rt::String& line) {
  const auto c = Columns(line);
  number = rt::ParseInt32(c[0]);
  id = c[1];
}

void LeaderboardEntry::Parse(const rt::String& line) {
  const auto c = Columns(line);
  number = rt::ParseInt32(c[0]);
  id = c[1];
  // Only a third column that parses to 0 disables the board; "2, b" without one stays enabled.
  if (c.Length() >= 3 && rt::ParseInt32(c[2]) == 0) enabled = false;
  if (c.Length() >= 4) label = c[3];
}

void AchievementService::Init(const rt::Array<rt::String>& lines) { Fill(g_achievements, lines); }
rt::Array<rt::Ref<AchievementEntry>> AchievementService::GetEntries() { return Table(g_achievements); }
bool AchievementService::IsAuthenticated() { return PlatformBridge::IsSocialAuthenticated(); }
void AchievementService::Show() { PlatformBridge::ShowAchievementsUI(); }
void AchievementService::Load() { PlatformBridge::LoadAchievements(); }

void AchievementService::ResetAll() {
  // The entries are shared with the live table, so clearing their stamps here lets onlyOnce
  // reports through again.
  const auto table = Table(g_achievements);
  if (!table.IsNull())
    for (int32_t i = 0; i < table.Length(); ++i)
      if (table[i]) table[i]->completionTime = -1;
  PlatformBridge::ResetAllAchievements();
}

rt::String AchievementService::GetId(int32_t index) {
  auto entry = EntryAt(Table(g_achievements), index);
  return entry ? entry->id : rt::String::Empty();
}

void AchievementService::ReportProgress(int32_t index, int32_t percent, bool onlyOnce) {
  const rt::String id = GetId(index);
  if (id.Length() == 0) return;
  auto entry = Table(g_achievements)[index];
  // Without onlyOnce a completed achievement is reported again, but keeps its first stamp.
  if (onlyOnce && entry->completionTime != -1) {
    Log::Print(t::kAlreadyDone + id, nullptr);
    return;
  }
  int32_t p = percent < 0 ? 0 : percent;
  // The stamp is set before the bridge call, whatever comes of it. A percent of 150 stamps the
  // entry and is sent as 100; -5 is sent as 0 and stamps nothing.
  if (p >= 100 && entry->completionTime == -1) entry->completionTime = rt::Clock::NowMillis();
  if (p > 100) p = 100;
  Log::Print(t::kReportingProgress + id + " " + rt::ToText(p), nullptr);
  PlatformBridge::ReportProgress(id, p);
}

void LeaderboardService::Init(const rt::Array<rt::String>& lines) { Fill(g_boards, lines); }
rt::Array<rt::Ref<LeaderboardEntry>> LeaderboardService::GetEntries() { return Table(g_boards); }
bool LeaderboardService::IsAuthenticated() { return PlatformBridge::IsSocialAuthenticated(); }
void LeaderboardService::Show() { PlatformBridge::ShowLeaderboards(); }

rt::String LeaderboardService::GetBoardId(int32_t index) {
  auto entry = EntryAt(Table(g_boards), index);
  if (!entry) return rt::String::Empty();
  if (!entry->enabled) {
    Log::Print(t::kBoardDisabled + rt::ToText(index), nullptr);
    return rt::String::Empty();
  }
  return entry->id;
}

void LeaderboardService::ReportScore(int32_t index, int64_t score) {
  const rt::String id = GetBoardId(index);
  if (id.Length() == 0) return;
  Log::Print(t::kReportingScore + id + " " + rt::ToText(score), nullptr);
  PlatformBridge::ReportScore(id, score);
}

rt::String LeaderboardService::JoinIds() {
  const auto table = Table(g_boards);
  if (table.IsNull()) return rt::String::Empty();
  rt::String result = rt::String::Empty();
  for (int32_t i = 0; i < table.Length(); ++i) {
    const auto& e = table[i];
    if (!e || e->id.IsNull() || e->id.Length() == 0 || !e->enabled) continue;
    // Testing the result rather than i avoids a leading comma when the first boards are skipped:
    // disabled a, then b and c, give "b,c".
    if (result.Length() > 0) result = result + t::kIdSeparator;
    result = result + e->id;
  }
  Log::Print(t::kJoinedIds + result, nullptr);
  return result;
}

bool LeaderboardService::RequestScores() {
  const rt::String ids = JoinIds();
  Log::Print(t::kRequestingScores + ids, nullptr);
  // With no enabled board that has an identifier, the bridge is not called.
  if (ids.Length() == 0) return false;
  PlatformBridge::SocialCallStub(ids);
  return true;
}

int32_t LeaderboardService::GetRequestState() { return PlatformBridge::GetSocialStateStub(); }
rt::String LeaderboardService::GetRequestText() { return PlatformBridge::GetSocialTextStub(); }

void SocialServices::Record(const std::string& call) {
  // Calling an empty std::function would throw, so an unset Recorder is skipped.
  if (Recorder) Recorder(call);
}

void SocialServices::SyncTables() {
  // The lists last used. Refilling only on a change matters because Init makes new entries, which
  // would lose their completion stamps.
  static rt::Array<rt::String> boards, achievements;
  auto lines = [](const rt::Array<rt::String>& ids) {
    // A list that became null must give an empty table; Fill ignores null and would keep the old
    // entries.
    if (ids.IsNull()) return rt::Array<rt::String>(0);
    rt::Array<rt::String> out(ids.Length());
    // Builds the line Parse expects, index, tab, identifier: the first identifier "abc" becomes 0,
    // tab, "abc". A tab inside an identifier would start a further column.
    for (int32_t i = 0; i < ids.Length(); ++i) out[i] = rt::ToText(i) + t::kColumnSeparator + ids[i];
    return out;
  };
  if (Leaderboards != boards) {
    boards = Leaderboards;
    LeaderboardService::Init(lines(boards));
  }
  if (Achievements != achievements) {
    achievements = Achievements;
    AchievementService::Init(lines(achievements));
  }
}

// Returns the board's identifier, or the empty text if it is unusable or disabled.
rt::String SocialServices::DescribeScore(int32_t board) {
  SyncTables();
  return LeaderboardService::GetBoardId(board);
}

// Returns the identifier from the table, not a display text.
rt::String SocialServices::GetAchievementTitle(int32_t index) {
  SyncTables();
  return AchievementService::GetId(index);
}

void SocialServices::ReportScore(int32_t board, int64_t score) {
  SyncTables();
  Record("report score " + std::to_string(board) + " " + std::to_string(score));
  LeaderboardService::ReportScore(board, score);
}
void SocialServices::ReportAchievement(int32_t index, int32_t percent, bool onlyOnce) {
  SyncTables();
  // Records the values as asked, before range checks and clamping, so a refused report is still
  // seen.
  Record("report achievement " + std::to_string(index) + " " + std::to_string(percent) + (onlyOnce ? " once" : ""));
  AchievementService::ReportProgress(index, percent, onlyOnce);
}
void SocialServices::ShowLeaderboards() {
  SyncTables();
  Record("show leaderboards");
  LeaderboardService::Show();
}
void SocialServices::LoadAchievements() {
  SyncTables();
  Record("load achievements");
  AchievementService::Load();
}
void SocialServices::ShowAchievements() {
  SyncTables();
  Record("show achievements");
  AchievementService::Show();
}
void SocialServices::ResetAchievements() {
  SyncTables();
  Record("reset achievements");
  AchievementService::ResetAll();
}
void SocialServices::CallStub() {
  SyncTables();
  Record("request scores");
  LeaderboardService::RequestScores();
}

}  // namespace vmf
