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
using game::MenuWindow;
using game::Text;
// Both the screen target and the picture buffer in Shot take this size, so a change here calls for
// a new set of references.
constexpr int32_t kWidth = 240, kHeight = 320;

// Reads a whole built resource in binary mode, byte for byte. A file that does not open yields an
// empty array here rather than an error.
rt::ByteArray ReadBuilt(const std::string& name) {
  std::ifstream in(std::string(VMF_BUILT_DATA_DIR) + "/resources/" + name, std::ios::binary);
  // The extra parentheses around the first iterator keep this a variable; without them C++ would
  // read the line as a function declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return rt::ByteArray::FromVector(bytes);
}

// Fixture for the gallery. The windows read most of what they show from the static fields of
// GameMain, so a case is a function that writes those fields, and the fixture's work is to bring
// them back to a known game before each case and to keep the stack, graphics and loader state from
// leaking between tests.
class WindowGallery : public FreshRecord {
 protected:
  // Each case painted in both languages as the scene stack shows it, against its reference
  // NAME_ja or NAME_en.
  // `start` makes each case's game (a new game when not given).
  template <class Cases>
  void ExpectAsTheReferences(const Cases& cases, const std::function<void()>& start = nullptr) {
    // A case may switch logging off (settings does), so the flag is remembered here and put back
    // after each picture.
    const bool logged = vmf::Config::LogEnabled;
    // 0 is the base language and gets the suffix _ja, 1 gets _en. The whole case list runs in one
    // language before the other.
    for (int32_t language : {0, 1}) {
      for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The language has to be settled before the game is made and before setUp runs, since
        // setUp functions fetch texts with Text() and KindBuildingsState picks a name by language.
        vmf::Language::ResetForTests();
        vmf::Language::ForcedIndex = language;
        if (language == 1) vmf::Language::LoadSecondaryTables();
        // A new game for every case and language, so no case relies on what an earlier one wrote.
        // A given `start` replaces NewGame entirely and must therefore do its own reset and image
        // restore.
        if (start) start();
        else NewGame();
        auto w = Window(c.kind);
        // Runs after the game is made, which would otherwise wipe the fields it writes, and before
        // the window goes on the stack.
        c.setUp(*w);
        game::ScreenManager::Instance()->Push(w);
        game::ScreenManager::Instance()->ProcessLifecycle();
        // EXPECT rather than ASSERT: a picture that differs is reported under its traced name, the
        // window is still finished below, and the remaining cases are still painted.
        EXPECT_TRUE(Matches(Shot(w, c.paints), std::string(c.name) + (language == 0 ? "_ja" : "_en")));
        // Taken off the stack again, with a lifecycle pass to carry it out, so the next case
        // pushes its window without this one beneath it.
        w->Finish();
        game::ScreenManager::Instance()->ProcessLifecycle();
        vmf::Config::LogEnabled = logged;
      }
    }
  }
  // The order matters. The data and the resource folder come first because the boot scene loads
  // from them; the images are kept only once the packs have filled them and before any case resets
  // the record; the graphics state is then cleared and sized for painting.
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
    // The touch buttons' images come from an archive read directly from the built data, and the
    // one layer instance, sized to the host, is shared by every window of the test.
    auto archive = rt::New<vmf::ResourceArchive>(ReadBuilt(game::ScreenLayout::kImageArchive));
    game::TouchButtonLayer::LoadImages(archive);
    host = game::TouchButtonLayer::Instance();
    host->SetSize(kWidth, kHeight);
  }
  // Undoes the process-wide settings of SetUp, so that a later test in the same program finds no
  // window on the stack, no image folder and the target at its default size.
  void TearDown() override {
    engine::Resources::SetFolder("");
    vmf::ResourceLoader::ResetForTests();
    game::InstallMasterData(nullptr);
    ScreenManager* stack = game::ScreenManager::Instance();
    stack->FinishAll();
    // At most four passes: normally the loop ends once the stack is empty, and the limit keeps a
    // window that never leaves from hanging the run.
    for (int32_t i = 0; i < 4 && stack->get_Count() > 0; ++i) stack->ProcessLifecycle();
    engine::RenderTexture::set_active(nullptr);
    engine::GL::ResetForTests();
    engine::ScreenTarget::Resize(engine::ScreenTarget::kDefaultWidth, engine::ScreenTarget::kDefaultHeight);
    FreshRecord::TearDown();
  }
  using ScreenManager = game::ScreenManager;

  // The packs as the boot scene loads them.
  void LoadPacks() {
    // Drives the real boot scene by hand: push it, let the stack start it, block until its loading
    // ends and check that it ended in the done state. It is finished afterwards so that the cases
    // start without it on the stack.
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
    // The images go back straight after the reset, before master data and map are set up. LoadMap
    // comes last, as it builds the map on top of the master data.
    Reset();
    for (const auto& put : images) put();
    G::InitMasterData();
    G::LoadMap(0);
  }
  // Every image field of the record as the packs filled it, to be put back after each reset.
  template <class T>
  void Keep(T&) {}
  // For an image field this overload wins over the template above, which accepts every other type
  // and does nothing. The lambda holds the field by reference, which is valid because the fields
  // are static members, and the image by value, so it survives the reset of the field.
  void Keep(rt::Ref<vmf::PixelImage>& field) {
    images.push_back([&field, kept = field] { field = kept; });
  }
  // The same for fields that hold an array of images; without it they would fall to the template
  // and stay empty after a reset.
  void Keep(rt::Array<rt::Ref<vmf::PixelImage>>& field) {
    images.push_back([&field, kept = field] { field = kept; });
  }
  // Expands the record's field list into one Keep call per field, so an image field added to that
  // list is covered without a change here. Group lines expand to nothing, and arguments after the
  // name are ignored.
  void KeepImages() {
#define GM_GROUP(name)
#define GM_FIELD(type, name, ...) Keep(G::name);
#include "game/state/record_fields.inc"
#undef GM_FIELD
#undef GM_GROUP
  }
  // One restoring function per image field, filled once in SetUp and run after each reset.
  std::vector<std::function<void()>> images;

  // The window painted `paints` times over a plain ground; the picture of the last paint.
  engine::RgbaImage Shot(const rt::Ref<game::PopupWindow>& w, int32_t paints) {
    // Nothing is reset between paints, so whatever the painter advances on each paint carries
    // over; that is how a case reaches a later moment of an animation. Each paint overwrites the
    // picture, which leaves the last one.
    engine::RgbaImage img(kWidth, kHeight);
    for (int32_t p = 0; p < paints; ++p) {
      auto g = rt::New<vmf::DrawContext>();
      g->Reset();
      // With no render texture active, the clear and the paint go to the screen target that is
      // read back below.
      engine::RenderTexture::set_active(nullptr);
      // An opaque green ground (alpha FF, red 5A, green 7A, blue 4A), laid anew for each paint so
      // that nothing of the previous one shows through.
      engine::GL::Clear(true, true, vmf::DrawContext::ArgbToColor(static_cast<int32_t>(0xFF5A7A4Au)));
      w->Paint(g);
      // The drawing has to be flushed before the target is read, or commands still held by the
      // context would be absent from the picture.
      g->Flush(false);
      auto bytes = engine::ScreenTarget::ReadTopDown();
      // Copies as many bytes as were read, so the target must still have the 240 x 320 size given
      // in SetUp, the size `img` was made with.
      std::memcpy(img.pixels.data(), bytes.data(), bytes.size());
    }
    return img;
  }

  // Stands in for what the running game does to a popup before its first paint: it gets the shared
  // button layer and is allowed to draw.
  rt::Ref<game::PopupWindow> Window(int32_t kind) {
    auto w = rt::New<game::PopupWindow>(kind);
    w->ButtonLayer = host;
    w->SuppressDraw = false;  // as after its first update
    return w;
  }

  ::testing::AssertionResult Matches(const engine::RgbaImage& actual, const std::string& name) {
    // The path lies in the source tree, not the build tree, so references written in update mode
    // land beside this test. The bare name is passed as well, as the label of the comparison.
    return test_support::MatchesGoldenPng(
        actual, std::string(VMF_SOURCE_DIR) + "/tests/game/painters/golden/" + name + ".png", name);
  }

  rt::Ref<game::TouchButtonLayer> host;
};

