/*
 * Paints a developer gallery on a 240 by 280 page area and turns its pages with the left and right
 * arrow keys. Open checks and keeps the first page, MakeScene copies it into the shared gallery
 * state, and from then on the scene's Update changes that page number while its Draw passes it to
 * DrawPage. The scene's Start puts the game state, master data, map 0 and the pack images into
 * GameMain's static members. The page functions read those members, so Start has to run before a
 * page is painted. The pose list, the layout of the kinds and the ground layer are built on first
 * use and then kept.
 */
#include "apps/kit_gallery.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/core/log_file.h"
#include "framework/base/random_source.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/missing_art.h"
#include "framework/draw/offscreen_layer.h"
#include "framework/input/device_screen.h"
#include "framework/media/pixel_image.h"
#include "framework/media/sprite_pack.h"
#include "game/app/boot_scene.h"
#include "game/state/game_main.h"
#include "game/state/state_data.h"
#include "runtime/exceptions.h"
#include "runtime/number.h"

namespace vmf_apps {

namespace {

using G = game::GameMain;
using Image = rt::Ref<vmf::PixelImage>;

// DrawPoses sets these out as 6 columns of 40 pixels and 6 rows of 46, which fill 240 by 276, so
// this number and that grid have to change together.
constexpr int32_t kPosesPerPage = 36;
// The pose pages come first, so a page number below this is also the index of the pose page. Five
// pages of 36 hold 180 poses.
constexpr int32_t kPosePages = 5;
// The kinds in order of width and height, as many to a page as their pictures take.
constexpr int32_t kKindPages = 10;
// Pages: poses, digits and money, plates and texts, window pieces, kinds, kind cards, ground.
constexpr int32_t kDigitsPage = kPosePages, kTextsPage = kDigitsPage + 1, kWindowPage = kTextsPage + 1,
                  kKindsPage = kWindowPage + 1, kCardsPage = kKindsPage + kKindPages, kGroundPage = kCardsPage + 1,
                  kPages = kGroundPage + 1;

// The map's ground in map pixels: x from -30 x (size) to 30 x (size), y from -45 to 30 x size.
constexpr int32_t kGroundWidth = 1320, kGroundHeight = 720, kGroundOriginX = 660, kGroundOriginY = 45;
// The part of it around the village's crossroads.
constexpr int32_t kVillageX = 480, kVillageY = 300;

// An index outside the pack gives a null image instead of a bad array access, so a pack with fewer
// images than expected leaves empty slots.
Image Item(const rt::Ref<vmf::SpritePack>& pack, int32_t index) {
  const rt::Array<Image> images = pack->get_Images();
  return index >= 0 && index < images.Length() ? images[index] : Image();
}

// The images of the shipped packs into the record's statics as the boot loader hands them over,
// the ground sheets from pack10 6 to 8.
void LoadArt(std::string& report) {
  // Each archive fails on its own: a runtime exception adds one entry to the report and a newly
  // made pack stands in, so the archives after it are still loaded.
  auto load = [&](const char* archive) -> rt::Ref<vmf::SpritePack> {
    try {
      return game::BootScene::LoadShippedPack(archive);
    } catch (const rt::Exception& e) {
      report += std::string(archive) + ": " + e.Message().ToUtf8() + "; ";
      return rt::New<vmf::SpritePack>();
    }
  };
  const auto glyph = load("glyph.vpk");
  G::PanelSheet = Item(glyph, 88);
  G::ImagesField04 = Item(glyph, 89);
  const auto p4 = load("pack04.vpk");
  // The loop runs to the length of the destination array, as several below do, so those arrays
  // must have their size before LoadArt is called.
  for (int32_t k = 0; k < G::ImagesField06.Length(); ++k) G::ImagesField06[k] = Item(p4, k);
  for (int32_t j = 0; j < G::ImagesField07.Length(); ++j) G::ImagesField07[j] = Item(p4, 4 + j);
  const auto p5 = load("pack05.vpk");
  for (int32_t k = 0; k < G::KindImages.Length(); ++k) G::KindImages[k] = Item(p5, k);
  const auto p6 = load("pack06.vpk");
  for (int32_t k = 0; k < G::MapObjectImages.Length(); ++k) G::MapObjectImages[k] = Item(p6, k);
  const auto p7 = load("pack07.vpk");
  for (int32_t k = 0; k < G::ImagesField18.Length(); ++k) G::ImagesField18[k] = Item(p7, k);
  const auto p9 = load("pack09.vpk");
  G::ImagesField17[0] = Item(p9, 0);
  G::ImagesField17[1] = Item(p9, 1);
  const auto p10 = load("pack10.vpk");
  G::ImageWorldA = Item(p10, 0);
  G::ImagesField01 = Item(p10, 3);
  G::ImagesField03 = Item(p10, 5);
  for (int32_t k = 0; k < 3; ++k) G::SeasonalImages[k] = Item(p10, 6 + k);
  // The same offset as the loop above: slots 3 to 5 take images 9 to 11, so SeasonalImages needs
  // at least six slots.
  for (int32_t k = 3; k < 6; ++k) G::SeasonalImages[k] = Item(p10, 6 + k);
  const auto p11 = load("pack11.vpk");
  G::ImagesField08 = Item(p11, 0);
  G::TabSheet = Item(p11, 1);
  G::ImagesField09 = Item(p11, 2);
  for (int32_t k = 0; k < G::PhaseIconSheet.Length(); ++k) G::PhaseIconSheet[k] = Item(p11, 3 + k);
  G::ImagesField10 = Item(p11, 6);
  G::ImagesField02 = Item(p11, 7);
  for (int32_t k = 0; k < 7; ++k) G::FrameImages[k] = Item(p11, 8 + k);
  G::ImagesField16 = Item(p11, 15);
  G::ImagesField12 = Item(p11, 16);
  G::ImagesField11 = Item(p11, 17);
  G::DigitSheet = Item(p11, 18);
  G::ImagesField05 = Item(p11, 19);
  G::BadgeSheet = Item(p11, 20);
  const auto p12 = load("pack12.vpk");
  G::ImagesField15 = Item(p12, 0);
  G::ImagesField14 = Item(p12, 2);
}

// Colours travel as signed 32-bit values. A literal such as 0xFFB8D8A0u is above the largest
// int32_t, so callers cast it, which keeps its bits.
void Fill(const rt::Ref<vmf::DrawContext>& g, int32_t argb, int32_t x, int32_t y, int32_t w, int32_t h) {
  g->SetColor(argb);
  g->FillRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
}

void Caption(const rt::Ref<vmf::DrawContext>& g, const std::string& text, int32_t x, int32_t y) {
  g->SetColorRgb(40, 40, 40);
  g->DrawString(rt::String::FromUtf8(text), static_cast<float>(x), static_cast<float>(y));
}

// A pose counts as registered when at least one of the first 15 values in its table row is not
// zero. The result holds the row numbers in ascending order.
std::vector<int32_t> RegisteredPoses() {
  std::vector<int32_t> poses;
  for (int32_t pose = 0; pose < G::ConstTablesField02.Length(); ++pose) {
    bool any = false;
    for (int32_t i = 0; i < 15; ++i) any |= G::ConstTablesField02[pose][i] != 0;
    if (any) poses.push_back(pose);
  }
  return poses;
}

void DrawPoses(const rt::Ref<vmf::DrawContext>& g, int32_t page) {
  // Collected on the first paint and then kept, so the pose table must be filled by then and later
  // changes to it are not seen here.
  static const std::vector<int32_t> poses = RegisteredPoses();
  // Small and large faces on plain and grid bodies.
  static constexpr std::array<std::pair<int32_t, int32_t>, 6> kPairs = {
      {{5, 10}, {50, 20}, {20, 52}, {60, 53}, {31, 26}, {40, 44}}};
  Fill(g, static_cast<int32_t>(0xFFB8D8A0u), 0, 0, 240, 280);
  for (int32_t i = 0; i < kPosesPerPage; ++i) {
    // The position in the whole list, not on the page. On page 2 with i = 7, n is 79: the pair is
    // 79 % 6 = 1, so face 50 on body 20, the last argument is 0 because 79 % 5 is 4, and the cell
    // starts at x 40, y 50.
    const size_t n = static_cast<size_t>(page * kPosesPerPage + i);
    if (n >= poses.size()) break;
    const int32_t x = 40 * (i % 6), y = 46 * (i / 6) + 4;
    const auto& [face, body] = kPairs[n % kPairs.size()];
    G::DrawMapObject(g, x + 14, y + 10, face, body, poses[n], n % 5 == 0 ? 1 : 0);
    Caption(g, std::to_string(poses[n]), x + 1, y - 3);
  }
}

void DrawDigitsPage(const rt::Ref<vmf::DrawContext>& g) {
  Fill(g, static_cast<int32_t>(0xFFF4F0E6u), 0, 0, 240, 280);
  // The running top of the next row: 4 at first, 56 after the four styles, then 70, 86 and 100,
  // 116 for the plates and 168 for the marks.
  int32_t y = 4;
  for (int32_t style = 0; style < 4; ++style, y += 13) {
    G::DrawDigits(g, 4, y, 1234567, style, 0, style);
    G::DrawDigits(g, 236, y, -905, style, 1, 0);
  }
  for (int32_t row = 0; row < 4; ++row) G::DrawDigits(g, 30 + 60 * row, y, 42, 0, -1, row);
  y += 14;
  G::DrawNumber(g, 4, y, 2500, 1, 0, 1);
  G::DrawNumberB(g, 236, y, 880, 1, 1, 0);
  y += 16;
  // Money in each placement, then the hundreds flag and the unit widths.
  G::DrawMoney(g, 4, y, 1500, G::MoneyAlignLeft, 0, 0, 0, 0);
  G::DrawMoney(g, 120, y, 1500, G::MoneyAlignCentre, 1, 0, 0, 0);
  G::DrawMoney(g, 222, y, 1500, G::MoneyAlignRight, 2, 0, 1, 0);
  y += 14;
  G::DrawMoney(g, 4, y, 75, G::MoneyAlignLeft, 0, 1, 0, 0);
  G::DrawMoney(g, 222, y, -75, G::MoneyAlignRight, 0, 1, 0, 0);
  y += 16;
  for (int32_t kind = 0; kind < 2; ++kind)
    for (int32_t hundreds = 0; hundreds < 2; ++hundreds) {
      G::DrawMoneyPlate(g, kind, 4 + 118 * hundreds, y, 12345, hundreds);
      // Moves down only after the second plate, so both hundreds flags of a kind stand side by
      // side.
      y += hundreds == 1 ? 26 : 0;
    }
  // Sixteen levels in two rows of eight. Level 3 has index 8, so it starts the second row at x 4,
  // y 180.
  for (int32_t level = -5; level <= 10; ++level) G::DrawMark(g, 4 + 30 * ((level + 5) % 8), y + 12 * ((level + 5) / 8), level);
}

void DrawTextsPage(const rt::Ref<vmf::DrawContext>& g) {
  Fill(g, static_cast<int32_t>(0xFFE8EEF4u), 0, 0, 240, 280);
  // Plates of the labels the map's preview shows (rows 10 and up), one in each colour.
  static constexpr int32_t kPlates[6] = {21, 42, 43, 44, 56, 57};
  for (int32_t i = 0; i < 6; ++i) G::DrawLabelPlate(g, 40 + 80 * (i % 3), 4 + 24 * (i / 3), kPlates[i]);
  // One label of each colour flag (0, 1 and 2).
  static constexpr int32_t kLabels[3] = {21, 56, 57};
  for (int32_t i = 0; i < 3; ++i) G::DrawKindLabel(g, 40 + 80 * i, 36, kLabels[i]);
  G::DrawStyledText(g, rt::String::FromUtf8("Outlined"), 60, 84, 100, vmf::DrawContext::PackRgb(255, 240, 120),
                    vmf::DrawContext::PackRgb(90, 40, 10), 12, 0x22, 1, 0.8f);
  G::DrawTextItem(g, rt::String::FromUtf8("Item"), vmf::DrawContext::PackRgb(12, 69, 251), 0x22, 180, 90, 60, 12);
  // The badge is drawn at two fixed counter values so that both stay steady on the page. This
  // overwrites GameMain's shared counter, which is left at 15 after each paint.
  G::FrameCounter = 0;
  G::DrawBlinkBadge(g, 8, 100);
  G::FrameCounter = 15;
  G::DrawBlinkBadge(g, 40, 100);
  G::DrawStatusLabel(g, 80, 96, 1);
  // Ten types, four to a row: type 9 falls in column 1 of the third row, at x 64, y 164.
  for (int32_t type = 0; type < 10; ++type) G::DrawTypeBadge(g, type, 4 + 60 * (type % 4), 124 + 20 * (type / 4));
  for (int32_t i = 0; i < 4; ++i) G::DrawTab(g, 4 + 58 * i, 190, i, 1, i % 2);
  for (int32_t i = 0; i < 4; ++i) G::DrawTab(g, 12 + 58 * i, 218, i, 0, 0);
  G::DrawBadge(g, 20, 240, 0);
  G::DrawBadge(g, 70, 240, 1);
}

void DrawWindowPage(const rt::Ref<vmf::DrawContext>& g) {
  Fill(g, static_cast<int32_t>(0xFF5A6470u), 0, 0, 240, 280);
  G::DrawWindowFrame(g, 200, 120, -56, rt::String::FromUtf8("Window"));
  G::DrawPanel(g, 30, 90, 210, 130);
  for (int32_t phase = 0; phase < 7; ++phase) G::DrawPhaseIcon(g, 20 + 33 * phase, 170, phase, 1);
  G::DrawScrollBar(g, 224, 84, 50, 4, 3, 12);
  G::DrawScrollBar(g, 230, 84, 50, 12, 0, 12);
  G::SetColorAlpha(0, 1);
  g->SetColorRgb(255, 255, 255);
  for (int32_t i = 0; i < 4; ++i) G::DrawBar(g, 10 + 56 * i, 200, 50, 12, 10 * i + 5);
  // Keeps blending set for the bars from carrying over into the card below.
  g->ResetBlend();
  G::DrawKindCard(g, 65, 205, 0);
}

// Where a kind's picture goes on its page: the top left of its box, and the anchor that puts it there.
struct KindSlot {
  // The row is an index into the building kind tables, not a kind's id; the caption looks the id
  // up from it.
  int32_t row = 0, left = 0, top = 0, x = 0, y = 0;
};

// Room kept above each picture for its id, counted in both the row height and the test for the
// page's end.
constexpr int32_t kCaptionHeight = 9;

// The box a kind's picture fills and the anchor (x, y) that draws it at (left, top).
void KindBox(int32_t row, int32_t left, int32_t top, int32_t& w, int32_t& h, int32_t& x, int32_t& y) {
  const int32_t s = G::BuildingKindSpriteId[row];
  const int32_t ay = G::BuildingKindAnchorY[row];
  w = G::BuildingKindWidth[row];
  h = G::BuildingKindHeight[row];
  // The anchor is worked back from the wanted corner. With left 40, width 90 and anchor x 5, x is
  // 40 - 30 + 45 - 5 = 50; with top 9, height 50 and anchor y 3, y is 9 + 50 - 3 - 29 = 27.
  if (s >= 0) {
    x = left - 30 + w / 2 - G::BuildingKindAnchorX[row];
    y = top + h - ay - 29;
  } else if (s == -12 || s == -13 || s == -14 || s == -18) {
    // These sprite numbers keep the table's width and height but start at the left edge, without
    // the centring used above.
    x = left;
    y = top + h - ay - 29;
  } else if (s == -4) {
    // Replaces the table's size, and the page layout then reserves this box instead.
    w = 60;
    h = G::TerrainTableA[1];
    x = left;
    y = top - G::TerrainTableC[1];
  } else {
    // A ground piece with its decorations, up to 4 pixels higher for some kinds.
    const int32_t kh = h;
    // The table's height was saved in kh because y still needs it once h becomes 56. With top 9,
    // kh 40 and ay 5, y is 9 - 2 + 40 - 5 = 42.
    w = 60;
    h = 56;
    x = left;
    y = top - 2 + kh - ay;
  }
}

const std::vector<std::vector<KindSlot>>& KindLayout() {
  static std::vector<std::vector<KindSlot>> pages;
  // The build adds a page before placing anything, so a filled list also means the layout is done.
  // It reads the kind tables once, so they must be loaded before the first call.
  if (!pages.empty()) return pages;
  std::vector<int32_t> rows;
  for (int32_t r = 0; r < G::BuildingKindCount; ++r) rows.push_back(r);
  // Width and height do not depend on the corner, so measuring at 0, 0 is enough and the anchor is
  // dropped.
  auto size = [](int32_t r) {
    int32_t w, h, x, y;
    KindBox(r, 0, 0, w, h, x, y);
    return std::make_pair(w, h);
  };
  // Pairs compare by width first and then height, which puts pictures of like size next to each
  // other and wastes less of a row. Kinds of equal size keep their table order.
  std::stable_sort(rows.begin(), rows.end(), [&](int32_t a, int32_t b) { return size(a) < size(b); });
  pages.emplace_back();
  int32_t left = 0, top = 0, rowHeight = 0;
  for (int32_t r : rows) {
    const auto [w, h] = size(r);
    // A picture that ends exactly at 240 still fits: four of width 60 fill a row and the fifth
    // starts the next one.
    if (left + w > 240) left = 0, top += rowHeight, rowHeight = 0;
    // Tested for each picture after the row wrap, since a taller one can overrun the page in the
    // middle of a row. Pictures 56 high take 65 with the caption, so rows start at 0, 65, 130 and
    // 195, and a fifth would end at 325 and opens a new page.
    if (top + h + kCaptionHeight > 280) pages.emplace_back(), left = top = rowHeight = 0;
    KindSlot slot;
    slot.row = r;
    slot.left = left;
    slot.top = top;
    int32_t bw, bh;
    // The picture goes below the caption strip, while slot.top stays at the top of the cell for
    // the caption.
    KindBox(r, left, top + kCaptionHeight, bw, bh, slot.x, slot.y);
    pages.back().push_back(slot);
    left += w;
    rowHeight = std::max(rowHeight, h + kCaptionHeight);
  }
  // Kinds on pages beyond this count cannot be reached with the keys, because the page numbers are
  // fixed at compile time. The log line tells that kKindPages has to grow.
  if (static_cast<int32_t>(pages.size()) > kKindPages)
    engine::LogFile::Write("kit gallery: the kinds need " + std::to_string(pages.size()) + " pages");
  return pages;
}

void DrawKindsPage(const rt::Ref<vmf::DrawContext>& g, int32_t page) {
  Fill(g, static_cast<int32_t>(0xFF9CC488u), 0, 0, 240, 280);
  const auto& pages = KindLayout();
  // When the layout needs fewer pages than are set aside, the remaining ones show just the
  // background.
  if (page >= static_cast<int32_t>(pages.size())) return;
  for (const KindSlot& slot : pages[static_cast<size_t>(page)]) {
    G::DrawBuildingKindSprite(g, slot.x, slot.y, slot.row);
    Caption(g, std::to_string(G::BuildingKindId[slot.row]), slot.left + 1, slot.top - 2);
  }
}

void DrawCardsPage(const rt::Ref<vmf::DrawContext>& g) {
  Fill(g, static_cast<int32_t>(0xFFF0F0F0u), 0, 0, 240, 280);
  // Cards of a kind of each footprint shape, and the special kinds.
  std::vector<int32_t> rows;
  for (int32_t shape = 0; shape < 4; ++shape)
    for (int32_t r = 0; r < G::BuildingKindCount; ++r)
      if (G::BuildingKindFootprint[r] == shape && G::BuildingKindSpriteId[r] >= 0) {
        rows.push_back(r);
        break;
      }
  for (int32_t id : {116, 81}) {
    // The row must lead back to the same id, so an id without a row of its own is left out instead
    // of showing another kind's card.
    const int32_t r = G::BuildingKindRowOfId[id];
    if (r >= 0 && r < G::BuildingKindCount && G::BuildingKindId[r] == id) rows.push_back(r);
  }
  // Four shapes and two special kinds give at most six cards, which fill two columns and three
  // rows. Card 3 lands at x 124, y 98.
  for (size_t i = 0; i < rows.size() && i < 6; ++i)
    G::DrawKindCard(g, 8 + 116 * static_cast<int32_t>(i % 2), 8 + 90 * static_cast<int32_t>(i / 2), rows[i]);
}

// The ground of map 0, drawn by the ground pass into an off-screen layer and shown scaled.
class GroundLayer {
 public:
  void Draw(const rt::Ref<vmf::DrawContext>& g) {
    // Made on the first paint of the ground page, not at start. The callback holds its own
    // reference to the scene object it renders with.
    if (!layer_) {
      scene_ = rt::New<game::GameMain>();
      layer_ = vmf::OffscreenLayer::Create(
          [scene = scene_](const rt::Ref<vmf::DrawContext>& lg, const rt::Ref<vmf::OffscreenLayer>&) {
            // The ground's x runs from -660 to 660 and its y starts at -45, so this shift brings
            // its top left corner to 0, 0 of the layer.
            lg->Translate(kGroundOriginX, kGroundOriginY);
            const bool done = G::RenderTerrain(*scene, lg);
            lg->Translate(0, 0);
            return done;
          },
          nullptr,
          [](int32_t& w, int32_t& h, int32_t& type, int32_t& filter) {
            w = kGroundWidth;
            h = kGroundHeight;
            type = filter = -1;
          },
          0, 1);
    }
    Fill(g, static_cast<int32_t>(0xFF203040u), 0, 0, 240, 280);
    const Image target = layer_->GetTarget();
    // Until the layer has a target the page stays plain dark; the next paint asks again.
    if (!target) return;
    // The whole map, then the village at one map pixel to a screen pixel of the doubled screen.
    g->DrawRegionScaled(target, 0, 0, kGroundWidth, kGroundHeight, 0, 0, 240, 131);
    // 480 by 290 goes into 240 by 145, half on both axes. The whole map above keeps its shape too,
    // as 720 x 240 / 1320 is about 131, and rows 131 to 134 remain as a gap.
    g->DrawRegionScaled(target, kVillageX, kVillageY, 480, 290, 0, 135, 240, 145);
  }

