// The announcement scene over the shipped band: the feed in the manifest's slot, the timed reveal
// for both step tables, keys and buttons only once revealed, the cursor's wrap, links (web pages
// only) and the release of the band and the pictures.
#include "game/online_scenes/announcement_scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/resources.h"
#include "engine/core/url_opener.h"
#include "framework/draw/draw_context.h"
#include "framework/media/resource_loader.h"
#include "framework/storage/file_storage.h"
#include "game/app/screen_manager.h"
#include "game/app/touch_button_layer.h"
#include "game/online/announcement_feed.h"
#include "game/online/online_hub.h"
#include "runtime/exceptions.h"
#include "tests/game/support/fresh_record.h"

namespace game {
namespace {

using Entries = rt::Array<rt::Ref<vmf::ContentEntry>>;

// A manifest that is not the feed, used to occupy the shared slot with the wrong type.
class OtherManifest : public vmf::ContentManifest {
  RT_CLASS("test.OtherManifest")
};

// The arguments of one button registration, without its spec, kept in the order the scene adds
// them.
struct Added {
  int32_t type, x, y, w, h, id;
};

// The scene works through statics: the screen manager, the button layer, the manifest slot, the
// URL handler and the sprites. SetUp points them at fresh objects or at recorders in this fixture,
// and TearDown clears them so that nothing carries over into the next test.
class Announcement : public game_test::FreshRecord {
 protected:
  void SetUp() override {
    FreshRecord::SetUp();
    engine::Resources::SetFolder(std::string(VMF_BUILT_DATA_DIR) + "/resources");
    vmf::ResourceLoader::ResetForTests();
    vmf::FileStorage::InitStatics();
    ScreenManager::ResetInstance();
    // This has to follow ResetInstance, so that the button layer refers to the same manager the
    // scenes are pushed on.
    TouchButtonLayer::Instance()->Stack = ScreenManager::Instance();
    screen = vmf::DeviceScreen::get_Instance();
    AppManager::DeviceScreenRef = screen;
    vmf::ContentManifest::Instance = nullptr;
    // Addresses are recorded in place of being opened, and true reports success to the caller. The
    // handler captures the fixture, as does OnAdd below, so TearDown must remove both.
    engine::UrlOpener::SetHandler([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    TouchButtonLayer::OnAdd = [this](int32_t type, int32_t x, int32_t y, int32_t w, int32_t h, int32_t id,
                                     const rt::Ref<vmf::TouchRegionSpec>&) { added.push_back({type, x, y, w, h, id}); };
    g = rt::New<vmf::DrawContext>(240, 320);
  }
  void TearDown() override {
    TouchButtonLayer::OnAdd = nullptr;
    engine::UrlOpener::SetHandler(nullptr);
    AnnouncementScene::Sprites = nullptr;
    vmf::ContentManifest::Instance = nullptr;
    ScreenManager::ResetInstance();
    AppManager::DeviceScreenRef = nullptr;
    FreshRecord::TearDown();
  }
  static rt::Ref<vmf::ContentEntry> Entry(const char* text, const char* link) {
    auto e = rt::New<vmf::ContentEntry>();
    e->Text = rt::String::FromUtf8(text);
    e->Link = rt::String::FromUtf8(link);
    // A small real picture, so that the finish test has something to see released.
    e->Image = vmf::PixelImage::CreateEmpty(8, 8, 5, 0);
    return e;
  }
  // A started scene over a feed selecting the entries, pushed as the session pushes it.
  rt::Ref<AnnouncementScene> Open(const std::vector<rt::Ref<vmf::ContentEntry>>& entries) {
    // The selection must be in place before Start, because the scene takes its entries from the
    // feed there and sets its cursor by their number.
    AnnouncementFeed::Instance()->Selection = Entries::FromVector(entries);
    auto scene = rt::New<AnnouncementScene>();
    ScreenManager::Instance()->Push(scene);
    scene->Start();
    return scene;
  }
  // One update with the keys pressed anew, then one paint.
  void Step(const rt::Ref<AnnouncementScene>& scene, int32_t keys = 0) {
    // The press is polled before Update so that the scene sees it as new. The release is polled
    // afterwards, so the same key in the next Step counts as another press.
    if (keys != 0) screen->PressKey(keys, true);
    screen->PollInput();
    scene->Update();
    if (keys != 0) screen->ReleaseKey(keys);
    screen->PollInput();
    scene->Draw(g);
  }
  // Paints until revealed, skipping the text measure with the given steps.
  void Reveal(const rt::Ref<AnnouncementScene>& scene) {
    scene->BodyBox = vmf::TextBox::Create();
    // Fixed steps make the timing independent of the font. Two steps are revealed at update 10 + 2
    // * 10 = 30, so the limit of 40 leaves room to spare.
    scene->RevealSteps = {29, 58};
    for (int i = 0; i < 40 && !scene->Revealed; ++i) Step(scene);
    // A fatal assertion in a helper leaves only the helper; the calling test goes on after a
    // failure here.
    ASSERT_TRUE(scene->Revealed);
  }
  rt::Ref<vmf::DeviceScreen> screen;
  rt::Ref<vmf::DrawContext> g;
  std::vector<std::string> opened;
  std::vector<Added> added;
};

TEST_F(Announcement, TheFeedSitsInTheManifestSlotAndKeepsItsBlock) {
  const rt::Ref<AnnouncementFeed> feed = AnnouncementFeed::Instance();
  EXPECT_TRUE(vmf::ContentManifest::get_Instance().Get() == feed.Get());
  EXPECT_TRUE(AnnouncementFeed::Instance() == feed);
  EXPECT_FALSE(feed->HasPayload());
  // The last value is too large for a byte: 300 comes back as 255, so the block caps a count and
  // does not wrap it to 44.
  feed->ShownCounts = rt::Array<int32_t>::FromVector(std::vector<int32_t>{0, 3, 300});
  const rt::ByteArray block = AnnouncementFeed::SaveBlock();
  feed->ShownCounts = rt::Array<int32_t>(0);
  AnnouncementFeed::LoadBlock(block);
  ASSERT_EQ(feed->ShownCounts.Length(), 3);
  EXPECT_EQ(feed->ShownCounts[1], 3);
  EXPECT_EQ(feed->ShownCounts[2], 255);
  // With a foreign type in the slot, Instance throws and leaves that object where it is.
  vmf::ContentManifest::Instance = rt::New<OtherManifest>();
  EXPECT_THROW(AnnouncementFeed::Instance(), rt::InvalidCastException);
  EXPECT_TRUE(vmf::ContentManifest::Instance.As<OtherManifest>());
}

// The hub's seams: the feed's block, the refresh, the payload test and the scene of mode 0.
TEST_F(Announcement, TheHubGetsTheFeedsBlockAndItsSessionSteps) {
  AnnouncementScene::AttachToHub();
  ASSERT_TRUE(OnlineHub::FeedBlock.save && OnlineHub::FeedBlock.load);
  AnnouncementFeed::Instance()->ShownCounts = rt::Array<int32_t>::FromVector(std::vector<int32_t>{4});
  const rt::ByteArray block = OnlineHub::FeedBlock.save();
  // Emptied between save and load, so the length of 1 below must come from the block.
  AnnouncementFeed::Instance()->ShownCounts = rt::Array<int32_t>(0);
  OnlineHub::FeedBlock.load(block);
  EXPECT_EQ(AnnouncementFeed::Instance()->ShownCounts.Length(), 1);
  EXPECT_FALSE(OnlineHub::Session.feedHasPayload());
  AnnouncementFeed::Instance()->Selection = Entries::FromVector({Entry("a", "https://a.example/")});
  EXPECT_TRUE(OnlineHub::Session.feedHasPayload());
  const rt::Ref<vmf::Scene> scene = OnlineHub::Session.makeAnnouncementScene();
  ASSERT_TRUE(scene);
  EXPECT_EQ(scene->get_Id(), 903);
  EXPECT_EQ(scene.As<AnnouncementScene>()->Mode, 0);
  EXPECT_TRUE(OnlineHub::Session.refreshFeed);
  // The hooks are static and were filled by AttachToHub, so they are emptied here to keep later
  // tests from calling into this scene.
  OnlineHub::FeedBlock = {};
  OnlineHub::Session = {};
}

TEST_F(Announcement, StartTakesThePayloadAndSelectsClose) {
  const auto scene = Open({Entry("a", "https://a.example/"), Entry("b", "https://b.example/")});
  EXPECT_EQ(scene->get_Id(), 903);
  // Positions 0 and 1 are the two entries and 2 is close, so the cursor starts at the entry count.
  EXPECT_EQ(scene->Cursor, 2);
  EXPECT_EQ(scene->ToString().ToUtf8(), "AnnouncementScene:0");
  ASSERT_TRUE(AnnouncementScene::Sprites);
  // In this record, index 1 is the image number, and 4 and 5 are the width and height of the band.
  const vmf::SpriteKeyRecord band = *AnnouncementScene::Sprites->GetSet(0)->GetFrameParts(0, 0);
  EXPECT_EQ(band[4], 240);
  EXPECT_EQ(band[5], 80);
  ASSERT_TRUE(AnnouncementScene::Sprites->GetImage(band[1]));
}

TEST_F(Announcement, StepTablesByMeasuredHeight) {
  // The rows sit on both sides of each border: heights 37 to 46 give two steps, while 36 and 47
  // already give three.
  const struct {
    int32_t height;
    size_t steps;
  } cases[] = {{20, 3}, {36, 3}, {37, 2}, {40, 2}, {46, 2}, {47, 3}, {90, 3}};
  for (const auto& c : cases) EXPECT_EQ(AnnouncementScene::StepsFor(c.height).size(), c.steps) << c.height;
  EXPECT_EQ(AnnouncementScene::StepsFor(40), (std::vector<int32_t>{29, 58}));
}

// Updates 1 to 9 draw no text; each step holds ten updates; Revealed after the last step's ten.
TEST_F(Announcement, TheRevealClipsPerStepAndEndsAfterTheLastStep) {
  for (const std::vector<int32_t>& steps : {std::vector<int32_t>{29, 58}, std::vector<int32_t>{20, 39, 58}}) {
    const auto scene = Open({Entry("text", "https://a.example/")});
    scene->BodyBox = vmf::TextBox::Create();
    scene->BodyBox->SetText(rt::String("text"));
    scene->BodyBox->StartScroll();
    scene->RevealSteps = steps;
    // The clip heights of the calls drawn inside the reveal's clip.
    std::vector<int32_t> clips;
    g->Recorder = [&](const std::string&) {
      // Index 3 of the clip is its height. Calls under the full 320 rows belong to the reveal, and
      // a run of equal heights is kept once, so one paint should leave exactly one value.
      const int32_t h = g->GetClip()[3];
      if (h < 320 && (clips.empty() || clips.back() != h)) clips.push_back(h);
    };
    // Ten updates of delay, then ten for each step: 30 for two steps and 40 for three. The loop
    // runs two updates further to show that the last clip stays.
    const int32_t revealAt = 10 + 10 * static_cast<int32_t>(steps.size());
    for (int32_t update = 1; update <= revealAt + 2; ++update) {
      clips.clear();
      Step(scene);
      EXPECT_EQ(scene->RevealTimer, update);
      EXPECT_EQ(scene->Revealed, update >= revealAt) << update;
      if (update < 10) {
        EXPECT_TRUE(clips.empty()) << update;
      } else {
        ASSERT_EQ(clips.size(), 1u) << update;
        // With steps 29 and 58, update 19 gives index 0 and clip 29, and update 25 gives index 1
        // and clip 58. Update 31 would give 2 and is held at the last index, 1.
        const size_t k = std::min<size_t>(static_cast<size_t>((update - 10) / 10), steps.size() - 1);
        EXPECT_EQ(clips[0], steps[k]) << update;
      }
    }
    // The recorder refers to `clips`, which ends with this round, while the draw context lives on
    // into the next.
    g->Recorder = nullptr;
  }
}

TEST_F(Announcement, KeysAndButtonsOnlyOnceRevealed) {
  const auto scene = Open({Entry("text", "https://a.example/")});
  scene->BodyBox = vmf::TextBox::Create();
  scene->RevealSteps = {29, 58};
  // Twelve updates are well short of the 30 needed. The cursor rests on close, so an accepted
  // select would finish the scene and an accepted up would move the cursor to 0.
  for (int i = 0; i < 12; ++i) Step(scene, i % 2 ? AnnouncementScene::kKeyUp : AnnouncementScene::kKeySelect);
  EXPECT_EQ(scene->Cursor, 1);
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(added.empty());
  EXPECT_NE(scene->get_State(), vmf::Scene::kFinishing);
  Reveal(scene);
  // The paints inside Reveal may already have added buttons; clearing leaves those of a single
  // paint.
  added.clear();
  scene->Draw(g);
  ASSERT_EQ(added.size(), 2u);
  // A button's id is 0x20000 combined with its cursor position, so with one entry the link is
  // 0x20000 and close is 0x20001.
  EXPECT_EQ(added[0].id, 0x20000);
  EXPECT_EQ(added[0].h, 77);
  EXPECT_EQ(added[1].id, 0x20001);
  EXPECT_EQ(added[1].w, 148);
  EXPECT_EQ(added[1].h, 37);
}

TEST_F(Announcement, TheCursorWrapsOverTheEntriesAndClose) {
  // There is one more position than there are entries, because close comes last. With three
  // entries, down from 3 goes to 0 and up from 0 goes to 3.
  const struct {
    int32_t entries, from, key, to;
  } cases[] = {{1, 1, AnnouncementScene::kKeyUp, 0},   {1, 0, AnnouncementScene::kKeyUp, 1},
               {1, 0, AnnouncementScene::kKeyDown, 1}, {1, 1, AnnouncementScene::kKeyDown, 0},
               {3, 0, AnnouncementScene::kKeyUp, 3},   {3, 3, AnnouncementScene::kKeyDown, 0},
               {3, 1, AnnouncementScene::kKeyDown, 2}, {3, 2, AnnouncementScene::kKeyUp, 1}};
  for (const auto& c : cases) {
    std::vector<rt::Ref<vmf::ContentEntry>> entries;
    for (int32_t i = 0; i < c.entries; ++i) entries.push_back(Entry("t", "https://a.example/"));
    const auto scene = Open(entries);
    Reveal(scene);
    // Set directly, since a new scene starts on close and most rows begin elsewhere.
    scene->Cursor = c.from;
    Step(scene, c.key);
    EXPECT_EQ(scene->Cursor, c.to) << c.entries << " " << c.from;
  }
}

TEST_F(Announcement, SelectOpensWebLinksOnlyAndClosesOnTheLastPosition) {
  const auto scene = Open({Entry("a", "https://a.example/news"), Entry("b", "javascript:alert(1)"),
                           Entry("c", "http://c.example/")});
  Reveal(scene);
  const struct {
    int32_t cursor;
    const char* opened;
  } cases[] = {{0, "https://a.example/news"}, {1, nullptr}, {2, "http://c.example/"}};
  for (const auto& c : cases) {
    opened.clear();
    // Writing a position under a button's id moves the cursor there without a key, and the select
    // that follows acts on it.
    scene->SetSetting(0x20000 | c.cursor, c.cursor);
    Step(scene, AnnouncementScene::kKeySelect);
    EXPECT_EQ(scene->Cursor, c.cursor);
    // Select on an entry leaves the scene open, whether its link was opened or refused.
    EXPECT_NE(scene->get_State(), vmf::Scene::kFinishing);
    if (c.opened) {
      // The opener adds the language to the address.
      ASSERT_EQ(opened.size(), 1u);
      EXPECT_EQ(opened[0].rfind(c.opened, 0), 0u) << opened[0];
    } else {
      EXPECT_TRUE(opened.empty()) << opened.front();
    }
  }
  scene->SetSetting(0x20003, 3);
  // Reading gives the current cursor even for 0x20007, whose low bits name no position in this
  // scene.
  EXPECT_EQ(scene->GetSetting(0x20007), 3);
  Step(scene, AnnouncementScene::kKeySelect);
  EXPECT_EQ(scene->get_State(), vmf::Scene::kFinishing);
}

TEST_F(Announcement, TheFinishHookReleasesTheBandAndThePictures) {
  const auto first = Entry("a", "https://a.example/");
  const auto scene = Open({first});
  ASSERT_TRUE(AnnouncementScene::Sprites);
  // The hook is called directly, without the stack. The test still holds the entry, so it can see
  // that the scene cleared the picture inside the shared object and not just its own reference.
  EXPECT_TRUE(scene->OnFinish());
  EXPECT_FALSE(AnnouncementScene::Sprites);
  EXPECT_FALSE(first->Image);
}

}  // namespace
}  // namespace game