// The side bar open over the map with every summary panel.
void SideBarState() {
  // Sets MenuState and MenuField16 among others, so a case that uses it for the background of
  // another menu must call it first and then write its own values; options_menu, for one, changes
  // them from 0 and 1 to 2 and 5.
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
  // Four gauges at 40, 100, 160 and 220, each against a limit of 300, so each panel shows a
  // different fill.
  for (int32_t i = 0; i < 4; ++i) {
    G::ProgressField41[i] = 40 + 60 * i;
    G::ProgressField42[i] = 300;
  }
  G::SelectedTableJRow = 0;
  // Counted from the current week, so the distance stays 11 whatever week the new game starts in.
  G::ProgressField24 = G::Week + 11;
}

// A walker of the first character, working at the first building.
void Walker() {
  // Looks for the first slot in use. If there is none, b ends at BuildingSlots and -1 is passed on
  // below in place of a slot.
  int32_t b = 0;
  while (b < G::BuildingSlots && G::BuildingInUse[b] == 0) ++b;
  G::CharacterState[1] = 2;
  const int32_t a = G::SpawnCharacterActor(1, b < G::BuildingSlots ? b : -1);
  G::ActorsField13[a] = static_cast<int16_t>(b < G::BuildingSlots ? b : -1);
  // The new actor's slot is left here for the window and for the callers: ExamState, the role list
  // and the actor gain case read it to find the walker's character, so they must call Walker
  // first.
  G::FreeActorSlot = a;
  // Rows are looked up from the ids 1 and 9, so the same two entries are marked even if the
  // table's order changes.
  G::ActorsField36[a][G::TableGRowOfId[1]] = 1;
  G::ActorsField36[a][G::TableGRowOfId[9]] = 1;
  G::ActorsField37[a][0] = 4;
  G::ActorsField37[a][1] = 2;
}

// One picture: `name` is the reference's stem, `kind` goes to the PopupWindow constructor,
// `paints` is how often it is painted before the comparison, and `setUp` writes the state. Most
// cases share kind 9 and differ by GameMain's MenuState.
struct Case {
  const char* name;
  int32_t kind;
  int32_t paints;
  std::function<void(game::PopupWindow&)> setUp;
};