 private:
  rt::Ref<game::GameMain> scene_;
  rt::Ref<vmf::OffscreenLayer> layer_;
};

// The page shown and the ground layer, shared by the scene (keys) and the layer (paint).
struct Gallery {
  int32_t page = 0;
  GroundLayer ground;
};
// Created on first use and kept until the program ends, so MakeScene can set the page before any
// scene has started.
Gallery& State() {
  static Gallery gallery;
  return gallery;
}

// The tests go up in page order and each relies on the ones before it: 0 to 4 are poses, 5 to 7
// the single pages, 8 to 17 kinds, 18 cards, and what is left is the ground.
void DrawPage(const rt::Ref<vmf::DrawContext>& g, int32_t page) {
  g->ResetClip();
  if (page < kPosePages)
    DrawPoses(g, page);
  else if (page == kDigitsPage)
    DrawDigitsPage(g);
  else if (page == kTextsPage)
    DrawTextsPage(g);
  else if (page == kWindowPage)
    DrawWindowPage(g);
  else if (page < kCardsPage)
    DrawKindsPage(g, page - kKindsPage);
  else if (page == kCardsPage)
    DrawCardsPage(g);
  else
    State().ground.Draw(g);
  // Clip and blend changes made by a page end here and do not reach what is painted afterwards.
  g->ResetClip();
  g->ResetBlend();
}

class GalleryScene : public vmf::Scene {
 public:
  GalleryScene() : Scene(0) {}
  bool Start() override {
    game::InstallStateData(game::GameStateData());
    G::InitializeRecord();
    // A fixed seed: the pages are the same on every run.
    G::Rng = rt::New<vmf::RandomSource>(49);
    // Runs after the generator is replaced, as LoadMap does, so random numbers they take from it
    // repeat as well.
    G::InitMasterData();
    G::LoadMap(0);
    std::string report;
    LoadArt(report);
    // Failed archives are logged and do not stop the scene, which then opens with those images
    // empty.
    if (!report.empty()) engine::LogFile::Write("kit gallery: " + report);
    vmf::missing_art::SetEnabled(true);
    // Cleared after loading, so the summary counts what painting the pages finds missing.
    vmf::missing_art::ResetCount();
    return true;
  }
  bool Update() override {
    auto screen = vmf::DeviceScreen::get_Instance();
    // A reference into the shared state, so the next Draw sees the new page.
    int32_t& page = State().page;
    if (screen->IsKeyPressed(vmf::DeviceScreen::kKeyRight)) page = (page + 1) % kPages;
    // Adding kPages first keeps the value from going negative, as % in C++ would return -1 on page
    // 0; here 0 + 20 - 1 gives 19.
    if (screen->IsKeyPressed(vmf::DeviceScreen::kKeyLeft)) page = (page + kPages - 1) % kPages;
    return true;
  }
  void Draw(const rt::Ref<vmf::DrawContext>& g) override { DrawPage(g, State().page); }
};

}  // namespace

int32_t KitGallery::PageCount() { return kPages; }

bool KitGallery::Open(int32_t firstPage) {
  // A refused page leaves the switch and the stored first page as they were.
  if (firstPage < 0 || firstPage >= kPages) return false;
  on_ = true;
  firstPage_ = firstPage;
  return true;
}

// Sets the page again for each scene made, while the ground layer in the shared state is kept.
rt::Ref<vmf::Scene> KitGallery::MakeScene() {
  State().page = firstPage_;
  return rt::New<GalleryScene>();
}

// The count covers pages painted since the scene started, so art missing on a page nobody turned
// to is not in it.
std::string KitGallery::Summary() {
  return "kit gallery: " + std::to_string(kPages) + " pages, " + std::to_string(vmf::missing_art::Count()) +
         " missing art";
}

}  // namespace vmf_apps
