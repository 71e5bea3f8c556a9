// The online menu scene on a scene stack with a module B that records its grants: the touch
// settings, the window layout, the timed pages' keys and pictures, the chime, the worker gate
// and the refusals that send no request.
#include "game/online_scenes/online_menu_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/resources.h"
#include "framework/draw/draw_context.h"
#include "framework/input/device_screen.h"
#include "framework/media/resource_loader.h"
#include "framework/storage/file_storage.h"
#include "game/app/screen_manager.h"
#include "game/app/touch_button_layer.h"
#include "game/online/online_text.h"
#include "game/windows/popup_window.h"
#include "tests/game/support/fresh_record.h"

namespace game {
namespace {

using Key = vmf::DeviceScreen;
using P = OnlineMenuPage;

// Replaces the grant with a list entry and inherits the rest, so new entries and the suppress
// flags behave as in the module itself.
class RecordingModule : public OnlineModuleB {
 public:
  void GrantReward(int32_t amount) override { Grants.push_back(amount); }
  std::vector<int32_t> Grants;
};

// Fixture that drives one scene at a time by hand: Open starts it, Step gives it one update, Paint
// gives it one draw. Singletons and hooks are static, so SetUp and TearDown both reset them to
// keep one test's state out of the next.
class MenuScene : public game_test::FreshRecord {
 protected:
  void SetUp() override {
    FreshRecord::SetUp();
    ScreenManager::ResetInstance();
    screen = vmf::DeviceScreen::get_Instance();
    // The scenes must read the same screen object on which Step presses its keys.
    AppManager::DeviceScreenRef = screen;
    engine::Resources::SetFolder(std::string(VMF_BUILT_DATA_DIR) + "/resources");
    vmf::ResourceLoader::ResetForTests();
    vmf::FileStorage::InitStatics();
    OnlineMenuKit::Sprites = nullptr;
    module = rt::New<RecordingModule>();
    OnlineApi::SetInstance(module);
    // Jobs are kept and never run, so a scene that starts a worker stays busy until the test
    // clears Worker, and an empty list proves that no request was started.
    OnlineMenuScene::RunWorkerHook = [this](std::function<void()> job) { jobs.push_back(std::move(job)); };
    // Keeps only the button id, in the order of registration.
    TouchButtonLayer::OnAdd = [this](int32_t, int32_t, int32_t, int32_t, int32_t, int32_t id,
                                     const rt::Ref<vmf::TouchRegionSpec>&) { adds.push_back(id); };
    g = rt::New<vmf::DrawContext>(240, 240);
    g->Recorder = [this](const std::string& line) { calls.push_back(line); };
  }
  // The hooks hold this or a test's locals, so they must be cleared before the fixture object goes
  // away.
  void TearDown() override {
    g->Recorder = nullptr;
    TouchButtonLayer::OnAdd = nullptr;
    OnlineMenuScene::RunWorkerHook = nullptr;
    OnlineMenuScene::OpenEntryHook = nullptr;
    OnlineApi::SetInstance(nullptr);
    OnlineMenuKit::Sprites = nullptr;
    ScreenManager::ResetInstance();
    AppManager::DeviceScreenRef = nullptr;
    FreshRecord::TearDown();
  }
  // The entry is set before the push and Start, so the scene already has it when it starts.
  // Without an entry the scene gets null, which is the state after a look-up that found nothing.
  rt::Ref<OnlineMenuScene> Open(P page, const rt::Ref<ApiEntry>& entry = nullptr) {
    rt::Ref<OnlineMenuScene> scene = rt::New<OnlineMenuScene>(static_cast<int32_t>(page));
    scene->SetSelectedEntry(entry);
    ScreenManager::Instance()->Push(scene);
    scene->Start();
    // The common pack stands in by the menu's own, which has digits in set 17 too.
    if (!App().GlyphPack) App().GlyphPack = OnlineMenuKit::Sprites;
    return scene;
  }
  // One call is exactly one Update. The release and the second poll come after it, so the same key
  // in the next Step counts as a new press rather than a held one.
  void Step(const rt::Ref<OnlineMenuScene>& scene, int32_t keys = 0) {
    if (keys != 0) screen->PressKey(keys, true);
    screen->PollInput();
    scene->Update();
    if (keys != 0) screen->ReleaseKey(keys);
    screen->PollInput();
  }
  // Drops the earlier lines and ids first, so that a check sees this draw alone.
  void Paint(const rt::Ref<OnlineMenuScene>& scene) {
    calls.clear();
    adds.clear();
    scene->Paint(g);
  }
  // Matches a whole recorded line, coordinates and colour included.
  bool Called(const std::string& line) const { return std::find(calls.begin(), calls.end(), line) != calls.end(); }
  static bool Finishing(const rt::Ref<OnlineMenuScene>& scene) { return scene->get_State() == vmf::Scene::kFinishing; }
  // The message of the window on top, empty when the top is no window.
  static std::string TopWindowText() {
    const rt::Ref<PopupWindow> w = ScreenManager::Instance()->GetTop().As<PopupWindow>();
    return w ? w->Message.ToUtf8() : std::string();
  }
  static rt::Ref<ApiEntry> Entry(const char* text, int32_t kind) {
    return rt::New<ApiEntry>(rt::String(u"17"), rt::String::FromUtf8(text), kind, 125, 0);
  }

