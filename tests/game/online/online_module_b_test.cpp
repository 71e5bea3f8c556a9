// Module B on its own: the entry text form and the suffix rule, the text check, levels, the tick
// by an injected clock with the pages it opens, the menu scenes it asks for, the record's bytes
// (the seen and new blocks in their two field orders) and records cut short, the labels, the
// instance slot and the gradient.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/player_prefs.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/scene.h"
#include "framework/base/byte_array_output.h"
#include "framework/draw/draw_context.h"
#include "framework/storage/serializer.h"
#include "framework/text/language.h"
#include "game/online/entry_protocol.h"
#include "game/online/online_module_b.h"
#include "game/online/online_text.h"
#include "game/online/point_counter.h"
#include "runtime/clock.h"
#include "runtime/exceptions.h"
#include "tests/framework/storage/storage_fixture.h"

namespace game {
namespace {

namespace ep = entry_protocol;
using vmf::Serializer;

rt::String U(const std::string& s) { return rt::String::FromUtf8(s); }
std::string S(const rt::String& s) { return s.IsNull() ? "<null>" : s.ToUtf8(); }
const std::string kSuffix = ep::kEntrySuffix;

std::string Hex(const rt::ByteArray& b) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (int32_t i = 0; i < b.Length(); ++i) {
    out.push_back(digits[b[i] >> 4]);
    out.push_back(digits[b[i] & 15]);
  }
  return out;
}

rt::ByteArray Bytes(const std::string& s) {
  return rt::ByteArray::FromVector(std::vector<uint8_t>(s.begin(), s.end()));
}

std::string Describe(const rt::Ref<ApiEntry>& e) {
  return S(e->Id) + "|" + S(e->Text) + "|" + std::to_string(e->Kind) + "|" + std::to_string(e->Value) + "|" +
         std::to_string(e->Extra);
}

class ModuleB : public ::testing::Test {
 protected:
  void SetUp() override {
    vmf::Language::ResetForTests();
    vmf::Language::ForcedIndex = 0;
    vmf::Config::LogEnabled = false;
    OnlineApi::SetInstance(nullptr);
    OnlineApi::SetMenuSceneFactory([this](int32_t mode, const rt::Ref<ApiEntry>& entry) {
      made.push_back(std::to_string(mode) + (entry.IsNull() ? "" : ":" + S(entry->Id)));
      lastScene = rt::New<vmf::Scene>(901);
      return lastScene;
    });
    OnlineApi::SetScenePusher([this](const rt::Ref<vmf::Scene>&) { ++pushed; });
  }
  void TearDown() override {
    OnlineApi::SetMenuSceneFactory(nullptr);
    OnlineApi::SetScenePusher(nullptr);
    OnlineApi::SetInstance(nullptr);
    rt::Clock::SetSource(nullptr);
    vmf::Config::LogEnabled = true;
    vmf::Language::ResetForTests();
  }

