// The paged text window (menu state 7: 35 pages of seven lines and a closing picture page) and
// the notice window (menu state 8), which types its page out a few characters per paint.
#include <algorithm>

#include "framework/media/sprite_pack.h"
#include "framework/text/text_box.h"
#include "game/painters/in_game_menu_painter.h"
#include "game/painters/painter_kit.h"

namespace game {

using namespace painters;

namespace {

// Paints two popup windows from state kept in G. The paged window reads its page number from
// ProgressField21 and sends pages 0 to 34 to the text page painter and other numbers to the
// closing picture. The notice window shows four lines starting at 4 * NoticeScroll; each paint may
// advance the shared counter UiTextField02, and NoticeCounts divides that counter over the lines.
// Animation in both windows is derived from FrameCounter, so it needs no state of its own.
constexpr int32_t kTextPages = 35, kLinesPerPage = 7;

// Line n of the pages: the page rows follow each other in the text table from PaintPage000.
rt::String PageKey(int32_t n) { return Key(texts::Key{texts::PaintPage000.Index + n, nullptr}); }

void DrawClosingPage(const rt::Ref<vmf::DrawContext>& g) {
  g->SetColorRgb(197, 208, 211);
  g->FillRect(44, 89, 152, 82);
  g->DrawRegion(G::ImagesField13[0], 15, 0, 150, 80, 45, 90);
  static constexpr int32_t kFigures[10][5] = {
      {60, 135, 48, 19, 124}, {80, 133, 29, 20, 3},  {145, 133, 14, 26, 6}, {169, 135, 19, 51, 266},
      {48, 142, 71, 55, 3},   {72, 139, 66, 43, 3},  {92, 138, 67, 41, 3},  {173, 142, 54, 54, 6},
      {153, 139, 0, 0, 6},    {135, 138, 30, 22, 6},
  };
  for (const auto& f : kFigures) G::DrawMapObjectDefault(g, f[0], f[1], f[2], f[3], f[4]);
  // The one moving figure: its last argument steps through four table entries, one every 6 counts,
  // so the cycle repeats after 24.
  G::DrawMapObjectDefault(g, 112, 140, 63, 45, G::ConstTablesField01[(G::FrameCounter / 6) % 4] + 3);
  G::DrawKindLabel(g, 118, 113, 28);
  g->SetColorRgb(60, 100, 200);
  g->DrawStringAnchored(T(texts::PaintEndHeading), 2, 120, 72);
  g->DrawStringAnchored(T(texts::PaintEndCredit), 2, 120, 176);
  g->DrawStringAnchored(T(texts::PaintEndLast), 2, 120, 192);
}

void DrawTextPage(const rt::Ref<vmf::DrawContext>& g, int32_t page) {
  const bool special =
      GameScreenBase::IsLanguageCodeA() || GameScreenBase::IsLanguageCodeB() || GameScreenBase::IsLanguageCodeC();
  const int32_t x = GameScreenBase::IsLanguageCodeA() ? 44 : 46;
  const rt::String skip = T(texts::PaintPageSkip);
  for (int32_t i = 0; i < kLinesPerPage; ++i) {
    const int32_t y = 78 + 18 * i;
    const rt::String key = PageKey(kLinesPerPage * page + i);
    // In these three languages the key itself can carry the skip mark, which is tested before the
    // lookup; the looked-up text is tested in every language. A skipped line leaves its row blank,
    // because y comes from i and the lines below do not move up.
    if (special && key.StartsWith(skip)) continue;
    const rt::String text = GameScreenBase::GetText(key);
    if (text.StartsWith(skip)) continue;
    if (AppManager::IsWideTextLanguage()) {
      vmf::TextBox::DrawText(g, text, vmf::DrawContext::PackRgb(30, 30, 30), 12, 0x20, F(x), F(y), 146, 12);
    } else {
      g->DrawString(text, F(x), F(y));
    }
  }
  // Page index 14, titled as 15, also gets four cells with labels in two columns 70 apart and two
  // rows 18 apart. For i = 3 the cell is at 128, 186 and its label at 147, 187.
  if (page != 14) return;
  for (int32_t i = 0; i < 4; ++i) {
    g->DrawRegion(G::TabSheet, 16 * i, 17, 16, 15, F(58 + 70 * (i % 2)), F(168 + 18 * (i / 2)));
    g->SetColorRgb(30, 30, 30);
    g->DrawString(G::MenuItemsField03[i], F(77 + 70 * (i % 2)), F(169 + 18 * (i / 2)));
  }
}

}  // namespace

void InGameMenuPainter::DrawPagedText(PopupWindow&, const Ctx& g, const PaintArgs&) {
  const int32_t page = G::ProgressField21;
  const rt::String title =
      T(texts::PaintPageTitle) + T(texts::PaintPageSeparator) + Number(page + 1) + T(texts::PaintPageClose);
  G::DrawWindowFrame(g, 180, 180, 11, title);
  G::DrawPanel(g, 37, 66, 203, 213);
  // k runs 0, 1, 2, changing every 4 counts, and pushes the arrows apart: at k = 2 they stand at
  // 40 and 200.
  const int32_t k = (G::FrameCounter / 4) % 3;
  auto app = AppManager::Instance();
  // Without the app or its glyph pack the set is null, and the page is drawn without arrows.
  rt::Ref<vmf::SpriteSet> arrows = app && app->GlyphPack ? app->GlyphPack->GetSet(0) : nullptr;
  if (arrows) {
    Layer::AddSprite(g, 1, 42 - k, 48, arrows, 3, 16);
    Layer::AddSprite(g, 1, 198 + k, 48, arrows, 1, 18);
  }
  g->SetColorRgb(30, 30, 30);
  // The range test keeps the row number within the page rows, at most 7 * 34 + 6 = 244. A negative
  // page also ends up at the closing picture.
  if (page >= 0 && page < kTextPages) DrawTextPage(g, page);
  else DrawClosingPage(g);
}

// Hands the revealed characters out line by line, each line taking up to its length before the
// next gets any. Lengths 10, 5, 8, 4 with 17 revealed give 10, 5, 2, 0. The last line takes the
// whole rest without a cap, so the caller must keep revealed within the total.
std::array<int32_t, 4> InGameMenuPainter::NoticeCounts(const std::array<int32_t, 4>& lengths, int32_t revealed) {
  std::array<int32_t, 4> counts = {0, 0, 0, 0};
  int32_t left = std::max(revealed, 0);
  for (int32_t i = 0; i < 4; ++i) {
    counts[i] = i == 3 ? left : std::min(left, lengths[i]);
    left -= counts[i];
  }
  return counts;
}

void InGameMenuPainter::DrawNotice(PopupWindow&, const Ctx& g, const PaintArgs&) {
  const int32_t first = 4 * G::NoticeScroll;
  std::array<int32_t, 4> lengths = {0, 0, 0, 0};
  int32_t total = 0;
  for (int32_t i = 0; i < 4; ++i) {
    const rt::String& line = G::NoticeLines[first + i];
    lengths[i] = line.IsNull() ? 0 : line.Length();
    total += lengths[i];
  }
  // A reference, so the progress made in this paint is kept for the next one.
  int32_t& revealed = G::UiTextField02;
  if (revealed < total) revealed += GameScreenBase::IsBaseLanguage() ? 3 : 5;
  // A step of 3 or 5 can overshoot, and the counter may still hold a larger value from a longer
  // notice. Without this clamp the last line's count could exceed its length in the Substring call
  // below.
  if (revealed > total) revealed = total;
  G::DrawWindowFrame(g, 204, 132, 0, T(texts::PaintNoticeTitle));
  G::DrawPanel(g, 25, 81, 214, 158);
  const int32_t fc = G::FrameCounter;
  if (G::NoticeX < 0 && G::NoticeY < 0) {
    g->DrawRegion(G::TabSheet, 15 * ((fc / 12) % 2), 58, 15, 28, 187, 155);
  } else if (G::NoticeY >= 0) {
    // A speaker without a body has no figure to draw: the notice goes without a portrait.
    G::DrawMapObjectDefault(g, 187, 155, G::NoticeX, G::NoticeY, 6);
  }
  g->DrawRegion(G::FrameImages[3], 14, 113, 5, 7, 178, 156);
  const std::array<int32_t, 4> counts = NoticeCounts(lengths, revealed);
  g->SetColorRgb(30, 70, 170);
  for (int32_t i = 0; i < 4; ++i) {
    const rt::String& line = G::NoticeLines[first + i];
    const rt::String shown = line.IsNull() ? rt::String::Empty() : line.Substring(0, counts[i]);
    g->DrawStringStyled(Adjust(texts::PaintNoticeSpec), shown, 36, F(90 + 16 * i));
  }
  // Appears once all the text is out, which for an empty notice is at once. The region's height
  // cycles through 0, 3 and 6.
  if (revealed >= total) g->DrawRegion(G::PanelSheet, 60, 0, 6, 3 * ((fc / 10) % 3), 198, 149);
  g->SetColorRgb(60, 100, 200);
  g->DrawStringCore(Adjust(texts::PaintNoticeNameSpec), G::NoticeTitle, 2, 104, 166);
  Layer::AddFullScreen(2);
}

}  // namespace game
