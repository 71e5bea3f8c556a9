// The device screen's drawing-context hand-out, pointer fields, debug overlays, depth check,
// page opening and banner changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/url_opener.h"
#include "framework/app/app_event.h"
#include "framework/app/banner_ad.h"
#include "framework/app/scene.h"
#include "framework/app/scene_stack.h"
#include "framework/draw/material_cache.h"
#include "engine/gfx/shader.h"
#include "framework/draw/offscreen_layer.h"
#include "framework/input/device_screen.h"
#include "framework/net/online_service_base.h"
#include "framework/platform/native_plugin.h"
#include "framework/platform/platform_bridge.h"
#include "framework/text/language.h"
#include "tests/framework/app/app_core_fixture.h"
#include "tests/framework/media/resource_fixture.h"
#include "tests/support/fixed_font.h"

namespace vmf {
namespace {

// Runs each test on a 640 x 480 host with a newly built device screen. Opened addresses land in
// opened instead of a browser, and openerWorks is the answer the opener gives, so a test can play
// a failing opener.
class ServicesTest : public testing::AppCoreTest {
 protected:
  void SetUp() override {
    AppCoreTest::SetUp();
    // The size has to be in place before the screen is built, because its set-up derives the
    // pointer centre from it.
    engine::Screen::HostSetSize(640, 480);
    DeviceScreen::ResetInstance();
    // The handler captures this fixture, so TearDown must remove it before the fixture goes away.
    engine::UrlOpener::SetHandler([this](const std::string& url) {
      opened.push_back(url);
      return openerWorks;
    });
    PlatformBridge::LogSink = nullptr;
  }
  // All of this is static state that outlives a test. Whatever stayed set here would change how
  // the next test opens pages, shows banners or picks the depth.
  void TearDown() override {
    engine::UrlOpener::SetHandler(nullptr);
    DeviceScreen::ResetInstance();
    OnlineServiceBase::Register(nullptr);
    NativePlugin::Install(nullptr);
    PlatformBridge::ModeOne = false;
    PlatformBridge::ZeroB = 0;
    PlatformBridge::TextSlot71 = nullptr;
    DeviceScreen::LastUrlFrame = -1;
    AppCore::UrlOpened = false;
    AppCoreTest::TearDown();
  }
  std::vector<std::string> opened;
  bool openerWorks = true;
};

// A batch set whose order shows a flush (FlushAll sets it to 0).
rt::Ref<SpriteBatchSet> MarkedSet(DrawContext* g) {
  auto s = rt::New<SpriteBatchSet>(g, nullptr, true);
  s->order = 5;
  return s;
}

TEST_F(ServicesTest, HandOutFlushesAndBindsOnlyTheAskedTargetsOfAnOpenContext) {
  struct Case {
    bool batched;
    int32_t batchedFrames, target;
    std::vector<int32_t> orders;  // of targets 0 and 2 afterwards
    int32_t boundTarget;
  } cases[] = {
      {false, 0, -1, {0, 0}, 0},  // all flushed; -1 binds nothing (the style reset selects 0)
      {false, 0, 2, {5, 0}, 2},
      {true, 1, 2, {5, 0}, 2},    // a buffered frame is open
      {true, 0, 2, {5, 5}, 0},    // between buffered frames: left alone
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    auto g = rt::New<DrawContext>(64, 64);
    // Target 1 is null, so the flush has to step over missing targets. The index also starts
    // there, which makes a later 0 or 2 prove that the call changed it.
    g->BatchSets = {MarkedSet(g.Get()), nullptr, MarkedSet(g.Get())};
    g->BatchSetIndex = 1;
    g->Batched = c.batched;
    g->BatchedFrames = c.batchedFrames;
    auto screen = DeviceScreen::get_Instance();
    EXPECT_EQ(screen->GetDrawContextFor(g, c.target), g);
    EXPECT_EQ((std::vector<int32_t>{g->BatchSets[0]->order, g->BatchSets[2]->order}), c.orders);
    EXPECT_EQ(g->BatchSetIndex, c.boundTarget);
    EXPECT_EQ(DrawContext::GetDefault(), g);
    EXPECT_EQ(g->get_StyleDepth(), 0);
    // The keeping form flushes nothing.
    g->BatchSets[0]->order = g->BatchSets[2]->order = 5;
    // Both orders were put back to 5 just above, so a 0 here could only come from this call.
    screen->BeginTargetDraw(g, c.target);
    EXPECT_EQ((std::vector<int32_t>{g->BatchSets[0]->order, g->BatchSets[2]->order}), (std::vector<int32_t>{5, 5}));
  }
  // The loop made its own contexts the default; clearing it keeps the last one from reaching later
  // tests.
  DrawContext::SetDefault(nullptr);
}

// The screen takes the shared context on the first request of a frame and keeps it until a flush
// of all targets lets it go. FlagByte serves as the probe: the test clears it, and only a new
// preparation sets it again.
TEST_F(ServicesTest, TheSharedContextIsPreparedOncePerFrameAndAgainAfterTheFlush) {
  auto shared = rt::New<DrawContext>(64, 64);
  DeviceScreen::set_SharedContext(shared);
  auto screen = DeviceScreen::get_Instance();
  EXPECT_EQ(screen->get_DrawContext(), nullptr);
  EXPECT_EQ(screen->GetDrawContext(), shared);
  EXPECT_EQ(screen->get_DrawContext(), shared);
  // A null context asks for the shared one, which is refused while the frame already has it. The
  // keeping form below answers the same way.
  EXPECT_EQ(screen->GetDrawContextFor(nullptr, 0), nullptr);  // a frame holds it
  EXPECT_EQ(screen->BeginTargetDraw(nullptr, 0), nullptr);
  shared->FlagByte = false;  // Prepare sets it
  // This second request in the same frame returns without preparing, so the cleared flag stays
  // cleared.
  screen->GetDrawContext();
  EXPECT_FALSE(shared->FlagByte);
  // The flush builds every target and clears the pages' use marks.
  auto entry = rt::New<MaterialEntry>(engine::Shader::Compile("shader \"Test/Screen\"\nqueue 10"), nullptr);
  // A page with its mark set by hand stands in for drawn content; the flush must reset the mark.
  auto& page = *shared->BatchSets[0]->GetBatch(entry).BeginPrimitive();
  page.changed = true;
  screen->FlushAllRenderTargets();
  EXPECT_FALSE(page.changed);
  EXPECT_EQ(screen->get_DrawContext(), nullptr);
  EXPECT_EQ(screen->GetDrawContext(), shared);
  // The flush released the context, so the request above prepared it again and set the flag.
  EXPECT_TRUE(shared->FlagByte);
  // Another context's flush leaves the screen's in place.
  auto other = rt::New<DrawContext>(8, 8);
  screen->FlushRenderTargetsFor(other, 0);
  EXPECT_EQ(screen->get_DrawContext(), shared);
  DrawContext::SetDefault(nullptr);
}

TEST_F(ServicesTest, PointerFields) {
  auto screen = DeviceScreen::get_Instance();
  // Positions are held 8 pixels inside the view: on 640 x 480 that is 8 to 632 across and 8 to 472
  // down. So 5000 becomes 472 and -3 becomes 8, while values on or inside the limits stay as they
  // are, fractions included.
  struct Case {
    float x, y, ex, ey;
  } cases[] = {{0, 5000, 8, 472}, {700, -3, 632, 8}, {632, 472, 632, 472}, {631.5f, 100, 631.5f, 100}, {8, 9, 8, 9}};
  for (const auto& c : cases) {
    screen->MovePointer(c.x, c.y);
    // Only a mode other than 0 is asked for a position here; mode 0 answers null, as checked
    // further down.
    screen->ModeIndex = 1;
    ASSERT_NE(screen->GetPointerPosition(), nullptr);
    EXPECT_EQ(screen->GetPointerPosition()[0], c.ex) << c.x;
    EXPECT_EQ(screen->GetPointerPosition()[1], c.ey) << c.y;
  }
  // The lower limit follows the view and not the host's 480 pixels: 320 - 8 = 312, so 400 is cut
  // to 312.
  screen->SetAspect(640, 320);  // the view is 320 high
  screen->MovePointerShown(10, 400);
  EXPECT_EQ(screen->GetPointerPosition()[1], 312);
  // The showing form of the move also starts the countdown, at 12.
  EXPECT_EQ(screen->get_PointerCountdown(), 12);
  screen->ModeIndex = 0;
  EXPECT_EQ(screen->GetPointerPosition(), nullptr);  // the touch mode has no pointer
  EXPECT_EQ(screen->GetPointerMotion(true), nullptr);  // 0 is below the threshold 0.1
  // With a threshold of 0 the unmoved pointer's motion of 0 is no longer below it, so the motion
  // is handed out.
  screen->set_PointerThreshold(0);
  EXPECT_NE(screen->GetPointerMotion(true), nullptr);
  // The counter runs from 0 to 191 and wraps: 191 steps reach 191, and the 192nd brings it back to
  // 0.
  for (int i = 0; i < 191; ++i) screen->StepPointerCounter();
  EXPECT_EQ(screen->get_PointerCounter(), 191);
  screen->StepPointerCounter();
  EXPECT_EQ(screen->get_PointerCounter(), 0);
  // Buttons 8 and 9 have key codes; 7 has none and gives 0.
  EXPECT_EQ((std::vector<int32_t>{DeviceScreen::ButtonToKeyCode(8), DeviceScreen::ButtonToKeyCode(9),
                                  DeviceScreen::ButtonToKeyCode(7)}),
            (std::vector<int32_t>{256, 260, 0}));
  // The set-up put the pointer centre in the middle of the screen.
  DeviceScreen::ResetInstance();
  EXPECT_EQ(DeviceScreen::get_Instance()->get_PointerCentre()[0], 320);
  EXPECT_EQ(DeviceScreen::get_Instance()->get_PointerCentre()[1], 240);
}

// A scene whose text form is a fixed name, which is what the scene list prints. It stores only the
// pointer, so the name must outlive the scene; the literals used here do.
class NamedScene : public Scene {
 public:
  explicit NamedScene(const char* name) : Scene(1), name_(name) {}
  rt::String ToString() const override { return rt::String::FromUtf8(name_); }

