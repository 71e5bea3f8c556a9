// The language packs' scene against the loopback server, with a scripted language panel: the list
// and its preselected row, cancel, choosing a listed pack, a pack downloaded from an address
// behind the busy scene, bad downloads that keep the pack in use and the stored one, the created
// template's upload and page, the read-first page; and the indicator's place, look, button and
// touch handler.
#include "game/app/language_pack_scene.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/message_box.h"
#include "engine/core/player_prefs.h"
#include "engine/core/resources.h"
#include "engine/core/url_opener.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/message_dialog.h"
#include "framework/draw/draw_context.h"
#include "framework/input/touch_region.h"
#include "framework/media/resource_loader.h"
#include "framework/media/sprite_pack.h"
#include "framework/media/sprite_set.h"
#include "framework/net/http_request_pool.h"
#include "framework/net/net_protocol.h"
#include "framework/net/online_service_base.h"
#include "framework/platform/native_plugin.h"
#include "framework/storage/file_storage.h"
#include "framework/storage/prefs_store.h"
#include "framework/text/language.h"
#include "framework/text/language_list.h"
#include "framework/text/language_pack_format.h"
#include "game/app/screen_manager.h"
#include "game/app/touch_button_layer.h"
#include "game/online/language_pack_protocol.h"
#include "game/online_scenes/online_busy_scene.h"
#include "game/windows/popup_window.h"
#include "runtime/clock.h"
#include "runtime/exceptions.h"
#include "tests/game/support/fresh_record.h"
#include "tests/support/game_server.h"
#include "tests/support/temp_folder.h"
#include "tests/support/rushed_poll_clock.h"

namespace game {
namespace {

using vmf::Language;
namespace pl = vmf::pack_loading;
namespace lp = language_pack_protocol;

// The platform's language panel with one typed answer.
struct Panel : vmf::NativePlugin {
  // Every argument is copied into plain C++ values so that a test can compare them after the call.
  // A null address is kept as "(null)", which tells it apart from an empty one.
  void ShowLanguagePanel(const rt::Array<rt::String>& n, int32_t index, const rt::String& location,
                         int32_t mode) override {
    names.clear();
    for (int32_t i = 0; i < n.Length(); ++i) names.push_back(n[i].ToUtf8());
    selected = index;
    shownLocation = location.IsNull() ? "(null)" : location.ToUtf8();
    shownMode = mode;
    ++shows;
  }
  // The scene polls this on its updates, so a false flag keeps it waiting and a test decides when
  // the answer arrives.
  bool IsLanguagePanelDone() override { return done; }
  // The code comes first and its extra text second. The code is a row's index or one of the
  // negative choices: "-1" with an address, "-2" with a language, "-3" alone. A null code stands
  // for cancel.
  rt::Array<rt::String> GetLanguagePanelResult() override { return {code, extra}; }