  std::vector<std::string> made;
  int pushed = 0;
  rt::Ref<vmf::Scene> lastScene;
};

TEST_F(ModuleB, EntryTextForm) {
  const struct {
    std::string line, want;
  } cases[] = {
      {"210, %E3%81%AF%E3%81%AA ,3,125,2", "210|はな" + kSuffix + "|3|125|2"},
      // The suffix is not doubled; '+' is a space.
      {"7,Ken%E2%99%AA,1,-4,0", "7|Ken" + kSuffix + "|1|-4|0"},
      {"7,Big+Ken,3,1,1", "7|Big Ken" + kSuffix + "|3|1|1"},
      // Missing parts keep the empty entry's values (kind 1).
      {"9,Mia", "9|Mia" + kSuffix + "|1|0|0"},
      {"9", "9|" + kSuffix + "|1|0|0"},
      {"", "<null>|" + kSuffix + "|1|0|0"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.want, Describe(ApiEntry::FromText(U(c.line)))) << c.line;

  // Bytes are UTF-8; a byte-order mark is skipped.
  EXPECT_EQ("5|A" + kSuffix + "|3|2|1", Describe(ApiEntry::FromBytes(Bytes("\xEF\xBB\xBF" "5,A,3,2,1"))));
  // The explicit constructor applies the same rule; the empty entry has none.
  EXPECT_EQ("x|Yui" + kSuffix + "|3|9|0", Describe(rt::New<ApiEntry>(U("x"), U("Yui"), 3, 9, 0)));
  EXPECT_EQ("x|Yui" + kSuffix + "|3|9|0", Describe(rt::New<ApiEntry>(U("x"), U("Yui" + kSuffix), 3, 9, 0)));
  EXPECT_EQ("<null>||1|0|0", Describe(rt::New<ApiEntry>()));
  // The line form comes back from ToString.
  EXPECT_EQ("3,%41%E2%99%AA,3,2,1", S(ApiEntry::FromText(U("3,A,3,2,1"))->ToString()));

  for (const char* bad : {"1,a,x,2,3", "1,a,3,2.5,0", "1,%G1,3,0,0"})
    EXPECT_THROW(ApiEntry::FromText(U(bad)), rt::FormatException) << bad;
}

TEST_F(ModuleB, ListLinesNeedFivePartsAndAnId) {
  EXPECT_EQ("1|a" + kSuffix + "|1|0|0", Describe(ApiEntry::FromListLine(U("1,a,1,0,0"))));
  EXPECT_EQ("1|a" + kSuffix + "|3|7|2", Describe(ApiEntry::FromListLine(U("1,a,3,7,2"))));
  // Any kind reads; the list's merge drops the kinds it does not know.
  EXPECT_EQ("1|a" + kSuffix + "|2|0|0", Describe(ApiEntry::FromListLine(U("1,a,2,0,0"))));
  for (const char* bad : {"1,a,3,0", "1,a,3,0,0,9", "1,a,three,0,0", ",a,3,0,0", "1"})
    EXPECT_THROW(ApiEntry::FromListLine(U(bad)), rt::FormatException) << bad;
}

TEST_F(ModuleB, TextCheck) {
  const struct {
    rt::String text;
    int32_t max;
    bool valid;
  } cases[] = {
      {rt::String(), -1, false}, {U(""), -1, false},     {U(" "), -1, false},      {U("\t \u3000"), -1, false},
      {U("Hana"), -1, true},     {U("Hana"), 4, true},   {U("Hana"), 3, false},    {U("はなこ"), 3, true},
      {U(" a "), 3, true},       {U(" a "), 2, false},   {U("😀"), 2, true},        {U("😀"), 1, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.valid, OnlineApi::IsValidTextMax(c.text, c.max)) << S(c.text) << " " << c.max;
  EXPECT_TRUE(OnlineApi::IsValidText(U("a")));
  EXPECT_FALSE(OnlineApi::IsValidText(U("  ")));
}

TEST_F(ModuleB, Level) {
  const struct {
    int32_t points, perLevel, cap, level;
  } cases[] = {
      {39, 40, 20, 0}, {40, 40, 20, 1}, {79, 40, 20, 1}, {900, 40, 20, 20}, {40, 0, 20, 0},
      {40, 40, 0, 0},  {5, -1, 20, -5}, {50, -1, 20, -50}, {-80, -1, 20, 20}, {-40, 40, 20, -1},
  };
  OnlineModuleB m;
  for (const auto& c : cases) {
    m.SetPoints(c.points);
    m.PointsPerLevel = c.perLevel;
    m.LevelCap = c.cap;
    EXPECT_EQ(c.level, m.GetLevel()) << c.points << " " << c.perLevel << " " << c.cap;
  }
}

TEST_F(ModuleB, TickCountsSecondsAndMinutesByTheClock) {
  const struct {
    int64_t step;
    int ticks;
    int32_t minutes;
  } cases[] = {
      // A second counts only after more than 1000 ms.
      {1001, 59, 0}, {1001, 60, 1}, {1000, 119, 0}, {1000, 120, 1}, {5000, 60, 1}, {1001, 120, 2}, {0, 500, 0},
  };
  for (const auto& c : cases) {
    int64_t now = 1700000000000;
    rt::Clock::SetSource([&] { return now; });
    OnlineModuleB m;
    m.Tick();  // starts the clock
    for (int i = 0; i < c.ticks; ++i) {
      now += c.step;
      m.Tick();
    }
    EXPECT_EQ(c.minutes, m.GetMinutes()) << c.step << " x" << c.ticks;
  }
  EXPECT_EQ(0, pushed);
}

TEST_F(ModuleB, TickOpensTheNewEntriesPageOrElseTheLevelPage) {
  const struct {
    bool newEntries;
    int32_t gate;
    bool suppressNew;
    int32_t points, perLevel;
    bool suppressLevel;
    std::vector<std::string> pages;
  } cases[] = {
      {true, 7, false, 40, 40, false, {"14"}},  // the tick ends after the new-entries page
      {true, 7, true, 40, 40, false, {"12"}},
      {true, 0, false, 40, 40, false, {"12"}},
      {true, 7, true, 40, 40, true, {}},
      {false, 7, false, 39, 40, false, {}},
      {false, 7, false, 120, 40, false, {"12"}},
      {false, 7, false, 40, 0, false, {}},
      {false, 7, false, 40, 40, true, {}},
  };
  for (const auto& c : cases) {
    made.clear();
    pushed = 0;
    OnlineModuleB m;
    if (c.newEntries) m.SetNewEntries({rt::New<ApiEntry>(U("a"), U("A"), 3, 5, 0)});
    m.NewEntriesGate = c.gate;
    m.SuppressNewEntriesPage = c.suppressNew;
    m.SetPoints(c.points);
    m.PointsPerLevel = c.perLevel;
    m.SuppressLevelPage = c.suppressLevel;
    m.Tick();
    EXPECT_EQ(c.pages, made) << c.newEntries << c.gate << c.suppressNew << c.points << c.perLevel;
    EXPECT_EQ(static_cast<int>(c.pages.size()), pushed);
    // The tick never clears the list, the points or the flags.
    EXPECT_EQ(c.newEntries ? 1u : 0u, m.GetNewEntries().size());
    EXPECT_EQ(c.points, m.GetPoints());
    EXPECT_EQ(c.suppressNew, m.SuppressNewEntriesPage.load());
    m.ClearNoticeFlags(3);
    EXPECT_FALSE(m.SuppressNewEntriesPage.load() || m.SuppressLevelPage.load());
  }
}

// The tick opens one page at a time: while the page it pushed waits for its answer (not yet on
// the stack, or on it and not finishing) it opens none; once the answer closed it, the next tick
// offers what is left.
TEST_F(ModuleB, TheTickWaitsWhileItsPageIsOpen) {
  OnlineModuleB m;
  m.SetNewEntries({rt::New<ApiEntry>(U("a"), U("A"), 3, 5, 0)});
  m.SetPoints(40);
  for (int i = 0; i < 30; ++i) m.Tick();
  EXPECT_EQ((std::vector<std::string>{"14"}), made);
  EXPECT_EQ(1, pushed);
  // The offer declined: the page closes and sets its flag; the level page follows, once.
  m.SuppressNewEntriesPage = true;
  lastScene->set_State(vmf::Scene::kFinishing);
  for (int i = 0; i < 30; ++i) m.Tick();
  EXPECT_EQ((std::vector<std::string>{"14", "12"}), made);
  // A page the stack has let go of (it was cleared) is no longer open either.
  lastScene->set_State(vmf::Scene::kDrawn);
  m.Tick();
  EXPECT_EQ(3, pushed);
}

TEST_F(ModuleB, MenuScenesByEntryKeyAndEntry) {
  OnlineModuleB m;
  const auto entry = rt::New<ApiEntry>(U("e1"), U("E"), 1, 0, 0);
  m.CreateMenuScene(entry);
  m.CreateMenuScene();
  m.SetRecordText(U("Hana"));
  m.CreateMenuScene(entry);
  m.CreateMenuScene();
  EXPECT_EQ((std::vector<std::string>{"0:e1", "0", "4:e1", "2"}), made);
  EXPECT_EQ(0, pushed);
  // Without a registered menu no scene is made.
  OnlineApi::SetMenuSceneFactory(nullptr);
  EXPECT_TRUE(m.CreateMenuScene().IsNull());
}

// A record of the module's shape: ints, the entry key and the two blocks.
rt::ByteArray RecordBytes(const std::vector<int32_t>& ints, const std::string& key, const rt::ByteArray& seen,
                          const rt::ByteArray& fresh) {
  auto r = rt::New<vmf::RecordTable>();
  r->Records = rt::Array<rt::Ref<vmf::RecordTable>>(0);
  r->Ints = rt::Array<int32_t>::FromVector(ints);
  r->Longs = rt::Array<int64_t>(0);
  r->Strings = rt::Array<rt::String>(1);
  r->Strings[0] = U(key);
  r->Blobs = rt::Array<rt::ByteArray>(2);
  r->Blobs[0] = seen;
  r->Blobs[1] = fresh;
  return r->ToBytes();
}

rt::ByteArray FromHex(const std::string& hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return rt::ByteArray::FromVector(out);
}

// Seen: count 2; ("a", value 5, kind 3), ("bc", value 7, kind -1).
const std::string kSeenHex = "00000002" "0000000161" "00000005" "00000003" "000000026263" "00000007" "ffffffff";
// New: count 1; ("a", kind 3, value 5, extra 2, text "x♪").
const std::string kNewHex = "00000001" "0000000161" "00000003" "00000005" "00000002" "0000000478e299aa";

TEST_F(ModuleB, RecordRoundTripKeepsBothBlockOrders) {
  const rt::ByteArray stored = RecordBytes({1, 95, 0, 30, 50, 0}, "Hana", FromHex(kSeenHex), FromHex(kNewHex));
  OnlineModuleB m;
  m.Load(stored);
  EXPECT_EQ("Hana", S(m.GetEntryKey()));
  EXPECT_EQ(95, m.GetMinutes());
  EXPECT_EQ(30, m.GetPoints());
  EXPECT_EQ(50, m.GetTotalPoints());
  EXPECT_EQ(50, m.GetPointsAtLoad());  // int 4 copied into int 2
  const auto seen = m.GetSeenEntries();
  ASSERT_EQ(2u, seen.size());
  EXPECT_EQ("a 5 3", S(seen[0].Id) + " " + std::to_string(seen[0].Value) + " " + std::to_string(seen[0].Kind));
  EXPECT_EQ("bc 7 -1", S(seen[1].Id) + " " + std::to_string(seen[1].Value) + " " + std::to_string(seen[1].Kind));
  const auto fresh = m.GetNewEntries();
  ASSERT_EQ(1u, fresh.size());
  EXPECT_EQ("a|x" + kSuffix + "|3|5|2", Describe(fresh[0]));

  // Saved again: the same bytes but for int 2, the blocks as they were read.
  const rt::ByteArray saved = m.Save();
  EXPECT_EQ(Hex(RecordBytes({1, 95, 50, 30, 50, 0}, "Hana", FromHex(kSeenHex), FromHex(kNewHex))), Hex(saved));
  OnlineModuleB again;
  again.Load(saved);
  EXPECT_EQ(Hex(saved), Hex(again.Save()));
  EXPECT_EQ(0, again.SaveExtra().Length());
}

TEST_F(ModuleB, AnEmptySeenBlockLeavesBothListsAsTheyWere) {
  OnlineModuleB m;
  m.Load(RecordBytes({0, 0, 0, 0, 9, 0}, "K", FromHex(kSeenHex), FromHex(kNewHex)));
  m.Load(RecordBytes({0, 3, 0, 0, 4, 0}, "", rt::ByteArray(0), FromHex("00000000")));
  EXPECT_EQ(2u, m.GetSeenEntries().size());
  EXPECT_EQ(1u, m.GetNewEntries().size());
  EXPECT_FALSE(m.HasEntryKey());
  EXPECT_EQ(3, m.GetMinutes());
  EXPECT_EQ(4, m.GetPointsAtLoad());
}

TEST_F(ModuleB, RecordsCutShortLoadWhatTheyCanAndRaise) {
  const std::string seenOne = "00000002" "0000000161" "00000005" "00000003" "00000002";  // the second entry cut
  const std::string newCut = "00000002" "0000000161" "00000003" "00000005" "00000002" "0000000478e299aa" "000000";
  const struct {
    std::string seen, fresh;
    size_t seenCount, newCount;
  } cases[] = {
      {seenOne, kNewHex, 1, 1},
      {kSeenHex, newCut, 2, 1},
      {"000000", kNewHex, 0, 1},
  };
  for (const auto& c : cases) {
    OnlineModuleB m;
    EXPECT_ANY_THROW(m.Load(RecordBytes({0, 6, 0, 0, 12, 0}, "Hana", FromHex(c.seen), FromHex(c.fresh)))) << c.seen;
    EXPECT_EQ(c.seenCount, m.GetSeenEntries().size()) << c.seen;
    EXPECT_EQ(c.newCount, m.GetNewEntries().size()) << c.fresh;
    EXPECT_EQ("Hana", S(m.GetEntryKey()));
    EXPECT_EQ(12, m.GetPointsAtLoad());
    EXPECT_NO_THROW(m.Save());
  }
  // A count far beyond its data reads only what is there.
  OnlineModuleB big;
  big.Load(RecordBytes({0, 0, 0, 0, 0, 0}, "K", FromHex("7fffffff"), FromHex("7fffffff")));
  EXPECT_TRUE(big.GetSeenEntries().empty());
  // The record itself cut anywhere: a failure, never a crash, and a module that still works.
  const rt::ByteArray whole = RecordBytes({0, 6, 0, 0, 12, 0}, "Hana", FromHex(kSeenHex), FromHex(kNewHex));
  for (int32_t cut : {0, 3, 9, whole.Length() / 2, whole.Length() - 1}) {
    OnlineModuleB m;
    const rt::ByteArray part = rt::ByteArray::FromVector(std::vector<uint8_t>(whole.Data(), whole.Data() + cut));
    EXPECT_ANY_THROW(m.Load(part)) << cut;
    EXPECT_NO_THROW(m.Save()) << cut;
    m.SetRecordText(U("Next"));
    EXPECT_TRUE(m.HasEntryKey());
  }
}

TEST_F(ModuleB, LabelsFollowTheLanguage) {
  vmf::Config::VersionCode = 25;
  OnlineModuleB primary;
  EXPECT_EQ(S(OnlineText::Get(online_texts::OnlineLabelA)), S(primary.LabelA));
  EXPECT_EQ(S(primary.LabelA), S(primary.LabelC));
  EXPECT_EQ(S(OnlineText::Get(online_texts::OnlineLabelB)), S(primary.LabelB));
  EXPECT_EQ(S(OnlineText::Get(online_texts::OnlineVersionHead)) + " Ver.25 / ID {0}", S(primary.VersionLabel));
  EXPECT_EQ(5, primary.EntryLimit.load());
  EXPECT_EQ(40, primary.PointsPerLevel.load());
  EXPECT_EQ(20, primary.LevelCap.load());
  EXPECT_EQ(7, primary.NewEntriesGate.load());
  EXPECT_EQ(-1, primary.LastSentMinutes.load());
  vmf::Language::ForcedIndex = 1;
  OnlineModuleB other;
  EXPECT_EQ(S(OnlineText::Get(online_texts::OnlineLabelAOther)), S(other.LabelA));
  EXPECT_EQ(S(OnlineText::Get(online_texts::OnlineLabelBOther)), S(other.LabelB));
  EXPECT_EQ(S(OnlineText::Get(online_texts::OnlineVersionHeadOther)) + " Ver.25 / ID {0}", S(other.VersionLabel));
  EXPECT_NE(S(primary.LabelA), S(other.LabelA));
}

TEST_F(ModuleB, TheSlotHoldsOneModule) {
  EXPECT_TRUE(OnlineModuleB::Current().IsNull());
  const rt::Ref<OnlineModuleB> first = OnlineModuleB::Instance();
  EXPECT_TRUE(OnlineModuleB::Instance() == first);
  EXPECT_TRUE(OnlineModuleB::Current() == first);
  OnlineApi::SetInstance(rt::New<OnlineApi>());
  EXPECT_THROW(OnlineModuleB::Instance(), rt::InvalidCastException);
}

TEST_F(ModuleB, GradientIsTheMenuKitsBands) {
  auto g = rt::New<vmf::DrawContext>(240, 240);
  std::vector<std::string> calls;
  g->Recorder = [&](const std::string& line) {
    if (line.rfind("FillRect", 0) == 0) calls.push_back(line);
  };
  OnlineApi::DrawGradient(g, 5, 10, 6, 50, 8, 0, 0, 0, 90, 90, 90);
  EXPECT_EQ((std::vector<std::string>{"FillRect 5 10 50 2 FF1E1E1E", "FillRect 5 12 50 4 FF3C3C3C",
                                      "FillRect 5 16 50 2 FF5A5A5A"}),
            calls);
  calls.clear();
  OnlineApi::DrawGradient(g, 5, 10, 0, 50, 0, 0, 0, 0, 90, 90, 90);
  OnlineApi::DrawGradient(g, 5, 10, 0, -1, 8, 0, 0, 0, 90, 90, 90);
  EXPECT_TRUE(calls.empty());
  g->Recorder = nullptr;
}

// The reward goes to the point counter, on the main thread also when a worker grants it.
class ModuleBReward : public vmf::testing::StorageFixture {};

TEST_F(ModuleBReward, GrantRewardAddsToThePointCounterOnTheMainThread) {
  OnlineModuleB m;
  PointCounter::Create(nullptr, "points", false);
  m.GrantReward(13);
  m.GrantReward(7);
  EXPECT_EQ(20, PointCounter::Instance()->GetPoints());
  auto core = rt::New<vmf::AppCore>();
  core->Awake();
  vmf::AppCore::SetInstance(core.Get());
  std::atomic<bool> done{false};
  std::thread worker([&] {
    m.GrantReward(5);
    done = true;
  });
  while (!done) {
    core->DrainTasks();
    std::this_thread::yield();
  }
  worker.join();
  EXPECT_EQ(25, PointCounter::Instance()->GetPoints());
  EXPECT_EQ(25, engine::PlayerPrefs::GetInt(PointCounter::kPointsKey, -1));
  vmf::AppCore::SetInstance(nullptr);
}

}  // namespace
}  // namespace game