 private:
  const char* name_;
};

TEST_F(ServicesTest, OverlaysDrawOnlyInDebugMode) {
  testing::UseFixedAdvanceFont();
  // A sleep moves the test clock forward by its length, with negative lengths counted as zero.
  rt::SetSleepHook([this](int32_t ms) { clock.now += ms > 0 ? ms : 0; });
  auto core = MakeCore();
  core->OnApplicationFocus(true);
  SceneStack stack;
  auto a = rt::New<NamedScene>("first"), b = rt::New<NamedScene>("second");
  stack.Push(a);
  stack.Tick();
  stack.Push(b);
  stack.Tick();
  ASSERT_EQ(stack.get_Count(), 2);
  // Only the first scene gets labels, so the list shows both a filled pair and an empty one.
  a->SetSoftKeys("Back", "Menu", nullptr, nullptr);
  auto g = rt::New<DrawContext>(640, 480);
  // Recording keeps the draw calls as text in Calls, which is what the test reads back.
  g->Recording = true;
  auto screen = DeviceScreen::get_Instance();
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug);
    Config::DebugMode = debug;
    g->Calls.clear();
    screen->DrawDebugInfo(g);
    screen->DrawSceneList(g);
    EXPECT_EQ(g->get_StyleDepth(), 0);
    // The boxes are as wide as the texts (the test font is as wide as its size): "screen 640 x
    // 480 px" and "touch" right-aligned at 36, then "first  [Back | Menu]" and "second  [ | ]" at
    // the 200 % scale's 24.
    std::vector<std::string> boxes;
    // Only the boxes are compared in detail; the check on Calls below covers the remaining draw
    // calls, which must also be absent without debug mode.
    for (const auto& line : g->Calls)
      if (line.rfind("FillRect", 0) == 0) boxes.push_back(line);
    // Width is characters times font size: 19 x 36 = 684 and 5 x 36 = 180, and both boxes end at x
    // 632, so they start at 632 - 684 = -52 and 632 - 180 = 452. The list starts at x 8 with 20 x
    // 24 = 480 and 13 x 24 = 312. Each second line sits its font size plus 2 lower: 113 + 38 = 151
    // and 113 + 26 = 139.
    const std::vector<std::string> expected = {"FillRect -52 113 684 36 80000000", "FillRect 452 151 180 36 80000000",
                                               "FillRect 8 113 480 24 80000000", "FillRect 8 139 312 24 80000000"};
    EXPECT_EQ(boxes, debug ? expected : std::vector<std::string>{});
    EXPECT_EQ(g->Calls.empty(), !debug);
  }
}