  std::vector<std::string> names;
  int32_t selected = -1, shownMode = -1, shows = 0;
  std::string shownLocation;
  bool done = false;
  rt::String code, extra;
};

// Binary mode keeps the line ends as they are in the file, since the result is compared byte for
// byte. A file that cannot be opened gives an empty string.
std::string ReadSource(const std::string& rel) {
  std::ifstream in(std::string(VMF_SOURCE_DIR) + "/" + rel, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

rt::ByteArray Bytes(const std::string& s) {
  rt::ByteArray b(static_cast<int32_t>(s.size()));
  // The cast to an unsigned byte keeps values above 127 intact, which the texts with \xff and \xfe
  // rely on.
  for (size_t i = 0; i < s.size(); ++i) b[static_cast<int32_t>(i)] = static_cast<uint8_t>(s[i]);
  return b;
}

std::string Str(const rt::ByteArray& b) {
  std::string s;
  // The null test stands before the length in the condition, so a null array gives an empty string
  // instead of a call on null.
  for (int32_t i = 0; !b.IsNull() && i < b.Length(); ++i) s.push_back(static_cast<char>(b[i]));
  return s;
}

// Points the program's static state at a temporary folder, the loopback server and recording
// handlers for the length of one test. What the scene does outside itself is then read from
// opened, dialogs, applied and the stored files. Since that state outlives a test, what SetUp
// installs must be taken out again in TearDown.
class Packs : public game_test::FreshRecord {
 protected:
  void SetUp() override {
    FreshRecord::SetUp();
    // The data path and the resource folder are the two values saved here and put back in
    // TearDown. Both are changed before the loader and the storage are reset, so those start again
    // on the test's folders.
    savedPath_ = engine::Application::Facts().persistentDataPath;
    engine::Application::Facts().persistentDataPath = folder_.Text();
    savedResources_ = engine::Resources::Folder();
    engine::Resources::SetFolder(std::string(VMF_BUILT_DATA_DIR) + "/resources");
    vmf::ResourceLoader::ResetForTests();
    vmf::FileStorage::InitStatics();
    engine::PlayerPrefs::ResetForTests();
    engine::PlayerPrefs::SetFilePath((folder_.path() / "prefs.txt").string());
    ScreenManager::ResetInstance();
    vmf::HttpRequestPool::ResetForTests();
    // With retries on, a request that failed once could succeed on the next try, and the
    // bad-download cases would not see their failure.
    vmf::HttpRequestPool::SetRetryOnFailure(false);
    vmf::Config::OnlineBaseUrl = rt::String::FromUtf8(Server().Url());
    vmf::Config::NetworkEnabled = true;
    vmf::Config::LogEnabled = false;
    panel = std::make_shared<Panel>();
    vmf::NativePlugin::Install(panel);
    engine::UrlOpener::SetHandler([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    // Each question is answered with yes at once, so no test blocks on a dialog, and its title and
    // message are kept for the checks.
    engine::MessageBox::SetHandler([this](const rt::String& title, const rt::String& message,
                                          const std::vector<engine::MessageBoxButton>&) {
      dialogs.push_back(title.ToUtf8() + ": " + message.ToUtf8());
      return vmf::MessageDialog::kYes;
    });
    // These are static or stored values that an earlier test may have left, so each test begins
    // with no address, no applied pack and no stored choice.
    LanguagePackScene::PackLocation = rt::String();
    LanguagePackScene::AppliedCallback = [this] { ++applied; };
    Language::AppliedPackName = rt::String();
    vmf::PrefsStore::DeleteKey(Language::KeyStoredPackId);
    vmf::PrefsStore::DeleteKey(Language::KeySelectedPack);
    PackLayer(true);
    core = rt::New<vmf::AppCore>();
    core->Awake();
    vmf::AppCore::SetInstance(core);
    // Signed in to the server already: the uploads go straight out.
    service = rt::New<vmf::OnlineServiceBase>();
    service->loginId = rt::String(u"u1");
    service->loggedIn = true;
    service->serverBase = rt::String::FromUtf8(Server().Url() + "/");
    service->SetServerRoot(rt::String::FromUtf8(Server().Url() + "/"));
    // Registered last, when the login and both addresses are filled in, so nothing can find the
    // service half set up.
    vmf::OnlineServiceBase::Register(service);
  }
  void TearDown() override {
    ScreenManager* stack = ScreenManager::Instance();
    stack->FinishAll();
    // Finished scenes leave during the lifecycle passes, while the core and the service are still
    // registered. The limit of four passes keeps a scene that does not leave from hanging the test
    // run.
    for (int32_t i = 0; i < 4 && stack->get_Count() > 0; ++i) stack->ProcessLifecycle();
    ScreenManager::ResetInstance();
    vmf::AppCore::SetInstance(nullptr);
    vmf::OnlineServiceBase::Register(nullptr);
    // This callback and the two handlers cleared below capture the fixture, so they have to go
    // before it is destroyed.
    LanguagePackScene::AppliedCallback = nullptr;
    LanguagePackScene::PackLocation = rt::String();
    Language::LanguageList = nullptr;
    Language::AppliedPackName = rt::String();
    engine::UrlOpener::SetHandler(nullptr);
    engine::MessageBox::SetHandler(nullptr);
    vmf::NativePlugin::Install(nullptr);
    vmf::Config::NetworkEnabled = false;
    vmf::HttpRequestPool::ResetForTests();
    engine::Application::Facts().persistentDataPath = savedPath_;
    engine::Resources::SetFolder(savedResources_);
    vmf::ResourceLoader::ResetForTests();
    vmf::FileStorage::InitStatics();
    engine::PlayerPrefs::ResetForTests();
    FreshRecord::TearDown();
  }
  // One server is started on first use and shared by the tests of this process. Its log and faults
  // therefore carry over from one test to the next, and a test that adds faults has to clear them.
  static vmf::testing::GameServer& Server() {
    static vmf::testing::GameServer server;
    return server;
  }
  static std::string PackUrl(const char* file) { return Server().Url() + "/dev/online" + lp::kPackFilesPath + file; }
  // The pack layer of the current language on or off.
  static void PackLayer(bool on) {
    Language::LanguageList = rt::New<vmf::LanguageList>();
    // The two lists differ in the flags value alone: "menu" switches the layer on, and a list with
    // "store" leaves it off.
    const std::string list = on ? "[language]\nflags = menu\n" : "[language]\nflags = store\n";
    Language::LanguageList->Load(Bytes(list));
  }
  // A stored user pack as an earlier download left it.
  static void StorePack(const std::string& id, const std::string& text) {
    // A stored pack is two things, its id in the preferences and its text in a file. The id alone
    // is not enough: the list test deletes the file, keeps the id, and the entry disappears.
    vmf::PrefsStore::SetString(Language::KeyStoredPackId, rt::String::FromUtf8(id));
    vmf::FileStorage::WriteFile(1, false, pl::kUserPackFile, Bytes(text));
  }
  static std::string StoredFile() {
    // The marker tells a missing file from an empty one, so a failed comparison shows which of the
    // two it was.
    return vmf::FileStorage::FileExists(1, pl::kUserPackFile)
               ? Str(vmf::FileStorage::ReadFile(1, false, pl::kUserPackFile))
               : std::string("(none)");
  }
  // Pushes a scene, shows the panel, answers it and runs the update that acts.
  rt::Ref<LanguagePackScene> Answer(const char* code, const std::string& extra = "", int32_t mode = 0) {
    auto scene = rt::New<LanguagePackScene>();
    scene->Mode = mode;
    ScreenManager::Instance()->Push(scene);
    // A pushed scene joins the stack when the pending changes are processed, so this has to come
    // before its first update.
    ScreenManager::Instance()->ProcessPending();
    panel->done = false;
    // The panel is shared by all answers of a test, so the count starts again at zero and the
    // check for one show speaks of this scene alone.
    panel->shows = 0;
    EXPECT_TRUE(scene->Update());
    EXPECT_EQ(panel->shows, 1);
    EXPECT_TRUE(scene->Update());  // still waiting
    panel->code = code ? rt::String(code) : rt::String();
    panel->extra = extra.empty() ? rt::String() : rt::String::FromUtf8(extra);
    panel->done = true;
    // The first update shows the panel, the second finds it open and waits, and this third one
    // reads the answer and finishes the scene. What it opened in turn is on top only after the
    // pending changes below are processed.
    EXPECT_TRUE(scene->Update());
    EXPECT_FALSE(scene->IsLive());
    ScreenManager::Instance()->ProcessPending();
    return scene;
  }
  // The busy scene on top, its work ended and its end handled.
  void FinishBusy() {
    const rt::Ref<OnlineBusyScene> busy = ScreenManager::Instance()->GetTop().As<OnlineBusyScene>();
    // A failed assertion leaves just this helper, not the calling test, which then goes on to its
    // own checks.
    ASSERT_TRUE(busy);
    // The work's requests and locale queries run on this thread: serve them until it ends.
    while (busy->State() == OnlineBusyScene::StateRunning) {
      core->DrainTasks();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The worker writes the context, so its thread is joined before Succeeded and Error are read
    // here.
    busy->JoinWorker();
    const rt::Ref<BusyContext> c = busy->Context();
    if (!c->Succeeded) failure = rt::DescribeException(c->Error).ToUtf8();
    // The update after the work's end runs the done callback or opens the failure window. The
    // pending pass that follows then brings the resulting scene to the top.
    busy->Update();
    ScreenManager::Instance()->ProcessPending();
  }
  rt::Ref<vmf::Scene> Top() const { return ScreenManager::Instance()->GetTop(); }

  // Declared first and so destroyed last of these members: the folder is still there while the
  // core and the service are released.
  vmf_test::TempFolder folder_{"vmf_lang_packs"};
  rt::String savedPath_;
  std::string savedResources_;
  std::shared_ptr<Panel> panel;
  rt::Ref<vmf::AppCore> core;
  rt::Ref<vmf::OnlineServiceBase> service;
  std::vector<std::string> opened, dialogs;
  int32_t applied = 0;
  std::string failure;  // the last busy job's failure
};

// Entries show a row's third value, while the applied pack is matched against the second. Rows 1
// and 2 share "fr.pack", so the last match, 2, is selected. "none.pack" matches nothing and falls
// back to 0, and the stored pack, listed after the three known rows, gives 3.
TEST_F(Packs, TheListHoldsTheKnownPacksAndTheStoredOneWithTheLastMatchPreselected) {
  Language::PackNames = rt::Array<Language::PackRow>(
      {Language::PackRow({"ja", "builtin.primary", "ja"}), Language::PackRow({"en", "fr.pack", "fr-FR"}),
       Language::PackRow({"en", "fr.pack", "fr-CA"})});
  StorePack("http://example.test/nl.csv", "@code,nl\n#1,Haven\n");
  struct Case {
    const char* active;
    int32_t selected;
  } cases[] = {{"fr.pack", 2}, {"builtin.primary", 0}, {"none.pack", 0}, {"http://example.test/nl.csv", 3}};
  for (const Case& k : cases) {
    Language::AppliedPackName = k.active;
    panel->shows = 0;
    Answer(nullptr);
    EXPECT_EQ(panel->names, (std::vector<std::string>{"ja", "fr-FR", "fr-CA", "Custom - nl"})) << k.active;
    EXPECT_EQ(panel->selected, k.selected) << k.active;
    EXPECT_EQ(panel->shownLocation, "http://example.test/nl.csv");
    EXPECT_EQ(panel->shownMode, 0);
  }
  // A stored file that is gone leaves its entry out; the pack layer off gives the close-only list.
  vmf::FileStorage::DeleteFile(1, pl::kUserPackFile);
  PackLayer(false);
  panel->shows = 0;
  Answer(nullptr);
  // The three known rows remain without the stored one, and mode 2 is passed to the panel in place
  // of 0.
  EXPECT_EQ(panel->names.size(), 3u);
  EXPECT_EQ(panel->shownMode, 2);
}

TEST_F(Packs, CancelAndTheActivePackChangeNothingAnotherRowIsApplied) {
  Language::PackNames = rt::Array<Language::PackRow>(
      {Language::PackRow({"ja", Language::PrimaryEntryId, "ja"}), Language::PackRow({"en", Language::SecondaryEntryId, "en"})});
  Language::AppliedPackName = Language::SecondaryEntryId;
  // Four answers that must change nothing: cancel, the row already in use, an index beyond the two
  // rows and a text that is no number. The cast gives the braced list a single element type, which
  // a bare nullptr beside string literals would not.
  for (const char* code : {static_cast<const char*>(nullptr), "1", "7", "x"}) {
    Answer(code);
    EXPECT_EQ(applied, 0) << (code ? code : "cancel");
    EXPECT_FALSE(vmf::PrefsStore::HasKey(Language::KeySelectedPack));
    // The answered scene may have been the last one on the stack, so the top is tested for null
    // before it is cast.
    EXPECT_TRUE(Top() == nullptr || !Top().As<OnlineBusyScene>());
  }
  Answer("0");
  // Row 0 differs from the pack in use, so the callback runs once, and the applied name and the
  // saved choice both become that row's id.
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(Language::GetAppliedPackName(), Language::PrimaryEntryId);
  EXPECT_EQ(vmf::PrefsStore::GetString(Language::KeySelectedPack), Language::PrimaryEntryId);
}

TEST_F(Packs, AnAddressAnswerDownloadsThePackBehindTheBusySceneAndAppliesIt) {
  const std::string url = PackUrl("sample.csv");
  Answer("-1", url);
  ASSERT_TRUE(Top().As<OnlineBusyScene>());
  // False here means that the busy scene hands a failure to its done callback instead of opening
  // its own window. The pack scene needs this to open itself again on the address.
  EXPECT_FALSE(Top().As<OnlineBusyScene>()->ShowErrorMessage());
  EXPECT_EQ(LanguagePackScene::PackLocation.ToUtf8(), url);
  FinishBusy();
  // If the download failed, the window's text goes into the test output, where it explains the
  // expectations that fail below.
  if (Top().As<PopupWindow>()) ADD_FAILURE() << Top().As<PopupWindow>()->Message.ToUtf8();
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(Language::GetAppliedPackName().ToUtf8(), url);
  EXPECT_EQ(vmf::PrefsStore::GetString(Language::KeyStoredPackId).ToUtf8(), url);
  EXPECT_EQ(StoredFile(), ReadSource("data/online/sample_user_pack.csv"));
  EXPECT_EQ(dialogs.size(), 1u);  // the replace question, answered
  // The text after the shift is evaluated only when the expectation fails, and then there is a
  // window to read it from.
  EXPECT_FALSE(Top().As<PopupWindow>()) << Top().As<PopupWindow>()->Message.ToUtf8();
}

TEST_F(Packs, BadDownloadsKeepThePackInUseAndTheStoredOneAndReopenOnTheAddress) {
  const std::string stored = "@code,fr\n#1,Port\n";
  struct Case {
    const char* name;
    const char* faults;
    // A case goes wrong either through a fault set on the server or, with the fault text empty,
    // through the requested file itself: one is broken, the other does not exist.
    const char* file;
  } cases[] = {
      {"404", "/dev/online/lang/packs/* 1 http-404", "sample.csv"},
      {"dropped", "/dev/online/lang/packs/* 1 close-during", "sample.csv"},
      {"random bytes", "/dev/online/lang/packs/* 1 random-bytes 200", "sample.csv"},
      {"cut short and misshapen", "", "sample_broken.csv"},
      {"no such pack", "", "absent.csv"},
      {"timed out", "/dev/online/lang/packs/* 1 hold 3000", "sample.csv"},
  };
  for (const Case& k : cases) {
    // Each case stores and applies the same pack anew, so damage done by one case cannot carry
    // over into the checks of the next.
    StorePack("http://example.test/fr.csv", stored);
    Language::AppliedPackName = "http://example.test/fr.csv";
    if (*k.faults) {
      ASSERT_TRUE(Server().AddFaults(k.faults)) << k.name;
    }
    vmf_test::RushedPollClock rushed;
    Answer("-1", PackUrl(k.file));
    FinishBusy();
    rushed.Stop();
    EXPECT_EQ(applied, 0) << k.name;
    EXPECT_EQ(Language::GetAppliedPackName().ToUtf8(), "http://example.test/fr.csv") << k.name;
    EXPECT_EQ(vmf::PrefsStore::GetString(Language::KeyStoredPackId).ToUtf8(), "http://example.test/fr.csv") << k.name;
    EXPECT_EQ(StoredFile(), stored) << k.name;
    // The error window above a new scene that opens on the address entry with the address typed.
    const rt::Ref<PopupWindow> popup = Top().As<PopupWindow>();
    ASSERT_TRUE(popup) << k.name;
    EXPECT_FALSE(popup->Message.IsNullOrEmpty(popup->Message)) << k.name;
    // The window lies above the reopened scene, so it has to finish and leave before that scene
    // can be found on top.
    popup->Finish();
    ScreenManager::Instance()->ProcessPending();
    const rt::Ref<LanguagePackScene> again = Top().As<LanguagePackScene>();
    ASSERT_TRUE(again) << k.name;
    EXPECT_EQ(again->Mode, LanguagePackScene::ModeAddress);
    panel->shows = 0;
    // The first update of the reopened scene shows the panel at once: mode 1 is the address entry,
    // and the location is the address that has just failed, not the stored pack's.
    again->Update();
    EXPECT_EQ(panel->shownMode, 1);
    EXPECT_EQ(panel->shownLocation, PackUrl(k.file));
    // The reopened scene and any fault that was not used up are removed, so the next case meets
    // neither.
    again->Finish();
    ScreenManager::Instance()->ProcessPending();
    Server().ClearFaults();
  }
}

// CheckPackText gives null for a good text and an error otherwise, so the expectation compares
// IsNull with good. The second text shows what has to be accepted: quoted fields, a comma inside
// quotes, CRLF line ends and a row whose key is empty.
TEST_F(Packs, PackTextsAreCheckedBeforeTheyAreApplied) {
  struct Case {
    const char* text;
    bool good;
  } cases[] = {{"@code,nl\n#1,Haven\n", true},
               {"@label,\"Een\"\r\n@code,nl\r\n#12,\"Haven, groot\"\r\n,tweede regel\r\n", true},
               {"", false},
               {"#1,Haven\n", false},                     // no code
               {"@code,nl\nHaven\n", false},              // no comma
               {"@code,nl\n#1x,Haven\n", false},          // a key of another shape
               {"@code,nl\n#1,\"Haven\n", false},         // a quoted field left open
               {"@code,nl\n#1,Ha\x01ven\n", false},       // a control byte
               {"@code,nl\n#1,Ha\xff\xfeven\n", false}};  // not UTF-8
  for (const Case& k : cases)
    EXPECT_EQ(LanguagePackScene::CheckPackText(Bytes(k.text)).IsNull(), k.good) << k.text;
  // A null array gets an error like a bad text does, so a caller need not test for it first.
  EXPECT_FALSE(LanguagePackScene::CheckPackText(nullptr).IsNull());
}

TEST_F(Packs, CreateUploadsEachWantedTextOnceAndOpensThePageReadFirstOpensItsPage) {
  Answer("-2", "en");
  ASSERT_TRUE(Top().As<OnlineBusyScene>());
  // Unlike the download, this job leaves its failure to the busy scene's own window, which is why
  // the next check looks for a popup.
  EXPECT_TRUE(Top().As<OnlineBusyScene>()->ShowErrorMessage());
  FinishBusy();
  ASSERT_FALSE(Top().As<PopupWindow>()) << failure << Server().Log();
  ASSERT_EQ(opened.size(), 1u);
  const std::string page = opened[0];
  // Searching backwards from position 0 can match at the very start alone, so this tests that the
  // page address begins with the server's message page.
  EXPECT_EQ(page.rfind(Server().Url() + "/" + vmf::net_protocol::kMessagePage, 0), 0u) << page;
  std::string log = Server().Log();
  // The lambda holds the log by reference, so the same call counts the newer text once the
  // variable has been assigned again.
  const auto uploads = [&] {
    size_t n = 0;
    for (size_t at = log.find(" act=scoreblob "); at != std::string::npos; at = log.find(" act=scoreblob ", at + 1))
      ++n;
    return n;
  };
  const size_t first = uploads();
  EXPECT_GE(first, 1u) << log;
  // The same template again: the server has it, so the check answers 0 and nothing is sent.
  Answer("-2", "en");
  FinishBusy();
  EXPECT_EQ(opened.size(), 2u);
  log = Server().Log();
  // The log keeps growing, so an unchanged total means that the second run sent no upload,
  // although it opened the page again.
  EXPECT_EQ(uploads(), first) << log;
  EXPECT_NE(log.find("wanted=0"), std::string::npos) << log;

  // This choice opens its page directly from the scene's update, so there is no busy scene to
  // finish.
  Answer("-3");
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_NE(opened[2].find(lp::kReadFirstPath), std::string::npos) << opened[2];
  // The folder and the file ending are dropped before the suffix is added: "packs/nl_template.txt"
  // becomes "nl_template" and then "nl_template_main". A bare name just gets the suffix.
  EXPECT_EQ(LanguagePackScene::SuffixedName("packs/nl_template.txt", lp::kFirstSuffix).ToUtf8(), "nl_template_main");
  EXPECT_EQ(LanguagePackScene::SuffixedName("nl", lp::kSecondSuffix).ToUtf8(), "nl_extra");
}

// The anchor is a set of bits: 2 centres across, 4 goes to the right, 32 centres down and 64 goes
// to the bottom; without them the place is left and top. The margin is 20, so 4 | 64 on 240 x 280
// gives 220, 260, and 20, which is 16 | 4, gives 220, 20.
TEST_F(Packs, TheIndicatorSitsByItsAnchorAndDrawsWithItsButton) {
  struct Case {
    int32_t anchor, x, y;
  } cases[] = {{0, 20, 20}, {2 | 32, 120, 140}, {20, 220, 20}, {4 | 64, 220, 260}, {2 | 64, 120, 260}, {32, 20, 140}};
  for (const Case& k : cases) {
    int32_t x = -1, y = -1;
    LanguagePackScene::IndicatorPosition(240, 280, k.anchor, x, y);
    EXPECT_EQ(x, k.x) << k.anchor;
    EXPECT_EQ(y, k.y) << k.anchor;
  }
  auto g = rt::New<vmf::DrawContext>(240, 280);
  std::vector<std::string> calls;
  g->Recorder = [&](const std::string& line) { calls.push_back(line); };
  int32_t mine = 0;
  // The pack layer off: nothing drawn, no button, the callback kept.
  PackLayer(false);
  LanguagePackScene::DrawIndicatorAt(g, 50, 60, [&] { ++mine; });
  EXPECT_TRUE(calls.empty());
  // With the layer off the fixture's callback is still installed, so applied goes up and mine
  // stays at zero. After the draw with the layer on, the same call reaches the new callback.
  LanguagePackScene::AppliedCallback();
  EXPECT_EQ(applied, 1);
  PackLayer(true);
  LanguagePackScene::DrawIndicatorAt(g, 50, 60, [&] { ++mine; });
  LanguagePackScene::AppliedCallback();
  EXPECT_EQ(mine, 1);
  std::string joined;
  for (const std::string& c : calls) joined += c + "\n";
  EXPECT_NE(joined.find("PushMatrix scale 0.5,0.5\nsprite 0 frame 0 at 50,60\nPopMatrix"), std::string::npos) << joined;
  EXPECT_EQ(joined.find("scale 1.1"), std::string::npos) << joined;
  // Its button: half the frame's bounds, moved by half its offset from the origin.
  const vmf::SpriteKeyRecord parts = *core->GetSystemImages()->GetSet(0)->GetFrameParts(0);
  // An empty frame would make the button comparison meaningless, so the test stops here if the
  // image has no width.
  ASSERT_GT(parts[4], 0);
  const rt::Ref<TouchButtonLayer> layer = TouchButtonLayer::Instance();
  std::vector<std::vector<int32_t>> buttons;
  // The hook is static and captures a local list, so it is cleared again further down, before that
  // list goes out of scope.
  TouchButtonLayer::OnAdd = [&](int32_t type, int32_t x, int32_t y, int32_t w, int32_t h, int32_t id,
                                const rt::Ref<vmf::TouchRegionSpec>&) { buttons.push_back({type, x, y, w, h, id}); };
  LanguagePackScene::DrawIndicatorAt(g, 50, 60, [&] { ++mine; });
  const std::vector<int32_t> button = {LanguagePackScene::IndicatorType, 50 + parts[6] / 2, 60 + parts[7] / 2,
                                       parts[4] / 2, parts[5] / 2, LanguagePackScene::IndicatorId};
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0], button);
  // Held: 1.1 times larger under a white tint of half alpha; the button does not grow.
  auto contact = rt::New<vmf::TouchContact>();
  contact->Key = vmf::TouchKey::Make(LanguagePackScene::IndicatorType, LanguagePackScene::IndicatorId);
  layer->OverContacts.push_back(contact);
  calls.clear();
  int32_t tintMode = -1;
  g->Recorder = [&](const std::string& line) {
    calls.push_back(line);
    // The tint is in force just while the sprite is drawn, so its mode is read inside the
    // recorder. By the time the draw returns it is back to 0, as checked below.
    if (line.rfind("sprite 0", 0) == 0) tintMode = g->GetColorFilterMode();
  };
  LanguagePackScene::DrawIndicatorAt(g, 50, 60, [&] { ++mine; });
  joined.clear();
  for (const std::string& c : calls) joined += c + "\n";
  EXPECT_NE(joined.find("PushMatrix scale 1.1,1.1\nPushMatrix scale 0.5,0.5\nsprite 0 frame 0 at 50,60\nPopMatrix\nPopMatrix"),
            std::string::npos)
      << joined;
  EXPECT_EQ(tintMode, 1);
  EXPECT_EQ(g->GetColorFilterMode(), 0);
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[1], button);
  TouchButtonLayer::OnAdd = nullptr;
  layer->OverContacts.clear();
  // On a screen of twice the size the corner is found in layout units, not pixels.
  const int32_t savedW = layer->get_Width(), savedH = layer->get_Height();
  const float savedScale = layer->get_Scale();
  // 480 x 560 pixels at scale 200 are 240 x 280 layout units, so the right edge less the margin is
  // 220. Counted in pixels it would be 460.
  layer->SetSize(480, 560);
  layer->set_Scale(200.0f);
  calls.clear();
  LanguagePackScene::DrawIndicator(g, [&] { ++mine; }, 20);
  // The layer is a shared instance, so its size and scale are put back before anything is checked.
  layer->SetSize(savedW, savedH);
  layer->set_Scale(savedScale);
  joined.clear();
  for (const std::string& c : calls) joined += c + "\n";
  EXPECT_NE(joined.find("sprite 0 frame 0 at 220,20"), std::string::npos) << joined;
  // The recorder writes into calls, which is destroyed before the draw context because it was
  // declared later.
  g->Recorder = nullptr;
}

// A false answer means the event was consumed, true that it is left for others. Types 0 and 5 on
// the indicator are consumed without effect and type 1 opens the scene. The last row has the
// indicator's id under another type and is passed on, so both values have to match.
TEST_F(Packs, OpenConsumesTheIndicatorsEventsAndOpensOnRelease) {
  auto region = [](int32_t type, int32_t id) {
    auto r = rt::New<vmf::TouchRegion>();
    r->Type = type;
    r->Id = id;
    return r;
  };
  const auto indicator = region(LanguagePackScene::IndicatorType, LanguagePackScene::IndicatorId);
  struct Case {
    rt::Ref<vmf::TouchRegion> region;
    int32_t type;
    bool answer, opens;
  } cases[] = {{indicator, 0, false, false},
               {indicator, 5, false, false},
               {indicator, 1, false, true},
               {region(3, 7), 1, true, false},
               {region(2, LanguagePackScene::IndicatorId), 1, true, false}};
  for (const Case& k : cases) {
    // Scenes opened by earlier cases stay on the stack, so each case compares with the count just
    // before it.
    const int32_t before = ScreenManager::Instance()->get_Count();
    EXPECT_EQ(LanguagePackScene::Open(rt::New<vmf::TouchRegionEvent>(k.type, k.region)), k.answer) << k.type;
    ScreenManager::Instance()->ProcessPending();
    EXPECT_EQ(ScreenManager::Instance()->get_Count(), before + (k.opens ? 1 : 0)) << k.type;
    if (k.opens) {
      ASSERT_TRUE(Top().As<LanguagePackScene>());
      EXPECT_EQ(Top().As<LanguagePackScene>()->Mode, LanguagePackScene::ModeList);
    }
  }
  // A null event is passed on like one from a foreign region.
  EXPECT_TRUE(LanguagePackScene::Open(nullptr));
}

}  // namespace
}  // namespace game
