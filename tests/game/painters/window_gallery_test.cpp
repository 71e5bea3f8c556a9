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

// ---- the developer's windows: the sprite-grid viewer, the debug menu's three pages, the grid-value,
// building-kind and character inspectors and the eight pages of the map-object gallery.
// The first kind of the class, in kind order; -1 for none.
int32_t FirstKindOfClass(int32_t cls) {
  for (int32_t k = 0; k < G::BuildingKindCount; ++k)
    if (G::BuildingKindClass[k] == cls && G::BuildingKindCol4[k] > 0) return k;
  for (int32_t k = 0; k < G::BuildingKindCount; ++k)
    if (G::BuildingKindClass[k] == cls) return k;
  return -1;
}

void DebugMenuState(int32_t page, int32_t row) {
  G::MenuState = 99;
  G::MenuField14 = page;
  G::ConstantsField01 = row;
}

void KindInspectorState(int32_t cls, int32_t level) {
  G::MenuState = 96;
  G::MenuEntryCount = 0;
  for (int32_t k = 0; k < G::BuildingKindCount; ++k) G::MenuEntries[G::MenuEntryCount++] = k;
  G::ListTop = FirstKindOfClass(cls);
  G::MenuField14 = level;
  G::FrameCounter = 12;
}

void GalleryState(int32_t page, int32_t frame) {
  G::MenuState = 98;
  G::ConstantsField02 = page;
  G::ConstantsField01 = 1;
  G::DebugViewSet = 13;
  G::DebugViewItem = 2;
  G::FrameCounter = frame;
}

TEST_F(WindowGallery, DeveloperWindowsInBothLanguagesAsTheReference) {
  const std::vector<Case> cases = {
      {"debug_viewer_start", 9, 1, [](game::PopupWindow&) { G::GameRunning = 99; }},
      {"debug_viewer_end", 9, 1,
       [](game::PopupWindow&) {
         G::GameRunning = 99;
         G::DebugOffsetX = G::CapacitiesField03 - 12;
         G::DebugOffsetY = G::CapacitiesField01 - 8;
       }},
      {"debug_menu_page0", 9, 1,
       [](game::PopupWindow&) {
         DebugMenuState(0, 5);
         G::DrawConstants10[0] = 1;
         G::DrawConstants10[3] = 4;
         G::Const388 = 21;
         G::DebugUnlockMode = 1;
         G::DebugCheatMode = 0;
       }},
      {"debug_menu_page1", 9, 1, [](game::PopupWindow&) { DebugMenuState(1, 8); }},
      {"debug_menu_page2", 9, 1,
       [](game::PopupWindow&) {
         DebugMenuState(2, 1);
         G::DebugEventPick = 4;
         G::MenuField23 = 17;
         G::ConstantsField09 = 2;
       }},
      {"debug_grid_values", 9, 1,
       [](game::PopupWindow&) {
         G::MenuState = 95;
         G::ListTop = 2;
         for (int32_t r = 0; r < G::ValueGrid[2].Length(); ++r)
           for (int32_t c = 0; c < G::ValueGrid[2][r].Length(); ++c)
             G::ValueGrid[2][r][c] = static_cast<int16_t>(r * 10 - c * 7 + 3);
       }},
      {"debug_kind", 9, 1, [](game::PopupWindow&) { KindInspectorState(2, 2); }},
      {"debug_kind_nature", 9, 1, [](game::PopupWindow&) { KindInspectorState(5, 0); }},
      {"debug_character", 9, 12,
       [](game::PopupWindow&) {
         G::MenuState = 97;
         G::MenuEntryCount = G::CharacterCount;
         for (int32_t i = 0; i < G::CharacterCount; ++i) G::MenuEntries[i] = i;
         G::ListTop = 3;
         G::FrameCounter = 6;
       }},
      {"debug_gallery_0", 9, 1, [](game::PopupWindow&) { GalleryState(0, 0); }},
      {"debug_gallery_0_glow", 9, 1,
       [](game::PopupWindow&) {
         GalleryState(0, 0);
         G::ConstantsField01 = 2;
         G::DebugViewStep = 3;
         G::DebugViewSet = 50;
         G::DebugViewItem = 30;
       }},
      {"debug_gallery_1", 9, 1, [](game::PopupWindow&) { GalleryState(1, 0); }},
      {"debug_gallery_2", 9, 1, [](game::PopupWindow&) { GalleryState(2, 21); }},
      {"debug_gallery_3", 9, 1, [](game::PopupWindow&) { GalleryState(3, 0); }},
      {"debug_gallery_4", 9, 1, [](game::PopupWindow&) { GalleryState(4, 0); }},
      {"debug_gallery_5", 9, 1, [](game::PopupWindow&) { GalleryState(5, 0); }},
      {"debug_gallery_6", 9, 1, [](game::PopupWindow&) { GalleryState(6, 0); }},
      {"debug_gallery_7", 9, 1, [](game::PopupWindow&) { GalleryState(7, 0); }},
  };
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
    }
  }
}

}  // namespace
}  // namespace game_test