// A stack whose background task can be switched on and off.
class TaskStack : public SceneStack {
 public:
  // Sets the flag of the base class directly, so no real task has to run or be waited for.
  void SetBusy(bool on) { busy.store(on); }
};

// The full-screen switch is dropped, not deferred, while a background task runs; the button names
// come from the settings file, numbers made one lower, lines without a value skipped.
TEST_F(ServicesTest, FullScreenWhileBusyAndTheButtonNameFile) {
  auto screen = DeviceScreen::get_Instance();
  // The layout flag is saved here and put back after the block, since it is shared by the whole
  // program.
  const bool landscape = Config::LandscapeLayout;
  Config::LandscapeLayout = false;
  {
    TaskStack stack;
    // The steps build on each other: the third asks for off while busy and must still find the
    // screen full, because the second turned it on.
    const struct {
      bool busy, on, shown;
    } cases[] = {{true, true, false}, {false, true, true}, {true, false, true}, {false, false, false}};
    for (const auto& c : cases) {
      stack.SetBusy(c.busy);
      // The request count keeps growing over the run, so each step compares against its own
      // starting value.
      const int32_t before = PlatformBridge::get_FullScreenRequests();
      screen->SetFullScreen(c.on);
      EXPECT_EQ(screen->IsFullScreen(), c.shown) << c.busy << c.on;
      EXPECT_EQ(PlatformBridge::get_FullScreenRequests() - before, c.busy ? 0 : 1);
    }
  }
  Config::LandscapeLayout = landscape;

  const std::filesystem::path file = std::filesystem::temp_directory_path() / "vmf_button_names_test.txt";
  // The lines cover spaces around the sign, a word as value, a line with no sign, an empty value,
  // a name that fills none of the checked settings and a value that needs trimming.
  std::ofstream(file) << "up = 3\nselect=Fire\nno equals sign\nleft=\ndigit_0=10\nother=4\nspare= x \n";
  screen->LoadButtonSettings(rt::String::FromUtf8(file.string()));
  std::filesystem::remove(file);
  // The number 3 is stored as "2" and 10 as "9", while "Fire" stays as written. Numbers 1 and 21
  // lie just outside the range of 2 to 20 and answer null.
  const struct {
    int32_t n;
    const char* value;
  } settings[] = {{1, nullptr}, {2, "2"}, {3, nullptr}, {5, nullptr}, {6, "Fire"}, {10, "9"}, {20, "x"}, {21, nullptr}};
  for (const auto& c : settings) {
    const rt::String got = screen->GetButtonSetting(c.n);
    // Null is turned into a visible word, so an empty string would not pass for a missing setting.
    EXPECT_EQ(got.IsNull() ? std::string("<null>") : got.ToUtf8(), c.value ? c.value : "<null>") << c.n;
  }
  // A missing file leaves every setting null.
  screen->LoadButtonSettings(rt::String::FromUtf8(file.string()));
  for (int32_t n = 2; n <= 20; ++n) EXPECT_TRUE(screen->GetButtonSetting(n).IsNull()) << n;
}

