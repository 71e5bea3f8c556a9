// The online menu's painter: the frame (only the waiting notice while a worker runs), the shared
// drawing steps, and the name, list and code pages.
#include <string>

#include "framework/base/string_util.h"
#include "framework/input/touch_region.h"
#include "framework/media/sprite_set.h"
#include "framework/storage/record_table.h"
#include "game/app/screen_manager.h"
#include "game/app/touch_button_layer.h"
#include "game/online/online_text.h"
#include "game/online_scenes/online_menu_scene.h"
#include "game/online_scenes/online_notice_scene.h"

namespace game {

namespace ot = online_texts;
using Region = vmf::TouchRegionSpec;

namespace {

// PackRgb puts red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, the layout
// PaintTextButton takes apart again.
int32_t Rgb(int32_t r, int32_t g, int32_t b) { return vmf::DrawContext::PackRgb(r, g, b); }
float F(int32_t v) { return static_cast<float>(v); }

}  // namespace

// ---------------------------------------------------------------- shared steps

bool OnlineMenuScene::DimFlag() const { return App && App->Game && App->Game->Ints[2] != 0; }

void OnlineMenuScene::DrawSet(const G& g, int32_t set, int32_t frame, int32_t x, int32_t y) {
  Sprites->DrawSpriteFrame(g, set, frame, F(x), F(y));
}

// The result is at least 1, so a caller can divide by it or take a remainder even when the set
// reports a length of 0 or less.
int32_t OnlineMenuScene::LoopLength(int32_t set) const {
  const int32_t n = Sprites->GetSet(set)->GetLoopLength();
  return n > 0 ? n : 1;
}

void OnlineMenuScene::PaintCursorMark(const G& g, int32_t x, int32_t y) {
  // The local reference makes the test and the draw use the same pack. App itself is not tested
  // here, so it has to be set before a page is painted.
  const rt::Ref<vmf::SpritePack> glyphs = App->GlyphPack;
  if (!glyphs) return;  // before the boot loaded the common pack
  glyphs->GetSet(1)->DrawCurrent(g, glyphs->get_Images(), -1, F(x), F(y));
}

// The caller passes the label's colour through g: set it with SetColor before the call. The face
// is derived from that colour, and the colour is put back before the label is drawn, so two
// buttons in a row need only one SetColor, as on the list page.
void OnlineMenuScene::PaintTextButton(const G& g, const rt::String& label, int32_t x, int32_t y, int32_t w, int32_t h,
                                      int32_t id, const rt::Ref<Region>& region, bool selected) {
  // Read before the box is drawn, because the box is painted in colours of its own.
  const int32_t colour = g->GetColor();
  // A light label gets a dark face.
  const bool light = ((colour >> 16) & 255) + ((colour >> 8) & 255) + (colour & 255) > 384;
  // The limit is about half of the largest sum, 765. The 70, 70, 70 of the name and code pages
  // sums to 210 and gets a pale face, yellowish when selected; white sums to 765 and gets the blue
  // face, or orange when selected.
  const int32_t fill = light ? (selected ? Rgb(196, 96, 24) : Rgb(40, 64, 132))
                             : (selected ? Rgb(255, 240, 176) : Rgb(244, 244, 248));
  DrawFramedBox3(g, x, y, w, h, Rgb(96, 96, 112), selected ? Rgb(255, 190, 40) : Rgb(220, 220, 228), fill);
  g->SetColor(colour);
  // The anchor point is the middle of the box. Halving is in whole units, so an odd width or
  // height puts it half a unit to the left or up.
  g->DrawStringCore(ParseDrawAdjust(kAdjustA), label, 0x22, F(x + w / 2), F(y + h / 2));
  // The touch area takes the same rectangle as the drawn box, so moving a button moves both
  // together.
  TouchButtonLayer::AddLabeled(g, 3, x, y, w, h, id, region);
}

// While a worker runs no page painter is called, so the pages do not read Module or the selected
// entry while a worker body is changing them.
void OnlineMenuScene::Paint(const G& g) {
  if (HasWorker()) {
    // Show also updates the notice, which sleeps for a moment, so each paint takes at least that
    // long while the worker runs.
    OnlineNoticeScene::Show(g);
    return;
  }
  // Several pages share one painter, and that painter looks at PageMode again where the pages
  // differ, as PaintNamePage does. A new page needs a case here or it stays blank.
  switch (static_cast<OnlineMenuPage>(PageMode)) {
    case OnlineMenuPage::Register:
    case OnlineMenuPage::Rename: PaintNamePage(g); break;
    case OnlineMenuPage::EntryList: PaintListPage(g); break;
    case OnlineMenuPage::CodeEntry: PaintCodePage(g); break;
    case OnlineMenuPage::ConfirmEntry:
    case OnlineMenuPage::EntryAdded:
    case OnlineMenuPage::WaitingEntry:
    case OnlineMenuPage::EntryView:
    case OnlineMenuPage::ConfirmRemove: PaintEntryDialog(g); break;
    case OnlineMenuPage::Notice: PaintNoticePage(g); break;
    case OnlineMenuPage::Message: PaintMessagePage(g); break;
    case OnlineMenuPage::Info: PaintInfoPage(g); break;
    case OnlineMenuPage::LevelOffer:
    case OnlineMenuPage::NewEntriesOffer: PaintOfferPage(g); break;
    case OnlineMenuPage::LevelGrant:
    case OnlineMenuPage::NewEntryGrant: PaintGrantPage(g); break;
    default: break;
  }
}

// Draws the window and returns the layout array, which callers index with the LayoutInner
// constants. The page is counted from 0; a pageCount of 1 or less, such as the list page's -1,
// means a window without pages.
rt::Array<int32_t> OnlineMenuScene::PaintWindow(const G& g, int32_t w, int32_t h, const rt::String& title,
                                                int32_t side, int32_t top, int32_t bottom, int32_t page,
                                                int32_t pageCount) {
  // The screen base's frame hooks draw nothing: the menu draws its window's face itself, the
  // title bar in the 16 units above the layout's top.
  const int32_t left = 120 - w / 2, t = 136 - h / 2;
  // The bar is one unit taller than the offset, so it overlaps the face's first row and leaves no
  // gap. For a 224 by 224 window left is 8 and t is 24: the bar starts at y 8, and the face runs
  // from 24 down to 232.
  DrawFramedBox3(g, left, t - WindowTopOffset, w, WindowTopOffset + 1, Rgb(40, 62, 120), Rgb(120, 150, 220),
                 Rgb(64, 96, 176));
  DrawFramedBox3(g, left, t, w, h - WindowTopOffset, Rgb(40, 62, 120), Rgb(200, 210, 236), Rgb(250, 250, 252));
  rt::String shown = title;
  // Page 0 of 3 is shown as 1/3 after the title.
  if (pageCount > 1)
    shown = shown + rt::String::FromUtf8(" " + std::to_string(page + 1) + "/" + std::to_string(pageCount));
  g->SetColor(ColorWhite);
  g->DrawStringCore(ParseDrawAdjust(kAdjustA), shown, 0x22, 120.0f, F(t - WindowTopOffset / 2));
  // The layout gets the title without the page number, which exists only in the drawn text; the
  // paged form takes page and pageCount as numbers.
  return pageCount > 1 ? LayoutPagedWindow(g, w, h, title, side, top, bottom, 4, page, pageCount)
                       : LayoutWindow(g, w, h, title, side, top, bottom, 4);
}

// ---------------------------------------------------------------- pages 0 and 1

void OnlineMenuScene::PaintNameField(const G& g, int32_t y, const rt::String& placeholder, int32_t id,
                                     const rt::Ref<Region>& region) {
  DrawFramedBox(g, 36, y, 171, 24, Rgb(184, 184, 184), Rgb(255, 255, 255));
  g->SetColor(Rgb(166, 167, 179));
  // A null or empty InputText shows the placeholder, in the same grey as typed text.
  const rt::String shown = rt::String::IsNullOrEmpty(InputText) ? placeholder : InputText;
  g->DrawStringAnchored(shown, 2, 120.0f, F(y + 6));
  TouchButtonLayer::AddLabeled(g, 3, 36, y, 171, 24, id, region);
}

// Serves both Register and Rename. Rename leaves out the heading and has its own prompt and button
// label; the field, the hint and the cursor positions are the same for both.
void OnlineMenuScene::PaintNamePage(const G& g) {
  DrawFramedBox(g, 12, 60, 216, 128, Rgb(149, 149, 171), Rgb(204, 206, 241));
  // The gradient lies 2 units inside the frame on each side: 12 + 2 = 14 and 216 - 4 = 212 across,
  // 60 + 2 = 62 and 128 - 4 = 124 down.
  OnlineMenuKit::DrawGradient(g, 14, 62, 0, 212, 124, 1, 125, 255, 107, 220, 255);
  const bool rename = PageMode == static_cast<int32_t>(OnlineMenuPage::Rename);
  if (!rename) {
    g->SetColor(Rgb(164, 168, 178));
    g->DrawStringAnchored(OnlineText::Get(ot::OnlineRegisterHeading), 2, 120, 70);
    g->SetColor(Rgb(207, 245, 255));
    g->DrawStringAnchored(OnlineText::Get(ot::OnlineRegisterPrompt), 2, 120, 88);
  } else {
    g->SetColor(Rgb(207, 245, 255));
    g->DrawStringAnchored(OnlineText::Get(ot::OnlineRenamePrompt), 2, 120, 88);
  }
  // The low bits of the id are the cursor position: 0 for this field and 1 for the button below,
  // the same values Cursor is compared with.
  PaintNameField(g, 107, OnlineText::Get(ot::OnlineNamePlaceholder), kCursorGroup, Region::Acquire()->SetRect(5, 5, 10, 10));
  // The mark sits on the field's right edge, 36 + 171 = 207, at half its height, 107 + 12 = 119.
  // Moving the field means moving these numbers too.
  if (Cursor == 0) PaintCursorMark(g, 207, 119);
  g->SetColor(Rgb(207, 245, 255));
  g->DrawStringAnchored(OnlineText::Get(ot::OnlineNameHint), 2, 120, 137);
  // This dark grey is the label colour PaintTextButton reads, and it is what gives the button its
  // pale face.
  g->SetColor(Rgb(70, 70, 70));
  PaintTextButton(g, OnlineText::Get(rename ? ot::OnlineRenameLabel : ot::OnlineRegisterLabel), 50, 156, 100, 24,
                  kCursorGroup | 1, Region::Acquire()->SetRect(40, 40, 10, 20), Cursor == 1);
  DrawSet(g, 2, 0, 154, 169);
}

// ---------------------------------------------------------------- page 3

void OnlineMenuScene::PaintCodePage(const G& g) {
  DrawFramedBox(g, 12, 60, 216, 128, Rgb(149, 149, 171), Rgb(204, 206, 241));
  OnlineMenuKit::DrawGradient(g, 14, 62, 0, 212, 124, 1, 125, 255, 107, 220, 255);
  g->SetColor(Rgb(207, 245, 255));
  g->DrawStringAnchored(OnlineText::Get(ot::OnlineCodeHeading), 2, 120, 70);
  DrawFramedBox(g, 36, 85, 171, 24, Rgb(106, 106, 106), Rgb(152, 152, 152));
  g->SetColor(ColorWhite);
  // The value from GetServerValue is split into groups for display only; the stored value is not
  // changed here.
  g->DrawStringAnchored(GroupCode(OnlineApi::GetServerValue(), OnlineText::Get(ot::OnlineGroupSeparator)), 2, 120,
                        92);
  // The box's id belongs to the column group, so a touch on it is told apart from the field and
  // the button, which use the cursor group.
  TouchButtonLayer::AddLabeled(g, 3, 36, 85, 171, 24, kColumnGroup | 1, Region::Acquire()->SetRect(40, 40, 10, 10));
  g->SetColor(Rgb(207, 245, 255));
  g->DrawStringAnchored(OnlineText::Get(ot::OnlineCodePrompt), 2, 120, 116);
  PaintNameField(g, 131, OnlineText::Get(ot::OnlineCodePlaceholder), kCursorGroup,
                 Region::Acquire()->SetRect(5, 5, 20, 5));
  // Unlike the name page, this page shows the mark only while it is the top scene of the stack.
  if (Stack && Stack->GetTop().Get() == this && Cursor == 0) PaintCursorMark(g, 207, 143);
  g->SetColor(Rgb(70, 70, 70));
  PaintTextButton(g, OnlineText::Get(ot::OnlineCodeLabel), 50, 160, 100, 22, kCursorGroup | 1,
                  Region::Acquire()->SetRect(40, 40, 10, 20), Cursor == 1);
}

// ---------------------------------------------------------------- page 2

void OnlineMenuScene::PaintListPage(const G& g) {
  const rt::String sep = OnlineText::Get(ot::OnlineTimeSeparator);
  const int32_t minutes = Module->GetMinutes();
  // The minutes are split without leading zeros: 125 gives 2 and 5, joined by the separator after
  // the entry key.
  const rt::String title = OnlineText::Format(
      ot::OnlineListTitle, Module->GetEntryKey() + sep + rt::String::FromUtf8(std::to_string(minutes / 60)) + sep +
                               rt::String::FromUtf8(std::to_string(minutes % 60)));
  const int32_t n = Module->EntryLimit;
  // The pages are counted over the slot limit, not over the entries present. Up to 5 slots fit one
  // page and get no page number; above that (n + 4) / 5 rounds up, so 12 slots give 16 / 5 = 3
  // pages. The literals assume five slots a page and must change along with kSlotsPerPage.
  const rt::Array<int32_t> l = n + 4 < 10 ? PaintWindow(g, 224, 224, title, 11, 2, 21, 0, -1)
                                          : PaintWindow(g, 224, 224, title, 11, 2, 21, ListPage, (n + 4) / 5);
  const int32_t il = l[LayoutInnerLeft], ir = l[LayoutInnerRight], it = l[LayoutInnerTop];
  const rt::Ref<vmf::DrawAdjust> adjust = ParseDrawAdjust(kAdjustA);
  g->SetColor(ColorBlack);
  g->DrawStringCore(adjust, OnlineText::Get(ot::OnlineColumnName), 17, F(il + 6), F(it + 5));
  g->SetColor(ColorBlue);
  g->DrawStringCore(ParseDrawAdjust(kAdjustA), OnlineText::Get(ot::OnlineColumnTime), 17, F(il + 91), F(it + 5));
  // The total comes from GetPointsAtLoad and the title from GetMinutes, so the two times need not
  // agree.
  g->DrawStringCore(ParseDrawAdjust(kAdjustA), OnlineText::Format(ot::OnlineTotalTime, MinutesText(Module->GetPointsAtLoad())),
                    4, F(ir - 5), F(it + 5));

  // Both lists are fetched once per paint, so the rows are all mapped against the same sizes.
  const std::vector<rt::Ref<ApiEntry>> counted = Module->GetCountedEntries();
  const std::vector<rt::Ref<ApiEntry>> waiting = Module->GetWaitingEntries();
  const bool current = IsCurrent();
  for (int32_t r = 0; r < kSlotsPerPage; ++r) {
    // The row's place on the page is r and its slot in the whole list is i: with five slots a
    // page, row 1 of page 2 is slot 11. Rows are 32 apart and as high as that, so their boxes
    // touch.
    const int32_t y = it + 32 * r, i = ListPage * kSlotsPerPage + r;
    // On the last page the rows past the limit get no box, mark or touch area. With 12 slots, page
    // 2 shows slots 10 and 11 only.
    if (i >= n) continue;
    // MapSlot decides from the two list sizes what a slot shows; the indexing below relies on it
    // returning an index inside counted, and a waiting slot only when something waits.
    const Slot s = MapSlot(i, n, static_cast<int32_t>(counted.size()), static_cast<int32_t>(waiting.size()));
    if (s.Kind == SlotKind::Counted) {
      const rt::Ref<ApiEntry>& e = counted[s.Index];
      DrawFramedBox(g, il + 3, y + 20, 196, 32, Rgb(31, 80, 75), Rgb(255, 255, 255));
      g->SetColor(ColorBlack);
      g->DrawStringCore(ParseDrawAdjust(kAdjustA), OnlineText::Format(ot::OnlineEntryName, e->Text), 1, F(il + 10),
                        F(y + 30));
      g->SetColor(ColorRed);
      g->DrawStringAnchored(OnlineText::Format(ot::OnlineEntryTime, MinutesText(e->Value)), 4, F(ir - 10),
                            F(y + 30));
    } else if (s.Kind == SlotKind::Waiting) {
      // A waiting slot shows the first waiting entry whatever its index; the others appear only as
      // a number.
      const rt::Ref<ApiEntry>& e = waiting[0];
      DrawFramedBox(g, il + 3, y + 20, 196, 32, Rgb(31, 80, 75), Rgb(255, 255, 255));
      g->SetColor(ColorBlack);
      g->DrawStringCore(ParseDrawAdjust(kAdjustA), OnlineText::Format(ot::OnlineEntryName, e->Text), 1, F(il + 10),
                        F(y + 22));
      g->DrawStringCore(ParseDrawAdjust(kAdjustA), OnlineText::Format(ot::OnlineEntryTime, MinutesText(e->Value)),
                        4, F(ir - 10), F(y + 22));
      g->DrawStringCore(ParseDrawAdjust(kAdjustA), OnlineText::Get(ot::OnlineWaitingLabel), 1, F(il + 10),
                        F(y + 38));
      // The entry already shown is not counted again: three waiting entries give 2 here, and a
      // single one gives no text.
      if (waiting.size() > 1)
        g->DrawStringCore(ParseDrawAdjust(kAdjustA),
                          OnlineText::FormatInt(ot::OnlineWaitingMore, static_cast<int32_t>(waiting.size()) - 1),
                          4, F(ir - 10), F(y + 38));
    } else {
      DrawFramedBox(g, il + 3, y + 20, 196, 32, Rgb(31, 80, 75), Rgb(89, 167, 153));
      g->SetColor(ColorWhite);
      g->DrawStringCore(ParseDrawAdjust(kAdjustA), OnlineText::Get(ot::OnlineEmptySlot), 2, 120.0f, F(y + 30));
    }
    // The mark sits on the box's right edge, il + 3 + 196, and is left out while another scene is
    // current.
    if (current && r == Cursor) PaintCursorMark(g, il + 199, y + 34);
    // The id holds the row on the page, not the slot, so whoever handles the touch must add the
    // page's first slot.
    TouchButtonLayer::AddLabeled(g, 3, il + 3, y + 20, 196, 32, kCursorGroup | r, Region::Acquire()->SetRect(5, 5, 0, 0));
  }
  // Both buttons below take this colour for their labels, and black gives them the pale face.
  g->SetColor(ColorBlack);
  const int32_t by = l[LayoutInnerBottom] + 1;
  // The ids 5 and 6 follow the row ids 0 to 4 in the same group, so more rows a page would collide
  // with them. Both buttons share one cursor row, and Column tells which is selected.
  PaintTextButton(g, OnlineText::Get(ot::OnlineInfoLabel), il + 2, by, 96, 18, kCursorGroup | 5,
                  Region::Acquire()->SetRect(20, 20, 10, 10), Cursor == kButtonRow && Column == 0);
  PaintTextButton(g, OnlineText::Get(ot::OnlineShareLabel), ir - 97, by, 96, 18, kCursorGroup | 6,
                  Region::Acquire()->SetRect(20, 20, 10, 10), Cursor == kButtonRow && Column == 1);
}

}  // namespace game
