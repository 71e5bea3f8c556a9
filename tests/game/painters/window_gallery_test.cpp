// The window gallery: every window of the in-game menu that the painters draw, and the popup
// kinds they draw, painted from fixture states over the game's own data and built packs on a
// 240 x 320 host, once per language, compared with the references under golden/
// (VMF_UPDATE_GOLDEN=1 writes them).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/resources.h"
#include "engine/core/screen.h"
#include "engine/gfx/gl.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/screen_target.h"
#include "framework/app/config.h"
#include "framework/app/screen_density.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/material_cache.h"
#include "framework/media/resource_archive.h"
#include "framework/media/resource_loader.h"
#include "game/app/screen_layout.h"
#include "framework/text/language.h"
#include "game/app/app_manager.h"
#include "game/app/boot_scene.h"
#include "game/app/screen_manager.h"
#include "game/app/touch_button_layer.h"
#include "game/painters/in_game_menu_painter.h"
#include "game/state/game_main.h"
#include "game/state/master_data.h"
#include "game/state/state_data.h"
#include "game/windows/popup_window.h"
#include "tests/game/support/fresh_record.h"
#include "game/state/state_text.h"
#include "tests/support/golden_png.h"

namespace game_test {
namespace {

using G = game::GameMain;
using game::Text;
constexpr int32_t kWidth = 240, kHeight = 320;

rt::ByteArray ReadBuilt(const std::string& name) {
  std::ifstream in(std::string(VMF_BUILT_DATA_DIR) + "/resources/" + name, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return rt::ByteArray::FromVector(bytes);
}

class WindowGallery : public FreshRecord {
 protected:
  void SetUp() override {
    FreshRecord::SetUp();
    game::InstallStateData(game::GameStateData());
    game::InstallMasterData(game::BuiltInMasterData());
    engine::Resources::SetFolder(std::string(VMF_BUILT_DATA_DIR) + "/resources");
    vmf::ResourceLoader::ResetForTests();
    LoadPacks();
    KeepImages();
    engine::GL::ResetForTests();
    engine::RenderState::ResetForTests();
    engine::RenderTexture::set_active(nullptr);
    engine::Screen::HostSetSize(kWidth, kHeight);
    engine::ScreenTarget::Resize(kWidth, kHeight);
    vmf::ScreenDensity::set_Width(kWidth);
    vmf::ScreenDensity::set_Height(kHeight);
    vmf::MaterialCache::ResetForTests();
    auto archive = rt::New<vmf::ResourceArchive>(ReadBuilt(game::ScreenLayout::kImageArchive));
    game::TouchButtonLayer::LoadImages(archive);
    host = game::TouchButtonLayer::Instance();
    host->SetSize(kWidth, kHeight);
  }
  void TearDown() override {
    engine::Resources::SetFolder("");
    vmf::ResourceLoader::ResetForTests();
    game::InstallMasterData(nullptr);
    ScreenManager* stack = game::ScreenManager::Instance();
    stack->FinishAll();
    for (int32_t i = 0; i < 4 && stack->get_Count() > 0; ++i) stack->ProcessLifecycle();
    engine::RenderTexture::set_active(nullptr);
    engine::GL::ResetForTests();
    engine::ScreenTarget::Resize(engine::ScreenTarget::kDefaultWidth, engine::ScreenTarget::kDefaultHeight);
    FreshRecord::TearDown();
  }
  using ScreenManager = game::ScreenManager;

  // The packs as the boot scene loads them.
  void LoadPacks() {
    auto boot = App().BootScreen;
    ScreenManager::Instance()->Push(boot);
    ScreenManager::Instance()->ProcessLifecycle();
    boot->WaitForLoad();
    ASSERT_EQ(boot->State.load(), game::BootScene::kStateDone);
    boot->Finish();
    ScreenManager::Instance()->ProcessLifecycle();
  }

  // A fresh game on map 0 with the settings of a first start and the loaded images.
  void NewGame() {
    Reset();
    for (const auto& put : images) put();
    G::InitMasterData();
    G::LoadMap(0);
  }
  // Every image field of the record as the packs filled it, to be put back after each reset.
  template <class T>
  void Keep(T&) {}
  void Keep(rt::Ref<vmf::PixelImage>& field) {
    images.push_back([&field, kept = field] { field = kept; });
  }
  void Keep(rt::Array<rt::Ref<vmf::PixelImage>>& field) {
    images.push_back([&field, kept = field] { field = kept; });
  }
  void KeepImages() {
#define GM_GROUP(name)
#define GM_FIELD(type, name, ...) Keep(G::name);
#include "game/state/record_fields.inc"
#undef GM_FIELD
#undef GM_GROUP
  }
  std::vector<std::function<void()>> images;

  // The window painted `paints` times over a plain ground; the picture of the last paint.
  engine::RgbaImage Shot(const rt::Ref<game::PopupWindow>& w, int32_t paints) {
    engine::RgbaImage img(kWidth, kHeight);
    for (int32_t p = 0; p < paints; ++p) {
      auto g = rt::New<vmf::DrawContext>();
      g->Reset();
      engine::RenderTexture::set_active(nullptr);
      engine::GL::Clear(true, true, vmf::DrawContext::ArgbToColor(static_cast<int32_t>(0xFF5A7A4Au)));
      w->Paint(g);
      g->Flush(false);
      auto bytes = engine::ScreenTarget::ReadTopDown();
      std::memcpy(img.pixels.data(), bytes.data(), bytes.size());
    }
    return img;
  }

  rt::Ref<game::PopupWindow> Window(int32_t kind) {
    auto w = rt::New<game::PopupWindow>(kind);
    w->ButtonLayer = host;
    w->SuppressDraw = false;  // as after its first update
    return w;
  }

  ::testing::AssertionResult Matches(const engine::RgbaImage& actual, const std::string& name) {
    return test_support::MatchesGoldenPng(
        actual, std::string(VMF_SOURCE_DIR) + "/tests/game/painters/golden/" + name + ".png", name);
  }

  rt::Ref<game::TouchButtonLayer> host;
};

// The side bar open over the map with every summary panel.
void SideBarState() {
  G::InputBlocked = 1;
  G::MenuState = 0;
  G::MenuItemCount = 6;
  for (int32_t i = 0; i < 6; ++i) G::MenuItemIds[i] = i;
  G::MenuField16 = 1;
  G::BuildingKindTableField03[2] = 1;
  G::BuildingKindFlagB[3] = 1;
  G::ViewField13 = 4;
  G::ProgressField27 = 3;
  G::ProgressField28 = 10;
  G::ProgressField29 = 0;
  for (int32_t i = 0; i < 4; ++i) {
    G::ProgressField41[i] = 40 + 60 * i;
    G::ProgressField42[i] = 300;
  }
  G::SelectedTableJRow = 0;
  G::ProgressField24 = G::Week + 11;
}

// A walker of the first character, working at the first building.
void Walker() {
  int32_t b = 0;
  while (b < G::BuildingSlots && G::BuildingInUse[b] == 0) ++b;
  G::CharacterState[1] = 2;
  const int32_t a = G::SpawnCharacterActor(1, b < G::BuildingSlots ? b : -1);
  G::ActorsField13[a] = static_cast<int16_t>(b < G::BuildingSlots ? b : -1);
  G::FreeActorSlot = a;
  G::ActorsField36[a][G::TableGRowOfId[1]] = 1;
  G::ActorsField36[a][G::TableGRowOfId[9]] = 1;
  G::ActorsField37[a][0] = 4;
  G::ActorsField37[a][1] = 2;
}

struct Case {
  const char* name;
  int32_t kind;
  int32_t paints;
  std::function<void(game::PopupWindow&)> setUp;
};

TEST_F(WindowGallery, EveryWindowInBothLanguagesAsTheReference) {
  const std::vector<Case> cases = {
      {"sidebar_map", 9, 3, [](game::PopupWindow&) { SideBarState(); }},
      {"sidebar_opening", 9, 1, [](game::PopupWindow&) { SideBarState(); }},
      {"build_menu", 9, 3,
       [](game::PopupWindow&) {
         G::MenuState = 1;
         G::MenuField19[0] = 3;
         G::MenuField13 = 1;
         G::ListTop = 1;
         G::BuildingKindFlagB[4] = 1;
       }},
      {"options_menu", 9, 3,
       [](game::PopupWindow&) {
         SideBarState();
         G::MenuState = 2;
         G::MenuField16 = 5;
         G::ListCursor = 1;
       }},
      {"settings", 9, 1,
       [](game::PopupWindow& w) {
         G::MenuState = 3;
         w.Selection = 1;
         // The rows' setting ids address no settings group yet: unlogged, they read 0.
         vmf::Config::LogEnabled = false;
       }},
      {"overview", 9, 1,
       [](game::PopupWindow&) {
         G::MenuState = 4;
         G::ZoomPercent = 100;
         G::ScrollX = 120;
         G::ScrollY = 200;
       }},
      {"character_profile", 9, 1,
       [](game::PopupWindow&) {
         G::MenuState = 6;
         Walker();
         G::MenuField14 = 0;
       }},
      {"character_sheet", 9, 1,
       [](game::PopupWindow&) {
         G::MenuState = 6;
         Walker();
         G::MenuField14 = 1;
         G::FrameCounter = 30;
       }},
      {"character_held", 9, 1,
       [](game::PopupWindow&) {
         G::MenuState = 6;
         Walker();
         G::MenuField14 = 2;
       }},
      {"guide_page", 9, 1,
       [](game::PopupWindow&) {
         G::MenuState = 7;
         G::ProgressField21 = 14;
       }},
      {"guide_end", 9, 1,
       [](game::PopupWindow&) {
         G::MenuState = 7;
         G::ProgressField21 = 35;
       }},
      {"notice_typing", 9, 4,
       [](game::PopupWindow&) {
         const rt::String text = Text(game::texts::PaintPage000) + " " + Text(game::texts::PaintPage001) + " " +
                                 Text(game::texts::PaintPage002) + " " + Text(game::texts::PaintPage007);
         G::SetNoticeText(text, 0, 0, 13, 4, Text(game::texts::PaintEndCredit), -1, -1);
         G::MenuState = 8;
         G::UiTextField02 = 0;
       }},
      {"message_box", 1, 1,
       [](game::PopupWindow& w) {
         w.Message = rt::String(Text(game::texts::PaintSetDesc0a));
         w.Options = rt::Array<rt::String>({Text(game::texts::AppText4), Text(game::texts::PaintCharNone)});
         w.Selection = 1;
       }},
      {"numbered_list", 10, 1,
       [](game::PopupWindow&) {
         G::MenuField14 = 2;
         G::ListCursor = 1;
       }},
      {"choice_screen", 12, 3, [](game::PopupWindow&) { G::ListCursor = 2; }},
  };
  const bool logged = vmf::Config::LogEnabled;
  for (int32_t language : {0, 1}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      vmf::Language::ResetForTests();
      vmf::Language::ForcedIndex = language;
      if (language == 1) vmf::Language::LoadSecondaryTables();
      NewGame();
      auto w = Window(c.kind);
      c.setUp(*w);
      const std::string name = std::string(c.name) + (language == 0 ? "_ja" : "_en");
      ScreenManager::Instance()->Push(w);
      ScreenManager::Instance()->ProcessLifecycle();
      EXPECT_TRUE(Matches(Shot(w, c.paints), name));
      w->Finish();
      ScreenManager::Instance()->ProcessLifecycle();
      vmf::Config::LogEnabled = logged;
    }
  }
}

// ---- the status window's four tabs, the build list and the message window

// A town a few years on: a name, money booked this month, three log entries and the research list.
void StatusTown() {
  G::ProgressField30 = "Kaede";
  G::Progress2288 = 12;
  // Ratings of the best shop and home.
  for (int32_t b = 0; b < G::BuildingSlots; ++b) {
    const int32_t cls = G::BuildingKindClass[G::BuildingKind[b]];
    if (G::BuildingInUse[b] == 1 && (cls == 1 || cls == 2)) G::BuildingsField05[b] = static_cast<int16_t>(60 * cls + b);
  }
  G::Ledger[0][0][0] = 1800;
  G::Ledger[1][1][0] = 650;
  G::Ledger[6][1][0] = 300;
  for (int32_t i = 0; i < 4; ++i) {
    G::ProgressField41[i] = 35 + 40 * i;
    G::ProgressField42[i] = 150;
  }
  G::ProgressField41[3] = 180;  // above its limit
  const game::texts::Key entries[3] = {game::texts::StatusLogHeading, game::texts::StatusListCanBuild,
                                       game::texts::StatusListTitle};
  G::MessageLogCount = 3;
  for (int32_t i = 0; i < 3; ++i) {
    G::MessageLogTextA[i] = Text(entries[i]);
    G::MessageLogTextB[i] = rt::String::Empty();
    for (const auto& line : {game::texts::PaintPage000, game::texts::PaintPage001, game::texts::PaintPage002,
                             game::texts::PaintPage007, game::texts::PaintPage008, game::texts::PaintPage009,
                             game::texts::PaintPage014, game::texts::PaintPage015, game::texts::PaintPage016,
                             game::texts::PaintPage021, game::texts::PaintPage022, game::texts::PaintPage023})
      G::MessageLogTextB[i] = G::MessageLogTextB[i] + Text(line) + " ";
    G::MessageLogValue[i] = 60 - 13 * i;
    G::MessageLogKind[i] = static_cast<int8_t>(i == 1 ? 1 : 0);
  }
  G::MenuEntryCount = 0;
  for (int32_t k = 0; k < G::BuildingKindCount && G::MenuEntryCount < 7; ++k)
    if (G::BuildingKindClass[k] == 2) G::MenuEntries[G::MenuEntryCount++] = k;
  if (G::MenuEntryCount > 0) G::BuildingKindFlagA[G::MenuEntries[0]] = 1;
}

TEST_F(WindowGallery, StatusBuildListAndMessageWindowsAsTheReference) {
  const std::vector<Case> cases = {
      {"status_overview", 9, 1,
       [](game::PopupWindow&) {
         StatusTown();
         G::MenuState = 11;
         G::ListTop = 0;
         G::ListCursor = 1;
         G::TickCount = 25;
       }},
      {"status_progress", 9, 1,
       [](game::PopupWindow&) {
         StatusTown();
         Walker();
         G::MenuState = 11;
         G::ListTop = 1;
       }},
      {"status_log", 9, 1,
       [](game::PopupWindow&) {
         StatusTown();
         G::MenuState = 11;
         G::ListTop = 2;
         G::ListCursor = 1;
       }},
      {"status_roles", 9, 1,
       [](game::PopupWindow&) {
         StatusTown();
         G::RoleTableField11 = 0;  // the role list's count
         for (int32_t i = 0; i < G::RoleCount; ++i)
           if (G::RoleTableField06[i] == 1) G::ProfileField15[G::RoleTableField11++] = i;
         if (G::RoleTableField11 > 0) G::RoleActorCounts[G::RoleId[G::ProfileField15[0]]] = 2;
         G::MenuState = 11;
         G::ListTop = 3;
       }},
      {"build_list", 9, 1,
       [](game::PopupWindow&) {
         StatusTown();
         G::MenuState = 12;
         G::MenuField13 = 0;
         G::ListCursor = 1;
       }},
      {"build_list_refused", 9, 3,
       [](game::PopupWindow&) {
         StatusTown();
         G::MenuState = 12;
         G::MenuField13 = 1;
         G::RefusalTimer = 25;
         G::RefusalReason = 2;
       }},
      {"message_window", 9, 1,
       [](game::PopupWindow&) {
         StatusTown();
         G::ShowNoticeBox(G::MessageLogTextB[1], 0, 0, 13, 6);
         G::NoticeStyle = 1;
         G::MenuState = 13;
       }},
  };
  const bool logged = vmf::Config::LogEnabled;
  for (int32_t language : {0, 1}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      vmf::Language::ResetForTests();
      vmf::Language::ForcedIndex = language;
      if (language == 1) vmf::Language::LoadSecondaryTables();
      NewGame();
      auto w = Window(c.kind);
      c.setUp(*w);
      const std::string name = std::string(c.name) + (language == 0 ? "_ja" : "_en");
      ScreenManager::Instance()->Push(w);
      ScreenManager::Instance()->ProcessLifecycle();
      EXPECT_TRUE(Matches(Shot(w, c.paints), name));
      w->Finish();
      ScreenManager::Instance()->ProcessLifecycle();
      vmf::Config::LogEnabled = logged;
    }
  }
}

}  // namespace
}  // namespace game_test