// A depth of 24 needs ZeroB set and the skip switch off; each other case here gives 16. The result
// must reach the offscreen layers and the drawing contexts as well, or the two would work with
// different depths.
TEST_F(ServicesTest, DepthCheck) {
  struct Case {
    int32_t zeroB, skip, depth;
  } cases[] = {{0, 0, 16}, {1, 1, 16}, {1, 0, 24}};
  for (const auto& c : cases) {
    PlatformBridge::ZeroB = c.zeroB;
    Config::SkipDepthCheck = c.skip;
    DeviceScreen::RunDepthCheck();
    EXPECT_EQ(DeviceScreen::DepthCheckResult, c.depth) << c.zeroB << c.skip;
    EXPECT_EQ(OffscreenLayer::GetDepthBits(), c.depth);
    EXPECT_EQ(DrawContext::OwnDepthBits, c.depth);
  }
  // Handed to the core's start: it waits for it.
  PlatformBridge::ZeroB = 0;
  // Zero marks a check that has not run, since both real results differ from it.
  DeviceScreen::DepthCheckResult = 0;
  DeviceScreen::ResetInstance();
  auto core = MakeCore();
  // With a core present, building the screen only queues the check. The value is still 0 until
  // Start runs it.
  DeviceScreen::get_Instance();
  EXPECT_EQ(DeviceScreen::DepthCheckResult, 0);
  core->Start();
  EXPECT_EQ(DeviceScreen::DepthCheckResult, 16);
}