TEST_F(WindowGallery, EveryWindowInBothLanguagesAsTheReference) {
  // The first two cases have identical state and differ only in paints, 3 against 1, which is what
  // separates the bar at rest from the bar still opening.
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
         G::SetNoticeText(text, MenuWindow::kNone, 0, 13, 4, Text(game::texts::PaintEndCredit), -1, -1);
         // Set after SetNoticeText, as is the zero below, so that the state and the starting
         // position hold whatever that call leaves in them; the four paints then start from 0.
         G::MenuState = 8;
         G::UiTextField02 = 0;
       }},
      {"message_box", 1, 1,
       [](game::PopupWindow& w) {
         // This kind is filled through the window's own fields instead of the record, which is why
         // setUp receives the window.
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
  ExpectAsTheReferences(cases);
}

// The kind confirmation, arrival and item-result window (state 14) by sub-mode and at two ticks of
// an item's result, the message window with a question and with an acknowledgement (state 15), and
// the five-entry sub-menu (state 16).
int32_t FirstBuilding() {
  // Returns BuildingSlots, one past the last slot, when no building is in use. The callers index
  // the building tables with the result unchecked, so they need a map that has a building.
  int32_t b = 0;
  while (b < G::BuildingSlots && G::BuildingInUse[b] == 0) ++b;
  return b;
}

// State 14 for an item used on the first building. `mode` is the sub-mode, `row` the item, `tick`
// the moment of the result and `before` the value the effect starts from.
void ItemResultState(int32_t mode, int32_t row, int32_t tick, int32_t before) {
  const int32_t b = FirstBuilding();
  G::MenuState = 14;
  G::FreeBuildingSlot = b;
  // Taken from the same slot as the line above, so the building and the kind shown agree.
  G::ViewField18 = G::BuildingKind[b];
  G::EventsField07 = 0;
  G::SwapImage(4, 0);
  G::ItemRow = row;
  G::ProgressField29 = row;
  G::ItemEffectBefore = before;
  G::ItemEffectKind = 35;
  G::MenuField13 = mode;
  G::EventsField13 = 3;
  // Only sub-mode 4 also names the kind in EventsField10; in sub-mode 3 the field stays as the new
  // game left it.
  if (mode == 4) G::EventsField10 = G::ViewField18;
  G::TickCount = tick;
  G::FrameCounter = 20;
}

TEST_F(WindowGallery, ItemResultMessageAndSubMenuInBothLanguagesAsTheReference) {
  const std::vector<Case> cases = {
      {"kind_question", 9, 1,
       [](game::PopupWindow&) {
         G::MenuState = 14;
         G::MenuField13 = 0;
         G::ViewField18 = G::BuildingKind[FirstBuilding()];
         G::MenuField21 = 0;
       }},
      {"kind_announcement", 9, 1,
       [](game::PopupWindow&) {
         G::MenuState = 14;
         G::MenuField13 = 1;
         G::ViewField18 = G::BuildingKind[FirstBuilding()];
       }},
      {"arrival", 9, 2,
       [](game::PopupWindow&) {
         Walker();
         G::MenuState = 14;
         G::MenuField13 = 2;
         // EventsField07 and the second argument of SwapImage go together: 2 and 2 here, 0 and 0
         // in ItemResultState, 3 and 3 in plan_card. Change both or neither.
         G::EventsField07 = 2;
         G::SwapImage(4, 2);
         G::FrameCounter = 4;
       }},
      {"item_rising", 9, 1,
       [](game::PopupWindow&) {
         Walker();
         ItemResultState(3, 1, 50, 30);
       }},
      {"item_done", 9, 1, [](game::PopupWindow&) { ItemResultState(4, 4, 90, 120); }},
      {"state14_blank", 9, 1,
       [](game::PopupWindow&) {
         G::MenuState = 14;
         // The other cases of this state use sub-modes 0 to 4; 5 pins what is painted for a value
         // beyond them.
         G::MenuField13 = 5;
       }},
      {"slot_question", 9, 1,
       [](game::PopupWindow&) {
         G::MenuState = 15;
         G::MenuField20 = 153;
         G::MenuField21 = 1;
         G::ListCursor = 1;
         // Entry 1 is filled because the cursor above is on 1.
         G::ProfileField11[1] = rt::String("East");
         G::ProfileField12[1] = 101;
       }},
      {"saved_message", 9, 1,
       [](game::PopupWindow&) {
         G::MenuState = 15;
         G::MenuField20 = 51;
       }},
      {"sub_menu", 9, 3,
       [](game::PopupWindow&) {
         SideBarState();
         G::MenuState = 16;
         G::MenuField16 = 3;
         G::ListCursor = 2;
         G::RoleTableField09[0] = 1;
         G::MapFlagsB[0] = 2;
         // Raised only when the data gives no entry at all; a larger count is left alone.
         if (G::TableCCount < 1) G::TableCCount = 1;
       }},
  };
  ExpectAsTheReferences(cases);
}

// ---- The role exam, history graph, TableC entries, event notice, building finder, role list and the
// two-entry sub-menu (menu states 26 to 34).

// The gallery's walker takes the exam for role row 2; the result page from the step before `step`.
void ExamState(int32_t page, int32_t step, int32_t passed) {
  G::MenuState = 26;
  Walker();
  // Goes from actor slot to character to flag, so it depends on the Walker call above having set
  // FreeActorSlot.
  G::CharacterFlag[G::ActorCharacter[G::FreeActorSlot]] = 1;
  G::RoleTableField01 = 2;
  G::RoleTableField04 = 45;
  G::RoleTableField05 = 300;
  G::RoleTableField02 = passed;
  G::RoleTableField03 = passed ? 0 : 6;
  G::MenuField13 = page;
  // The paint moves the step on by one before drawing, so the step before is stored: exam_gauge
  // asks for 30 and stores 29, exam_apply asks for 0 and stores -1.
  G::MenuField02 = step - 1;
  G::MenuField04[0] = 2 * 5;  // the passed crowd mid-jump
  G::FrameCounter = 10;
}

// The buildings of the map in use, as the finder lists them.
void FinderState(int32_t mode) {
  G::MenuState = 30;
  G::TableIField05 = 0;
  // TableIField05 is both the count and the next free place of the list; the loop stops at eight
  // buildings even if the map has more.
  for (int32_t i = 0; i < G::BuildingSlots && G::TableIField05 < 8; ++i)
    if (G::BuildingInUse[i] == 1) G::TableIField06[G::TableIField05++] = i;
  // Listed buildings get 40, 90, 140 and so on, at most 390 for the eighth, so every row shows its
  // own value.
  for (int32_t i = 0; i < G::TableIField05; ++i)
    G::BuildingsField05[G::TableIField06[i]] = static_cast<int16_t>(40 + 50 * i);
  G::MenuField13 = mode;
  G::MenuField14 = 0;
  G::ListCursor = 1;
}

TEST_F(WindowGallery, ExamGraphNoticeAndRoleWindowsAsTheReference) {
  const std::vector<Case> cases = {
      {"exam_apply", 9, 1, [](game::PopupWindow&) { ExamState(0, 0, 1); }},
      {"exam_gauge", 9, 1, [](game::PopupWindow&) { ExamState(2, 30, 1); }},
      {"exam_waiting", 9, 1, [](game::PopupWindow&) { ExamState(2, 80, 1); }},
      {"exam_passed", 9, 1, [](game::PopupWindow&) { ExamState(2, 175, 1); }},
      {"exam_failed", 9, 2, [](game::PopupWindow&) { ExamState(2, 170, 0); }},
      {"history_graph", 9, 1,
       [](game::PopupWindow&) {
         G::MenuState = 27;
         // Each series has a zero between non-zero values, bars[4] and line[3], at different
         // places, and both end in zeros; the graph is thus seen with gaps as well as with an
         // empty tail.
         const int32_t bars[15] = {1200, 900, 1500, 700, 0, 400, 300, 350, 200, 100, 0, 0, 0, 0, 0};
         const int32_t line[15] = {300, 250, 420, 0, 120, 150, 90, 60, 40, 0, 0, 0, 0, 0, 0};
         for (int32_t i = 0; i < 15; ++i) {
           G::ProgressField45[i] = bars[i];
           G::ProgressField46[i] = line[i];
         }
         G::ListTop = 2;
         G::FrameCounter = 4;
       }},
      {"tablec_entries", 9, 1,
       [](game::PopupWindow&) {
         G::MenuState = 28;
         for (int32_t i = 0; i < 3; ++i) G::MenuEntries[i] = i;
         G::MenuEntryCount = 3;
         G::ListTop = 1;
         G::MapFlagsB[1] = 1;
       }},
      {"event_notice", 9, 2,
       [](game::PopupWindow&) {
         G::MenuState = 29;
         G::SetNoticeText(Text(game::texts::PaintSetDesc4a) + " " + Text(game::texts::PaintSetDesc4b),
                          MenuWindow::kNone, 0, 14, 3, rt::String::Empty(), -1, -1);
         // These fields are written after SetNoticeText, so the notice starts from them no matter
         // what that call stored.
         G::EventsField04 = rt::String::Empty();
         G::EventsField06 = 0;
         G::EventsField01 = 0;
         G::NoticeScroll = 0;
       }},
      {"finder_names", 9, 1, [](game::PopupWindow&) { FinderState(0); }},
      {"role_list", 9, 1,
       [](game::PopupWindow&) {
         G::MenuState = 32;
         Walker();
         G::CharacterFlag[G::ActorCharacter[G::FreeActorSlot]] = 1;
         for (int32_t i = 0; i < 8; ++i) G::MenuEntries[i] = i;
         G::MenuEntryCount = 8;
         G::MenuCursor = 1;
         G::ListCursor = 2;
         G::RoleTableField09[3] = 1;
       }},
      {"role_list_needs", 9, 1,
       [](game::PopupWindow&) {
         G::MenuState = 32;
         Walker();
         for (int32_t i = 0; i < 8; ++i) G::MenuEntries[i] = i;
         G::MenuEntryCount = 8;
         // The same eight entries as role_list, but ListTop is 1 and the walker's character flag
         // is not set here.
         G::ListTop = 1;
       }},
      {"two_entry_menu", 9, 3,
       [](game::PopupWindow&) {
         SideBarState();
         G::MenuState = 34;
         G::ListCursor = 1;
         G::BuildingKindFlagA[0] = 1;
       }},
  };
  ExpectAsTheReferences(cases);
}

// ---- The building detail window (menu state 10) and the kind detail window (35).

// The first used building slot shown as a building of the kind with the id, on the page; it sits in
// seven groups, has five staff posts and a record of visits.
void BuildingState(int32_t id, int32_t page) {
  // There is no fallback for a map without buildings: the slot found is written to directly, so
  // the loaded map must have one in use.
  int32_t s = 0;
  while (s < G::BuildingSlots && G::BuildingInUse[s] == 0) ++s;
  // Callers name kinds by id (106, 67, 88) while the tables are indexed by row, hence the lookup.
  const int32_t kind = G::BuildingKindRowOfId[id];
  G::BuildingKind[s] = static_cast<int16_t>(kind);
  G::BuildingName[s] = rt::String("Sakura");
  G::BuildingKindLevel[kind] = 1;
  // Places the value a third of the way from the first bound to the second, in whole numbers:
  // bounds of 30 and 90 would give 30 + 60 / 3 = 50.
  G::BuildingKindTableField04[kind] = G::TableEGridA[kind][0] + (G::TableEGridA[kind][1] - G::TableEGridA[kind][0]) / 3;
  // Kind 106 gets a loss and the others a gain, so both signs of the amount are painted.
  G::BuildingsField01[s] = id == 106 ? -120 : 860;
  G::BuildingsField03[s] = G::Week - 30;
  G::BuildingsField10[s] = 24;
  G::BuildingsField11[s] = 6;
  for (const int32_t r : {0, 2, 5, 7, 9, 11, 12}) G::BuildingsField16[s][r] = 1;
  for (int32_t r = 0; r < 5; ++r) {
    G::RoleTableField06[r] = 1;
    G::RoleTableField08[r] = static_cast<int16_t>(s);
  }
  // Despite its name the field is given the building slot here, not the kind.
  G::SelectedObjectKind = s;
  G::MenuField14 = page;
  G::MenuState = 10;
  G::FrameCounter = 12;
}

TEST_F(WindowGallery, BuildingAndKindDetailInBothLanguagesAsTheReference) {
  const std::vector<Case> cases = {
      {"building_shop", 9, 1, [](game::PopupWindow&) { BuildingState(106, 0); }},
      {"building_kind", 9, 1, [](game::PopupWindow&) { BuildingState(106, 1); }},
      {"building_goods", 9, 1, [](game::PopupWindow&) { BuildingState(106, 2); }},
      {"building_office", 9, 1, [](game::PopupWindow&) { BuildingState(67, 0); }},
      {"building_staff", 9, 1, [](game::PopupWindow&) { BuildingState(67, 1); }},
      {"building_park", 9, 1, [](game::PopupWindow&) { BuildingState(88, 0); }},
      {"kind_detail", 9, 1,
       [](game::PopupWindow&) {
         G::ViewField18 = G::BuildingKindRowOfId[30];
         G::BuildingKindLevel[G::ViewField18] = 1;
         G::MenuState = 35;
       }},
  };
  ExpectAsTheReferences(cases);
}

// ---- The kind list (17), the buildings of a kind (18) and the character list (19), on map 5.

// The class-2 kinds with buildings, as the sub-menu lists them, with a year's money each (one below zero).
void KindListState() {
  G::UiListCount = 0;
  // Class and id are indexed by the kind's row, but BuildingKindCounts by its id; hence the double
  // lookup. The list keeps rows.
  for (int32_t i = 0; i < G::BuildingKindCount; ++i)
    if (G::BuildingKindClass[i] == 2 && G::BuildingKindCounts[G::BuildingKindId[i]] > 0)
      G::UiTextField08[G::UiListCount++] = static_cast<int16_t>(i);
  // 96, 58, 20, -18 for the first four kinds: the fourth is the first to fall below zero.
  for (int32_t j = 0; j < G::UiListCount; ++j) G::BuildingKindTableField06[G::UiTextField08[j]] = 96 - 38 * j;
  G::ListTop = G::MenuField14 = 0;
  G::ListCursor = 1;
  G::MenuState = 17;
}

// The buildings of the listed kind with the most of them, with visits and money (one below zero).
void KindBuildingsState() {
  KindListState();
  // Starts from the first listed kind, so the list must not be empty. The strict comparison below
  // keeps the earlier kind when two have equally many buildings.
  int32_t best = G::UiTextField08[0];
  for (int32_t j = 0; j < G::UiListCount; ++j) {
    const int32_t k = G::UiTextField08[j];
    if (G::BuildingKindCounts[G::BuildingKindId[k]] > G::BuildingKindCounts[G::BuildingKindId[best]]) best = k;
  }
  const int32_t id = G::BuildingKindId[best];
  // BuildingsField17 gives the slots of the kind's buildings. Visits run 14, 23, 32, 41 and money
  // 64, 34, 4, -26, so a fourth building is needed for a negative amount.
  for (int32_t i = 0; i < G::BuildingKindCounts[id]; ++i) {
    const int32_t b = G::BuildingsField17[id][i];
    G::BuildingsField10[b] = 14 + 9 * i;
    G::BuildingsField01[b] = 64 - 30 * i;
  }
  // A name longer than its column.
  G::BuildingName[G::BuildingsField17[id][0]] = rt::String::FromUtf8(
      game::GameScreenBase::IsBaseLanguage() ? "川べりの大きな橋のそばの店" : "The shop by the long river bridge");
  G::ViewField18 = best;
  // Overrides the cursor of 1 and, below, the state 17 that KindListState set; the call therefore
  // has to stay first.
  G::MenuField14 = G::ListCursor = 0;
  G::MenuState = 18;
}

// Seven characters more at the first buildings, the last without one, listed as the sub-menu lists them and
// scrolled to the end of the list.
void CharacterListState(int32_t page) {
  std::vector<int32_t> slots;
  for (int32_t b = 0; b < G::BuildingSlots; ++b)
    if (G::BuildingInUse[b] != 0) slots.push_back(b);
  for (int32_t c = 1; c <= 7; ++c) {
    // Spreads the characters round the buildings: with three slots, characters 1 to 7 take places
    // 1, 2, 0, 1, 2, 0, 1. At least one building must be in use, as the count is the divisor.
    const int32_t b = slots[static_cast<size_t>(c) % slots.size()];
    G::CharacterState[c] = 2;
    const int32_t a = G::SpawnCharacterActor(c, b);
    // The seventh is spawned at a building like the rest and only then has this field set to -1.
    G::ActorsField13[a] = static_cast<int16_t>(c < 7 ? b : -1);
    G::ActorsField20[a] = static_cast<int16_t>(20 + 8 * c);
  }
  G::UiTextField04 = 0;
  // The first pass takes actors of character 0, the second all others, so character 0 heads the
  // list and the rest follow in slot order.
  for (int32_t pass = 0; pass < 2; ++pass)
    for (int32_t i = 0; i < G::ActorHighWater; ++i)
      if (G::ActorActive[i] == 1 && (G::ActorCharacter[i] == 0) == (pass == 0)) G::UiTextField05[G::UiTextField04++] = i;
  for (int32_t b : slots) G::BuildingsField05[b] = static_cast<int16_t>(G::GetTileBuildingInfo(G::BuildingRow[b], G::BuildingCol[b]));
  G::ListTop = page;
  G::ListCursor = 2;
  // Six rows fit, so the scroll is the count less six: 2 for eight characters, 0 for six or fewer.
  // The page, in contrast, is held in ListTop.
  G::MenuField14 = G::UiTextField04 > 6 ? G::UiTextField04 - 6 : 0;
  G::MenuCursor = G::ReturnMenuState = 0;
  G::MenuState = 19;
}

TEST_F(WindowGallery, KindAndCharacterListsInBothLanguagesAsTheReference) {
  const std::vector<Case> cases = {
      {"kind_list_page0", 9, 1, [](game::PopupWindow&) { KindListState(); }},
      {"kind_list_page1", 9, 1,
       [](game::PopupWindow&) {
         KindListState();
         G::ListTop = 1;
       }},
      {"kind_list_empty", 9, 1,
       [](game::PopupWindow&) {
         KindListState();
         G::UiListCount = 0;
       }},
      {"kind_buildings", 9, 1, [](game::PopupWindow&) { KindBuildingsState(); }},
      {"character_list_page0", 9, 1, [](game::PopupWindow&) { CharacterListState(0); }},
      {"character_list_page1", 9, 1, [](game::PopupWindow&) { CharacterListState(1); }},
      {"character_list_page2", 9, 1, [](game::PopupWindow&) { CharacterListState(2); }},
  };
  // On map 5, whose town has buildings of many kinds.
  ExpectAsTheReferences(cases, [this] {
    Reset();
    for (const auto& put : images) put();
    G::InitMasterData();
    G::LoadMap(5);
    G::BuildItemList();
  });
}

// ---- the developer's windows: the sprite-grid viewer, the debug menu's three pages, the grid-value,
// building-kind and character inspectors and the eight pages of the map-object gallery.
// The first kind of the class, in kind order; -1 for none.
int32_t FirstKindOfClass(int32_t cls) {
  // A kind with an unlock stage above 0 is preferred; only when the class has none does the second
  // loop accept any kind of it.
  for (int32_t k = 0; k < G::BuildingKindCount; ++k)
    if (G::BuildingKindClass[k] == cls && G::BuildingKindUnlockStage[k] > 0) return k;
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
  // Lists every kind at the place equal to its row, which is what lets ListTop below be both a row
  // and a position in the list.
  for (int32_t k = 0; k < G::BuildingKindCount; ++k) G::MenuEntries[G::MenuEntryCount++] = k;
  G::ListTop = FirstKindOfClass(cls);
  G::MenuField14 = level;
  G::FrameCounter = 12;
}

void GalleryState(int32_t page, int32_t frame) {
  // The glow case changes the item set, item and row afterwards, so those lines must follow the
  // call.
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
         // Offsets are taken from the capacities, so the view stays at the far end of the grid if
         // its size changes.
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
         // Values differ by row and column and include negative ones: row 0, column 0 gives 3, row
         // 1, column 2 gives 10 - 14 + 3 = -1.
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
  ExpectAsTheReferences(cases);
}

// ---- the status window's four tabs, the build list and the message window

// A town a few years on: a name, money booked this month, three log entries and the research list.
void StatusTown() {
  // Fills the data that the status, build list and message windows share but leaves MenuState to
  // the case.
  G::ProgressField30 = "Kaede";
  G::Progress2288 = 12;
  // Ratings of the best shop and home.
  for (int32_t b = 0; b < G::BuildingSlots; ++b) {
    const int32_t cls = G::BuildingKindClass[G::BuildingKind[b]];
    // Adds the slot to 60 times the class, so ratings differ between buildings: slot 3 gets 63 in
    // class 1 and 123 in class 2. Other classes keep their value.
    if (G::BuildingInUse[b] == 1 && (cls == 1 || cls == 2)) G::BuildingsField05[b] = static_cast<int16_t>(60 * cls + b);
  }
  // The middle index is 0 for money in and 1 for money out, as the ledger case fills it.
  G::Ledger[0][0][0] = 1800;
  G::Ledger[1][1][0] = 650;
  G::Ledger[6][1][0] = 300;
  // Gives 35, 75, 115 and 155 against limits of 150; the fourth is then replaced by 180.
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
    // Emptied first because the loop below appends to it. Twelve lines joined by spaces make a
    // text long enough to need wrapping.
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
  // Lists the first seven kinds of class 2 at most; the check below keeps the flag from being set
  // through an unfilled entry.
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
         // Must be zeroed first, as it serves as both count and write position in the loop below.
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
         // Uses a log text that StatusTown has just built, so the order of the two calls matters.
         // Style and state are written after the box is made and so have the last word.
         G::ShowNoticeBox(G::MessageLogTextB[1], MenuWindow::kNone, 0, 13, 6);
         G::NoticeStyle = 1;
         G::MenuState = 13;
       }},
  };
  ExpectAsTheReferences(cases);
}

}  // namespace
}  // namespace game_test