  rt::Ref<vmf::DeviceScreen> screen;
  rt::Ref<RecordingModule> module;
  rt::Ref<vmf::DrawContext> g;
  std::vector<std::string> calls;
  std::vector<int32_t> adds;
  // Worker jobs caught by RunWorkerHook, in start order and never cleared within a test.
  std::vector<std::function<void()>> jobs;
};

TEST_F(MenuScene, TouchSettingsMoveTheCursorAndTheColumn) {
  const rt::Ref<OnlineMenuScene> list = rt::New<OnlineMenuScene>(static_cast<int32_t>(P::EntryList));
  // The value is 0x20006 & 0xFFFF = 6. The list has rows 0 to 4 and a button row at cursor 5 with
  // two columns, so 6 means cursor 5, column 1.
  list->SetSetting(0x20006, 0x20006 & 0xFFFF);
  EXPECT_EQ(list->Cursor, 5);
  EXPECT_EQ(list->Column, 1);
  list->SetSetting(0x20003, 3);
  EXPECT_EQ(list->Cursor, 3);
  // This group writes the column alone: the cursor is still 3 below.
  list->SetSetting(0x3E80000, 0);
  EXPECT_EQ(list->Column, 0);
  // Written under 0x20003 and read under 0x20000: the low half of the id does not select a
  // separate value.
  EXPECT_EQ(list->GetSetting(0x20000, 0), 3);
  EXPECT_EQ(list->GetSetting(0x3E80001, 0), 0);
  // Other pages keep the value as it comes.
  const rt::Ref<OnlineMenuScene> confirm = rt::New<OnlineMenuScene>(static_cast<int32_t>(P::ConfirmEntry));
  confirm->SetSetting(0x20006, 6);
  EXPECT_EQ(confirm->Cursor, 6);
  EXPECT_EQ(confirm->Column, 0);
}

TEST_F(MenuScene, TheWindowLayoutOfTheListAndTheDialogs) {
  const rt::Ref<OnlineMenuScene> scene = Open(P::Message);
  // On the 240 by 240 screen, left is 120 - w/2 and right is left + w; bottom is 120 - h/2 + h,
  // and top lies 16 below 120 - h/2. For 224 by 224 that gives 8, 232, 232 and 24. The inner box
  // moves in by side, top and bottom: 8 + 11 = 19, 24 + 2 = 26, 232 - 21 = 211. Sizes count both
  // edges, so the width is 232 - 8 + 1 = 225. For 213 the half is 106, hence left 14.
  struct Case {
    int32_t w, h, side, top, bottom;
    std::vector<int32_t> layout;  // top, right, bottom, left, width, height, inner t r b l w h
  } cases[] = {
      {224, 224, 11, 2, 21, {24, 232, 232, 8, 225, 209, 26, 221, 211, 19, 203, 186}},
      {212, 118, 5, 6, 7, {77, 226, 179, 14, 213, 103, 83, 221, 172, 19, 203, 90}},
      // Odd sizes: the halves truncate.
      {213, 119, 5, 6, 7, {77, 227, 180, 14, 214, 104, 83, 222, 173, 19, 204, 91}},
  };
  for (const Case& c : cases) {
    const rt::Array<int32_t> l = scene->LayoutWindow(g, c.w, c.h, rt::String::Empty(), c.side, c.top, c.bottom, 4);
    EXPECT_EQ(std::vector<int32_t>(l.begin(), l.end()), c.layout) << c.w << "x" << c.h;
  }
}

TEST_F(MenuScene, TheNoticeTakesKeysFromItsTwentyFourthUpdate) {
  const rt::Ref<OnlineMenuScene> scene = Open(P::Notice, Entry("Oak", 3));
  // Select is pressed in every update, so a page that took a key too early would already be
  // finishing at the checks below.
  for (int32_t i = 1; i <= 23; ++i) Step(scene, Key::kKeySelect);
  EXPECT_EQ(scene->Timer, 23);
  EXPECT_FALSE(Finishing(scene));
  Step(scene, Key::kKeySelect);
  EXPECT_TRUE(Finishing(scene));
}

TEST_F(MenuScene, AGrantSkipsItsRevealOnSelectThenGrantsOnTheNext) {
  struct Case {
    P page;
    int32_t reward;
    int32_t granted;
  } cases[] = {{P::LevelGrant, 3, 3}, {P::NewEntryGrant, 0, 7}};
  // The level grant pays RewardAmount. The new entry grant pays 7 although RewardAmount is 0, so
  // its amount does not come from that field.
  for (const Case& c : cases) {
    module->Grants.clear();
    const rt::Ref<ApiEntry> entry = Entry("Oak", 3);
    module->SetNewEntries({entry});
    const rt::Ref<OnlineMenuScene> scene = Open(c.page, entry);
    // Set after Start, so the page has to read the amount later, when it grants.
    scene->RewardAmount = c.reward;
    // Brings the timer to 10. The first select then jumps it to 50 instead of 11 and grants
    // nothing; the select in the very next update grants and closes.
    for (int32_t i = 0; i < 10; ++i) Step(scene);
    Step(scene, Key::kKeySelect);
    EXPECT_EQ(scene->Timer, 50);
    EXPECT_TRUE(module->Grants.empty());
    EXPECT_FALSE(Finishing(scene));
    Step(scene, Key::kKeySelect);
    EXPECT_EQ(module->Grants, (std::vector<int32_t>{c.granted}));
    EXPECT_TRUE(Finishing(scene));
    // Granting also uses up the entry, so it is not offered again from the module's list.
    if (c.page == P::NewEntryGrant) EXPECT_TRUE(module->GetNewEntries().empty());
  }
}

TEST_F(MenuScene, OffersChooseFromTheirTwentyFourthUpdate) {
  // The level offer declined: the page is suppressed and closes.
  rt::Ref<OnlineMenuScene> level = Open(P::LevelOffer);
  // Right is pressed in the 23rd update only and must be ignored; the same key in the 24th moves
  // the cursor to 1, the declining choice.
  for (int32_t i = 1; i <= 23; ++i) Step(level, i == 23 ? Key::kKeyRight : 0);
  EXPECT_EQ(level->Cursor, 0);
  Step(level, Key::kKeyRight);
  EXPECT_EQ(level->Cursor, 1);
  Step(level, Key::kKeySelect);
  EXPECT_TRUE(module->SuppressLevelPage.load());
  EXPECT_TRUE(Finishing(level));
  // Taken with no new entry: closes without suppressing.
  rt::Ref<OnlineMenuScene> fresh = Open(P::NewEntriesOffer);
  for (int32_t i = 1; i <= 24; ++i) Step(fresh);
  Step(fresh, Key::kKeySelect);
  EXPECT_TRUE(Finishing(fresh));
  EXPECT_FALSE(module->SuppressNewEntriesPage.load());
}

// Banner, caption and panel of the level offer at a screen width of 240.
TEST_F(MenuScene, TheLevelOfferSlidesInByItsTimer) {
  GameMain::ScreenWidth = 240;
  const rt::Ref<OnlineMenuScene> scene = Open(P::LevelOffer);
  // Caption and panel each slide for eight ticks, from 8 to 16 and from 16 to 24. A DrawRect of
  // width 152 covers 153 columns, so x = -153 puts the caption just off the left edge, and it ends
  // centred at (240 - 153) / 2 = 43. The panel likewise goes from -204 to (240 - 204) / 2 = 18.
  struct Case {
    int32_t t;
    const char* banner;   // the pillar's first band: x y w 5
    const char* caption;  // the caption box's outline, or null when not drawn yet
    const char* panel;    // the panel's outline
    bool buttons;
  } cases[] = {
      {1, "FillRect 0 114 45 5 FFF1B232", nullptr, nullptr, false},
      {6, "FillRect 0 87 240 5 FFF1B232", nullptr, nullptr, false},
      {8, "FillRect 0 87 240 5 FFF1B232", "DrawRect -153 81 152 18 FFFFD219", nullptr, false},
      {16, "FillRect 0 87 240 5 FFF1B232", "DrawRect 43 81 152 18 FFFFD219", "DrawRect -204 104 203 53 FF07389E", false},
      {24, "FillRect 0 87 240 5 FFF1B232", "DrawRect 43 81 152 18 FFFFD219", "DrawRect 18 104 203 53 FF07389E", true},
  };
  for (const Case& c : cases) {
    // The timer is written directly with no Update between, so each picture must follow from the
    // timer alone.
    scene->Timer = c.t;
    Paint(scene);
    EXPECT_TRUE(Called(c.banner)) << c.t;
    const bool anyCaption = std::any_of(calls.begin(), calls.end(),
                                        [](const std::string& l) { return l.find("FFFFD219") != std::string::npos; });
    EXPECT_EQ(anyCaption, c.caption != nullptr) << c.t;
    if (c.caption) EXPECT_TRUE(Called(c.caption)) << c.t;
    if (c.panel) EXPECT_TRUE(Called(c.panel)) << c.t;
    // The touch buttons appear at 24, the same count from which the offer accepts keys.
    EXPECT_EQ(!adds.empty(), c.buttons) << c.t;
  }
}

TEST_F(MenuScene, TheChimeSoundsOnEveryDrawAtThirty) {
  const P pages[] = {P::Notice, P::LevelGrant, P::NewEntryGrant};
  for (P page : pages) {
    const rt::Ref<OnlineMenuScene> scene = Open(page, Entry("Oak", 3));
    // Discards the sounds made so far, so that only the draws below are counted.
    Played();
    const int32_t timers[] = {29, 30, 30, 31, 45, 46};
    std::vector<std::string> heard;
    for (int32_t t : timers) {
      scene->Timer = t;
      Paint(scene);
      for (const std::string& s : Played()) heard.push_back(std::to_string(t) + ":" + s);
    }
    // Entries are timer:sound. Two draws at 30 give two chimes, so the sound belongs to the draw
    // and is not limited to once per page.
    EXPECT_EQ(heard, (std::vector<std::string>{"30:7", "30:7"})) << static_cast<int32_t>(page);
  }
}

TEST_F(MenuScene, WhileAWorkerRunsOnlyTheNoticeIsPaintedAndNoKeyIsRead) {
  const rt::Ref<OnlineMenuScene> scene = Open(P::EntryList);
  ASSERT_EQ(jobs.size(), 1u);  // the start sync
  ASSERT_TRUE(scene->HasWorker());
  Paint(scene);
  EXPECT_TRUE(adds.empty());
  Step(scene, Key::kKeyDown);
  EXPECT_EQ(scene->Cursor, 0);
  // Idle again: the rows and the button row register their buttons.
  scene->Worker.store(nullptr);
  Paint(scene);
  // Rows give 0 to 4 and the button row 5 and 6, the same low halves that SetSetting turns into
  // cursor and column.
  EXPECT_EQ(adds, (std::vector<int32_t>{0x20000, 0x20001, 0x20002, 0x20003, 0x20004, 0x20005, 0x20006}));
  Step(scene, Key::kKeyDown);
  EXPECT_EQ(scene->Cursor, 1);
}

TEST_F(MenuScene, RefusalsSendNoRequest) {
  // The current name: renaming to the same text has nothing to send, so that case closes the page
  // without a window.
  module->SetRecordText(rt::String(u"Oak"));
  struct Case {
    P page;
    const char* input;
    online_texts::Key message;  // the window's text; OnlineErrorDefault when none
    bool closes;
  } cases[] = {
      {P::Register, "", online_texts::OnlineNameEmpty, false},
      {P::Register, "   ", online_texts::OnlineNameBlank, false},
      {P::Rename, "Oak", online_texts::OnlineErrorDefault, true},
      {P::CodeEntry, "--", online_texts::OnlineCodeEmpty, false},
  };
  for (const Case& c : cases) {
    const rt::Ref<OnlineMenuScene> scene = Open(c.page);
    scene->InputText = rt::String::FromUtf8(c.input);
    // Row 1 submits. On the row where the page opens, select would start the text entry instead.
    scene->Cursor = 1;
    Step(scene, Key::kKeySelect);
    EXPECT_TRUE(jobs.empty()) << c.input;
    EXPECT_EQ(Finishing(scene), c.closes) << c.input;
    if (!c.closes) EXPECT_EQ(TopWindowText(), OnlineText::Get(c.message).ToUtf8()) << c.input;
  }
  // A look-up that found no entry: adding reports the default error and the page stays idle.
  const rt::Ref<OnlineMenuScene> confirm = Open(P::ConfirmEntry);
  Step(confirm, Key::kKeySelect);
  EXPECT_TRUE(jobs.empty());
  EXPECT_FALSE(confirm->HasWorker());
  EXPECT_EQ(TopWindowText(), OnlineText::Get(online_texts::OnlineErrorDefault).ToUtf8());
}

TEST_F(MenuScene, TheTextEntryOpensWithThePagesModeAndLengthAndKeepsAnEmptyAnswerOut) {
  struct Opened {
    int32_t length, mode;
  };
  std::vector<Opened> opened;
  OnlineMenuScene::OpenEntryHook = [&](OnlineMenuScene& s, const rt::String&, const rt::String&, int32_t length,
                                       int32_t mode, const rt::String&) {
    opened.push_back({length, mode});
    // Three answers in a row: the empty and the null string must both leave the first one in
    // place.
    s.OnTextEntered(rt::String(u"Birch"));
    s.OnTextEntered(rt::String::Empty());
    s.OnTextEntered(rt::String());
  };
  const P pages[] = {P::Register, P::CodeEntry};
  for (P page : pages) {
    const rt::Ref<OnlineMenuScene> scene = Open(page);
    Step(scene, Key::kKeySelect);
    EXPECT_EQ(scene->InputText.ToUtf8(), "Birch");
  }
  // Stops the test here if an entry is missing, as the indexing below needs both.
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].length, 12);
  EXPECT_EQ(opened[0].mode, 2);
  EXPECT_EQ(opened[1].length, 9);
  EXPECT_EQ(opened[1].mode, 0);
}

TEST_F(MenuScene, AnErrorOfTwoPartsIsAMessagePageAndOfOneAWindow) {
  const rt::Ref<OnlineMenuScene> scene = Open(P::CodeEntry);
  // The text splits into "No town", "Try Oak" and "lost". More than one part makes a page, and its
  // InputText takes the second part with the argument filled in.
  const rt::Ref<OnlineMenuScene> page = scene->ShowError(rt::String(u"No town\nTry {0}\nlost"), rt::String(u"Oak"))
                                            .As<OnlineMenuScene>();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->PageMode, 10);
  EXPECT_EQ(page->InputText.ToUtf8(), "Try Oak");
  // Only markers: nothing is left after they are removed, so the window falls back to the default
  // error text instead of showing an empty message.
  const rt::Ref<PopupWindow> window = scene->ShowError(rt::String(u"##"), rt::String()).As<PopupWindow>();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->Message.ToUtf8(), OnlineText::Get(online_texts::OnlineErrorDefault).ToUtf8());
}

}  // namespace
}  // namespace game