// Rows with the language mark, the two page keys and the page.
DataTableRow Row(int32_t id, const char* mark, const char* key, const char* keyAlt, const char* page) {
  DataTableRow row;
  row.id = id;
  row.language = mark;
  if (key) row.matchText = key;
  if (keyAlt) row.matchTextAlt = keyAlt;
  if (page) row.linkText = page;
  return row;
}

// A small table in which order matters, because equal scores go to the earlier row. It also holds
// a row without a target and one without fields, which the search has to get past.
class PageService : public OnlineServiceBase {
 public:
  rt::Array<DataTableRow> GetTableRows(int32_t, int32_t) override {
    DataTableRow bare;  // no fields at all
    bare.id = 6;
    return {Row(1, "en", "help", nullptr, "x/first"),
            Row(2, "en", nullptr, "HELP", "x/second"),  // same score: the first wins
            Row(3, "ja", "help", nullptr, nullptr),     // no target: skipped
            Row(4, "ja", "faq", nullptr, "x/faq"), Row(5, "en", "faq", nullptr, "x/faq-other"), bare};
  }
};

TEST_F(ServicesTest, OpeningPages) {
  Config::StoreUrl = "https://shop.invalid/ours";
  Config::PlatformCode = 3;
  // Outside debug mode a key without a row still opens an address, with an empty page name; the
  // vmf-page:none case relies on this.
  Config::DebugMode = false;
  Config::VersionCode = 31;
  OnlineServiceBase::Register(rt::New<PageService>());
  const std::string lang = "lang=" + Language::GetCode().ToUtf8();
  // The store address is swapped for the game's own page only when ModeOne is set. The language is
  // added with ? or, after an existing query, with &, and goes in before the last #, so "#top#end"
  // becomes "#top&lang=...#end". The page prefix follows the matched row: an "en" row gives /intl/
  // and the "ja" row does not.
  struct Case {
    const char* url;
    bool modeOne;
    std::string opened;
  } cases[] = {
      {"https://shop.invalid/ours", true, "https://store.vemra.invalid/app/com.vemra.game?" + lang},
      {"https://shop.invalid/ours", false, "https://shop.invalid/ours?" + lang},
      {"https://a.invalid/p?x=1#top#end", false, "https://a.invalid/p?x=1#top&" + lang + "#end"},
      {"vmf-page:help", false, "https://www.vemra.invalid/intl/x/first.html?" + lang},
      {"vmf-page:faq", false, "https://www.vemra.invalid/x/faq.html?" + lang},  // the primary row scores 2
      {"vmf-page:none", false, "https://www.vemra.invalid/intl/.html?" + lang},
      {"vmf-store:com.other.app", false, "https://store.vemra.invalid/app/com.other.app?version=31"},
  };
  for (const auto& c : cases) {
    opened.clear();
    PlatformBridge::ModeOne = c.modeOne;
    EXPECT_TRUE(DeviceScreen::OpenUrl(c.url)) << c.url;
    EXPECT_EQ(opened, std::vector<std::string>{c.opened}) << c.url;
  }
  EXPECT_TRUE(AppCore::UrlOpened.load());
}