// The ledger, item list, kind unlock, plan card, rank result, actor gain, point allocation and photo gallery.
namespace game_test {
namespace {

// Common base of these windows: the state to show and four gauges at 30, 50, 70 and 90 against
// 200.
void EconomyWindowsState(int32_t state) {
  G::MenuState = state;
  for (int32_t j = 0; j < 4; ++j) {
    G::ProgressField41[j] = 30 + 20 * j;
    G::ProgressField42[j] = 200;
  }
}

TEST_F(WindowGallery, EconomyWindowsInBothLanguagesAsTheReference) {
  const std::vector<Case> cases = {
      {"ledger", 9, 1,
       [](game::PopupWindow&) {
         EconomyWindowsState(36);
         G::ListTop = 1;
         // Covers a row with both amounts, one with neither (index 3), one with income only (4)
         // and one with costs only (5). The sums are 57000 in and 17150 out, a balance of 39850.
         const int32_t in[7] = {1200, 34500, 8800, 0, 500, 0, 12000}, out[7] = {300, 9000, 2500, 0, 0, 4600, 750};
         for (int32_t k = 0; k < 7; ++k) {
           G::Ledger[k][0][1] = in[k];
           G::Ledger[k][1][1] = out[k];
         }
       }},
      {"item_list", 9, 1,
       [](game::PopupWindow&) {
         EconomyWindowsState(37);
         G::TableIField03 = 0;
         for (int32_t i = 0; i < G::TableICount && i < 7; ++i) G::TableIField04[G::TableIField03++] = i;
         G::TableIField01[0] = 2;
         G::TableIField01[3] = 12;
         G::TableIField02[1] = 1;
         G::ListCursor = 1;
         G::FrameCounter = 10;
       }},
      {"kind_unlock", 9, 3,
       [](game::PopupWindow&) {
         EconomyWindowsState(39);
         G::SwapImage(4, 0);
         const int32_t k = G::BuildingKindRowOfId[4];
         // Both fields get the same row, looked up from the id 4, so the two refer to one kind.
         G::ViewField18 = G::EventsField10 = k;
         G::EventsField13 = 3;
         G::ListTop = 0;
       }},
      {"plan_card", 9, 1,
       [](game::PopupWindow&) {
         EconomyWindowsState(40);
         G::MenuEntryCount = 0;
         // Lists only the rows whose unlock value is above 1; the cursor settings below assume
         // there are some.
         for (int32_t j = 0; j < G::TableJCount; ++j)
           if (G::TableJUnlock[j] > 1) G::MenuEntries[G::MenuEntryCount++] = j;
         G::EventsField07 = 3;
         G::SwapImage(4, 3);
         G::ListTop = 1;
         G::ListCursor = 0;
       }},
      {"rank_result", 9, 1,
       [](game::PopupWindow&) {
         EconomyWindowsState(43);
         G::SwapImage(4, 0);
         G::ProgressField31 = 8;
         G::ProgressField32 = 1234;
         G::ProgressField33 = 15;
         G::ProgressField34 = 1000;
         G::TickCount = 115;
         G::FrameCounter = 9;
       }},
      {"actor_gain", 9, 1,
       [](game::PopupWindow&) {
         EconomyWindowsState(45);
         Walker();
         // Read through the actor slot that Walker leaves, so the selection matches the walker's
         // own character flag.
         G::RoleSelection = G::CharacterFlag[G::ActorCharacter[G::FreeActorSlot]];
         // A gain, no change, a loss and a larger gain, so each sign is painted.
         const int32_t gains[4] = {20, 0, -10, 35};
         for (int32_t j = 0; j < 4; ++j) G::ProgressField43[j] = gains[j];
         G::TickCount = 70;
       }},
      {"point_allocation", 9, 1,
       [](game::PopupWindow&) {
         EconomyWindowsState(46);
         G::ProgressField39 = 60;
         // Equals the points given below, 10 + 5 + 10 + 0 = 25; keep the two in step when changing
         // either.
         G::ProgressField40 = 25;
         const int32_t given[4] = {10, 5, 10, 0}, levels[4] = {2, 5, 9, 11};
         for (int32_t j = 0; j < 4; ++j) {
           G::ProgressField38[j] = given[j];
           G::ProgressField37[j] = levels[j];
         }
         G::ListCursor = 1;
         G::TickCount = 20;
       }},
      {"photo_gallery", 9, 1,
       [](game::PopupWindow&) {
         EconomyWindowsState(91);
         G::SwapImage(4, 0);
         G::ListTop = 0;
         G::SystemArray800[0] = 12345;
         G::SystemTexts[0] = rt::String("2026.12.28");
         G::FrameCounter = 6;
       }},
  };
  ExpectAsTheReferences(cases);
}

}  // namespace
}  // namespace game_test

