// The ranking of towns against the loopback server's seeded records: the picks among other
// players' towns in the year window, the fields asked in one record request, the date-and-money
// parsing, the top lists with equal ranks and the own line, cursor and button row, and the
// download that stores and loads a town or, when anything is wrong (a save field missing, empty, not
// a game record, unreadable to the game, a time-out, a dropped connection, a failed write), loads
// nothing and leaves every file as it was.
#include "game/online_scenes/ranking_scene.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>

#include "framework/app/app_core.h"
#include "framework/draw/draw_context.h"
#include "framework/input/touch_layer.h"
#include "framework/net/net_protocol.h"
#include "framework/net/online_service_base.h"
#include "framework/net/request_params.h"
#include "game/online/ranking_protocol.h"
#include "runtime/clock.h"
#include "tests/game/save/transfer_support.h"
#include "tests/support/game_server.h"
#include "tests/support/rushed_poll_clock.h"

namespace game {
namespace {

namespace rp = ranking_protocol;

class RankingService : public vmf::OnlineServiceBase {
  RT_CLASS("test.RankingService")
};

vmf::testing::GameServer& Server() {
  static vmf::testing::GameServer server;
  return server;
}

class Ranking : public game_test::TransferTest {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    vmf::OnlineServiceBase::SetQueryKeyPathForTests(std::string(VMF_SOURCE_DIR) +
                                                    "/data/settings/request_query_key.txt");
    core = rt::New<vmf::AppCore>();
    core->Awake();
    vmf::AppCore::SetInstance(core.Get());
    service = rt::New<RankingService>();
    service->serverBase = rt::String::FromUtf8(Server().Url());
    service->userId = rt::String(u"902");
    service->loggedIn = true;
    vmf::OnlineServiceBase::Register(service);
    vmf::Config::NetworkEnabled = true;
    savedVersion_ = vmf::Config::VersionCode;
    vmf::Config::VersionCode = 216;  // the seeded tables' version
    App().Game->Ints[7] = 3;
    RankingScene::Rand = [this](int32_t n) {
      sums.push_back(n);
      return draws.empty() ? 0 : draws[(sums.size() - 1) % draws.size()] % n;
    };
  }
  void TearDown() override {
    RankingScene::Rand = nullptr;
    game::ScreenManager* stack = game::ScreenManager::Instance();
    stack->FinishAll();
    for (int32_t i = 0; i < 4 && stack->get_Count() > 0; ++i) stack->ProcessLifecycle();
    vmf::OnlineServiceBase::Register(nullptr);
    vmf::OnlineServiceBase::SetQueryKeyPathForTests("");
    vmf::AppCore::SetInstance(nullptr);
    Server().ClearFaults();
    vmf::Config::VersionCode = savedVersion_;
    TransferTest::TearDown();
  }
  rt::Ref<RankingScene> Open(int32_t mode) {
    const auto scene = rt::New<RankingScene>(mode);
    game::ScreenManager::Instance()->Push(scene);
    game::ScreenManager::Instance()->ProcessLifecycle();  // starts it
    return scene;
  }
  void Wait(const rt::Ref<RankingScene>& scene) {
    for (int32_t i = 0; i < 20000 && scene->WorkerState.load() == RankingScene::Running; ++i) {
      core->DrainTasks();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int32_t i = 0; i < 2000 && scene->Worker.load() != nullptr; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_NE(scene->WorkerState.load(), RankingScene::Running);
  }
  void Press(const rt::Ref<RankingScene>& scene, int32_t key) {
    device->PressKey(key, true);
    device->PollInput();
    scene->Update();
    device->ReleaseKey(key);
    device->PollInput();
  }
  // A refresh run to its end: the button row with choice 0.
  rt::Ref<RankingScene> Refreshed() {
    const auto scene = Open(0);
    scene->Cursor = scene->PickCount;
    scene->ButtonChoice = 0;
    Press(scene, RankingScene::KeySelect);
    Wait(scene);
    scene->Update();
    return scene;
  }
  // Stores a town's save (null: none) for a seeded record through the record endpoint.
  void StoreSave(int32_t user, const rt::ByteArray& save) {
    const auto r = rt::New<vmf::RequestParams>(user, 1, true);
    r->SetBytes(rp::kSaveField, save);
    Send(r);
  }
  void StoreVisits(int32_t user, int64_t visits) {
    const auto r = rt::New<vmf::RequestParams>(user, 1, true);
    r->SetLong(rp::kCounterField, visits);
    Send(r);
  }
  void Send(const rt::Ref<vmf::RequestParams>& r) {
    // From a worker, as the game sends records.
    std::atomic<bool> done{false};
    std::thread sender([&] {
      service->SendRecord(RankingScene::TownTable(), r);
      done.store(true);
    });
    while (!done.load()) {
      core->DrainTasks();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    sender.join();
  }

  int32_t savedVersion_ = 0;
  rt::Ref<vmf::AppCore> core;
  rt::Ref<RankingService> service;
  std::vector<int32_t> sums, draws;
};

TEST_F(Ranking, ARefreshPicksOtherPlayersTownsInTheYearWindow) {
  StoreVisits(901, 12);  // the seeded count, whatever a download made of it
  draws = {150};  // the second record of the window's others first
  const auto scene = Refreshed();
  EXPECT_EQ(scene->WorkerState.load(), RankingScene::Idle);
  EXPECT_TRUE(scene->ErrorText.IsNull()) << scene->ErrorText.ToUtf8();
  // Years 3 and 7 lie in -2 .. 8; 20 lies outside (and 902 is the player's own).
  EXPECT_EQ(sums, (std::vector<int32_t>{200, 100}));
  const auto picks = scene->GetPicks();
  ASSERT_EQ(picks.Length(), 2);
  EXPECT_EQ(picks[0]->Name.ToUtf8(), "Lantern Row");
  EXPECT_EQ(picks[1]->Name.ToUtf8(), "Maple Bay");
  const auto& e = picks[1];
  EXPECT_EQ(e->OwnerNumber, 901);
  EXPECT_EQ(e->RecordNumber, 1);
  EXPECT_EQ(e->Value, 12);
  EXPECT_EQ(e->InfoA.ToUtf8(), "A");
  EXPECT_EQ(e->InfoB.ToUtf8(), "3");
  EXPECT_EQ(std::vector<int64_t>({e->DateA, e->DateB, e->DateC, e->Money}), std::vector<int64_t>({2, 4, 1, 152000}));
  ASSERT_TRUE(e->Picture);
  EXPECT_EQ(e->Picture->GetWidth(), 48);
  EXPECT_EQ(RankingScene::DateText(e).ToUtf8(), "03Y05M");
  // The table query of the towns in the year window, then one record request asking six fields of
  // each pick.
  const std::string log = Server().Log();
  EXPECT_NE(log.find("cols=year cond= src=rk216_towns order=year,3 low=-2 high=8 tail=asc mode=2 records=2"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("table=rk216_towns sections=ask written=0 answered=12"), std::string::npos) << log;
  // Year 1 asks for -4 .. 6, unclamped.
  App().Game->Ints[7] = 1;
  Refreshed();
  EXPECT_NE(Server().Log().find("order=year,1 low=-4 high=6"), std::string::npos);
}

TEST_F(Ranking, WeightedDrawsNeverPickOwnRecordsAndPickEachOnce) {
  auto records = [](std::vector<int32_t> users) {
    std::vector<rt::Ref<vmf::RequestParams>> v;
    for (int32_t u : users) v.push_back(rt::New<vmf::RequestParams>(u, 1, true));
    return RankingScene::Records::FromVector(v);
  };
  struct Case {
    std::vector<int32_t> users;
    std::vector<int32_t> draws;
    std::vector<int32_t> picks;
  };
  const Case cases[] = {
      {{7, 7}, {0}, {}},                  // only the player's own
      {{1, 2, 3}, {0, 0, 0}, {0, 1, 2}},  // three others, each once
      {{1, 2, 3}, {299, 199, 0}, {2, 1, 0}},
      {{1, 7, 1, 2}, {150, 0, 0}, {2, 0, 3}},   // two records of one player may both show
      {{1, 2, 3, 4, 5}, {0, 0, 0}, {0, 1, 2}},  // three of five
  };
  for (const Case& c : cases) {
    size_t at = 0;
    const auto picks = RankingScene::DrawPicks(records(c.users), 7, 3, [&](int32_t n) {
      const int32_t t = c.draws[at++ % c.draws.size()];
      EXPECT_LT(t, n);
      return t;
    });
    EXPECT_EQ(picks, c.picks);
  }
}

TEST_F(Ranking, TheDateAndMoneyTextNeedsFourNumbers) {
  struct Case {
    const char* text;
    bool ok;
  };
  for (const Case c : {Case{"1,2,3,4", true}, Case{"1,2,3", false}, Case{"a,2,3,4", false}, Case{"", false},
                       Case{"0,11,3,9000000000", true}}) {
    const auto r = rt::New<vmf::RequestParams>(5, 1, true);
    r->SetString(rp::kDateMoneyField, c.text);
    r->SetString(rp::kNameField, "Town");
    if (c.ok) {
      EXPECT_NO_THROW(RankingScene::TownEntry(r)) << c.text;
    } else {
      EXPECT_THROW(RankingScene::TownEntry(r), rt::Exception) << c.text;
    }
  }
  const auto none = rt::New<vmf::RequestParams>(5, 1, true);
  EXPECT_THROW(RankingScene::TownEntry(none), rt::Exception);
}

TEST_F(Ranking, TheTopListsShowEqualRanksOnceAndTheOwnLine) {
  const auto scene = Open(1);
  Wait(scene);
  scene->Update();
  const auto top = scene->GetTopList(0);
  ASSERT_EQ(top.Length(), 7);
  std::vector<int32_t> ranks;
  for (const auto& e : top) ranks.push_back(e->Rank);
  EXPECT_EQ(ranks, (std::vector<int32_t>{1, 2, 2, 4, 5, 6, 7}));
  EXPECT_EQ(top[0]->Value, 31);
  EXPECT_EQ(top[2]->InfoB.ToUtf8(), "---");  // no second info: the default text
  const auto own = scene->GetTopList(1);
  ASSERT_EQ(own.Length(), 1);
  EXPECT_EQ(RankingScene::OwnLineText(own[0]).ToUtf8(), "You: year 9, rank 7");

  std::vector<std::string> texts;
  const auto g = rt::New<vmf::DrawContext>(240, 240);
  g->Recorder = [&](const std::string& line) { texts.push_back(line); };
  scene->Draw(g);
  g->Recorder = nullptr;
  auto count = [&](const std::string& part) {
    int32_t n = 0;
    for (const std::string& t : texts) n += t.find(part) != std::string::npos;
    return n;
  };
  EXPECT_EQ(count("2."), 1);
  EXPECT_EQ(count("You: year 9, rank 7"), 1);
  EXPECT_EQ(count("Stone Ford"), 1);
  EXPECT_EQ(count("Fern Lane"), 0);  // the eighth entry
}

TEST_F(Ranking, CursorButtonRowAndTheTopListsAboveTheTownList) {
  const auto scene = Open(0);
  scene->Update();
  Press(scene, RankingScene::KeyUp);
  EXPECT_EQ(scene->Cursor, 3);
  Press(scene, RankingScene::KeyDown);
  EXPECT_EQ(scene->Cursor, 0);
  // SELECT on an empty row does nothing.
  Press(scene, RankingScene::KeySelect);
  EXPECT_EQ(scene->WorkerState.load(), RankingScene::Idle);
  // The button row by touch: cursor on the row, choice 1, then SELECT.
  scene->SetSetting(RankingScene::GroupCursor | 3, 3);
  scene->SetSetting(RankingScene::GroupButton | 1, 1);
  EXPECT_EQ(scene->GetSetting(RankingScene::GroupButton | 7, 0), 1);
  Press(scene, RankingScene::KeySelect);
  game::ScreenManager* stack = game::ScreenManager::Instance();
  stack->ProcessLifecycle();
  const auto top = stack->GetScene(stack->get_Count() - 1).As<RankingScene>();
  ASSERT_TRUE(top);
  EXPECT_EQ(top->Mode, 1);
  EXPECT_TRUE(scene->IsLive());
  EXPECT_EQ(top->GetName().ToUtf8(), "RankingScene mode 1");
}

TEST_F(Ranking, ADownloadedTownIsStoredAndLoaded) {
  game::GameMain::Money = 777777;
  const rt::ByteArray town = GameRecord(777777, "Lantern Row", 200);
  game::GameMain::Money = 5;
  StoreSave(903, town);
  draws = {150};
  const auto scene = Refreshed();
  ASSERT_EQ(scene->GetPicks()[0]->OwnerNumber, 903);
  const auto before = StoreFiles();
  scene->Cursor = 0;
  Press(scene, RankingScene::KeySelect);
  Wait(scene);
  EXPECT_EQ(scene->WorkerState.load(), RankingScene::Finished) << scene->ErrorText.ToUtf8();
  scene->Update();
  EXPECT_FALSE(scene->IsLive());
  EXPECT_EQ(game_test::Str(vmf::SaveSlotStore::Load(0, 3)), game_test::Str(town));
  EXPECT_EQ(game::GameMain::Money, 777777);
  // The replaced autosave is in the backup; the other files are as they were.
  auto after = StoreFiles();
  for (const char* other : {"0001", "0002", "0004"}) EXPECT_EQ(after[other], before.at(other)) << other;
  // The download set the town's counter.
  draws = {150};
  EXPECT_EQ(Refreshed()->GetPicks()[0]->Value, 1);
}

TEST_F(Ranking, ABadDownloadLoadsNothingAndChangesNoFile) {
  struct Case {
    const char* name;
    rt::ByteArray save;  // null: the field holds no value
    const char* fault;
    bool failWrite;
  };
  const Case cases[] = {
      {"no save field", rt::ByteArray(), nullptr, false},
      {"an empty save", rt::ByteArray(0), nullptr, false},
      {"no game record table", game_test::Bytes("not a record"), nullptr, false},
      {"a game block the game cannot read", BrokenGameRecord(), nullptr, false},
      {"a dropped connection", GameRecord(5, "Drop"), "/record.do 1 close-before", false},
      {"timed out", GameRecord(7, "Late"), "/record.do 0 hold 3000", false},
      {"a failed write", GameRecord(6, "Disk"), nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreSave(901, c.save);
    draws = {0};
    const auto scene = Refreshed();
    ASSERT_EQ(scene->GetPicks()[0]->OwnerNumber, 901);
    const auto before = StoreFiles();
    const int64_t money = game::GameMain::Money;
    if (c.fault) ASSERT_TRUE(Server().AddFaults(c.fault));
    if (c.failWrite)
      engine::Files::SetWriteHookForTests([](const std::string& temp) {
        if (temp.find("transfer_backup") == std::string::npos) throw rt::IOException("disk full");
      });
    vmf_test::RushedPollClock rushed;
    scene->Cursor = 0;
    const auto started = std::chrono::steady_clock::now();
    Press(scene, RankingScene::KeySelect);
    Wait(scene);
    const auto ended = std::chrono::steady_clock::now();
    rushed.Stop();
    engine::Files::SetWriteHookForTests(nullptr);
    EXPECT_EQ(scene->WorkerState.load(), RankingScene::Failed);
    scene->Update();
    EXPECT_TRUE(scene->IsLive());  // mode 0 stays, under the message
    // The download met the fault; a held one is logged only once its hold is over.
    if (c.fault) {
      std::istringstream rule(c.fault);
      std::string path, count, kind;
      int64_t hold = 0;
      rule >> path >> count >> kind >> hold;
      if (kind == "hold") {
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(ended - started).count(), hold);
      } else {
        EXPECT_NE(Server().Log().find("POST " + path + " fault=" + kind), std::string::npos);
      }
    }
    EXPECT_EQ(StoreFiles(), before);
    EXPECT_EQ(game::GameMain::Money, money);
    Server().ClearFaults();
    game::ScreenManager::Instance()->FinishAll();
    game::ScreenManager::Instance()->ProcessLifecycle();
  }
}

}  // namespace
}  // namespace game