// Stands in for the native side and keeps two lists: log takes store, developer and banner removal
// calls, logged takes log texts and banner creation. With fail set, opening a store page throws
// before anything is noted.
class FakePlugin : public NativePlugin {
 public:
  void OpenStorePage(const rt::String& id) override {
    if (fail) throw rt::IOException("no store");
    log.push_back("store " + id.ToUtf8());
  }
  void OpenDeveloperPage() override { log.push_back("developer"); }
  void AdBannerRemove() override { log.push_back("remove"); }
  void AdBannerCreate(int32_t, const rt::String& unit) override { logged.push_back("banner: " + unit.ToUtf8()); }
  void Log(const rt::String& text) override { logged.push_back(text.ToUtf8()); }
  std::vector<std::string> logged;
  std::vector<std::string> log;
  bool fail = false;
};

// Collects the address from each open-page event that reaches the scene stack and ignores other
// kinds.
class EventStack : public SceneStack {
 public:
  void OnAppEvent(const rt::Ref<AppEvent>& e) override {
    if (e->Kind == AppEvent::kOpenUrl) urls.push_back(rt::ToStringOf(e->Args[0]).ToUtf8());
  }
  std::vector<std::string> urls;
};

// The pages the game opens resolve through the data table the build ships (no downloaded copy).
class ShippedPagesTest : public testing::ResourceTest {
 protected:
  void SetUp() override {
    // The data folder is pointed at a temporary one before the base set-up runs, so no table saved
    // there earlier can take the place of the shipped one. TearDown puts the old path back.
    savedPath_ = engine::Application::Facts().persistentDataPath;
    engine::Application::Facts().persistentDataPath = rt::String::FromUtf8(storage_.path().string());
    ResourceTest::SetUp();
    std::ifstream in(std::string(VMF_BINARY_DIR) + "/data/resources/" + DataTable::kShippedFile, std::ios::binary);
    // Stops the set-up with a clear message; otherwise an empty table would make each page check
    // fail for no visible reason.
    ASSERT_TRUE(in) << "the shipped data table is not built";
    Ship(DataTable::kShippedFile, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    engine::UrlOpener::SetHandler([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    DeviceScreen::ResetInstance();
    Config::PlatformCode = 3;
    Config::DebugMode = true;  // a page missing from the table refuses the link
    // The plain service is registered, not a test double, so its own table lookup is under test.
    OnlineServiceBase::Register(rt::New<OnlineServiceBase>());
  }
  void TearDown() override {
    engine::UrlOpener::SetHandler(nullptr);
    OnlineServiceBase::Register(nullptr);
    DeviceScreen::ResetInstance();
    // Gives the language choice back after the test forced it to 0 and 1.
    Language::ForcedIndex = -1;
    ResourceTest::TearDown();
    engine::Application::Facts().persistentDataPath = savedPath_;
  }
  std::vector<std::string> opened;
  testing::TempFolder storage_{"vmf_pages"};
  rt::String savedPath_;
};

TEST_F(ShippedPagesTest, EveryPageOfTheGameInBothLanguages) {
  // Several keys share a page, so both spellings of a link must lead to the same address.
  struct Case {
    const char* key;
    const char* page;
  } cases[] = {
      {"store", "store/vemra-town"},       {"shop", "store/vemra-town"},     {"information", "info/news"},
      {"news", "info/news"},               {"language", "support/language"}, {"languages", "support/language"},
      {"developer", "company/developer"}, {"about", "company/developer"},
  };
  for (const int32_t language : {0, 1}) {
    Language::ForcedIndex = language;
    // The two languages use different page prefixes, and the expected address is put together from
    // the same constants.
    const std::string prefix = language == 0 ? DeviceScreen::kPagePrefixA : DeviceScreen::kPagePrefixB;
    for (const Case& c : cases) {
      opened.clear();
      EXPECT_TRUE(DeviceScreen::OpenUrl(rt::String::FromUtf8(std::string("vmf-page:") + c.key))) << c.key;
      EXPECT_EQ(opened, std::vector<std::string>{prefix + c.page + ".html?lang=" + Language::GetCode().ToUtf8()})
          << c.key << " " << language;
    }
  }
  opened.clear();
  // In debug mode an unknown key is refused before the opener is reached, so the list stays empty.
  EXPECT_FALSE(DeviceScreen::OpenUrl("vmf-page:nowhere"));
  EXPECT_TRUE(opened.empty());
}

TEST_F(ServicesTest, OpeningTellsTheScenesAndMarksTheFrameAndFailuresAnswerFalse) {
  auto core = MakeCore();
  // A recognisable frame number, looked for in LastUrlFrame after the page opened.
  core->SetFrameCountForTests(77);
  EventStack stack;
  auto* scene = &stack;
  auto plugin = std::make_shared<FakePlugin>();
  NativePlugin::Install(plugin);
  auto& logged = plugin->logged;
  // Logging has to be on for the failure text to reach the plugin's Log.
  Config::LogEnabled = true;
  EXPECT_TRUE(DeviceScreen::OpenUrl("https://a.invalid/"));
  EXPECT_EQ(scene->urls, std::vector<std::string>{"https://a.invalid/"});
  EXPECT_EQ(DeviceScreen::LastUrlFrame.load(), 77);
  // From here the opener reports failure, which must come back as false and leave a log line
  // naming the address.
  openerWorks = false;
  EXPECT_FALSE(DeviceScreen::OpenUrl("https://b.invalid/"));
  ASSERT_FALSE(logged.empty());
  EXPECT_NE(logged.back().find("Could not open the page https://b.invalid/"), std::string::npos);
  // A page link with no table entry in debug mode: a dialog and false, nothing opened.
  Config::DebugMode = true;
  Config::PlatformCode = 3;
  OnlineServiceBase::Register(rt::New<PageService>());
  opened.clear();
  openerWorks = true;
  EXPECT_FALSE(DeviceScreen::OpenUrl("vmf-page:none"));
  EXPECT_TRUE(opened.empty());
  ASSERT_FALSE(dialogs.empty());
  // The dialog names the key without its vmf-page: prefix.
  EXPECT_EQ(dialogs.back().text, "The online table has no page for none.");
}

TEST_F(ServicesTest, StorePagesGoThroughTheNativeSide) {
  auto plugin = std::make_shared<FakePlugin>();
  NativePlugin::Install(plugin);
  auto screen = DeviceScreen::get_Instance();
  // A numeric id reaches the native side as its decimal text, "1234".
  EXPECT_TRUE(screen->OpenStorePage(1234));
  EXPECT_TRUE(screen->OpenDeveloperPage());
  plugin->fail = true;
  // The exception thrown by the plugin is caught on the way and turned into false. The list below
  // has no entry for "x", because the throw comes first.
  EXPECT_FALSE(screen->OpenStorePage("x"));
  EXPECT_EQ(plugin->log, (std::vector<std::string>{"store 1234", "developer"}));
  // The desktop's own side opens the web store, refusing ids that are not plain.
  NativePlugin::Install(nullptr);
  EXPECT_TRUE(screen->OpenStorePage("com.vemra.game"));
  EXPECT_FALSE(screen->OpenStorePage("a b"));
  EXPECT_FALSE(screen->OpenStorePage("../x"));
  // A single entry shows that the two refused ids never reached the opener.
  EXPECT_EQ(opened, std::vector<std::string>{"https://store.vemra.invalid/app/com.vemra.game"});
}

TEST_F(ServicesTest, BannerChanges) {
  auto plugin = std::make_shared<FakePlugin>();
  NativePlugin::Install(plugin);
  auto core = MakeCore();
  Config::OffDevice = false;
  Config::BannerShown = 0;
  Config::BannerUnitId = "unit-a@unit-b";
  auto screen = DeviceScreen::get_Instance();
  // No banner is wanted and none exists, so there is nothing to change and the answer is false.
  EXPECT_FALSE(screen->UpdateBanner());
  Config::BannerShown = 1;
  // From another thread the change is posted to the main thread; until it ran no second one goes.
  bool first = false, second = true;
  std::thread worker([&] {
    first = screen->UpdateBanner();
    second = screen->UpdateBanner();
  });
  // The two results are plain variables written by the worker; they may be read only after the
  // join.
  worker.join();
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
  EXPECT_TRUE(screen->get_BannerPending());
  // Runs the posted change on this thread. This creates the banner and clears the pending mark, so
  // further changes are accepted again.
  core->DrainTasks();
  EXPECT_FALSE(screen->get_BannerPending());
  ASSERT_NE(screen->get_Banner(), nullptr);
  // The unit of the player's language out of the pair.
  EXPECT_EQ(plugin->logged, std::vector<std::string>{"banner: unit-a"});
  // The banner is already up at the wanted height, so a repeated call reports no change.
  EXPECT_FALSE(screen->UpdateBanner());
  // Another banner height on a re-laying engine: removed (twice through the layer) and shown anew.
  Config::PlatformCode = 2;
  engine::Application::Facts().engineVersion = "2020.2.1";
  PlatformBridge::TextSlot71 = "50";
  auto before = screen->get_Banner();
  // On the main thread the change happens within the call, with no draining needed.
  EXPECT_TRUE(screen->UpdateBanner());
  EXPECT_EQ(plugin->log, (std::vector<std::string>{"remove", "remove"}));
  ASSERT_NE(screen->get_Banner(), nullptr);
  EXPECT_NE(screen->get_Banner(), before);
  PlatformBridge::TextSlot71 = "480";  // the screen's own height: no re-layout
  Config::BannerShown = 0;
  EXPECT_TRUE(screen->UpdateBanner());
  EXPECT_EQ(screen->get_Banner(), nullptr);
  // Taking the banner down adds a single removal to the two from the re-layout: 2 + 1 = 3.
  EXPECT_EQ(plugin->log.size(), 3u);
  // Off switches.
  Config::BannerShown = 1;
  // Each switch is tried alone while the settings ask for a banner. This one is turned back on
  // before the next, so the last false can come only from OffDevice.
  AppCore::SetBannerEnabled(false);
  EXPECT_FALSE(screen->UpdateBanner());
  AppCore::SetBannerEnabled(true);
  Config::OffDevice = true;
  EXPECT_FALSE(screen->UpdateBanner());
}

}  // namespace
}  // namespace vmf