// ---- The map records (21), the message log (22), the new-game setup pages (23), the staff summary (24) and
// the evaluation and opening ceremony (25).
namespace game_test {
namespace {

// Counts the actors in use up to the high-water mark. The ceremony's timeline depends on this
// number, so CeremonyAt works its steps out from it instead of using fixed ones.
int32_t ActiveWalkers() {
  int32_t n = 0;
  for (int32_t j = 0; j < G::ActorHighWater; ++j)
    if (G::ActorActive[j] == 1) ++n;
  return n;
}

// The ceremony painted once more to reach step s of its timeline (s from the walkers' count n).
void CeremonyAt(const std::function<int32_t(int32_t)>& step) {
  // Walker comes before the count, since the actor it adds is one of the n.
  Walker();
  G::MenuState = 25;
  G::MenuField01 = 1;
  const int32_t n = ActiveWalkers(), s = step(n);
  // One less than the step wanted, because the single paint advances it.
  G::MenuField02 = s - 1;
  // The crowd's counter starts 14 steps after two steps per walker. With n = 3 the banner is step
  // 36, so 35 - 6 - 14 = 15; the name, at step 7, gives -14 and is held at 0.
  const int32_t crowd = s - 1 - 2 * n - 14;
  G::MenuField04[0] = crowd > 0 ? crowd : 0;
  G::FrameCounter = 40;
}

void Evaluation(int32_t subPage) {
  Walker();
  G::MenuState = 25;
  G::MenuField01 = 0;
  G::MenuField13 = subPage;
  // Starts the count-up from the beginning; the cases choose the moment by paints alone, 30 while
  // values are still being revealed and 70 for the later picture.
  G::MenuField02 = 0;
  const int32_t scores[9] = {1500, 1000, 500, 2500, 300, 960, 7000, 2, 6};
  for (int32_t i = 0; i < 9; ++i) G::ProgressField49[i] = scores[i];
  G::ProgressField44 = 14140;
}

TEST_F(WindowGallery, RecordsSetupAndCeremonyWindowsInBothLanguages) {
  const std::vector<Case> cases = {
      {"map_records", 9, 1,
       [](game::PopupWindow&) {
         G::MenuState = 21;
         G::MenuField14 = 0;
         G::ListCursor = 1;
         // One record above zero and one below, so both signs are painted.
         G::SystemArray800[1] = 48250;
         G::SystemArray800[2] = -300;
       }},
      {"message_log", 9, 1,
       [](game::PopupWindow&) {
         G::MenuState = 22;
         G::MessageLogCount = 3;
         for (int32_t i = 0; i < 3; ++i) {
           G::MessageLogTextA[i] = Text(i == 0 ? game::texts::RecLogHint : i == 1 ? game::texts::RecSetupHelp1
                                                                                   : game::texts::RecSetupHelp2);
           G::MessageLogValue[i] = 10 + 40 * i;
         }
         G::ListCursor = 2;
       }},
      {"message_log_empty", 9, 1, [](game::PopupWindow&) { G::MenuState = 22; }},
      {"setup_form", 9, 1,
       [](game::PopupWindow&) {
         G::MenuState = 23;
         G::TickCount = 25;  // the bars at their brightest
         G::CurrentMapId = 1;
         G::MenuField13 = 0;
         G::ListCursor = 0;
         G::ProfileName = rt::String::Empty();
         G::ProgressField30 = rt::String("Aoba");
       }},
      {"setup_form_saved", 9, 1,
       [](game::PopupWindow&) {
         G::MenuState = 23;
         G::MenuField13 = 0;
         G::ListCursor = 2;
         G::ProfileName = rt::String("Hana");
         G::ProgressField30 = rt::String("Aoba");
       }},
      {"setup_character", 9, 1,
       [](game::PopupWindow&) {
         G::MenuState = 23;
         G::TickCount = 25;
         G::MenuField13 = 1;
         G::ListCursor = 2;
         // The list holds only character 0, whose name and base values are filled below at the
         // same index.
         G::MenuEntries[0] = 0;
         G::MenuEntryCount = 1;
         G::ListTop = 0;
         G::CharacterTextKey[0] = rt::String("Hana");
         G::SetupPoints = 60;
         const int16_t params[4] = {50, 30, 30, 10};
         for (int32_t m = 0; m < 4; ++m) G::CharacterBaseParams[0][m] = params[m];
       }},
      {"setup_saved", 9, 1,
       [](game::PopupWindow&) {
         G::MenuState = 23;
         G::MenuField13 = 2;
         G::ListCursor = 1;
         G::ProfileName = rt::String("Hana");
         // Value and icon are copied from character 1 of the game's data, so the saved profile
         // refers to a figure that exists there.
         G::ProfileField01 = G::CharacterValue[1];
         G::ProfileField02 = G::CharacterIcon[1];
         G::ProfileField03 = 39;
         G::ProfileField04 = 0;
         G::ProfileField07[0] = 1;
         G::ProfileField07[3] = 2;
         const int32_t params[4] = {40, 60, 20, 70};
         for (int32_t m = 0; m < 4; ++m) G::ProfileField08[m] = params[m];
       }},
      {"staff_summary", 9, 1,
       [](game::PopupWindow&) {
         Walker();
         G::MenuState = 24;
         G::MenuEntryCount = 0;
         // Takes at most the first four kinds of class 1, fewer if the data has fewer.
         for (int32_t k = 0; k < G::BuildingKindCount && G::MenuEntryCount < 4; ++k)
           if (G::BuildingKindClass[k] == 1) G::MenuEntries[G::MenuEntryCount++] = k;
         G::ProgressField47 = 1200;
         G::ProgressField48 = 850;
       }},
      {"evaluation_town", 9, 70, [](game::PopupWindow&) { Evaluation(0); }},
      {"evaluation_revealing", 9, 30, [](game::PopupWindow&) { Evaluation(0); }},
      {"evaluation_residents", 9, 70, [](game::PopupWindow&) { Evaluation(1); }},
      {"ceremony_name", 9, 1, [](game::PopupWindow&) { CeremonyAt([](int32_t) { return 7; }); }},
      {"ceremony_walkers", 9, 1, [](game::PopupWindow&) { CeremonyAt([](int32_t n) { return 2 * n + 12; }); }},
      {"ceremony_banner", 9, 1, [](game::PopupWindow&) { CeremonyAt([](int32_t n) { return 2 * n + 30; }); }},
      {"ceremony_start", 9, 1, [](game::PopupWindow&) { CeremonyAt([](int32_t n) { return 2 * n + 56; }); }},
  };
  ExpectAsTheReferences(cases);
}

}  // namespace
}  // namespace game_test
